// The zip helper: what it packs unpacks again under the same names, and the archives it is
// handed from outside (names that climb out, sizes or checksums that do not match, damaged
// files) are refused with a clear error and leave the destination as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include <minizip/zip.h>

#include "DiskFull.h"
#include "TestEnvironment.h"
#include "UnreadableFiles.h"
#include "zip/ZipArchiveExtractor.h"

namespace fs = std::filesystem;

namespace ZipArchiveTests {

std::string ReadAll(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(fs::path const& file, std::string const& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// An archive of these (name, content) entries, stored uncompressed so that tests can damage
// the bytes in place; names are taken as they are, also the ones the helper never writes.
void WriteArchive(fs::path const& file, std::vector<std::pair<std::string, std::string>> const& entries)
{
    zipFile archive = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (auto const& entry : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(archive, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(archive, entry.second.data(), static_cast<unsigned>(entry.second.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

class ZipArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vistrel::testing::runRoot() / "zip" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root);
    }

    // Every file below the folder with its content, by relative name.
    static std::map<std::string, std::string> Tree(fs::path const& folder)
    {
        std::map<std::string, std::string> files;
        if (fs::exists(folder)) {
            for (auto const& item : fs::recursive_directory_iterator(folder)) {
                if (item.is_regular_file()) {
                    files[item.path().lexically_relative(folder).generic_string()] = ReadAll(item.path());
                }
            }
        }
        return files;
    }

    // Nothing but the destination and the archives stands in the run folder.
    void ExpectNoLeftovers()
    {
        for (auto const& item : fs::directory_iterator(root)) {
            EXPECT_EQ(item.path().filename().string().find(".unpacking"), std::string::npos) << item.path();
        }
    }

    fs::path root;
    Vistrel::ZipArchiveExtractor zip;
};

TEST_F(ZipArchive, PackedFilesUnpackUnderTheirNamesBelowTheBase)
{
    WriteAll(root / "base/model.gltf", "{\"asset\":{}}");
    WriteAll(root / "base/textures/wood.png", std::string(100000, '\x7f'));
    WriteAll(root / "outside.txt", "out");
    zip.compressAll({root / "base/model.gltf", root / "base/textures/wood.png", root / "outside.txt"}, root / "base",
                    "pack.zip");

    std::map<std::string, std::string> const expected{{"model.gltf", "{\"asset\":{}}"},
                                                      {"textures/wood.png", std::string(100000, '\x7f')}};
    // The file outside the base was named "../outside.txt": it is refused on unpacking.
    EXPECT_THROW(zip.extractAll(root / "base/pack.zip", root / "unpacked/inner"), Vistrel::ZipError);
    EXPECT_TRUE(Tree(root / "unpacked/inner").empty());

    zip.compressAll({root / "base/model.gltf", root / "base/textures/wood.png"}, root / "base", "pack.zip");
    zip.extractAll(root / "base/pack.zip", root / "unpacked/inner");
    EXPECT_EQ(Tree(root / "unpacked/inner"), expected);
    ExpectNoLeftovers();
}

TEST_F(ZipArchive, APackThatCannotBeWrittenKeepsTheEarlierArchiveOfTheName)
{
    WriteAll(root / "base/model.gltf", "{\"asset\":{}}");
    zip.compressAll({root / "base/model.gltf"}, root / "base", "pack.zip");
    std::string const earlier = ReadAll(root / "base/pack.zip");
    // Bytes that do not compress, more than a write buffer holds.
    std::string noise(100000, '\0');
    std::uint32_t state = 12345;
    for (char& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    WriteAll(root / "base/large.bin", noise);
    try {
        vistrel::testing::DiskFull const full;
        zip.compressAll({root / "base/model.gltf", root / "base/large.bin"}, root / "base", "pack.zip");
        ADD_FAILURE() << "packing onto a full disk succeeded";
    } catch (Vistrel::ZipError const& error) {
        EXPECT_NE(std::string(error.what()).find("Could not"), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadAll(root / "base/pack.zip"), earlier);
    std::size_t entries = 0;
    for ([[maybe_unused]] auto const& entry : fs::directory_iterator(root / "base")) {
        ++entries;
    }
    EXPECT_EQ(entries, 3u) << "the two files and the earlier archive, nothing beside them";
    zip.extractAll(root / "base/pack.zip", root / "unpacked");
    EXPECT_EQ(Tree(root / "unpacked"), (std::map<std::string, std::string>{{"model.gltf", "{\"asset\":{}}"}}));
}

TEST_F(ZipArchive, AnEmptyListPacksAnArchiveWithoutEntries)
{
    zip.compressAll({}, root, "empty.zip");
    zip.extractAll(root / "empty.zip", root / "out");
    EXPECT_TRUE(fs::is_directory(root / "out"));
    EXPECT_TRUE(Tree(root / "out").empty());
}

TEST_F(ZipArchive, UnpackingAgainReplacesItsFilesAndKeepsOthers)
{
    WriteArchive(root / "a.zip", {{"dir/", ""}, {"dir/one.txt", "first"}});
    zip.extractAll(root / "a.zip", root / "out");
    WriteAll(root / "out/mine.txt", "kept");
    WriteArchive(root / "b.zip", {{"dir/one.txt", "second"}, {"dir/one.txt", "third"}});
    zip.extractAll(root / "b.zip", root / "out");
    std::map<std::string, std::string> const expected{{"dir/one.txt", "third"}, {"mine.txt", "kept"}};
    EXPECT_EQ(Tree(root / "out"), expected);
    ExpectNoLeftovers();
}

// Names that would be written outside the destination, each with a harmless entry before it.
TEST_F(ZipArchive, RefusesEntriesThatWouldLeaveTheDestinationAndWritesNothing)
{
    for (std::string const name : {"../escape.txt", "/tmp/absolute.txt", "a/../../escape.txt", "a\\..\\..\\x.txt",
                                   "C:/x.txt", "./", ".", "a/.."}) {
        SCOPED_TRACE(name);
        fs::remove_all(root / "out");
        WriteArchive(root / "evil.zip", {{"fine.txt", "fine"}, {name, "evil"}});
        try {
            zip.extractAll(root / "evil.zip", root / "out");
            ADD_FAILURE() << "extracted";
        } catch (Vistrel::ZipError const& error) {
            EXPECT_NE(std::string(error.what()).find("Refused zip entry"), std::string::npos) << error.what();
        }
        EXPECT_FALSE(fs::exists(root / "out"));
        EXPECT_FALSE(fs::exists(root / "escape.txt"));
    }
    // Parent components that stay inside are fine.
    WriteArchive(root / "inside.zip", {{"a/../b.txt", "b"}});
    zip.extractAll(root / "inside.zip", root / "out");
    EXPECT_EQ(ReadAll(root / "out/b.txt"), "b");
    ExpectNoLeftovers();
}

// Damages of an archive of two stored entries, by what is changed in its bytes.
TEST_F(ZipArchive, DamagedArchivesAreRefusedAndLeaveTheDestinationAsItWas)
{
    WriteArchive(root / "good.zip", {{"first.txt", "aaaaaaaaaaaaaaaa"}, {"second.txt", "bbbbbbbbbbbbbbbb"}});
    std::string const good = ReadAll(root / "good.zip");
    std::size_t const secondData = good.find("bbbbbbbbbbbbbbbb");
    std::size_t const central = good.find("PK\x01\x02");
    ASSERT_NE(secondData, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    std::size_t const secondCentral = good.find("PK\x01\x02", central + 4);
    ASSERT_NE(secondCentral, std::string::npos);

    struct Damage {
        char const* what;
        std::string bytes;
    };
    std::string checksum = good;
    checksum[secondData + 3] = 'X';
    std::string size = good;
    size[secondCentral + 24] = 40; // the declared uncompressed size
    size[secondCentral + 20] = 40; // and the compressed one
    std::vector<Damage> const damages{
        {"checksum", checksum},
        {"declared size", size},
        {"truncated", good.substr(0, good.size() - 30)},
        {"not a zip", "this is not a zip archive"},
        {"empty file", ""},
    };
    for (Damage const& damage : damages) {
        SCOPED_TRACE(damage.what);
        WriteAll(root / "damaged.zip", damage.bytes);
        fs::remove_all(root / "out");
        WriteAll(root / "out/first.txt", "old");
        EXPECT_THROW(zip.extractAll(root / "damaged.zip", root / "out"), Vistrel::ZipError);
        std::map<std::string, std::string> const untouched{{"first.txt", "old"}};
        EXPECT_EQ(Tree(root / "out"), untouched);
    }
    fs::remove_all(root / "missing-out");
    EXPECT_THROW(zip.extractAll(root / "no-such.zip", root / "missing-out"), Vistrel::ZipError);
    EXPECT_FALSE(fs::exists(root / "missing-out"));
    ExpectNoLeftovers();
}

// What is no regular file within the bound (a FIFO would wait for a writer, /dev/zero never ends)
// is refused at once, as an archive to unpack and as a file to pack, and leaves what was there.
TEST_F(ZipArchive, WhatIsNoRegularFileWithinTheBoundIsRefusedUnread)
{
    WriteArchive(root / "earlier.zip", {{"kept.txt", "kept"}});
    std::string const earlier = ReadAll(root / "earlier.zip");
    WriteAll(root / "src/a.txt", "a");
    for (auto const& file : vistrel::testing::makeUnreadableFiles(root / "hostile", "archive",
                                                                  Vistrel::ZipArchiveExtractor::MaximumArchiveBytes)) {
        SCOPED_TRACE(file.kind);
        fs::remove_all(root / "out");
        WriteAll(root / "out/first.txt", "old");
        EXPECT_THROW(zip.extractAll(file.path, root / "out"), Vistrel::ZipError);
        std::map<std::string, std::string> const untouched{{"first.txt", "old"}};
        EXPECT_EQ(Tree(root / "out"), untouched);

        EXPECT_THROW(zip.compressAll({root / "src/a.txt", file.path}, root, "earlier.zip"), Vistrel::ZipError);
        EXPECT_EQ(ReadAll(root / "earlier.zip"), earlier);
    }
    ExpectNoLeftovers();
}

TEST_F(ZipArchive, DISABLED_FuzzSeedsWriteTheSeedCorpus)
{
    fs::path const corpus = vistrel::testing::fuzzCorpusDir("zip_archive_fuzz");
    WriteArchive(root / "good.zip", {{"model/", ""}, {"model/a.gltf", "{}"}, {"b.bin", std::string(300, 'b')}});
    WriteArchive(root / "evil.zip", {{"../x", "x"}});
    fs::copy_file(root / "good.zip", corpus / "good.zip", fs::copy_options::overwrite_existing);
    fs::copy_file(root / "evil.zip", corpus / "evil.zip", fs::copy_options::overwrite_existing);
    WriteAll(root / "src/data.txt", std::string(5000, 'z'));
    zip.compressAll({root / "src/data.txt"}, root / "src", "deflated.zip");
    fs::copy_file(root / "src/deflated.zip", corpus / "deflated.zip", fs::copy_options::overwrite_existing);
    std::string const good = ReadAll(root / "good.zip");
    WriteAll(corpus / "truncated.zip", good.substr(0, good.size() / 2));
}

} // namespace ZipArchiveTests
