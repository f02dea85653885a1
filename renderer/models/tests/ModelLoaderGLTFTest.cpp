// glTF models made by the tests: flattening of nodes and primitives, level-of-detail ranges from
// mesh names, material conversion, the physics twin, and crafted files that are refused (the
// record's validity flag false with a reason) instead of being read past their data.

#include "GltfTestDocuments.h"

#include "models/ModelLoaderGLTF.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/protection/Aes128.h"
#include "foundation/protection/AssetKey.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace vistrel::renderer::models {
namespace {

using namespace testing;

class GltfTest : public ::testing::Test {
protected:
    FilesystemBase fileSystem{vistrel::testing::runRoot() / "ro", vistrel::testing::runRoot() / "rw", 1};

    GltfModelData load(GltfBuilder& builder, const std::string& name)
    {
        const auto path = builder.write(modelFolder(name) / (name + ".gltf"));
        addGltfSeed(name + ".gltf", builder.text());
        return ModelLoaderGLTF::CreateFromGLTF(fileSystem, path, {});
    }
};

TEST_F(GltfTest, NodesAndPrimitivesFlattenIntoOneMesh)
{
    GltfBuilder b;
    b.doc["materials"] = {{{"name", "red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}}};
    const int first = b.addQuadMesh("wall", 0);
    const int second = b.addQuadMesh("floor", 0);
    b.addNode({{"mesh", first}});
    b.addNode({{"mesh", second}, {"translation", {10, 0, 0}}, {"children", {b.addNode({{"mesh", second}}, false)}}});
    const GltfModelData model = load(b, "flatten");
    ASSERT_TRUE(model.valid) << model.error;
    EXPECT_EQ(model.mesh.positions.size(), 12u);
    EXPECT_EQ(model.mesh.positions[4], glm::vec3(10, 0, 0)) << "the node's translation";
    EXPECT_EQ(model.mesh.positions[8], glm::vec3(10, 0, 0)) << "the child inherits it";
    ASSERT_EQ(model.mesh.groups.size(), 3u);
    EXPECT_EQ(model.mesh.groups[1].firstIndex, 6u);
    EXPECT_EQ(model.mesh.groups[1].indexCount, 6u);
    EXPECT_EQ(model.mesh.indices[6], 4u) << "indices are offset by earlier vertices";
    EXPECT_EQ(model.mesh.uvs[3], glm::vec2(0.25f, 0.75f)) << "v is flipped";
    ASSERT_EQ(model.mesh.normals.size(), 12u);
    EXPECT_NEAR(glm::distance(model.mesh.normals[0], glm::vec3(0, 0, 1)), 0.0f, 1e-5f) << "generated normals";
    EXPECT_NEAR(glm::distance(model.mesh.tangents[0], glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    ASSERT_EQ(model.materials.size(), 1u) << "one material converted once";
    EXPECT_EQ(model.mesh.groups[0].materialName, model.materials[0].key);
    EXPECT_EQ(model.materials[0].albedoColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(model.materials[0].imageFade, 0.0f);
    EXPECT_EQ(model.physicsProxyType, 1u);
}

TEST_F(GltfTest, LevelOfDetailRangesComeFromMeshNames)
{
    const struct {
        const char* name;
        uint32_t low, high;
    } cases[] = {{"Tree_LOD1", 1, 1}, {"bush_lod2-0", 0, 2}, {"lod7", 2, 2},
                 {"Hedge", 0, 2},     {"Lod_1", 0, 2},       {"LOD0", 0, 0}};
    GltfBuilder b;
    for (const auto& c : cases) {
        b.addNode({{"mesh", b.addQuadMesh(c.name)}});
    }
    const GltfModelData model = load(b, "lod");
    ASSERT_TRUE(model.valid) << model.error;
    ASSERT_EQ(model.mesh.groups.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(model.mesh.groups[i].lodLow, cases[i].low) << cases[i].name;
        EXPECT_EQ(model.mesh.groups[i].lodHigh, cases[i].high) << cases[i].name;
    }
}

TEST_F(GltfTest, MaterialsConvertTexturesFactorsAndExtensions)
{
    const auto folder = modelFolder("materials");
    std::ofstream(folder / "brick.png") << "png";
    GltfBuilder b;
    b.doc["images"] = {{{"uri", "brick.png"}}, {{"uri", "/etc/passwd"}}, {{"uri", "../../outside.png"}}};
    b.doc["textures"] = {{{"source", 0}}, {{"source", 1}}, {{"source", 2}}};
    b.doc["materials"] = {
        {{"name", "brick"},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", {0.5, 0.5, 0.5, 0.8}},
           {"baseColorTexture",
            {{"index", 0},
             {"extensions",
              {{"KHR_texture_transform", {{"offset", {0.5, 0}}, {"scale", {2, 1}}, {"rotation", 1.5707963}}}}}}}}},
         {"extensions",
          {{"VTL_material",
            {{"specular", 0.25}, {"maskTexture", {{"index", 1}}}, {"roughnessTexture", {{"index", 2}}}}}}}},
        {{"name", "plain"}}};
    b.addNode({{"mesh", b.addQuadMesh("a", 0)}});
    b.addNode({{"mesh", b.addQuadMesh("b", 1)}});
    const GltfModelData model = load(b, "materials");
    ASSERT_TRUE(model.valid) << model.error;
    ASSERT_EQ(model.materials.size(), 2u);
    const GltfMaterial& brick = model.materials[0];
    // The linear factor becomes the renderer's sRGB-encoded colour; the alpha stays.
    EXPECT_NEAR(brick.tintColor.r, 0.7354f, 1e-4f);
    EXPECT_EQ(brick.tintColor.r, brick.tintColor.g);
    EXPECT_EQ(brick.tintColor.a, 0.8f);
    EXPECT_EQ(brick.albedoColor, glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(brick.opacity, 0.8f);
    EXPECT_EQ(brick.imageFade, 1.0f);
    EXPECT_EQ(brick.specular, 0.25f);
    EXPECT_EQ(brick.textures[0].path, std::filesystem::weakly_canonical(folder / "brick.png"));
    EXPECT_NEAR(brick.textures[0].transformation[0][1], 2.0f, 1e-5f);
    EXPECT_NEAR(brick.textures[0].transformation[1][0], -1.0f, 1e-5f);
    EXPECT_NEAR(brick.textures[0].transformation[2][0], 0.5f, 1e-5f);
    EXPECT_TRUE(brick.textures[3].path.empty()) << "an absolute image path is not followed";
    EXPECT_TRUE(brick.textures[2].path.empty()) << "a path out of the model folder is not followed";
    const GltfMaterial& plain = model.materials[1];
    EXPECT_EQ(plain.roughness, 1.0f) << "glTF's defaults";
    EXPECT_EQ(plain.metallic, 1.0f);
}

TEST_F(GltfTest, PhysicsTwinBesideTheModelGivesTheMeshProxy)
{
    GltfBuilder twin;
    twin.addNode({{"mesh", twin.addQuadMesh("collider")}});
    twin.write(modelFolder("twin") / "twin_phys.gltf");
    GltfBuilder b;
    b.addNode({{"mesh", b.addQuadMesh("tree")}});
    const GltfModelData model = load(b, "twin");
    ASSERT_TRUE(model.valid);
    EXPECT_EQ(model.physicsProxyType, 4u);
    EXPECT_EQ(model.physicsMesh.positions.size(), 4u);
}

struct Crafted {
    const char* name;
    std::function<void(GltfBuilder&)> edit;
    const char* message;
};

class RefusedGltf : public GltfTest, public ::testing::WithParamInterface<Crafted> {};

TEST_P(RefusedGltf, GivesAnInvalidRecordWithTheReason)
{
    GltfBuilder b;
    b.addNode({{"mesh", b.addQuadMesh("quad")}});
    GetParam().edit(b);
    const GltfModelData model = load(b, GetParam().name);
    EXPECT_FALSE(model.valid);
    EXPECT_NE(model.error.find(GetParam().message), std::string::npos) << model.error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedGltf,
    ::testing::Values(
        Crafted{"indexPastVertices",
                [](GltfBuilder& b) {
                    b.doc["accessors"][2]["bufferView"] = b.doc["bufferViews"].size();
                    b.addIndices({0, 1, 9});
                    b.doc["accessors"][2] = b.doc["accessors"].back();
                },
                "index beyond the vertices"},
        Crafted{"accessorPastView", [](GltfBuilder& b) { b.doc["accessors"][0]["count"] = 400; },
                "reaches past its buffer view"},
        Crafted{"hugeCount", [](GltfBuilder& b) { b.doc["accessors"][0]["count"] = 4611686018427387904ull; }, ""},
        Crafted{"viewPastBuffer", [](GltfBuilder& b) { b.doc["bufferViews"][0]["byteLength"] = 100000; }, ""},
        Crafted{"nodeCycle", [](GltfBuilder& b) { b.doc["nodes"][0]["children"] = {0}; }, ""},
        Crafted{"noScene", [](GltfBuilder& b) { b.doc["scene"] = 3; }, "No scenes or invalid default scene"},
        Crafted{"emptyScene", [](GltfBuilder& b) { b.doc["scenes"][0]["nodes"] = nlohmann::json::array(); },
                "No nodes in default scene"},
        Crafted{"meshIndex", [](GltfBuilder& b) { b.doc["nodes"][0]["mesh"] = 7; }, "Index out of range"},
        Crafted{"noPosition",
                [](GltfBuilder& b) { b.doc["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); },
                "Position Attribute missing"},
        Crafted{"floatIndices", [](GltfBuilder& b) { b.doc["accessors"][2]["componentType"] = 5126; }, "not supported"},
        Crafted{"outsideBuffer",
                [](GltfBuilder& b) {
                    b.doc["buffers"] = {{{"byteLength", 16}, {"uri", "../../../../etc/hostname"}}};
                },
                ""},
        Crafted{"manyBuffers",
                [](GltfBuilder& b) {
                    b.text();
                    for (int i = 0; i < 9; ++i)
                        b.doc["buffers"].push_back(
                            {{"byteLength", 4}, {"uri", "data:application/octet-stream;base64,AAAAAA=="}});
                },
                "MaxBufferCount"},
        Crafted{"wrongTypes",
                [](GltfBuilder& b) {
                    b.doc["scenes"] = "x";
                    b.doc["nodes"][0]["mesh"] = "y";
                },
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Enciphered buffers: the geometry's bytes padded and enciphered under the asset key with the
// buffer's initialisation vector, described by the buffer's "VTL_buffer" object.
class EncipheredGltf : public GltfTest {
protected:
    void SetUp() override { encryption::setAssetKey(Key); }
    void TearDown() override { encryption::clearAssetKey(); }

    static constexpr encryption::AssetKey Key{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    static constexpr std::array<uint8_t, 16> Iv{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

    // A quad whose buffer is enciphered; `edit` changes the document before it is loaded.
    GltfModelData loadEnciphered(const std::string& name, const std::function<void(GltfBuilder&)>& edit)
    {
        GltfBuilder b;
        b.addNode({{"mesh", b.addQuadMesh("quad")}});
        std::vector<uint8_t> cipher = b.bytes();
        EXPECT_TRUE(encryption::aes128::encryptPaddedBufferInPlace(cipher, Iv));
        b.doc["extensionsRequired"] = {"VTL_buffer"};
        b.doc["extensionsUsed"] = {"VTL_buffer"};
        b.doc["buffers"] = {
            {{"byteLength", cipher.size()},
             {"uri", "data:application/octet-stream;base64," + base64(cipher)},
             {"extensions", {{"VTL_buffer", {{"type", 1}, {"iv", Iv}, {"decodedByteLength", b.bytes().size()}}}}}}};
        edit(b);
        return load(b, name);
    }
};

TEST_F(EncipheredGltf, ABufferEncipheredUnderTheAssetKeyIsReadAsPlain)
{
    const GltfModelData model = loadEnciphered("enciphered", [](GltfBuilder&) {});
    ASSERT_TRUE(model.valid) << model.error;
    ASSERT_EQ(model.mesh.positions.size(), 4u);
    EXPECT_EQ(model.mesh.positions[2], glm::vec3(1, 1, 0));
    EXPECT_EQ(model.mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(EncipheredGltf, DamagedOrUnmarkedBuffersAreRefusedOrReadAsTheyStand)
{
    const auto vtl = [](GltfBuilder& b) -> nlohmann::json& { return b.doc["buffers"][0]["extensions"]["VTL_buffer"]; };
    struct Case {
        const char* name;
        std::function<void(GltfBuilder&)> edit;
        const char* message;
    };
    const Case refused[] = {
        {"wrongLength", [&](GltfBuilder& b) { vtl(b)["decodedByteLength"] = 12; }, "buffer length mismatch"},
        {"noLength", [&](GltfBuilder& b) { vtl(b).erase("decodedByteLength"); }, "buffer length mismatch"},
        {"shortIv",
         [&](GltfBuilder& b) {
             vtl(b)["iv"] = {1, 2, 3};
         },
         "buffer handling failed"},
        {"ivNoBytes", [&](GltfBuilder& b) { vtl(b)["iv"][3] = 700; }, "buffer handling failed"},
        {"cutCipher",
         [](GltfBuilder& b) {
             b.doc["buffers"][0]["byteLength"] = 10;
             b.doc["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64(std::vector<uint8_t>(10, 7));
         },
         "buffer handling failed"},
        {"noKey", [](GltfBuilder&) { encryption::clearAssetKey(); }, "buffer handling failed"},
        // Left as read: the ciphertext then is no geometry the accessors can use.
        {"typeZero", [&](GltfBuilder& b) { vtl(b)["type"] = 0; }, ""},
        {"onlyUsed", [](GltfBuilder& b) { b.doc.erase("extensionsRequired"); }, ""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        encryption::setAssetKey(Key);
        const GltfModelData model = loadEnciphered(c.name, c.edit);
        if (*c.message != 0) {
            EXPECT_FALSE(model.valid);
            EXPECT_NE(model.error.find(c.message), std::string::npos) << model.error;
        } else if (model.valid) {
            EXPECT_NE(model.mesh.positions.size() > 2 ? model.mesh.positions[2] : glm::vec3(1, 1, 0),
                      glm::vec3(1, 1, 0))
                << "the enciphered bytes were not deciphered";
        }
    }
}

TEST_F(GltfTest, MalformedTextIsInvalidNotThrown)
{
    for (const std::string text : {"{", "[1, 2", "{\"asset\": 5}", "\xff\xfe"}) {
        addGltfSeed("malformed" + std::to_string(text.size()) + ".gltf", text);
        const GltfModelData model =
            ModelLoaderGLTF::CreateFromGLTFText(fileSystem, text, modelFolder("malformed") / "m.gltf");
        EXPECT_FALSE(model.valid) << text;
        EXPECT_FALSE(model.error.empty()) << text;
    }
}

TEST_F(GltfTest, MissingFileIsInvalidNotThrown)
{
    const GltfModelData model = ModelLoaderGLTF::CreateFromGLTF(fileSystem, "nothing-here", modelFolder("missing"));
    EXPECT_FALSE(model.valid);
}

} // namespace
} // namespace vistrel::renderer::models
