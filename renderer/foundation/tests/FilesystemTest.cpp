/*
 * Checks how a Filesystem maps a file type and a name to a path below an installation folder, a
 * writable folder and additional data folders, and how the version file is found and parsed on top
 * of that. The fixture only composes paths inside a temporary folder, so a test can tell from what
 * exists afterwards whether a call created anything. Parameter tables cover the search order and
 * the extension rule. The version tests go through the same two roots and then through the parser
 * alone.
 */
#include "foundation/filesystem/Filesystem.h"
#include "foundation/filesystem/VistrelVersionFileReader.h"

#include "TempFolder.h"

#include <TestEnvironment.h>
#include <UnreadableFiles.h>

#include <gtest/gtest.h>

#include <fstream>

namespace filesystem_test {

using foundation_test::TempFolder;
namespace fs = std::filesystem;

// The order of the members matters. The paths are built from folder and filesystem is built from
// the paths, so each must be declared after what it uses; destruction runs the other way, with the
// temporary folder last.
class FilesystemLayoutTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Just a path: nothing creates this folder or the ones below until a test does, and several
    // tests assert that it still does not exist.
    fs::path readOnly = folder.path() / "install";
    fs::path writable = folder.path() / "user";
    fs::path extra1 = folder.path() / "extra1";
    fs::path extra2 = folder.path() / "extra2";
    Filesystem filesystem{readOnly, writable, 1};
};

// Which of the four places a search answers, by which of them hold the file.
struct SearchCase {
    const char* name;
    bool inWritable;
    bool inReadOnly;
    bool inExtra1;
    bool inExtra2;
    // Used directly as an index into the candidates array of the test, so its numbering must match
    // the order there.
    int expected; // 0 writable, 1 read-only, 2 extra1, 3 extra2; none found also gives writable
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base and make the class
// ambiguous.
class GetFullPathSearchTest : public FilesystemLayoutTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(GetFullPathSearchTest, AnswersTheFirstExistingPlaceInOrder)
{
    const SearchCase& c = GetParam();
    const fs::path relative = fs::path("Vistrel") / "a.png";
    // The data folder differs by side: "Data" below the writable root, "SystemData" below the
    // installation, and no such level in the additional folders.
    const fs::path candidates[] = {writable / "Data" / "Textures" / relative,
                                   readOnly / "SystemData" / "Textures" / relative, extra1 / "Textures" / relative,
                                   extra2 / "Textures" / relative};
    // Must list the flags in the same order as the candidates, since one index serves both arrays.
    const bool present[] = {c.inWritable, c.inReadOnly, c.inExtra1, c.inExtra2};
    for (int i = 0; i < 4; ++i) {
        if (present[i]) {
            fs::create_directories(candidates[i].parent_path());
            std::ofstream(candidates[i]) << "x";
        }
    }
    // The order of this list is the search order: with the file in both, extra1 wins.
    filesystem.addAdditionalDataDirs({extra1, extra2});
    EXPECT_EQ(filesystem.getFullPath(FileType::Texture, relative, L"", DirType::Any), candidates[c.expected]);
}

// The rows remove the highest-ranking place one after another, so the expected index climbs from 0
// to 3. With the file nowhere, the answer returns to 0, the place where it could be written.
INSTANTIATE_TEST_SUITE_P(Table, GetFullPathSearchTest,
                         ::testing::Values(SearchCase{"all", true, true, true, true, 0},
                                           SearchCase{"readOnlyAndExtras", false, true, true, true, 1},
                                           SearchCase{"extras", false, false, true, true, 2},
                                           SearchCase{"secondExtra", false, false, false, true, 3},
                                           SearchCase{"none", false, false, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExtensionCase {
    const char* file;
    const wchar_t* extension;
    FileType type;
    const char* expected;
};

void PrintTo(const ExtensionCase& c, std::ostream* os)
{
    *os << c.file << " -> " << c.expected;
}

class GetFullPathExtensionTest : public FilesystemLayoutTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(GetFullPathExtensionTest, AppliesTheExtensionRule)
{
    const ExtensionCase& c = GetParam();
    // ReadOnly keeps the lookup to one side. Only the file name is compared, so the folder part of
    // "v1.2/name" drops out.
    const fs::path result = filesystem.getFullPath(c.type, c.file, c.extension, DirType::ReadOnly);
    EXPECT_EQ(result.filename(), fs::path(c.expected));
}

// A map without an extension gets "vwf", while an explicit one wins; a texture has no such
// default. The leading dot of the argument is optional, and an extension already in the name
// stays. ".hidden" is left alone although std::filesystem sees no extension in it, and the dot in
// the folder "v1.2" does not count as one for "name".
INSTANTIATE_TEST_SUITE_P(Table, GetFullPathExtensionTest,
                         ::testing::Values(ExtensionCase{"world", L"", FileType::Map, "world.vwf"},
                                           ExtensionCase{"world", L"bin", FileType::Map, "world.bin"},
                                           ExtensionCase{"shot", L".png", FileType::Data, "shot.png"},
                                           ExtensionCase{"shot.jpg", L"png", FileType::Data, "shot.jpg"},
                                           ExtensionCase{"noext", L"", FileType::Texture, "noext"},
                                           ExtensionCase{".hidden", L"png", FileType::Data, ".hidden"},
                                           ExtensionCase{"v1.2/name", L"png", FileType::Data, "name.png"}));

TEST_F(FilesystemLayoutTest, AnswersAbsoluteNamesAsTheyStand)
{
    const fs::path absolute = folder.path() / "elsewhere" / "clip";
    // An absolute name ignores both roots but still gets the extension. Even with Writable no
    // folder is made below the writable root.
    EXPECT_EQ(filesystem.getFullPath(FileType::Data, absolute, L"mp4", DirType::Writable),
              fs::path(absolute.string() + ".mp4"));
    EXPECT_FALSE(fs::exists(writable));
}

TEST_F(FilesystemLayoutTest, MakesTheWritableFolderOnlyWhenResolvingForWriting)
{
    const fs::path readPath = filesystem.getFullPath(FileType::Sound, "s.wav", L"", DirType::ReadOnly);
    EXPECT_EQ(readPath, readOnly / "SystemData" / "Sounds" / "s.wav");
    // No such file exists, so Any falls back to the writable path. That is still a lookup and must
    // not create folders, as the next check confirms.
    EXPECT_EQ(filesystem.getFullPath(FileType::Sound, "s.wav", L"", DirType::Any),
              writable / "Data" / "Sounds" / "s.wav");
    EXPECT_FALSE(fs::exists(writable));
    EXPECT_EQ(filesystem.getFullPath(FileType::Sound, "s.wav", L"", DirType::Writable),
              writable / "Data" / "Sounds" / "s.wav");
    EXPECT_TRUE(fs::is_directory(writable / "Data" / "Sounds"));
}

TEST_F(FilesystemLayoutTest, GetDirectoryCreatesOnlyTheWritableSide)
{
    // The create flag is true here, yet the installation side must stay untouched. Shaders lie
    // directly below the root, not below "SystemData".
    EXPECT_EQ(filesystem.getDirectory(FileType::Shader, DirType::ReadOnly, true), readOnly / "Shaders");
    EXPECT_FALSE(fs::exists(readOnly));
    // With the flag false even the writable side is only named, not created.
    EXPECT_EQ(filesystem.getDirectory(FileType::Data, DirType::Writable, false), writable / "Data");
    EXPECT_FALSE(fs::exists(writable));
    EXPECT_EQ(filesystem.getDirectory(FileType::Log, DirType::Writable, true), writable / "Logs");
    EXPECT_TRUE(fs::is_directory(writable / "Logs"));
    EXPECT_EQ(filesystem.getDirectory(FileType::Root, DirType::ReadOnly), readOnly);
    EXPECT_EQ(filesystem.getDirectory(FileType::Data, DirType::ReadOnly), readOnly / "SystemData");
}

TEST_F(FilesystemLayoutTest, RelativePathIsMeasuredFromTheSidesRoot)
{
    // The result starts at the side's root, so it includes the data folder: "SystemData" here and
    // "Data" for the writable side. An absolute input comes back unchanged.
    EXPECT_EQ(filesystem.getRelativePath(FileType::Texture, "a/b.png", DirType::ReadOnly),
              fs::path("SystemData/Textures/a/b.png"));
    EXPECT_EQ(filesystem.getRelativePath(FileType::Model, "m.gltf", DirType::Writable), fs::path("Data/Models/m.gltf"));
    EXPECT_EQ(filesystem.getRelativePath(FileType::Root, "x", DirType::Writable), fs::path("x"));
    EXPECT_EQ(filesystem.getRelativePath(FileType::Model, "/abs/m.gltf", DirType::Writable), fs::path("/abs/m.gltf"));
}

TEST_F(FilesystemLayoutTest, CopiesKeepTheirOwnAdditionalFolders)
{
    // The same folder twice is kept once, as the expected list of one entry shows.
    filesystem.addAdditionalDataDirs({extra1, extra1});
    // The copy takes over the list and the configuration number as they are now. Adding extra2 to
    // it must not reach the original.
    FilesystemBase copy = filesystem;
    copy.addAdditionalDataDirs({extra2});
    EXPECT_EQ(filesystem.getAdditionalDataDirs(), (std::vector<fs::path>{extra1}));
    EXPECT_EQ(copy.getAdditionalDataDirs(), (std::vector<fs::path>{extra1, extra2}));
    EXPECT_EQ(copy.getConfig(), 1);
}

TEST_F(FilesystemLayoutTest, TheOldestLiveInstanceIsGlobal)
{
    // Holds only while no older Filesystem is alive in the process, so a global or leaked instance
    // in the test program would break it.
    EXPECT_EQ(&Filesystem::GetGlobalInstance(), &filesystem);
    {
        // Constructing a second instance must not take over the global role from the first.
        Filesystem later(readOnly, {}, 0);
        EXPECT_EQ(&Filesystem::GetGlobalInstance(), &filesystem);
        // Configuration 0 without a second folder writes into the installation folder.
        EXPECT_EQ(later.getDirectory(FileType::Data, DirType::Writable), readOnly / "Data");
    }
    // The same empty second folder with configuration 1 selects the default writable root instead.
    Filesystem defaultWritable(readOnly, {}, 1);
    EXPECT_EQ(defaultWritable.getDirectory(FileType::Root, DirType::Writable),
              FilesystemBase::GetDefaultWritableRoot());
}

class VersionFileTest : public FilesystemLayoutTest {};

TEST_F(VersionFileTest, FallsBackWhenTheFileCannotBeOpened)
{
    // The fallback text has four zero parts, which agrees with the binary value 0 below.
    EXPECT_EQ(VistrelVersionFileReader::ReadVersion(filesystem), "0.0.0.0-undetermined");
    EXPECT_EQ(VistrelVersionFileReader::ReadVersionAsBinary(filesystem), 0u);
}

// A version file that is no regular file within the bound (a FIFO would wait for a writer for
// ever, /dev/zero never end) is not read: the version is undetermined, at once.
TEST_F(VersionFileTest, AVersionFileThatIsNoRegularFileIsNotRead)
{
    for (const auto& file : vistrel::testing::makeUnreadableFiles(folder.path() / "hostile", "version", 4096)) {
        SCOPED_TRACE(file.kind);
        fs::create_directories(folder.path() / "install");
        // create_symlink fails on an existing name, so the link of the previous round has to go
        // first.
        fs::remove_all(folder.path() / "install" / "version.txt");
        fs::create_symlink(file.path, folder.path() / "install" / "version.txt");
        EXPECT_EQ(VistrelVersionFileReader::ReadVersion(filesystem), "0.0.0.0-undetermined");
    }
}

TEST_F(VersionFileTest, ReadsTheTrimmedFirstLine)
{
    // Blanks, tabs, form feeds and vertical tabs in front are stripped, and so is the carriage
    // return before the newline.
    folder.write("install/version.txt", " \t\f\v2.4.1.77-beta\r\nsecond line\n");
    EXPECT_EQ(VistrelVersionFileReader::ReadVersion(filesystem), "2.4.1.77-beta");
    // Each part takes 16 bits, the first one lowest: 2, 4, 1 and 77 at shifts 0, 16, 32 and 48.
    // "77-beta" counts as 77. The upper two need a 64-bit operand, because shifting a 32-bit one
    // by 32 or more is undefined.
    EXPECT_EQ(VistrelVersionFileReader::ReadVersionAsBinary(filesystem),
              2u | (4u << 16) | (std::uint64_t{1} << 32) | (std::uint64_t{77} << 48));
}

TEST_F(VersionFileTest, PrefersTheUserSideAndReadsAnEmptyFileAsEmpty)
{
    folder.write("install/version.txt", "1.0.0.0\n");
    folder.write("user/version.txt", "");
    EXPECT_EQ(VistrelVersionFileReader::ReadVersion(filesystem), "");
}

// The DISABLED_ prefix keeps this out of normal runs. It asserts nothing and just writes seed
// inputs for the fuzzer when asked for explicitly.
TEST(VersionParseTest, DISABLED_VersionFuzzSeeds)
{
    const fs::path corpus = vistrel::testing::fuzzCorpusDir("version_file_fuzz");
    // "odd" combines a part above 16 bits, a non-numeric part, an empty part and more than four
    // parts.
    const std::pair<const char*, const char*> seeds[] = {
        {"plain", "2.4.1.77\n"}, {"beta", " \t2.4.1.77-beta\r\nsecond line\n"}, {"odd", "65537.x..9.1.2"}};
    for (const auto& [name, text] : seeds) {
        std::ofstream(corpus / name, std::ios::binary) << text;
    }
}

TEST(VersionParseTest, PacksSixteenBitsPerPartAndToleratesOddParts)
{
    EXPECT_EQ(VistrelVersionFileReader::ParseVersionAsBinary("3"), 3u);
    EXPECT_EQ(VistrelVersionFileReader::ParseVersionAsBinary("1.2"), 1u | (2u << 16));
    // The unreadable part counts as 0 but keeps its place, so 3 still lands at shift 32.
    EXPECT_EQ(VistrelVersionFileReader::ParseVersionAsBinary("1.x.3"), 1u | (std::uint64_t{3} << 32));
    // 65537 is 65536 + 1, and only the low 16 bits remain, giving 1. The fourth part goes to shift
    // 48 and the fifth is ignored.
    EXPECT_EQ(VistrelVersionFileReader::ParseVersionAsBinary("65537.0.0.1.9"), 1u | (std::uint64_t{1} << 48));
    EXPECT_EQ(VistrelVersionFileReader::ParseVersionAsBinary(""), 0u);
}

} // namespace filesystem_test
