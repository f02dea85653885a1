// The standalone bundle's pieces without an engine: the two configuration files from a registry
// and a file layout, the file trees of the modes, the copy with its first-destination rule and
// its errors, destinations kept inside the bundle, and a failed export that leaves the folder as
// it was.

#include "standalone/StandaloneConfig.h"
#include "standalone/StandaloneExport.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/Filesystem.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vistrel::renderer::standalone {
namespace standalone_files_test {

// Drives the export functions directly against small files on disk and compares the lines, tree
// entries or folders they leave. A fixture gives each test its own folder with an installation
// root and a user root, plus a fresh variable registry. A test usually changes variables or writes
// files first, then calls one export function, because the result depends on both the registry and
// what the file layout finds on disk. Free helpers read, write and list files and build picture
// headers. The only state outside the fixture is the static list that the completion callback
// fills.
std::vector<std::string> linesOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    // The check needs the raw text: getline returns the same last line with or without a final
    // line feed, so the vector alone could not show that it is missing.
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "every line ends in a line feed";
    return lines;
}

// Creates missing parent folders and replaces existing content. The stream is a temporary, so it
// is closed and flushed at the end of the statement, and code called next sees the complete file.
void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The signature, header and an empty data chunk of a PNG image of that size: all the size is
// read from.
// A PNG declaring the size whose one data chunk holds `data` zero bytes: what a header-only read
// takes as a picture of that size (the readers measure a picture against its data chunks).
std::string pngHeader(glm::uvec2 size, std::size_t data)
{
    // PNG stores its integers most significant byte first, whatever the machine's own order: 8192
    // is 0x2000 and becomes the bytes 00 00 20 00.
    const auto big = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // After width and height come bit depth 8, colour type 2 (RGB), and zero for compression,
    // filter and interlace. That is 4 + 4 + 5 = 13 bytes, the length written before this chunk.
    const std::string ihdr = "IHDR" + big(size.x) + big(size.y) + std::string{8, 2, 0, 0, 0};
    const std::string idat = "IDAT" + std::string(data, '\0');
    const std::string iend = "IEND";
    // A PNG checksum covers the chunk's type and data but not its length field, which is why each
    // chunk string starts with its four-letter type and the length is added separately.
    const auto crc = [](const std::string& chunk) {
        return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size()));
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) + big(13) + ihdr + big(crc(ihdr)) + big(std::uint32_t(data)) + idat
           + big(crc(idat)) + big(0) + iend + big(crc(iend));
}

// Lists files only, so empty folders such as the fixture's two roots do not show up. Directory
// iteration has no specified order; sorting makes the result comparable with a fixed list.
std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.push_back(entry.path().lexically_relative(folder));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class StandaloneFilesTest : public ::testing::Test {
protected:
    // The process id and the test name keep parallel runs and neighbouring tests apart. The comma
    // expression deletes leftovers of an earlier run before the layout is constructed on the
    // folder; the two roots are then created empty.
    StandaloneFilesTest()
        : folder(vistrel::testing::runRoot() / "standalone" / std::to_string(::getpid())
                 / ::testing::UnitTest::GetInstance()->current_test_info()->name())
        , layout((std::filesystem::remove_all(folder), folder / "install"), folder / "user", 1)
    {
        std::filesystem::create_directories(folder / "install");
        std::filesystem::create_directories(folder / "user");
    }

    // Writes both configuration files but returns only the second. The extra line "map model" is
    // passed each time, so a registry with nothing to export still gives exactly one line.
    std::vector<std::string> exportedLines(world::StandaloneMode mode)
    {
        WriteCfg(registry, layout, mode, folder / "systemPre.cfg", folder / "systemPost.cfg", {}, {"map model"});
        return linesOf(folder / "systemPost.cfg");
    }

    // Must stay declared before the layout: members are initialised in declaration order, and the
    // layout's initialiser reads this path.
    std::filesystem::path folder;
    CVarRegistry registry;
    Filesystem layout;
};

TEST_F(StandaloneFilesTest, PreFileCarriesCaptionLoadingScreenAndDeviceChoices)
{
    WriteCfg(registry, layout, world::StandaloneMode::Slim, folder / "systemPre.cfg", folder / "systemPost.cfg",
             {"extra pre"}, {});
    EXPECT_EQ(linesOf(folder / "systemPre.cfg"),
              (std::vector<std::string>{"g_loadingScreenOverlayTipOfTheDay 0", "w_captionMode 0", "w_captionString ",
                                        "w_captionIcon 0", "w_captionIconFile Vistrel.ico", "r_rtx 1", "r_dlss 0",
                                        "extra pre"}))
        << "no loading-screen line while it is empty";
    EXPECT_EQ(linesOf(folder / "systemPost.cfg"), std::vector<std::string>()) << "everything at its default";

    registry.g_loadingScreenCustom.set("splash.png", SignalingMode::Silent);
    registry.w_captionIcon.set(true, SignalingMode::Silent);
    registry.w_captionString.set("My house", SignalingMode::Silent);
    // Old content far longer than the new file and without a line feed: appending to it or
    // overwriting only its start would leave the filler behind and break the line count below.
    writeFile(folder / "systemPre.cfg", std::string(4096, 'x'));
    WriteCfg(registry, layout, world::StandaloneMode::Slim, folder / "systemPre.cfg", folder / "systemPost.cfg", {},
             {});
    const std::vector<std::string> pre = linesOf(folder / "systemPre.cfg");
    // Seven lines are present without extras, and the loading screen adds the eighth. It goes in
    // at index 1, which moves the caption string from index 2 to 3 and the icon switch from 3 to
    // 4.
    ASSERT_EQ(pre.size(), 8u) << "the old file is replaced, not appended to";
    EXPECT_EQ(pre[1], "g_loadingScreenCustom splash.png");
    EXPECT_EQ(pre[3], "w_captionString My house");
    EXPECT_EQ(pre[4], "w_captionIcon 1");
}

TEST_F(StandaloneFilesTest, PostFileHoldsChangedExportedVariablesThenTheTail)
{
    EXPECT_EQ(exportedLines(world::StandaloneMode::Web), std::vector<std::string>{"map model"});

    // Set in the opposite of the expected output order, so the name order checked below cannot
    // come from the order of the calls.
    registry.r_lightViewScaleMax.set(5.0f, SignalingMode::Silent);
    registry.r_fov.set(60.0f, SignalingMode::Silent);
    registry.createWebBundle.set("/tmp/x", SignalingMode::Silent);
    const std::vector<std::string> web = exportedLines(world::StandaloneMode::Web);
    const std::vector<std::string> desktop = exportedLines(world::StandaloneMode::Slim);
    // The expected number comes from the variable's own text form, so this test does not pin how
    // floats are formatted.
    EXPECT_EQ(web, (std::vector<std::string>{"r_fov " + registry.r_fov.getValueAsString(), "map model"}))
        << "a web bundle leaves out variables kept from web exports, and commands are never exported";
    // Two variables and the tail line. The bundle command was given a value as well and must not
    // add a fourth; the assertion also guards the indexing below.
    ASSERT_EQ(desktop.size(), 3u);
    EXPECT_EQ(desktop[1], "r_lightViewScaleMax " + registry.r_lightViewScaleMax.getValueAsString());
    EXPECT_EQ(desktop[0].rfind("r_fov ", 0), 0u) << "names ascending";
}

TEST_F(StandaloneFilesTest, SkyBoxPathsAndTheOverlayRule)
{
    // An absolute path means nothing on another machine, so only its file name is exported, while
    // a relative path such as skies/day.hdr keeps its folder.
    registry.r_skyBoxFile.set("/somewhere/skies/day.hdr", SignalingMode::Silent);
    EXPECT_EQ(exportedLines(world::StandaloneMode::Slim)[0], "r_skyBoxFile day.hdr");
    registry.r_skyBoxFile.set("skies/day.hdr", SignalingMode::Silent);
    EXPECT_EQ(exportedLines(world::StandaloneMode::Slim)[0], "r_skyBoxFile skies/day.hdr");
    registry.r_skyBoxFile.set("", SignalingMode::Silent);

    registry.g_customOverlay.set(true, SignalingMode::Silent);
    registry.g_customOverlayTexture.set("logo.png", SignalingMode::Silent);
    // Only the switch g_customOverlay is held back; the texture's name is still written.
    EXPECT_EQ(exportedLines(world::StandaloneMode::Slim),
              (std::vector<std::string>{"g_customOverlayTexture logo.png", "map model"}))
        << "the overlay is left out while its texture is missing";
    writeFile(layout.getFullPath(FileType::Texture, "logo.png", std::wstring(), DirType::Writable), "png");
    // With the texture in the writable folder the switch joins the texture name and the tail,
    // which makes three lines.
    EXPECT_EQ(exportedLines(world::StandaloneMode::Slim).size(), 3u);
}

TEST_F(StandaloneFilesTest, SlimTreeOfDefaultsHoldsTheProgramFilesIconAndTextTable)
{
    writeFile(folder / "install" / "SystemData" / "Localization" / "displayText.csv", "text");
    writeFile(folder / "install" / "SystemData" / "Fonts" / "a.ttf", "font");
    writeFile(folder / "install" / "SystemData" / "Textures" / "Vistrel" / "deep" / "t.png", "png");
    // A sibling of the Vistrel texture folder, there to show that only that folder is collected
    // and not all textures.
    writeFile(folder / "install" / "SystemData" / "Textures" / "Other" / "skip.png", "png");
    const FileTree tree = CreateFileTreeForSlim_Readonly(layout, registry);
    EXPECT_EQ(tree.rootDirectory, layout.getDirectory(FileType::Root, DirType::ReadOnly));
    // Must come before the comparisons: std::equal gets no end for the tree's list, and the
    // iterator arithmetic for the rest would run past the end of a shorter one.
    ASSERT_GE(tree.relativeFiles.size(), SlimProgramFiles().size());
    // The program files lead the list in their fixed order. They are listed although this test
    // never creates them, so a missing one does not show while the tree is built.
    EXPECT_TRUE(std::equal(SlimProgramFiles().begin(), SlimProgramFiles().end(), tree.relativeFiles.begin()));
    const std::vector<std::filesystem::path> rest(tree.relativeFiles.begin() + SlimProgramFiles().size(),
                                                  tree.relativeFiles.end());
    EXPECT_EQ(rest,
              (std::vector<std::filesystem::path>{"SystemData/Fonts/a.ttf", "SystemData/Textures/Vistrel/deep/t.png"}));
    ASSERT_EQ(tree.entries.size(), 2u);
    // The icon is taken from the read-only root but lands under Data in the bundle, so source and
    // destination differ. That needs an entry with both paths; the relative file list can only
    // express the same path on both sides.
    EXPECT_EQ(tree.entries[0].source,
              layout.getFullPath(FileType::Texture, "Vistrel.ico", std::wstring(), DirType::ReadOnly));
    EXPECT_EQ(tree.entries[0].destination, "Data/Textures/Vistrel.ico") << "stored on the writable side";
    EXPECT_EQ(tree.entries[1].destination, "SystemData/Localization/displayText.csv") << "the read-only fallback";
    EXPECT_TRUE(GetFilePaths_Web(layout, registry).entries.empty());
}

TEST_F(StandaloneFilesTest, SkyBoxesAreScaledToTheFaceLimitOfTheBundle)
{
    // A target of zero by zero marks a picture that is expected to be copied unscaled.
    struct Case {
        glm::uvec2 size;
        bool web;
        glm::uvec2 target;
    };
    // The web limit in numbers: a cross is four faces wide and three high, so 9216 by 6912 has
    // faces of 2304. Reduced to 2048 they give 8192 by 6144. Desktop rows keep their size but are
    // still expected as a scale operation with an unchanged target.
    const Case cases[] = {
        {{8192, 4096}, false, {8192, 4096}},
        {{8192, 4096}, true, {4096, 2048}},
        {{9216, 6912}, false, {9216, 6912}},
        {{9216, 6912}, true, {8192, 6144}},
        // No cube-map layout, and a cross too large for the image reader: copied as they are.
        {{1000, 300}, true, {0, 0}},
        {{12288, 9216}, true, {0, 0}},
    };
    registry.r_skyBoxFromFile.set(true, SignalingMode::Silent);
    registry.r_skyBoxFile.set("sky.png", SignalingMode::Silent);
    for (const Case& c : cases) {
        // Data enough for what the declared picture needs at least: a file holding less is refused unread.
        writeFile(layout.getFullPath(FileType::Texture, "sky.png", std::wstring(), DirType::Writable),
                  pngHeader(c.size, std::size_t(c.size.x) * c.size.y * 3 / 1000));
        // A new tree for each case, so the search below cannot find the entry of an earlier one;
        // the picture file itself is overwritten under the same name.
        FileTree tree;
        AddCustomFilesToFileTree(tree, layout, registry, c.web);
        const auto sky = std::find_if(tree.entries.begin(), tree.entries.end(),
                                      [](const FileEntry& e) { return e.destination.filename() == "sky.png"; });
        ASSERT_NE(sky, tree.entries.end());
        if (c.target == glm::uvec2(0)) {
            EXPECT_EQ(sky->operation, FileCopyOperation::Copy);
            continue;
        }
        ASSERT_EQ(sky->operation, FileCopyOperation::Scale);
        // get_if gives null when the parameter holds another type, so the assertion after it
        // reports a failure where a dereference would crash.
        const auto* target = std::get_if<TargetSize>(&sky->parameter);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(glm::uvec2(target->width, target->height), c.target)
            << c.size.x << "x" << c.size.y << " web " << c.web;
    }
}

TEST_F(StandaloneFilesTest, CopiesKeepTheFirstDestinationAndStayInsideTheBundle)
{
    writeFile(folder / "a" / "same.txt", "first");
    writeFile(folder / "b" / "same.txt", "second");
    FileTree first{folder / "a", {"same.txt"}, {}};
    FileTree second{folder / "b", {"same.txt"}, {}};
    // Both trees map to the same destination. The earlier tree wins and the later file is skipped
    // without an error, so the order of the trees decides precedence.
    CopyFiles({first, second}, folder / "out");
    EXPECT_EQ(readFile(folder / "out" / "same.txt"), "first");

    // The third path starts inside the bundle: its first ".." cancels "a" and the second climbs
    // out, so looking only at the first component would not catch it.
    const std::filesystem::path bad[] = {"/etc/passwd", "../escape.txt", "a/../../escape.txt", ""};
    for (const std::filesystem::path& path : bad) {
        EXPECT_THROW(DestinationInside(folder / "out", path), std::runtime_error) << path;
    }
    EXPECT_EQ(DestinationInside(folder / "out", "a/./b.txt"), folder / "out" / "a" / "b.txt");
    // An entry carries its own full source path, so the tree's root stays empty. Its destination
    // has to pass the same check as a relative file.
    FileTree escaping{{}, {}, {{folder / "a" / "same.txt", "../../evil.txt", FileCopyOperation::Copy, {}}}};
    EXPECT_THROW(CopyFiles({escaping}, folder / "out2"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(folder / "evil.txt"));

    FileTree missing{folder / "a", {"absent.txt"}, {}};
    // Caught by hand because the text matters too: it must begin with the full source path, while
    // the reason after it is left open.
    try {
        CopyFiles({missing}, folder / "out3");
        ADD_FAILURE() << "a missing source fails the copy";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Error copying " + (folder / "a" / "absent.txt").string(), 0), 0u);
    }
}

// Covers both starting states: an existing folder loses its files and subfolders but stays itself,
// and a missing one is created together with its parents.
TEST_F(StandaloneFilesTest, CleanDirectoryEmptiesOrCreatesTheFolder)
{
    writeFile(folder / "old" / "stale.txt", "x");
    writeFile(folder / "old" / "sub" / "deep.txt", "x");
    EnsureCleanDirectory(folder / "old");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "old"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "old"));
    EnsureCleanDirectory(folder / "new" / "deeper");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "new" / "deeper"));
}

// The callback type is a plain function pointer, so the lambda passed to it cannot capture a local
// list and needs this static one. It outlives a test, which is why the user clears it first.
std::vector<std::pair<int, std::string>>& reports()
{
    static std::vector<std::pair<int, std::string>> list;
    return list;
}

TEST_F(StandaloneFilesTest, AFailedExportReportsOnceAndLeavesTheFolderAsItWas)
{
    reports().clear();
    writeFile(folder / "bundle" / "keep.txt", "old bundle");
    // The null engine is what makes this export fail.
    StandaloneParams params(nullptr, folder / "bundle", "model", world::StandaloneMode::Web,
                            [](std::int32_t result, const char* text) { reports().emplace_back(result, text); });
    EXPECT_EQ(CreateStandalone(params), 2);
    // Checks that the callback ran exactly once, and has to pass before the first element is read.
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].first, 2);
    EXPECT_NE(reports()[0].second.find("no engine"), std::string::npos);
    EXPECT_EQ(filesBelow(folder), (std::vector<std::filesystem::path>{"bundle/keep.txt"}))
        << "no staging folder stays behind and the old bundle is untouched";

    EXPECT_TRUE(CheckStandaloneTarget("/tmp/out", "model") == std::nullopt);
    // value_or turns an unexpected acceptance into a text mismatch instead of reading an empty
    // optional.
    EXPECT_EQ(CheckStandaloneTarget("relative", "model").value_or(""), "dir parameter must be an absolute path.");
    EXPECT_EQ(CheckStandaloneTarget("/tmp/out", "..").value_or(""), "standaloneName parameter contains invalid chars");
}

// A bundle folder is emptied before the bundle lands in it: a folder that is or holds the
// installation or the user's data (or the file system's root, which holds both) is refused,
// while folders beside them or inside the user's data are taken.
TEST_F(StandaloneFilesTest, AFolderHoldingTheRenderersOwnFilesIsNotTakenForABundle)
{
    struct Case {
        std::filesystem::path folder;
        bool refused;
    };
    // The rows with dots show that paths are compared by the folder they name, not by spelling.
    // The "installation" row shows the reverse: it begins with the same letters as "install" but
    // is a separate folder, so a plain text prefix test would wrongly refuse it.
    const Case cases[] = {
        {folder / "install", true},
        {folder / "user", true},
        {folder / "user" / ".." / "install" / ".", true},
        {folder, true},
        {"/", true},
        {folder / "bundle", false},
        {folder / "user" / "Bundles" / "house", false},
        {folder / "installation", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        const std::optional<std::string> refused = CheckBundleFolderKeepsTheLayout(c.folder, layout);
        EXPECT_EQ(refused.has_value(), c.refused);
        if (refused) {
            EXPECT_NE(refused->find("holds the renderer's own files"), std::string::npos) << *refused;
        }
    }
}

} // namespace standalone_files_test
} // namespace vistrel::renderer::standalone
