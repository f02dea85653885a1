// The host's glTF loading through tinygltf: a .glb's binary chunk, a data URI and a file beside
// the document are its buffers, an image file's bytes are kept undecoded and a missing one is a
// warning; a file beyond a bound or outside the document's folder fails with the reason.
#include "GltfFileLoader.h"

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Vistrel::Host::GltfFileContent;
using Vistrel::Host::GltfFileLimits;
using Vistrel::Host::LoadGltfFile;

const GltfFileLimits Roomy{1 << 20, 1 << 20, 1 << 20};

void write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string word(std::uint32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// A .glb of the JSON text and the binary chunk, each padded to four bytes.
std::string glb(std::string json, std::string bin)
{
    json.append((4 - json.size() % 4) % 4, ' ');
    bin.append((4 - bin.size() % 4) % 4, '\0');
    const std::string chunks =
        word(json.size()) + "JSON" + json + (bin.empty() ? "" : word(bin.size()) + "BIN" + '\0' + bin);
    return "glTF" + word(2) + word(12 + chunks.size()) + chunks;
}

const std::string Asset = R"("asset": {"version": "2.0"})";

struct Case {
    const char* name;
    const char* file;
    std::string document;
    const char* besideName;
    std::string beside;
    GltfFileLimits limits;
    bool loads;
    const char* buffer; // the first buffer's bytes, when it loads
    const char* image; // the first image's bytes, when it loads
    const char* reason; // a part of the error or of the warnings
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class LoadsGltfFiles : public testing::TestWithParam<Case> {};

TEST_P(LoadsGltfFiles, WithTheirBuffersAndImagesWithinTheirBounds)
{
    const Case& c = GetParam();
    const fs::path folder = vistrel::testing::runRoot() / "LoadsGltfFiles" / c.name;
    fs::remove_all(folder);
    write(folder / "model" / c.file, c.document);
    if (*c.besideName != '\0') {
        write(folder / "model" / c.besideName, c.beside);
    }
    GltfFileContent content;
    std::string error;
    ASSERT_EQ(c.loads, LoadGltfFile((folder / "model" / c.file).string(), c.limits, content, error)) << error;
    if (c.loads) {
        ASSERT_FALSE(content.buffers.empty());
        EXPECT_EQ(c.buffer, content.buffers[0].substr(0, std::string(c.buffer).size()));
        if (*c.image != '\0' || !content.images.empty()) {
            ASSERT_EQ(1u, content.images.size());
            EXPECT_EQ(c.image, content.images[0]);
        }
        EXPECT_NE(std::string::npos, content.warnings.find(c.reason)) << content.warnings;
    } else {
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
}

const std::string OneBuffer = "{" + Asset + R"(, "buffers": [{"byteLength": 4}]})";
const std::string DataBuffer =
    "{" + Asset + R"(, "buffers": [{"byteLength": 3, "uri": "data:application/octet-stream;base64,YWJj"}]})";
const std::string BesideBuffer = "{" + Asset + R"(, "buffers": [{"byteLength": 4, "uri": "model%20data.bin"}]})";
const std::string OutsideBuffer = "{" + Asset + R"(, "buffers": [{"byteLength": 4, "uri": "../secret.bin"}]})";
const std::string Image =
    "{" + Asset + R"(, "buffers": [{"byteLength": 3, "uri": "data:application/octet-stream;base64,YWJj"}],
  "images": [{"uri": "wood.png"}]})";

INSTANTIATE_TEST_SUITE_P(
    Host, LoadsGltfFiles,
    testing::Values(
        Case{"BinaryChunk", "a.glb", glb(OneBuffer, "abcd"), "", "", Roomy, true, "abcd", "", ""},
        Case{"DataUri", "a.gltf", DataBuffer, "", "", Roomy, true, "abc", "", ""},
        Case{"FileBeside", "a.gltf", BesideBuffer, "model data.bin", "wxyz", Roomy, true, "wxyz", "", ""},
        Case{"ImageKeptUndecoded", "a.gltf", Image, "wood.png", "not a picture", Roomy, true, "abc", "not a picture",
             ""},
        Case{"MissingImage", "a.gltf", Image, "", "", Roomy, true, "abc", "", "Failed to load external"},
        Case{"OutsideTheFolder", "a.gltf", OutsideBuffer, "", "", Roomy, false, "", "", "not found"},
        Case{"BufferFileTooLarge",
             "a.gltf",
             BesideBuffer,
             "model data.bin",
             std::string(2000, 'x'),
             {1500, 1 << 20, 1 << 20},
             false,
             "",
             "",
             "larger than"},
        Case{"BuffersTooLarge", "a.gltf", DataBuffer, "", "", {1 << 20, 2, 1 << 20}, false, "", "", "larger than"},
        Case{"ImageTooLarge",
             "a.gltf",
             Image,
             "wood.png",
             std::string(64, 'p'),
             {1 << 20, 1 << 20, 32},
             false,
             "",
             "",
             "image larger than"},
        Case{"NotGltf", "a.gltf", "{\"asset\": 7", "", "", Roomy, false, "", "", ""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(HostGltfLoading, DISABLED_FuzzSeeds)
{
    const fs::path corpus = vistrel::testing::fuzzCorpusDir("host_gltf_fuzz");
    write(corpus / "binary-chunk", glb(OneBuffer, "abcd"));
    write(corpus / "data-uri", DataBuffer);
    write(corpus / "image", Image);
    write(corpus / "outside", OutsideBuffer);
}

} // namespace
