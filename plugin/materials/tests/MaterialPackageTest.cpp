// Material packages: the JSON text of the exchangeable record with its repairs of older texts, the
// ZIP package with its texture names and hostile archives, the conversion to the host side's
// material, and export and import through the file system with textures named by content.
#include "ExchangeableMaterialConverter.h"
#include "ExchangeableMaterialExporter.h"
#include "ExchangeableMaterialPacker.h"
#include "ExchangeableMaterialSerializer.h"
#include "ExchangeableMaterialTextureFilesHelper.h"
#include "MaterialTypeConverterExtensions.h"
#include "VistrelMaterialTypeConverter.h"
#include "CompanyDirectoryProvider.h"
#include "LegacyTextureMaskExtraction.h"

#include "io/NativeFileSystemProvider.h"

#include <TestEnvironment.h>
#include <UnreadableFiles.h>
#include <gtest/gtest.h>
#include <FreeImage.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace MaterialPackageTests {

using namespace Vistrel;
using namespace Vistrel::FileFormats::ExchangeableMaterials;
namespace fs = std::filesystem;

// The vector holds the characters alone, without a closing zero, so bytesOf("grain") is five bytes
// and can be compared directly with a texture's contents.
std::vector<char> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A file that cannot be opened reads as an empty vector rather than an error, so a missing file
// shows up in the comparison that follows and not here.
std::vector<char> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The path needs a parent folder, which is created on demand. An existing file is cut to nothing
// first, which lets a test replace an imported texture with other contents.
void writeFile(const fs::path& path, const std::vector<char>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder of this test's own below the run root.
fs::path freshFolder(const std::string& name)
{
    const auto folder = vistrel::testing::runRoot() / "packages" / name;
    // Whatever an earlier run left is removed first, since several tests assert that a file does
    // not exist or look at what an import created. Two tests must not share a name, or the later
    // one deletes the folder of the earlier.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// One entry of a hand-built archive: stored raw with the sizes and flags it claims.
struct RawEntry {
    std::string name;
    std::string data;
    // Counts only while claimedSize is negative; an entry with a claimed size is written with
    // method 0 whatever stands here.
    bool deflate = true;
    long long claimedSize = -1; // -1: the true size
};

// An archive written with the ZIP library's file writer, independent of the package writer.
std::vector<char> buildArchive(const std::vector<RawEntry>& entries, const fs::path& path)
{
    // Create mode starts the archive anew, so a file already at this path is replaced and not
    // appended to.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(nullptr, zip);
    for (const auto& e : entries) {
        zip_fileinfo info{};
        // Honest entries let the library work out sizes and checksum itself. The other branch
        // opens the entry in raw mode, where the library takes the uncompressed size and the
        // checksum from the caller.
        if (e.claimedSize < 0) {
            EXPECT_EQ(ZIP_OK, zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                                    e.deflate ? Z_DEFLATED : 0, 6, 0));
            // An entry without data is still opened and closed, which gives an archive entry of
            // zero length; the cases of the empty material and the empty texture depend on it.
            if (!e.data.empty()) {
                EXPECT_EQ(ZIP_OK, zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())));
            }
            EXPECT_EQ(ZIP_OK, zipCloseFileInZip(zip));
        } else {
            EXPECT_EQ(ZIP_OK,
                      zipOpenNewFileInZip2_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1, 0));
            EXPECT_EQ(ZIP_OK, zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())));
            // The claimed size goes into the archive as the uncompressed size, while the checksum
            // is that of the real data. The size is therefore the one false statement: "abcdef"
            // with a claim of 3 stores six bytes, declares three, and has the right checksum.
            EXPECT_EQ(ZIP_OK, zipCloseFileInZipRaw64(zip, static_cast<ZPOS64_T>(e.claimedSize),
                                                     crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                                           static_cast<uInt>(e.data.size()))));
        }
    }
    // Closing writes the central directory, without which the file is no readable archive, so the
    // bytes are read back only afterwards.
    EXPECT_EQ(ZIP_OK, zipClose(zip, nullptr));
    return readFile(path);
}

// ---------------------------------------------------------------------------------------------
// The JSON text

TEST(ExchangeableMaterialText, ADefaultRecordWritesEveryKeyInRecordOrder)
{
    const auto text = ExchangeableMaterialSerializer::Serialize(ExchangeableMaterial{});
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this piece. It also fixes the layout: two spaces per level, one array
    // element per line, and whole floats written as 0.0 while integers stay bare.
    EXPECT_EQ(0u, text.rfind("{\n  \"Version\": 1,\n  \"Name\": \"\",\n  \"Type\": 0,\n  \"DoubleSided\": false,\n"
                             "  \"DiffuseColor\": [\n    0.0,\n    0.0,\n    0.0\n  ],\n  \"DiffuseTexture\": {\n"
                             "    \"File\": \"\",\n    \"Transformation\": [\n      1.0,\n",
                             0));
    EXPECT_EQ('}', text.back());
    const char* keys[] = {
        "Version",          "Name",        "Type",        "DoubleSided",     "DiffuseColor",   "DiffuseTexture",
        "ImageFade",        "Opacity",     "MaskTexture", "TintColor",       "IsSolidGlass",   "EmissiveColor",
        "EmissiveStrength", "BumpTexture", "BumpAmount",  "BumpMapType",     "Roughness",      "RoughnessTexture",
        "Metallic",         "Specular",    "Refraction",  "GrassParameters", "WaterParameters"};
    // Each search starts where the previous key was found, so a key that is present but out of
    // order is reported as missing. The line break with exactly two spaces before the quote keeps
    // nested keys, which are indented further, from matching.
    std::size_t at = 0;
    for (const char* key : keys) {
        const auto found = text.find(std::string("\n  \"") + key + "\": ", at);
        ASSERT_NE(std::string::npos, found) << key;
        at = found;
    }
    // No comma follows the value, so this is the last key of its object.
    EXPECT_NE(std::string::npos, text.find("\"WaveScale\": 1.0\n"));
}

TEST(ExchangeableMaterialText, FloatsPrintAsTheirDoublesAndReadBackExactly)
{
    ExchangeableMaterial m;
    m.Name = "Grès cérame \"7\"\t";
    m.Type = 3;
    m.DoubleSided = true;
    // Neither 0.8 nor a third has an exact binary form. The float 0.8f widened to a double is
    // 0.800000011920929 to fifteen digits, and that is the text expected below; narrowing it again
    // gives the same float.
    m.DiffuseColor = {0.8f, 0.5f, 1.0f / 3.0f};
    m.DiffuseTexture = {"/tex/wood.jpg", {2, 0, 0.25f, 0, 2, 0, 0, 0, 1}, true, 0.7f};
    m.Opacity = 0.1f;
    m.BumpMapType = 3;
    m.WaterParameters.WindDirection = {-0.3f, 1e-7f};
    m.GrassParameters.GrassHeight = 12.5f;
    const auto text = ExchangeableMaterialSerializer::Serialize(m);
    EXPECT_NE(std::string::npos, text.find("0.800000011920929")) << text;
    // Letters beyond ASCII pass through as UTF-8, while the quotes and the tab are escaped.
    EXPECT_NE(std::string::npos, text.find("Grès cérame \\\"7\\\"\\t")) << text;
    // Both readers must return the record that was written: the repairs made by Deserialize may
    // not alter a text that needs none. The bump kind of 3 without a bump file checks that too.
    EXPECT_EQ(m, ExchangeableMaterialSerializer::DeserializeUnsanitized(text));
    EXPECT_EQ(m, ExchangeableMaterialSerializer::Deserialize(text));
}

TEST(ExchangeableMaterialText, NameThatIsNotUtf8CannotBeWritten)
{
    ExchangeableMaterial m;
    // The byte 0xff occurs in no valid UTF-8 sequence. Writing such a name throws, so a caller of
    // Serialize has to expect an exception for a name in another encoding.
    m.Name = "bad\xff";
    EXPECT_ANY_THROW(ExchangeableMaterialSerializer::Serialize(m));
}

struct ReadCase {
    const char* name;
    const char* text;
    bool sanitized;
    // The function is applied to a default record, so a row names just the fields that its text
    // changes, and an empty function says that the text reads as the defaults.
    std::function<void(ExchangeableMaterial&)> expected; // null: "Wrong JSON format"
};

TEST(ExchangeableMaterialText, ReadsAndRepairsTextsAsTheTableSays)
{
    // Rows with the same outcome can differ in the reason. A bare 5 is refused by the repairing
    // reader but gives defaults in the other one. A fraction is cut, 2.9 to 2, yet 1e12 is refused
    // as an integer. A boolean passes as a number, but a number does not pass as a boolean. When
    // the old and the new spelling of a key are both there, the old one supplies the value, 2 and
    // not 5.
    const std::vector<ReadCase> cases = {
        {"empty object", "{}", true, [](auto&) {}},
        {"null", "null", true, [](auto&) {}},
        {"array", "[1]", true, nullptr},
        {"bare number repaired", "5", true, nullptr},
        {"bare number unrepaired", "5", false, [](auto&) {}},
        {"not JSON", "{\"Name\": ", true, nullptr},
        {"old grass key", R"({"Version":1,"GrassParamters":{"GrassHeight":2}})", true,
         [](auto& m) { m.GrassParameters.GrassHeight = 2; }},
        {"old key wins", R"({"Version":1,"GrassParameters":{"GrassHeight":5},"GrassParamters":{"GrassHeight":2}})",
         true, [](auto& m) { m.GrassParameters.GrassHeight = 2; }},
        {"old water key", R"({"WaterParamters":{"WaveScale":3}})", true,
         [](auto& m) { m.WaterParameters.WaveScale = 3; }},
        {"unset bump kind with bump file", R"({"Version":1,"BumpTexture":{"File":"b.png"},"BumpMapType":0})", true,
         [](auto& m) {
             // The repair needs both a bump kind of 0 in the text and a bump file that is not
             // empty. The two rows after this one each lack one of these conditions, and the kind
             // keeps its default.
             m.BumpTexture.File = "b.png";
             m.BumpMapType = 2;
         }},
        {"no bump kind key", R"({"Version":1,"BumpTexture":{"File":"b.png"}})", true,
         [](auto& m) { m.BumpTexture.File = "b.png"; }},
        {"empty bump file", R"({"Version":1,"BumpTexture":{"File":""},"BumpMapType":0})", true, [](auto&) {}},
        {"other version", R"({"Version":7})", true, [](auto&) {}},
        {"short colour", R"({"DiffuseColor":[0.5,0.5]})", true, nullptr},
        {"long colour", R"({"DiffuseColor":[0.5,0.5,0.5,9]})", true,
         [](auto& m) {
             // Numbers after the third are ignored, whereas the row before, with only two, is
             // refused.
             m.DiffuseColor = {0.5f, 0.5f, 0.5f};
         }},
        {"texture not an object", R"({"DiffuseTexture":"x"})", true, [](auto&) {}},
        {"number as boolean", R"({"DoubleSided":1})", true, nullptr},
        {"boolean as number", R"({"Opacity":true})", true, [](auto& m) { m.Opacity = 1; }},
        {"fraction as integer", R"({"Type":2.9})", true, [](auto& m) { m.Type = 2; }},
        {"integer out of range", R"({"Type":1e12})", true, nullptr},
        {"text as number", R"({"Opacity":"1"})", true, nullptr},
        {"number as text", R"({"Name":1})", true, nullptr},
        {"float beyond its range", R"({"Opacity":1e300})", true, nullptr},
        {"largest float", R"({"Opacity":-3.4028234663852886e38})", true,
         [](auto& m) { m.Opacity = -std::numeric_limits<float>::max(); }},
        {"integer beyond 64 bits", R"({"Type":18446744073709551616})", true, nullptr},
        {"bump kind out of range", R"({"Version":1,"BumpTexture":{"File":"b.png"},"BumpMapType":1e12})", true, nullptr},
        {"text after the object", R"({"Name":"a"} trailing { [)", true, [](auto& m) { m.Name = "a"; }},
        {"case of keys matters", R"({"name":"a","NAME":"b"})", true, [](auto&) {}},
        {"later duplicate wins", R"({"Name":"a","Name":"b"})", true, [](auto& m) { m.Name = "b"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = [&] {
            return c.sanitized ? ExchangeableMaterialSerializer::Deserialize(c.text)
                               : ExchangeableMaterialSerializer::DeserializeUnsanitized(c.text);
        };
        // The message is compared as well as the type, because every refused text in the table has
        // to end in the same error whatever stage found the fault. An exception of another type is
        // not caught here and fails the test.
        if (!c.expected) {
            try {
                read();
                ADD_FAILURE() << "read without error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ("Wrong JSON format", e.what());
            }
            continue;
        }
        ExchangeableMaterial expected;
        c.expected(expected);
        // Whole records are compared, so a field changed by accident fails the row even though the
        // row does not mention it.
        EXPECT_EQ(expected, read());
    }
}

// ---------------------------------------------------------------------------------------------
// The package archive

TEST(MaterialPackage, NamesTheMaterialEntryAfterTheNameAndTexturesByTheirFiles)
{
    const auto folder = freshFolder("names");
    ExchangeableMaterial m;
    // The slash and the quote are left out of the entry's name, giving abc.json, while the record
    // inside keeps the name unchanged.
    m.Name = "a/b\"c";
    m.DiffuseTexture.File = "/x/wood.jpg";
    // Two slots with the same path share one entry, so the archive holds wood.jpg once and both
    // slots point to it.
    m.BumpTexture.File = "/x/wood.jpg";
    // No bytes are handed over for this path, so nothing is packed for it and the record keeps the
    // full path.
    m.MaskTexture.File = "/missing/mask.png";
    const auto bytes = ExchangeableMaterialPacker::PackMaterialPackage(m, {{"/x/wood.jpg", bytesOf("grain")}});
    ASSERT_FALSE(bytes.empty());
    writeFile(folder / "p.zip", bytes);

    // The order of entries as the archive's central directory holds them.
    std::vector<std::string> names;
    // The archive is listed with the ZIP library itself, so a mistake shared by the package's
    // writer and reader cannot hide here.
    unzFile zip = unzOpen64((folder / "p.zip").c_str());
    ASSERT_NE(nullptr, zip);
    for (int s = unzGoToFirstFile(zip); s == UNZ_OK; s = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        EXPECT_EQ(Z_DEFLATED, static_cast<int>(info.compression_method));
        names.emplace_back(name);
    }
    unzClose(zip);
    EXPECT_EQ((std::vector<std::string>{"abc.json", "wood.jpg"}), names);

    // After unpacking, a packed texture's path is its bare entry name, and the returned textures
    // are keyed by that same name. That is how a caller matches a slot with its bytes.
    const auto [read, textures] = ExchangeableMaterialPacker::UnpackMaterialPackage((folder / "p.zip").string());
    EXPECT_EQ("wood.jpg", read.DiffuseTexture.File);
    EXPECT_EQ("wood.jpg", read.BumpTexture.File);
    EXPECT_EQ("/missing/mask.png", read.MaskTexture.File);
    EXPECT_EQ("a/b\"c", read.Name);
    EXPECT_EQ((TextureFiles{{"wood.jpg", bytesOf("grain")}}), textures);
}

// Files that share a name are numbered from 1, and a number already taken by another file is
// skipped. In the first case the two a.png become a1.png and a2.png, and b.png stays. In the
// second, a1.png belongs to a file of that name, so the two become a2.png and a3.png.
TEST(MaterialPackage, NumbersTexturesThatShareAFileName)
{
    struct Case {
        TextureFiles textures;
        std::vector<std::string> entries;
        std::string diffuse; // the entry of /q/a.png
    };
    const std::vector<Case> cases = {
        {{{"/p/a.png", bytesOf("1")}, {"/q/a.png", bytesOf("2")}, {"/r/b.png", bytesOf("3")}},
         {"a1.png", "a2.png", "b.png"},
         "a2.png"},
        {{{"/p/a.png", bytesOf("1")}, {"/q/a.png", bytesOf("2")}, {"/s/a1.png", bytesOf("4")}},
         {"a1.png", "a2.png", "a3.png"},
         "a3.png"},
    };
    for (const auto& c : cases) {
        ExchangeableMaterial m;
        m.Name = "m";
        m.DiffuseTexture.File = "/q/a.png";
        const auto [read, textures] = ExchangeableMaterialPacker::UnpackMaterialPackageBytes(
            ExchangeableMaterialPacker::PackMaterialPackage(m, c.textures));
        std::vector<std::string> names;
        for (const auto& [name, bytes] : textures) {
            names.push_back(name);
        }
        EXPECT_EQ(c.entries, names);
        // The contents tell the files apart: "2" was handed over for /q/a.png, so it must lie
        // under the entry that the diffuse slot now names.
        EXPECT_EQ(bytesOf("2"), textures.at(c.diffuse));
        EXPECT_EQ(c.diffuse, read.DiffuseTexture.File);
    }
    // The fourth file keeps its own name when it does not clash.
    ExchangeableMaterial m;
    m.Name = "m";
    const auto [read, textures] =
        ExchangeableMaterialPacker::UnpackMaterialPackageBytes(ExchangeableMaterialPacker::PackMaterialPackage(
            m, {{"/p/a.png", bytesOf("1")}, {"/q/a.png", bytesOf("2")}, {"/s/a1.png", bytesOf("4")}}));
    // The second case again, now with each file's contents checked, since the list of names alone
    // would not show which file received which number.
    EXPECT_EQ(bytesOf("1"), textures.at("a2.png"));
    EXPECT_EQ(bytesOf("2"), textures.at("a3.png"));
    EXPECT_EQ(bytesOf("4"), textures.at("a1.png"));
}

// A colon in the material's name, or a colon or backslash in a texture's file name, makes the
// packer return empty bytes instead of throwing. Callers must test for an empty result; the
// exporter, for one, then writes no file.
TEST(MaterialPackage, NamesThatCannotBeStoredGiveNoPackage)
{
    ExchangeableMaterial m;
    m.Name = "c:d";
    EXPECT_TRUE(ExchangeableMaterialPacker::PackMaterialPackage(m, {}).empty());
    m.Name = "ok";
    EXPECT_TRUE(ExchangeableMaterialPacker::PackMaterialPackage(m, {{"/t/a:b.png", bytesOf("x")}}).empty());
    EXPECT_TRUE(ExchangeableMaterialPacker::PackMaterialPackage(m, {{"/t/a\\b.png", bytesOf("x")}}).empty());
}

TEST(MaterialPackage, RefusesDamagedAndHostileArchivesWithTheirOwnTexts)
{
    const auto folder = freshFolder("hostile");
    const std::string material = "{\"Version\":1}";
    struct Case {
        const char* name;
        std::function<std::vector<char>()> build;
        const char* error; // nullptr: reads
    };
    int n = 0;
    // The result is a builder that runs only when its case is reached. The entries are copied into
    // it, but the folder and the counter are held by reference and must outlive the table. The
    // counter gives each archive its own file: a0.zip, a1.zip and so on.
    const auto archive = [&](std::vector<RawEntry> entries) {
        return [&folder, &n, entries] { return buildArchive(entries, folder / ("a" + std::to_string(n++) + ".zip")); };
    };
    // The expected texts show which stage refuses the archive: opening, unpacking, the search for
    // the material entry, its decompression, its JSON, then the textures. A bare .json and an
    // upper-case extension do not count as a material. A declared size is held to in both
    // directions, six bytes against 3 and three bytes against 1 << 30. Once mm.json is the
    // material, other.json is a texture, so its contents "y" need not be JSON.
    const std::vector<Case> cases = {
        {"zero bytes", [] { return std::vector<char>{}; }, "Can't open Material Package file"},
        {"a text file", [] { return bytesOf("just some text, no archive"); }, "Can't unpack Material Package file"},
        {"no entries", archive({}), "Can't empty Material Package file"},
        {"short material name", archive({{".json", material}}), "No material file found in the given package."},
        {"upper-case extension", archive({{"m.JSON", material}}), "No material file found in the given package."},
        {"empty material", archive({{"mm.json", ""}}), "Can't decompress material file from the given package."},
        {"material not JSON", archive({{"mm.json", "{"}}), "Wrong JSON format"},
        {"folder entry", archive({{"mm.json", material}, {"dir/", ""}}),
         "Can't decompress texture from the given package."},
        {"climbing name", archive({{"mm.json", material}, {"../../evil.png", "x"}}),
         "Can't decompress texture from the given package."},
        {"climbing inside", archive({{"mm.json", material}, {"a/../../evil.png", "x"}}),
         "Can't decompress texture from the given package."},
        {"absolute name", archive({{"mm.json", material}, {"/tmp/evil.png", "x"}}),
         "Can't decompress texture from the given package."},
        {"empty texture", archive({{"mm.json", material}, {"t.png", ""}}),
         "Can't decompress texture from the given package."},
        {"larger than declared", archive({{"mm.json", material}, {"t.png", "abcdef", false, 3}}),
         "Can't decompress texture from the given package."},
        {"smaller than declared", archive({{"mm.json", material}, {"t.png", "abc", false, 1 << 30}}),
         "Can't decompress texture from the given package."},
        {"material larger than declared", archive({{"mm.json", material, false, 2}}),
         "Can't decompress material file from the given package."},
        {"second JSON is a texture", archive({{"t.png", "x"}, {"mm.json", material}, {"other.json", "y"}}), nullptr},
        {"stored entries", archive({{"mm.json", material, false}, {"t.png", "x", false}}), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = c.build();
        const auto path = folder / (std::string(c.name) + ".vmp");
        // The bytes are written a second time under the case's own name, as the zero bytes and the
        // plain text come from no archive builder and have no file yet.
        writeFile(path, bytes);
        try {
            const auto [read, textures] = ExchangeableMaterialPacker::UnpackMaterialPackage(path.string());
            // A package that reads although an error was expected is recorded here. This check
            // does not throw, so it cannot be mistaken for the reader's own error below.
            EXPECT_EQ(nullptr, c.error) << "read without error";
        } catch (const std::runtime_error& e) {
            ASSERT_NE(nullptr, c.error) << e.what();
            EXPECT_STREQ(c.error, e.what());
        }
    }
    // This is where a/../../evil.png would land if it were joined to the test's folder: one level
    // up, beside the folders of the other tests.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "evil.png"));
    try {
        // A path that does not exist gives the same text as a file of zero bytes.
        ExchangeableMaterialPacker::UnpackMaterialPackage((folder / "no such file").string());
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Can't open Material Package file", e.what());
    }
}

// A package or a file that is no regular file within the bound (a FIFO would wait for a writer
// for ever, /dev/zero never end) is refused at once.
TEST(MaterialPackage, WhatIsNoRegularFileWithinTheBoundIsRefusedAtOnce)
{
    const auto folder = vistrel::testing::binaryDir() / "material-package-hostile";
    std::filesystem::remove_all(folder);
    FileSystem::NativeFileSystemProvider files;
    // The files are made against the provider's own limit, so the test follows when that constant
    // changes.
    for (const auto& file : vistrel::testing::makeUnreadableFiles(
             folder, "package", FileSystem::NativeFileSystemProvider::MaximumReadBytes)) {
        SCOPED_TRACE(file.kind);
        try {
            // The packer gives one fixed text for every kind of file, while the provider called
            // directly below names the path.
            ExchangeableMaterialPacker::UnpackMaterialPackage(file.path.string());
            ADD_FAILURE() << "unpacked";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("Can't open Material Package file", e.what());
        }
        try {
            files.ReadAllBytes(file.path.string());
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            // Only the beginning is compared, since what follows the path is left open for each
            // kind of file.
            EXPECT_EQ(std::string(e.what()).rfind("Cannot read " + file.path.string() + ": ", 0), 0u) << e.what();
        }
    }
}

TEST(MaterialPackage, ReadsAnArchiveThatStartsAfterLeadingBytes)
{
    ExchangeableMaterial m;
    m.Name = "lead";
    m.DiffuseTexture.File = "/t/d.png";
    auto bytes = ExchangeableMaterialPacker::PackMaterialPackage(m, {{"/t/d.png", bytesOf("pixels")}});
    // The offsets stored in the archive still count from its old start and are now 37 too small,
    // so the reader has to work out the shift before it can find an entry.
    bytes.insert(bytes.begin(), 37, '#');
    const auto [read, textures] = ExchangeableMaterialPacker::UnpackMaterialPackageBytes(bytes);
    EXPECT_EQ("d.png", read.DiffuseTexture.File);
    EXPECT_EQ(bytesOf("pixels"), textures.at("d.png"));
}

// ---------------------------------------------------------------------------------------------
// Texture files, export and import

TEST(MaterialPackageTextures, HashTextIsTheFirstEightBytesOfTheSha1Digest)
{
    // Eight bytes make sixteen hexadecimal digits, in lower case. The published SHA-1 digest of
    // "abc" begins with these.
    EXPECT_EQ("a9993e364706816a", ExchangeableMaterialTextureFilesHelper::HashTexture(bytesOf("abc")));
    // Empty contents are hashed like any others and give the start of the digest of an empty
    // message.
    EXPECT_EQ("da39a3ee5e6b4b0d", ExchangeableMaterialTextureFilesHelper::HashTexture({}));
}

// The exporter over the local file system with HOME pointing at a fresh folder.
struct ExporterFixture {
    // The members are initialised in the order of their declaration, so folder must stay before
    // home, which is built from it. The company provider is also constructed before HOME is
    // changed in the body; the expected paths below hold because HOME is looked up after that.
    explicit ExporterFixture(const std::string& name)
        : folder(freshFolder(name))
        , home(folder / "home")
        , oldHome(std::getenv("HOME") ? std::getenv("HOME") : "")
    {
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        exporter = std::make_unique<ExchangeableMaterialExporter>(files, company);
    }
    // HOME belongs to the whole process, so it is put back for the tests that run later.
    ~ExporterFixture() { setenv("HOME", oldHome.c_str(), 1); }

    fs::path folder;
    fs::path home;
    std::string oldHome;
    FileSystem::NativeFileSystemProvider files;
    CompanyDirectoryProvider company;
    // Declared last and therefore destroyed first, while the two providers it was constructed with
    // still exist.
    std::unique_ptr<ExchangeableMaterialExporter> exporter;
};

TEST(MaterialPackageTextures, ImportWritesEachTextureOnceAndReportsChangedFiles)
{
    ExporterFixture f("import");
    writeFile(f.folder / "src/wood.jpg", bytesOf("grain"));
    ExchangeableMaterial m;
    m.Name = "Oak";
    m.DiffuseTexture.File = (f.folder / "src/wood.jpg").string();
    // This file never exists. The export goes through all the same, and the path travels in the
    // record unchanged.
    m.MaskTexture.File = (f.folder / "src/gone.png").string();
    const auto package = (f.folder / "oak.vmp").string();
    f.exporter->ExportMaterial(m, package);
    ASSERT_TRUE(fs::exists(package));

    // The folder between the root and the file name is the hash of the contents, so two different
    // pictures both called wood.jpg get separate places.
    const auto target = f.home / "Vistrel/ImportedTextures"
                        / ExchangeableMaterialTextureFilesHelper::HashTexture(bytesOf("grain")) / "wood.jpg";
    EXPECT_EQ(target.string(), f.exporter->DefaultImportedTexturesPath() + "/"
                                   + ExchangeableMaterialTextureFilesHelper::HashTexture(bytesOf("grain"))
                                   + "/wood.jpg");
    // The first round writes the texture; the second finds it there with the same contents and
    // must succeed again without reporting it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ExchangeableMaterial imported;
        // An empty string means success. Otherwise the result is the path of the file that stopped
        // the import, and the record in the last argument is filled only on success.
        EXPECT_EQ("", f.exporter->TryImportMaterial(package, {}, imported));
        EXPECT_EQ(target.string(), imported.DiffuseTexture.File);
        EXPECT_EQ(m.MaskTexture.File, imported.MaskTexture.File);
        EXPECT_EQ("Oak", imported.Name);
        EXPECT_EQ(bytesOf("grain"), readFile(target));
    }

    // The imported file changed since: the import stops at it until it may be overwritten.
    writeFile(target, bytesOf("changed"));
    // The name is a marker: it survives the stopped import, which shows that the caller's record
    // was not partly filled.
    ExchangeableMaterial untouched;
    untouched.Name = "keep";
    EXPECT_EQ(target.string(), f.exporter->TryImportMaterial(package, {}, untouched));
    EXPECT_EQ("keep", untouched.Name);
    EXPECT_EQ(bytesOf("changed"), readFile(target));
    // The path just reported is handed back as one that may be overwritten. The import then
    // restores the packaged contents and fills the record.
    EXPECT_EQ("", f.exporter->TryImportMaterial(package, {target.string()}, untouched));
    EXPECT_EQ(bytesOf("grain"), readFile(target));
    EXPECT_EQ(target.string(), untouched.DiffuseTexture.File);
}

TEST(MaterialPackageTextures, ImportFollowsTheEditorsFolderAndLeavesItAloneWithoutTextures)
{
    ExporterFixture f("folder");
    // A path set here takes the place of the default folder below HOME for the imports that
    // follow.
    f.exporter->importedTexturesPath = (f.folder / "chosen").string();
    ExchangeableMaterial plain;
    plain.Name = "Plain";
    plain.Opacity = 0.25f;
    const auto package = (f.folder / "plain.vmp").string();
    f.exporter->ExportMaterial(plain, package);
    ExchangeableMaterial imported;
    EXPECT_EQ("", f.exporter->TryImportMaterial(package, {}, imported));
    EXPECT_EQ(plain, imported);
    // The folder is created only when there is a texture to put in it, so a material without
    // pictures leaves no trace.
    EXPECT_FALSE(fs::exists(f.folder / "chosen"));

    writeFile(f.folder / "d.png", bytesOf("px"));
    plain.DiffuseTexture.File = (f.folder / "d.png").string();
    // The same package path is exported to again, so the import after it must see the new
    // contents.
    f.exporter->ExportMaterial(plain, package);
    EXPECT_EQ("", f.exporter->TryImportMaterial(package, {}, imported));
    // Only the start is compared, because the folder named by the hash lies between the chosen
    // folder and the file.
    EXPECT_EQ(0u, imported.DiffuseTexture.File.rfind((f.folder / "chosen").string() + "/", 0));
    EXPECT_FALSE(fs::exists(f.home / "Vistrel"));

    // A name that cannot be packed writes no file.
    plain.Name = "a:b";
    // The export neither throws nor leaves an empty file behind, so the caller learns of the
    // failure from the missing file.
    f.exporter->ExportMaterial(plain, (f.folder / "colon.vmp").string());
    EXPECT_FALSE(fs::exists(f.folder / "colon.vmp"));
}

TEST(LegacyTextureMask, TheDiffuseAlphaBecomesAMaskPictureOfItsOwn)
{
    const auto folder = freshFolder("legacy-mask");
    // A 2 by 1 picture whose alpha is 0 and 255, and one without alpha.
    FIBITMAP* rgba = FreeImage_Allocate(2, 1, 32);
    // A pixel takes four bytes at 32 bits, so the alpha of the second one lies at offset 4 plus
    // the alpha's index.
    BYTE* row = FreeImage_GetScanLine(rgba, 0);
    row[FI_RGBA_ALPHA] = 0;
    row[4 + FI_RGBA_ALPHA] = 255;
    const auto leaf = (folder / "leaf.png").string();
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, rgba, leaf.c_str(), 0));
    FreeImage_Unload(rgba);
    FIBITMAP* rgb = FreeImage_Allocate(2, 1, 24);
    const auto opaque = (folder / "opaque.png").string();
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, rgb, opaque.c_str(), 0));
    FreeImage_Unload(rgb);
    writeFile(folder / "notes.png", bytesOf("not a picture"));

    FileSystem::NativeFileSystemProvider files;
    Materials::Textures::LegacyTextureMaskExtraction masks(files);
    const auto material = [](const std::string& diffuse, const std::string& mask) {
        ExportedMaterial m;
        m.Textures.DiffuseTexture.File = diffuse;
        // The 3 and the inversion differ from what a fresh texture slot holds, so the checks can
        // tell a slot that was rewritten from one left alone.
        m.Textures.DiffuseTexture.Transformation[0] = 3;
        m.Textures.MaskTexture.File = mask;
        m.Textures.MaskTexture.IsInverted = true;
        return m;
    };
    // Diffuse and mask name the same file: this is the case in which the alpha is taken out into a
    // new picture.
    auto legacy = material(leaf, leaf);
    masks.ExtractMask(legacy);
    const auto& mask = legacy.Textures.MaskTexture;
    ASSERT_NE(leaf, mask.File);
    EXPECT_EQ(".png", fs::path(mask.File).extension());
    // The new picture holds the alpha itself, so the old inversion is cleared along with the
    // change of file.
    EXPECT_FALSE(mask.IsInverted);
    EXPECT_EQ(3.0f, mask.Transformation[0]) << "placed like the diffuse picture";
    FIBITMAP* written = FreeImage_Load(FIF_PNG, mask.File.c_str(), 0);
    ASSERT_NE(nullptr, written);
    // One byte per pixel, so the alphas 0 and 255 lie side by side in the row, in the order of the
    // source picture.
    EXPECT_EQ(8u, FreeImage_GetBPP(written));
    EXPECT_EQ(0, FreeImage_GetScanLine(written, 0)[0]);
    EXPECT_EQ(255, FreeImage_GetScanLine(written, 0)[1]);
    FreeImage_Unload(written);

    // Three reasons to leave a material alone: the mask is another file than the diffuse picture,
    // the picture has no alpha, or the file is no picture at all. In each the inversion must
    // survive as well as the path.
    for (const auto& [diffuse, maskFile] : std::vector<std::pair<std::string, std::string>>{
             {leaf, opaque}, {opaque, opaque}, {(folder / "notes.png").string(), (folder / "notes.png").string()}}) {
        auto unchanged = material(diffuse, maskFile);
        masks.ExtractMask(unchanged);
        EXPECT_EQ(maskFile, unchanged.Textures.MaskTexture.File) << diffuse;
        EXPECT_TRUE(unchanged.Textures.MaskTexture.IsInverted);
    }
    // A file that cannot be read throws, unlike one that reads but is no picture, so callers have
    // to handle both outcomes.
    auto missing = material((folder / "gone.png").string(), (folder / "gone.png").string());
    EXPECT_ANY_THROW(masks.ExtractMask(missing)) << "the provider's read error passes";
}

// ---------------------------------------------------------------------------------------------
// Conversion

TEST(ExchangeableMaterialConversion, ARecordSurvivesTheHostSidesMaterial)
{
    // Nearly every field gets a value of its own, so a field that is dropped or swapped with its
    // neighbour on the way there and back shows in the comparison.
    ExchangeableMaterial m;
    m.Name = "Pool";
    m.Type = 2;
    m.DiffuseColor = {0.1f, 0.2f, 0.3f};
    m.TintColor = {0.4f, 0.5f, 0.6f};
    m.EmissiveColor = {0.7f, 0.8f, 0.9f};
    m.EmissiveStrength = 3;
    m.DoubleSided = true;
    m.IsSolidGlass = true;
    m.ImageFade = 0.3f;
    m.Opacity = 0.6f;
    m.Roughness = 0.2f;
    m.BumpAmount = 0.5f;
    m.BumpMapType = 1;
    m.Metallic = 0.9f;
    m.Specular = 0.4f;
    m.Refraction = 1.3f;
    m.DiffuseTexture = {"/t/water.png", {1, 2, 3, 4, 5, 6, 7, 8, 9}, true, 0.5f};
    m.MaskTexture.Transformation = {0, 0, 0, 0, 0, 0, 0, 0, 0}; // no file: comes back with defaults
    m.WaterParameters = {{0.1f, 0.2f, 0.3f}, 0.4f, true, {0.5f, 0.6f}, 0.7f, 0.8f};
    m.GrassParameters = {1, 0.3f, 0.1f};

    const auto exported = ExchangeableMaterialConverter::ConvertToExportedMaterial(m);
    EXPECT_EQ(RendererApi::MaterialType::Water, exported.Parameters.materialType);
    // None of the record's grass values is 0.5; the density is filled in by the converter and is
    // not carried back.
    EXPECT_EQ(0.5f, exported.Parameters.grassParams.Density);
    EXPECT_EQ(1.0f, exported.Parameters.grassParams.WindMultiplier);
    EXPECT_EQ(0.0f, exported.Parameters.tintColorA_DUMMY);
    EXPECT_EQ(RendererApi::TextureSlotSource::Unset, exported.Textures.DiffuseTexture.Source);

    auto expected = m;
    // A slot without a file loses its placement on the way, so the matrix of zeros returns as the
    // default one.
    expected.MaskTexture = {};
    // The name is passed separately and ends up in the record, which the comparison includes.
    EXPECT_EQ(expected, ExchangeableMaterialConverter::ConvertToExchangeableMaterial(exported, "Pool"));

    m.Type = 7;
    // This conversion carries the type number over without a range check, 7 in and 7 out. The
    // converters in the next test refuse numbers they do not map.
    EXPECT_EQ(7, static_cast<int>(ExchangeableMaterialConverter::ConvertToExportedMaterial(m).Parameters.materialType));
}

TEST(ExchangeableMaterialConversion, TypeNumbersOutsideTheirRangeAreRefused)
{
    using namespace Vistrel::Sketchup::Plugin::CustomMaterials;
    // 6 is mapped to the same number, while -1 is refused with a text that names the offending
    // value.
    EXPECT_EQ(6, static_cast<int>(
                     MaterialTypeConverterExtensions::ToSketchupMaterialType(Materials::VistrelMaterialType{6})));
    try {
        MaterialTypeConverterExtensions::ToSketchupMaterialType(Materials::VistrelMaterialType{-1});
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ("VistrelMaterialType -1 not mapped.", e.what());
    }
    // The upper edge on the renderer's side: 4 is still mapped, and 5 is the first number refused.
    EXPECT_EQ(4, static_cast<int>(
                     VistrelMaterialTypeConverter::ConvertFromRenderingApiMaterialType(RendererApi::MaterialType{4})));
    try {
        VistrelMaterialTypeConverter::ConvertFromRenderingApiMaterialType(RendererApi::MaterialType{5});
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ("MaterialType 5 not mapped.", e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// Seeds of the package reader's fuzz target

TEST(MaterialPackage, DISABLED_FuzzSeeds)
{
    // The prefix DISABLED_ keeps the test out of normal runs, because it writes into the fuzz
    // corpus; it runs only when disabled tests are asked for.
    const auto corpus = vistrel::testing::fuzzCorpusDir("material_package_fuzz");
    ExchangeableMaterial m;
    m.Name = "Seed";
    m.DiffuseTexture.File = "/t/d.png";
    m.BumpTexture.File = "/t/b.png";
    m.GrassParameters.GrassHeight = 0.5f;
    writeFile(corpus / "textured", ExchangeableMaterialPacker::PackMaterialPackage(
                                       m, {{"/t/d.png", bytesOf("diffuse")}, {"/t/b.png", bytesOf("bump")}}));
    writeFile(corpus / "plain", ExchangeableMaterialPacker::PackMaterialPackage(ExchangeableMaterial{}, {}));
    const auto folder = freshFolder("seeds");
    // The entries are stored without compression, so a changed byte in the seed is a changed byte
    // of the JSON or the texture. The text uses the old grass key to lead into the repairs. The
    // working archive stays in the test's folder, outside the corpus.
    writeFile(corpus / "stored",
              buildArchive({{"mm.json", R"({"GrassParamters":{"GrassHeight":2},"BumpMapType":0})", false},
                            {"t.png", "x", false}},
                           folder / "s.zip"));
    // This seed is bare JSON without an archive around it, with the old spelling of the water key.
    writeFile(corpus / "legacy-text", bytesOf(R"({"WaterParamters":{"WaveScale":3},"DiffuseColor":[1,1,1]})"));
}

} // namespace MaterialPackageTests
