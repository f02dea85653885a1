// The host's glTF loading through tinygltf: a .glb's binary chunk, a data URI and a file beside
// the document are its buffers, an image file's bytes are kept undecoded and a missing one is a
// warning; a file beyond a bound or outside the document's folder fails with the reason. And
// buffer views of EXT_meshopt_compression decoded with meshoptimizer and primitives of
// KHR_draco_mesh_compression with Draco, or refused with a reason.
#include "DracoDecoder.h"
#include "GltfFileLoader.h"
#include "MeshoptDecoder.h"

#include <draco/compression/encode.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>

#include <meshoptimizer.h>

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <cmath>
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

// What meshoptimizer's encoder makes of `count` elements of `stride` bytes, by mode.
std::string encoded(const std::string& mode, const std::vector<std::uint16_t>& elements, std::size_t stride)
{
    std::vector<unsigned char> out;
    if (mode == "ATTRIBUTES") {
        out.resize(meshopt_encodeVertexBufferBound(elements.size() * 2 / stride, stride));
        out.resize(
            meshopt_encodeVertexBuffer(out.data(), out.size(), elements.data(), elements.size() * 2 / stride, stride));
    } else {
        const std::vector<unsigned> indices(elements.begin(), elements.end());
        const bool triangles = mode == "TRIANGLES";
        out.resize(triangles ? meshopt_encodeIndexBufferBound(indices.size(), 64)
                             : meshopt_encodeIndexSequenceBound(indices.size(), 64));
        out.resize(triangles ? meshopt_encodeIndexBuffer(out.data(), out.size(), indices.data(), indices.size())
                             : meshopt_encodeIndexSequence(out.data(), out.size(), indices.data(), indices.size()));
    }
    return std::string(out.begin(), out.end());
}

TEST(HostGltfLoading, CompressedBufferViewsDecodeByTheirModeAndRefuseWhatTheyDoNotTake)
{
    const std::vector<std::uint16_t> values = {0, 1, 2, 2, 1, 3, 7, 8, 9, 9, 8, 10};
    struct Case {
        const char* mode;
        const char* filter;
        std::size_t stride;
        bool decodes;
        const char* reason;
    };
    const Case cases[] = {
        {"ATTRIBUTES", "NONE", 4, true, ""},
        {"ATTRIBUTES", "NONE", 8, true, ""},
        {"TRIANGLES", "NONE", 2, true, ""},
        {"INDICES", "NONE", 2, true, ""},
        {"ATTRIBUTES", "NONE", 6, false, "does not take"},
        {"ATTRIBUTES", "SEPIA", 4, false, "unknown filter"},
        {"POINTS", "NONE", 2, false, "unknown mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.filter + " " + std::to_string(c.stride));
        const std::size_t count = values.size() * 2 / c.stride;
        const std::string source = encoded(c.mode, values, c.stride % 4 == 0 || c.stride == 2 ? c.stride : 4);
        std::string out;
        std::string error;
        ASSERT_EQ(c.decodes, Vistrel::Host::DecodeMeshopt(source, count, c.stride, c.mode, c.filter, out, error))
            << error;
        if (c.decodes) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(values.data()), values.size() * 2), out);
        } else {
            EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        }
    }
    std::string out;
    std::string error;
    EXPECT_FALSE(Vistrel::Host::DecodeMeshopt("not compressed at all", 6, 4, "ATTRIBUTES", "NONE", out, error));
    EXPECT_NE(std::string::npos, error.find("does not decode")) << error;
}

// A square of two triangles with texture coordinates, compressed by Draco's encoder.
std::string dracoSquare()
{
    draco::TriangleSoupMeshBuilder builder;
    builder.Start(2);
    const int position = builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
    const int uv = builder.AddAttribute(draco::GeometryAttribute::TEX_COORD, 2, draco::DT_FLOAT32);
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}};
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const int faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int face = 0; face < 2; ++face) {
        const int* f = faces[face];
        builder.SetAttributeValuesForFace(position, draco::FaceIndex(face), corners[f[0]], corners[f[1]],
                                          corners[f[2]]);
        builder.SetAttributeValuesForFace(uv, draco::FaceIndex(face), uvs[f[0]], uvs[f[1]], uvs[f[2]]);
    }
    const std::unique_ptr<draco::Mesh> mesh = builder.Finalize();
    draco::Encoder encoder;
    encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, 16);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::TEX_COORD, 16);
    draco::EncoderBuffer buffer;
    EXPECT_TRUE(encoder.EncodeMeshToBuffer(*mesh, &buffer).ok());
    return std::string(buffer.data(), buffer.size());
}

TEST(HostGltfLoading, CompressedMeshesDecodeTheirTrianglesAndAttributesOrNameWhatIsWrong)
{
    const std::string square = dracoSquare();
    Vistrel::Host::DracoMesh mesh;
    std::string error;
    ASSERT_TRUE(Vistrel::Host::DecodeDraco(square, {{0, 3}, {1, 2}}, 100, mesh, error)) << error;
    ASSERT_EQ(6u, mesh.indices.size());
    ASSERT_EQ(2u, mesh.attributes.size());
    const std::size_t points = mesh.attributes[0].size() / 3;
    EXPECT_EQ(points * 2, mesh.attributes[1].size());
    // Each triangle's corners are square corners with their own texture coordinates: (x, -z) = (u, 1 - v).
    float area = 0.0f;
    for (std::size_t t = 0; t < 6; t += 3) {
        const float* a = &mesh.attributes[0][mesh.indices[t] * 3];
        const float* b = &mesh.attributes[0][mesh.indices[t + 1] * 3];
        const float* c = &mesh.attributes[0][mesh.indices[t + 2] * 3];
        area += std::abs((b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0])) / 2.0f;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t i = mesh.indices[t + k];
            EXPECT_NEAR(mesh.attributes[0][i * 3], mesh.attributes[1][i * 2], 1e-3);
            EXPECT_NEAR(-mesh.attributes[0][i * 3 + 2], 1.0f - mesh.attributes[1][i * 2 + 1], 1e-3);
        }
    }
    EXPECT_NEAR(1.0f, area, 1e-3) << "the two triangles cover the square";

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Vistrel::Host::DracoAttribute> wanted;
        std::size_t most;
        const char* reason;
    };
    const Case cases[] = {
        {"an id the mesh does not have", square, {{7, 3}}, 100, "without its attribute 7"},
        {"more vertices than allowed", square, {{0, 3}}, 2, "more than 2 vertices"},
        {"bytes that are no mesh", "no draco here", {{0, 3}}, 100, "does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vistrel::Host::DracoMesh refused;
        EXPECT_FALSE(Vistrel::Host::DecodeDraco(c.bytes, c.wanted, c.most, refused, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
}

TEST(HostGltfLoading, DISABLED_FuzzSeeds)
{
    const fs::path corpus = vistrel::testing::fuzzCorpusDir("host_gltf_fuzz");
    write(corpus / "binary-chunk", glb(OneBuffer, "abcd"));
    write(corpus / "data-uri", DataBuffer);
    write(corpus / "image", Image);
    write(corpus / "outside", OutsideBuffer);
    write(corpus / "draco-square", dracoSquare());
}

} // namespace
