/*
 * Covers the state a texture object keeps after initialisation: its level count, the per-layer
 * masks of valid mip levels, sampling parameters, views, unique id and main memory. Textures are
 * constructed first and then given size, layers, format and levels through
 * initializeWithParameters; the validity marks, sampler changes and view requests build on that.
 * Device limits are shared by the whole process rather than held per texture, so the fixture
 * resets them around each test. Tests of cube face selection and mip data offsets complete the
 * set.
 */
#include "RhiTestSupport.h"

#include <gtest/gtest.h>

using namespace rhi_test;

namespace rhi_test::texture {

// Returns a shared pointer because getTextureView needs an object that is already owned by one.
// The default is a single level, so a test that needs mipmaps has to ask for them.
std::shared_ptr<Texture2D> make2D(glm::uvec2 size, TextureFormat format, MipMapLevels levels = MipMapLevels{1},
                                  SamplerSpecification sampler = SamplerSpecification::LinearClampToEdge)
{
    auto texture = std::make_shared<Texture2D>();
    texture->initializeWithParameters(glm::uvec3(size, 1), 1, format, TextureUsageFlags(0x2C), levels, sampler);
    return texture;
}

// The layer count is passed separately and the z size stays 1, so layers are never mistaken for
// depth.
std::shared_ptr<Texture2DArray> makeArray(glm::uvec2 size, unsigned layers, MipMapLevels levels)
{
    auto texture = std::make_shared<Texture2DArray>();
    texture->initializeWithParameters(glm::uvec3(size, 1), layers, TextureFormat::RGBA_8, TextureUsageFlags(0x2C),
                                      levels, SamplerSpecification::LinearClampToEdge);
    return texture;
}

// The process-wide device limits start unset in every test.
class TextureTest : public ::testing::Test {
protected:
    // Resetting before the test discards limits left by earlier code in the process; resetting
    // afterwards stops this test's limits from reaching later ones.
    void SetUp() override { TextureBase::ResetApiLimits(); }
    void TearDown() override { TextureBase::ResetApiLimits(); }
};

TEST_F(TextureTest, LevelCountRule)
{
    // The largest side decides: 1024 can be halved 10 times before it reaches 1, which makes 11
    // levels. A size of zero still counts as one level.
    EXPECT_EQ(TextureBase::GetMipLevelsForResolution(glm::uvec3(1024, 512, 1)), 11u);
    EXPECT_EQ(TextureBase::GetMipLevelsForResolution(glm::uvec3(1, 1, 1)), 1u);
    EXPECT_EQ(TextureBase::GetMipLevelsForResolution(glm::uvec3(0, 0, 0)), 1u);

    auto volume = std::make_shared<Texture3D>();
    // Depth takes part in the rule for volumes, so 64 slices give 7 levels even though width and
    // height are only 4.
    volume->initializeWithParameters(glm::uvec3(4, 4, 64), 1, TextureFormat::R_8, {}, MipMapLevels::FULL_CHAIN, {});
    EXPECT_EQ(volume->getMipLevelCount(), 7u);
    EXPECT_EQ(volume->getMipLevelsForCurrentResolution(), 7u);
    // Array layers do not take part: 64 layers of 4 x 4 still have 3 levels.
    const auto array = makeArray(glm::uvec2(4, 4), 64, MipMapLevels::FULL_CHAIN);
    EXPECT_EQ(array->getMipLevelCount(), 3u);
    EXPECT_EQ(array->getMipLevelsForCurrentResolution(), 3u);
}

TEST_F(TextureTest, InitializationWithAFullChain)
{
    const auto texture = make2D(glm::uvec2(1000, 600), TextureFormat::RGBA_8, MipMapLevels::FULL_CHAIN);
    // 1000 halves 9 times with rounding down, giving 10 levels numbered 0 to 9.
    EXPECT_EQ(texture->getMipLevelCount(), 10u);
    EXPECT_EQ(texture->getMaxLevel(), 9);
    EXPECT_EQ(texture->getBaseLevel(), 0);
    EXPECT_EQ(texture->getTrackingLayerCount(), 1u);
    // Initialisation reserves levels but marks none as holding data.
    EXPECT_EQ(texture->getValidLevelMask(0), 0u);
    EXPECT_EQ(texture->getResolution(3), glm::uvec2(125, 75));
    // A level past the end gives the size of the last one, here 1000 >> 9 by 600 >> 9, which is 1
    // x 1. By the same rule a texture with a single level answers with its base size for level 3.
    EXPECT_EQ(texture->getResolution(12), glm::uvec2(1, 1));
    EXPECT_EQ(make2D(glm::uvec2(1000, 600), TextureFormat::RGBA_8)->getResolution(3), glm::uvec2(1000, 600));
}

TEST_F(TextureTest, TrackingLayersPerKind)
{
    EXPECT_EQ(makeArray(glm::uvec2(8, 8), 8, MipMapLevels{1})->getTrackingLayerCount(), 8u);

    auto cubeArray = std::make_shared<CubeMapArray>();
    cubeArray->initializeWithParameters(glm::uvec3(8, 8, 1), 18, TextureFormat::RGBA_8, {}, MipMapLevels{1}, {});
    // Validity is tracked per cube rather than per face: 18 layers are 3 cubes, and layer 13
    // belongs to cube 13 / 6 = 2.
    EXPECT_EQ(cubeArray->getTrackingLayerCount(), 3u);
    EXPECT_EQ(cubeArray->getNumCubemaps(), 3u);
    EXPECT_EQ(cubeArray->mapPhysicalToLogicalTrackingLayer(13), 2u);

    auto cube = std::make_shared<Cubemap>();
    cube->initializeWithParameters(glm::uvec3(8, 8, 1), 6, TextureFormat::RGBA_8, {}, MipMapLevels{1}, {});
    EXPECT_EQ(cube->getTrackingLayerCount(), 1u);
    EXPECT_EQ(cube->mapPhysicalToLogicalTrackingLayer(5), 0u);

    auto multisampled = std::make_shared<Texture2DArray>(Multisample::SAMPLES_4);
    multisampled->initializeWithParameters(glm::uvec3(8, 8, 1), 4, TextureFormat::RGBA_8, {}, MipMapLevels{1}, {});
    EXPECT_EQ(multisampled->getTextureType(), TextureType::Texture2DArrayMultisample);
    // A multisampled array tracks one layer for its four, yet the mapping below returns index 3
    // unchanged. A mapped index can therefore lie beyond the tracking count.
    EXPECT_EQ(multisampled->getTrackingLayerCount(), 1u);
    EXPECT_EQ(multisampled->mapPhysicalToLogicalTrackingLayer(3), 3u);
}

TEST_F(TextureTest, OutOfRangeTrackingLayersFallBackToMaskZero)
{
    const auto texture = make2D(glm::uvec2(16, 16), TextureFormat::RGBA_8, MipMapLevels::FULL_CHAIN);
    // Layer 5 does not exist in this texture, so the mark lands in the mask of layer 0. Reading
    // does not fall back in the same way: a query for layer 5 reports false.
    texture->markMipMapLevelDataValid(2, 5, true);
    EXPECT_FALSE(texture->hasValidDataInMipMapLevel(2, 5));
    EXPECT_TRUE(texture->hasValidDataInMipMapLevel(2, 0));
    texture->markMipMapLevelDataValid(2, 0, false);
    EXPECT_FALSE(texture->hasValidDataInMipMapLevel(2, 0));
}

TEST_F(TextureTest, GeneratedMipmapsAreMarkedInTheChosenLayers)
{
    struct Case {
        // A half-open range of first layer and end layer: (2, 5) covers 2, 3 and 4. Without a
        // value, all layers are meant.
        std::optional<glm::uvec2> layers;
        std::vector<unsigned> marked;
    };
    const Case cases[] = {
        {glm::uvec2(3, 4), {3}},
        {glm::uvec2(2, 5), {2, 3, 4}},
        {std::nullopt, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& testCase : cases) {
        const auto array = makeArray(glm::uvec2(1024, 1024), 8, MipMapLevels{11});
        array->markLevelsSetByGenerateMipmapsValid(testCase.layers);
        for (unsigned layer = 0; layer < 8; ++layer) {
            const bool expected =
                std::find(testCase.marked.begin(), testCase.marked.end(), layer) != testCase.marked.end();
            // 0x7FF has bits 0 to 10 set, one for each of the 11 levels. The base level is
            // included in the marking.
            EXPECT_EQ(array->getValidLevelMask(layer), expected ? 0x7FFu : 0u) << "layer " << layer;
            EXPECT_EQ(array->hasValidDataInAllMipMapLevels(layer), expected);
        }
        EXPECT_EQ(array->hasValidDataInAllMipMapLevelsInAllLayers(), testCase.marked.size() == 8);
    }
}

TEST_F(TextureTest, AllLevelsValidMeansExactlyTheLevelBits)
{
    const auto texture = make2D(glm::uvec2(1024, 1024), TextureFormat::RGBA_8, MipMapLevels{11});
    // Runs one step past the last level on purpose. Level 11 does not exist in an 11-level
    // texture, but its bit is still stored, which gives 0xFFF.
    for (unsigned level = 0; level < 12; ++level) {
        texture->markMipMapLevelDataValid(level, 0, true);
    }
    EXPECT_EQ(texture->getValidLevelMask(0), 0xFFFu);
    // The mask is compared for equality with the 11 level bits, so a surplus bit makes the answer
    // false just as a missing one would. Clearing bit 11 leaves 0x7FF and the answer turns true.
    EXPECT_FALSE(texture->hasValidDataInAllMipMapLevels(0));
    texture->markMipMapLevelDataValid(11, 0, false);
    EXPECT_TRUE(texture->hasValidDataInAllMipMapLevels(0));
    EXPECT_FALSE(texture->hasValidDataInAllMipMapLevels(3));
}

TEST_F(TextureTest, SamplingParametersRoundTrip)
{
    const auto texture = make2D(glm::uvec2(64, 64), TextureFormat::RGBA_8, MipMapLevels::FULL_CHAIN);
    const SamplerSpecification anisotropic(TextureFilter::LINEAR_MIPMAP_LINEAR, TextureFilter::LINEAR,
                                           TextureWrapMode::REPEAT, TextureWrapMode::CLAMP_TO_EDGE,
                                           TextureWrapMode::MIRRORED_REPEAT, TextureCompareMode::REFERENCE,
                                           TextureCompareFunction::GEQUAL, 4, 0.5f, 16.0f);
    texture->setSamplingParameters(anisotropic);
    // The sampler asks for 16, but the texture holds 8 at most here.
    EXPECT_FLOAT_EQ(texture->getAnisotropy(), 8.0f);
    EXPECT_EQ(texture->getMaxLevel(), 4);
    const SamplerSpecification back = texture->getSamplingParameters();
    EXPECT_EQ(back.minFilter(), TextureFilter::LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(back.wrapR(), TextureWrapMode::MIRRORED_REPEAT);
    EXPECT_EQ(back.compareMode(), TextureCompareMode::REFERENCE);
    EXPECT_EQ(back.compareFunction(), TextureCompareFunction::GEQUAL);
    EXPECT_EQ(back.maxLevel(), 4u);
    EXPECT_FLOAT_EQ(back.textureParameter(), 0.5f);
    // Anisotropy does not survive the round trip: the texture keeps 8 while the returned
    // specification says 1. Copying a sampler through getSamplingParameters loses this value.
    EXPECT_FLOAT_EQ(back.maxAnisotropy(), 1.0f);
    EXPECT_TRUE(back.isSpecified());

    // A value below 1 is ignored rather than raised to 1, so the earlier 8 stays.
    texture->setAnisotropy(0.5f);
    EXPECT_FLOAT_EQ(texture->getAnisotropy(), 8.0f);
    // A 64 x 64 texture has levels 0 to 6, so 20 is refused and 4 remains, while the 6 set
    // afterwards is accepted.
    texture->setMaxLevel(20);
    EXPECT_EQ(texture->getSamplingParameters().maxLevel(), 4u);
    texture->setMaxLevel(6);
    texture->setSamplingParameters(SamplerSpecification::LinearRepeat);
    EXPECT_EQ(texture->getMaxLevel(), 6) << "maxLevel 15 keeps the max level";

    texture->setSamplingParameters(SamplerSpecification());
    EXPECT_EQ(texture->getMinFilter(), TextureFilter::UNDEFINED);
    // A default specification clears the filters but leaves the compare function alone, so GEQUAL
    // from the first specification is still in place.
    EXPECT_EQ(texture->getSamplingParameters().compareFunction(), TextureCompareFunction::GEQUAL);
    EXPECT_FALSE(texture->hasWellDefinedFilteringAndWrapModes());
}

TEST_F(TextureTest, ViewsFormAChainOnTheRoot)
{
    const auto root = make2D(glm::uvec2(32, 32), TextureFormat::RGBA_8);
    EXPECT_EQ(root->getTextureView(TextureFormat::RGBA_8), root);
    const auto view = root->getTextureView(TextureFormat::R_32F);
    ASSERT_NE(view, root);
    EXPECT_EQ(view->getGpuFormat(), TextureFormat::R_32F);
    // A view shares the id of its root, so the id alone cannot tell the two apart.
    EXPECT_EQ(view->getUniqueId(), root->getUniqueId());
    EXPECT_EQ(view->getUsageFlags(), root->getUsageFlags());
    // Views are created once per format and then reused, so a repeated request returns the same
    // object. Asking a view for the root's format leads back to the root.
    EXPECT_EQ(root->getTextureView(TextureFormat::R_32F), view);
    EXPECT_EQ(view->getTextureView(TextureFormat::RGBA_8), root);
    EXPECT_EQ(view->getTextureView(TextureFormat::R_32F), view);
    EXPECT_EQ(root->getViewsCount(), 1u);
    EXPECT_EQ(view->getViewsCount(), 1u);
    // Requested through a view, but counted on the root. The returned pointer is dropped and the
    // view still counts.
    view->getTextureView(TextureFormat::RG_16F);
    EXPECT_EQ(root->getViewsCount(), 2u);

    Texture2D unowned;
    // An object on the stack has no shared owner, so taking a shared pointer to itself throws.
    EXPECT_THROW(unowned.getTextureView(TextureFormat::R_32F), std::bad_weak_ptr);
}

TEST_F(TextureTest, DeviceLimits)
{
    LogCapture log;
    // Reading a limit that was never set does not fail: it logs a message and assumes a default.
    EXPECT_EQ(TextureBase::GetApiLimitTextureSize(TextureType::Texture2D), 4096u);
    EXPECT_TRUE(log.contains("Max texture size for 2D was not set, assuming 4096."));
    // Limits are capped at the largest signed 32-bit value, so a caller can store the result in an
    // int.
    TextureBase::SetApiLimitTextureSize(TextureType::Texture2D, 0xFFFFFFFFu);
    EXPECT_EQ(TextureBase::GetApiLimitTextureSize(TextureType::Texture2D), 2147483647u);
    // A type value outside the table yields the smallest usable limit, 1, and a log message
    // instead of an out-of-range read.
    EXPECT_EQ(TextureBase::GetApiLimitNumLayers(static_cast<TextureType>(7)), 1u);
    EXPECT_TRUE(log.contains("Invalid type (7) when querying max texture size."));
    EXPECT_EQ(TextureBase::GetApiLimitMaxSamples(), 1u);
    EXPECT_TRUE(log.contains("Max number of samples was not set, assuming 1."));
    TextureBase::SetApiLimitNumLayers(static_cast<TextureType>(9), 3);
    EXPECT_TRUE(log.contains("Invalid type when setting max texture size"));
    TextureBase::SetApiLimitNumLayers(TextureType::Texture2DArray, 2048);
    TextureBase::SetApiLimitTextureSize(TextureType::Cubemap, 8192);
    EXPECT_EQ(Texture2DArray::GetMaxArrayLayerCount(), 2048u);
    // The z component is 1, not 6: faces are not part of the allocation size.
    EXPECT_EQ(Cubemap().getMaxAllocationSize(), glm::uvec3(8192, 8192, 1));
}

TEST_F(TextureTest, DebugInfoAndSizes)
{
    TextureBase::SetApiLimitTextureSize(TextureType::Texture2D, 16384);
    const auto texture =
        make2D(glm::uvec2(256, 256), TextureFormat::RGBA_8, MipMapLevels{9},
               SamplerSpecification(TextureFilter::LINEAR_MIPMAP_LINEAR, TextureFilter::LINEAR, TextureWrapMode::REPEAT,
                                    TextureWrapMode::REPEAT, TextureWrapMode::REPEAT));
    // The object's own estimate includes all nine levels, 87381 texels of 4 bytes, although the
    // count was given explicitly.
    EXPECT_EQ(texture->getEstimatedGPUMemorySize(), MemoryAmount(349524));
    EXPECT_EQ(texture->getDebugInfo(), "Type: 2D 256x256x1 RGBA_8 Miplevels: 9 MinFilter: LINEAR_MIPMAP_LINEAR GPU:"
                                           + toString(MemoryAmount(349524)));
    // With UNDEFINED the texture's own format is used: 10 texels of 3 bytes are 30, padded to 32,
    // times 10 rows.
    EXPECT_EQ(make2D(glm::uvec2(10, 10), TextureFormat::RGB_8)->getNeededMainMemorySize(TextureFormat::UNDEFINED, 4),
              320u);
    // Counted by texel rows, not blocks: 3 texels of 4 bits are cut to 1 byte and padded to 4,
    // then multiplied by 3 rows and 6 faces, 72 in all.
    EXPECT_EQ(Cubemap::CalculateDataSize(TextureFormat::R_COMPRESSED, 3, 4), 4u * 3 * 6);

    const auto metadata = std::get<TextureResourceMetadata>(texture->metadata());
    EXPECT_EQ(metadata, (TextureResourceMetadata{256, 256, 1, 1, 9, TextureFormat::RGBA_8}));
    auto volume = std::make_shared<Texture3D>();
    volume->initializeWithParameters(glm::uvec3(4, 4, 8), 1, TextureFormat::R_8, {}, MipMapLevels{1}, {});
    // Depth and layer count are separate fields, so the 8 slices appear in the third field and the
    // layer count stays 1.
    EXPECT_EQ(std::get<TextureResourceMetadata>(volume->metadata()),
              (TextureResourceMetadata{4, 4, 8, 1, 1, TextureFormat::R_8}));
}

TEST_F(TextureTest, ValidityCheck)
{
    LogCapture log;
    EXPECT_FALSE(Texture2D().checkValidity());
    EXPECT_TRUE(log.contains("Texture has undefined texture format."));
    // One zero side is enough to make the texture invalid.
    EXPECT_FALSE(make2D(glm::uvec2(0, 4), TextureFormat::RGBA_8)->checkValidity());
    EXPECT_TRUE(log.contains("Texture SizeX/Y is zero."));
    EXPECT_TRUE(make2D(glm::uvec2(4, 4), TextureFormat::RGBA_8)->checkValidity());
}

TEST_F(TextureTest, UniqueIdentifiersAndMoves)
{
    Texture2D first;
    Texture2D second;
    EXPECT_NE(first.getUniqueId(), second.getUniqueId());

    auto source = make2D(glm::uvec2(8, 8), TextureFormat::RGBA_8);
    source->allocateDataMemory(MemoryAmount(64));
    const uint32_t id = source->getUniqueId();
    // Moving across texture classes hands over the id, the type and the main memory. The source
    // object stays alive through its shared pointer, so its size can still be read and has to be
    // zero.
    Cubemap moved(std::move(*source));
    EXPECT_EQ(moved.getUniqueId(), id);
    EXPECT_EQ(moved.getCurrentMainMemorySize(), MemoryAmount(64));
    EXPECT_EQ(source->getCurrentMainMemorySize(), MemoryAmount(0));
    EXPECT_EQ(moved.getTextureType(), TextureType::Texture2D) << "the type is taken over from the source";
}

TEST_F(TextureTest, CubeFaceMath)
{
    // The component with the largest magnitude picks the face and its sign picks the side. On a
    // tie x wins, which also makes the zero vector POSITIVE_X, while a NaN component yields NONE.
    EXPECT_EQ(Cubemap::GetIdFromVec(glm::vec3(0.5f, -2.0f, 1.0f)), CubeMapFaceId::NEGATIVE_Y);
    EXPECT_EQ(Cubemap::GetIdFromVec(glm::vec3(1.0f, 1.0f, 0.0f)), CubeMapFaceId::POSITIVE_X);
    EXPECT_EQ(Cubemap::GetIdFromVec(glm::vec3(0.0f)), CubeMapFaceId::POSITIVE_X);
    EXPECT_EQ(Cubemap::GetIdFromVec(glm::vec3(std::nanf(""), 0.0f, 0.0f)), CubeMapFaceId::NONE);
    // The first component is the face index. The other two are divided by the largest magnitude
    // and moved from -1..1 to 0..1, so 0.5 becomes 0.75 and -0.5 becomes 0.25.
    EXPECT_EQ(Cubemap::GetLookupCoordinateForVec(glm::vec3(1.0f, 0.5f, -0.5f)), glm::vec3(0.0f, 0.75f, 0.25f));
    EXPECT_EQ(Cubemap::GetLookupCoordinateForVec(glm::vec3(0.0f, 0.0f, -1.0f)), glm::vec3(5.0f, 0.5f, 0.5f));

    // Starting values that no face produces, so an output left unwritten would show.
    glm::vec3 up(7.0f);
    glm::vec3 look(7.0f);
    Cubemap::GetUpLookFromFace(CubeMapFaceId::POSITIVE_Y, up, look);
    EXPECT_EQ(look, glm::vec3(0, 1, 0));
    EXPECT_EQ(up, glm::vec3(0, 0, 1));
    // NONE leaves both outputs untouched, so look still holds the result of the previous call.
    Cubemap::GetUpLookFromFace(CubeMapFaceId::NONE, up, look);
    EXPECT_EQ(look, glm::vec3(0, 1, 0));
}

TEST_F(TextureTest, MipLevelDataPointers)
{
    auto texture = make2D(glm::uvec2(4, 4), TextureFormat::R_8);
    // Writes the sizes directly through the returned reference; the data pointer is computed from
    // this list.
    texture->getMipDataSizes() = {MemoryAmount(16), MemoryAmount(4), MemoryAmount(1)};
    const uint8_t base[32] = {};
    EXPECT_EQ(texture->getMipLevelDataPtr(0, base), base);
    // A level starts after all larger ones: 16 + 4 = 20 bytes from the base.
    EXPECT_EQ(texture->getMipLevelDataPtr(2, base), base + 20);
}

} // namespace rhi_test::texture
