// The link's world records as the renderer's records.
#include <gtest/gtest.h>

#include <limits>

#include "world/ModelAPIConvertions.h"

namespace Convert = Vistrel::ModelAPIConvertions;
using World = Vistrel::RendererApi::IVistrelWorldApi;

// Reading takes leading spaces, a sign and digits and stops at the first other character, so "
// 7x" gives 7. Text with no number at its start gives 0 instead of an error, and a number beyond
// the range of int is held at the nearer limit.
TEST(WorldRecords, IdsAreReadAsAStreamReadsThem)
{
    struct Case {
        std::string text;
        int id;
    };
    for (Case const& c : std::vector<Case>{{"42", 42},
                                           {"  7x", 7},
                                           {"-3", -3},
                                           {"abc", 0},
                                           {"", 0},
                                           {"99999999999", std::numeric_limits<int>::max()},
                                           {"-99999999999", std::numeric_limits<int>::min()}}) {
        EXPECT_EQ(Convert::convertId(c.text), c.id) << c.text;
    }
    // The overload for numbers keeps the bits: -1 comes out as 4294967295, the largest 32-bit
    // unsigned value.
    EXPECT_EQ(Convert::convertId(-1), 0xFFFFFFFFu);
}

// The params hold bare pointers into the vectors of the same holder, so the holder has to outlive
// every use of them.
TEST(WorldRecords, GeometryPointsIntoItsHolderWithCounts)
{
    World::CreateModelFromGeometryData data;
    data.modelId = "12";
    data.modelDataParams.vertexBuffer = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    data.modelDataParams.normalBuffer = {{{0, 0, 1}}, {{0, 0, 1}}, {{0, 0, 1}}};
    data.modelDataParams.indexBuffer = {{0}, {1}, {2}};
    // The third value, 4, comes out as the front face's material and the fourth, -1, as the back
    // face's, where it wraps to 0xFFFFFFFF.
    data.modelDataParams.materialIndexBuffer = {{0, 3, 4, -1}};
    Convert::ModelGeometryParamsData converted;
    Convert::convert(data, converted);
    EXPECT_EQ(converted.id, 12);
    // An ASSERT, since the lines below index the buffer: a wrong count ends the test before they
    // read past its end.
    ASSERT_EQ(converted.params.vertexBufferSize, 3u);
    EXPECT_EQ(converted.params.vertexBuffer, converted.vertices.data());
    EXPECT_FLOAT_EQ(converted.params.vertexBuffer[1].x, 1.0f);
    // No uv was put in, so the count has to be 0 and not follow the three vertices.
    EXPECT_EQ(converted.params.uvBufferSize, 0u);
    EXPECT_EQ(converted.params.indexBufferSize, 3u);
    EXPECT_EQ(converted.params.indexBuffer[2], 2u);
    ASSERT_EQ(converted.params.materialIndexBufferSize, 1u);
    EXPECT_EQ(converted.params.materialIndexBuffer[0].frontFaceMaterialID, 4u);
    EXPECT_EQ(converted.params.materialIndexBuffer[0].backFaceMaterialID, 0xFFFFFFFFu);
    EXPECT_EQ(converted.params.decalBufferSize, 0u);
}

TEST(WorldRecords, AnInstanceKeepsItsTwelveValuesInOrder)
{
    World::AddModelInstanceData data;
    // Nine different values make a swapped order show: a transposed matrix would have 4 at index
    // 1, where 2 is expected.
    data.modelInstanceParams.rotationScale = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    data.modelInstanceParams.translation = {10, 11, 12};
    ::ModelInstanceParams const params = Convert::convert(data);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(params.rotationScale.data[i], static_cast<float>(i + 1));
    }
    EXPECT_FLOAT_EQ(params.translation.data[2], 12.0f);
}

TEST(WorldRecords, MaterialsTakeTheirColoursSlotsAndKnownKinds)
{
    World::AddMaterialData data;
    // The two alpha inputs are treated differently: the diffuse one is ignored and comes out as 1,
    // the water one is passed on as 0.
    data.mparams.diffuseColorA_DUMMY = 0.0f;
    data.mparams.waterParams.WaterColorA_DUMMY = 0.0f;
    data.mparams.emissiveStrength = 3.0f;
    // The cast gives a material type that the conversion does not carry over: 7 comes out as type
    // 0.
    data.mparams.materialType = static_cast<Vistrel::RendererApi::MaterialType>(7);
    data.mparams.grassParams.textureType = Vistrel::RendererApi::GrassTextureType::Carpet;
    data.texParams.DiffuseTexture.File = "tex/wood.png";
    data.texParams.DiffuseTexture.Source = Vistrel::RendererApi::TextureSlotSource::Alpha;
    Convert::MaterialParamsData converted;
    Convert::convert(data, converted);
    EXPECT_FLOAT_EQ(converted.material.diffuseColor[3], 1.0f);
    EXPECT_FLOAT_EQ(converted.material.waterParams.waterColor[3], 0.0f);
    // The strength travels as the fourth component of the emissive colour.
    EXPECT_FLOAT_EQ(converted.material.emissiveColor[3], 3.0f);
    EXPECT_EQ(converted.material.materialType, 0u);
    EXPECT_EQ(converted.material.grassParams.textureType, 1);
    // Building a std::wstring from a null pointer is undefined, so the test has to stop here when
    // the file is missing.
    ASSERT_NE(converted.textures.albedo.file, nullptr);
    EXPECT_EQ(std::wstring(converted.textures.albedo.file), L"tex/wood.png");
    EXPECT_EQ(converted.textures.albedo.source, 6u);
    EXPECT_EQ(converted.textures.bump.file, nullptr) << "an empty file is no file";
}

TEST(WorldRecords, LightsTakeTheirValuesAndAProfileOnlyWhenNamed)
{
    World::AddLightData data;
    data.lightParams.intensity = 800.0f;
    data.lightParams.lightDistribution = static_cast<World::LightDistribution>(0);
    data.lightParams.lightShape = static_cast<World::LightShape>(3);
    // Only the element at index 4 is set, so a shifted copy would leave a different value there.
    data.lightParams.rotation[4] = 1.0f;
    Convert::LightParamsData converted;
    Convert::convert(data, converted);
    EXPECT_FLOAT_EQ(converted.light.intensity, 800.0f);
    EXPECT_EQ(converted.light.lightDistribution, 0);
    EXPECT_EQ(converted.light.lightShape, 3);
    EXPECT_FLOAT_EQ(converted.light.rotation.data[4], 1.0f);
    // No profile was named, and the record says so with a null pointer, not with a pointer to
    // empty text.
    EXPECT_EQ(converted.light.lightProfilePath, nullptr);
    data.lightParams.lightProfilePath = "ies/ä.ies";
    Convert::LightParamsData named;
    Convert::convert(data, named);
    // The two UTF-8 bytes of the letter become a single wide character.
    EXPECT_EQ(std::wstring(named.light.lightProfilePath), L"ies/\u00e4.ies");
    // The byte 0xFF occurs nowhere in valid UTF-8, so the conversion throws instead of passing on
    // a damaged path.
    data.lightParams.lightProfilePath = "bad\xff";
    Convert::LightParamsData broken;
    EXPECT_THROW(Convert::convert(data, broken), std::range_error);
}

// These overloads return plain records without a holder: the texts belong to the record, and the
// caller has to hand it to the matching free function, which also sets the pointers to null.
TEST(WorldRecords, TextureAndLightTextsAreTheRecordsOwnUntilReleased)
{
    Vistrel::RendererApi::TextureParams textures;
    textures.DiffuseTexture.File = "a.png";
    textures.MaskTexture.File = "m.png";
    ::ApiTextureParams converted = Convert::convert(textures);
    ASSERT_NE(converted.albedo.file, nullptr);
    // The texts differ in character type, so their addresses are compared as untyped pointers.
    EXPECT_NE(static_cast<void const*>(converted.albedo.file),
              static_cast<void const*>(textures.DiffuseTexture.File.c_str()));
    EXPECT_EQ(std::wstring(converted.mask.file), L"m.png");
    EXPECT_EQ(converted.bump.file, nullptr);
    Convert::freeApiTextureParamsData(converted);
    EXPECT_EQ(converted.albedo.file, nullptr);
    EXPECT_EQ(converted.mask.file, nullptr);

    // A slot that is not UTF-8 throws and leaves the slots made before it released.
    textures.RoughnessTexture.File = "bad\xff";
    EXPECT_THROW(Convert::convert(textures), std::range_error);

    World::AddLightData light;
    light.lightParams.lightProfilePath = "ies/a.ies";
    ::LightParams params = Convert::convert(light);
    EXPECT_EQ(std::wstring(params.lightProfilePath), L"ies/a.ies");
    Convert::freeApiLightParams(params);
    EXPECT_EQ(params.lightProfilePath, nullptr);
}
