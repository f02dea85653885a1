// The scene textures on the device, through both paths: shared requests load in the background
// and arrive as own textures in the bindless table or as layers of texture arrays, whose texels
// are read back; released textures free their table entry or layer. Own textures keep to the
// texel budget of their category, and the quality level follows the GPU memory budget.

#include "TextureGpuTest.h"

#include "textures/scene/SceneTextureManagementArrays.h"
#include "textures/scene/SceneTextureManagementBindless.h"

#include "rhi/GpuMemoryTrackerBase.h"
#include "rhi/Texture2DArray.h"

namespace vistrel::renderer::testing {
namespace {

using namespace TextureUtils;
using namespace TextureUtils::testing;
using namespace std::chrono_literals;

SceneTextureRequest requestFor(const std::filesystem::path& file, SceneTextureSlot slot = SceneTextureSlot::Albedo)
{
    SceneTextureRequest request;
    request.file = file;
    request.slot = slot;
    return request;
}

// The first texel of level 0 of a solid image file.
std::vector<uint8_t> firstTexel(const std::vector<uint8_t>& texels, size_t bytes = 4)
{
    return std::vector<uint8_t>(texels.begin(), texels.begin() + static_cast<std::ptrdiff_t>(bytes));
}

class SceneTexturesGpuTest : public TextureGpuTest {
protected:
    void SetUp() override
    {
        TextureGpuTest::SetUp();
        brick = writeImage("brick.png", solidRgba({8, 8}, {180, 60, 30, 255}), {8, 8});
        plaster = writeImage("plaster.png", solidRgba({8, 8}, {230, 230, 220, 255}), {8, 8});
        floor = writeImage("floor.png", solidRgba({16, 4}, {90, 70, 40, 255}), {16, 4});
    }
    std::filesystem::path brick, plaster, floor;
};

TEST_F(SceneTexturesGpuTest, BindlessTableHoldsOwnTexturesOfSharedRequests)
{
    ASSERT_TRUE(SceneTextureManagementBindless::isSupported(executor()));
    SceneTextureManagementBindless textures(installation, executor(), m_allocator);
    const auto brickId = textures.requestTexture(requestFor(brick), 0);
    EXPECT_EQ(textures.requestTexture(requestFor(brick), 1), brickId) << "equal requests share a texture";
    const auto plasterId = textures.requestTexture(requestFor(plaster), 1);
    const auto missingId = textures.requestTexture(requestFor(testFolder() / "none.png"), 2);
    EXPECT_EQ(textures.requestTexture(requestFor(""), 3), SceneTextureManagementBase::INVALID_TEXTURE_ID);
    ASSERT_TRUE(textures.finishLoading(20s));

    const auto& table = textures.getBindlessTextures();
    ASSERT_EQ(table.size(), 3u);
    const SceneTexture& brickRecord = textures.getSceneTextureFromTextureId(brickId);
    EXPECT_EQ(brickRecord.placement, SceneTexturePlacement::OwnTexture);
    EXPECT_EQ(brickRecord.resolution, glm::uvec2(8, 8));
    EXPECT_NEAR(brickRecord.averageColor.r, 180 / 255.0f, 1e-3f);
    EXPECT_EQ(table[brickId], brickRecord.texture);
    EXPECT_EQ(firstTexel(read(table[brickId], rhi::TextureFormat::RGBA_8)), (std::vector<uint8_t>{180, 60, 30, 255}));
    EXPECT_EQ(firstTexel(read(table[plasterId], rhi::TextureFormat::RGBA_8, 3)),
              (std::vector<uint8_t>{230, 230, 220, 255}))
        << "the last mip level";
    EXPECT_TRUE(textures.getSceneTextureFromTextureId(missingId).usesFallback);
    EXPECT_EQ(firstTexel(read(table[missingId], rhi::TextureFormat::RGBA_8)), (std::vector<uint8_t>{255, 0, 255, 255}));
    // The shaders' handle table: a table index per material and slot.
    const std::vector<uint32_t> handles = textures.buildTextureHandleTable();
    ASSERT_EQ(handles.size(), 3 * SceneTextureManagementBase::HandleWordsPerMaterial) << "up to material 2";
    EXPECT_EQ(handles[0], brickId);
    EXPECT_EQ(handles[1], 0u);
    EXPECT_EQ(handles[2], 0xFFFFFFFFu) << "no normal map";
    EXPECT_NE(textures.getTextureHandlesBuffer(), nullptr);

    // Releasing: the brick keeps one user; the plaster goes and its entry shows the dummy.
    EXPECT_EQ(textures.decrementTextureUsage(requestFor(brick), 0), 1);
    EXPECT_EQ(textures.decrementTextureUsage(requestFor(plaster), 1), 0);
    EXPECT_EQ(textures.decrementTextureUsage(requestFor(plaster), 1), -1);
    textures.updateSceneTextures();
    EXPECT_EQ(textures.getTextureId(requestFor(plaster)), SceneTextureManagementBase::INVALID_TEXTURE_ID);
    EXPECT_EQ(textures.getSceneTextureFromTextureId(plasterId).placement, SceneTexturePlacement::None);
    EXPECT_EQ(table[plasterId], textures.getDummyTexture());
    EXPECT_EQ(firstTexel(read(table[plasterId], rhi::TextureFormat::RGBA_8)),
              (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(textures.getSceneTextureFromTextureId(brickId).placement, SceneTexturePlacement::OwnTexture);
    EXPECT_EQ(validationErrors(), "");
}

// Array textures with small layers: plain RGBA albedo unless a test asks for YCoCg blocks.
void useSmallLayers(SceneTextureManagementArrays& textures, glm::uvec2 layer = {8, 8}, int albedoCompression = 0)
{
    SceneTextureManagementBase::TexelBudgetSettings settings;
    settings.arrayLayerResolution = layer;
    textures.setTexelBudgetSettings(settings);
    textures.setAlbedoCompression(albedoCompression);
}

TEST_F(SceneTexturesGpuTest, ArraysHoldOneArrayPerSlotAtTheLayerSize)
{
    SceneTextureManagementArrays textures(installation, executor(), m_allocator);
    useSmallLayers(textures);
    const auto brickId = textures.requestTexture(requestFor(brick), 0);
    const auto plasterId = textures.requestTexture(requestFor(plaster), 1);
    const auto floorId = textures.requestTexture(requestFor(floor), 2);
    const auto maskId = textures.requestTexture(requestFor(brick, SceneTextureSlot::Mask), 3);
    const auto small = writeImage("small.png", solidRgba({4, 4}, {5, 6, 7, 255}), {4, 4});
    const auto roughId = textures.requestTexture(requestFor(small, SceneTextureSlot::Roughness), 3);
    ASSERT_TRUE(textures.finishLoading(20s));

    const SceneTexture& b = textures.getSceneTextureFromTextureId(brickId);
    const SceneTexture& p = textures.getSceneTextureFromTextureId(plasterId);
    const SceneTexture& f = textures.getSceneTextureFromTextureId(floorId);
    const SceneTexture& m = textures.getSceneTextureFromTextureId(maskId);
    const SceneTexture& r = textures.getSceneTextureFromTextureId(roughId);
    for (const SceneTexture* record : {&b, &p, &f, &m, &r}) {
        EXPECT_EQ(record->placement, SceneTexturePlacement::ArrayLayer);
        EXPECT_EQ(record->resolution, glm::uvec2(8, 8)) << "every image at the layer size";
    }
    EXPECT_EQ(b.arrayIndex, 0u);
    EXPECT_EQ(f.arrayIndex, 0u) << "another size, the same slot's array";
    EXPECT_EQ(p.arrayIndex, 0u);
    EXPECT_NE(b.layer, p.layer);
    EXPECT_NE(f.layer, b.layer);
    EXPECT_EQ(m.arrayIndex, 3u);
    EXPECT_EQ(r.arrayIndex, 2u);
    EXPECT_EQ(textures.getArrayLayerIndex(maskId), m.layer);
    EXPECT_EQ(textures.getArrayLayerIndex(SceneTextureManagementBase::INVALID_TEXTURE_ID), -1);
    EXPECT_EQ(m.pixelFormat, PixelFormat::PF_GREYSCALE);
    // Lookups by id and request.
    glm::vec4 average(-1.0f);
    EXPECT_TRUE(textures.getAverage(brickId, average));
    EXPECT_NEAR(average.r, 180 / 255.0f, 1e-2f);
    average = glm::vec4(-1.0f);
    EXPECT_FALSE(textures.getAverage(77, average));
    EXPECT_EQ(average, glm::vec4(-1.0f)) << "left alone";
    EXPECT_EQ(textures.getAlbedoSceneTextureDimension(floorId), glm::uvec2(8, 8));
    EXPECT_EQ(textures.getAlbedoSceneTextureDimension(77), glm::uvec2(0));
    EXPECT_EQ(textures.getTextureRefCount(requestFor(brick)), 1u);
    EXPECT_EQ(textures.getTextureRefCount(requestFor(testFolder() / "unknown.png")), 0u);
    EXPECT_EQ(textures.getTotalSceneTextureCount(), 5u);

    const auto arrays = textures.getSceneTextureArrays();
    ASSERT_EQ(arrays.size(), 4u) << "albedo, normal, roughness, mask";
    EXPECT_FALSE(arrays[1]) << "no bump texture: the normal array has no GPU texture";
    EXPECT_EQ(arrays[0]->getGpuFormat(), rhi::TextureFormat::RGBA_8);
    EXPECT_EQ(arrays[0]->getResolution(0), glm::uvec2(8, 8));
    EXPECT_EQ(firstTexel(read(arrays[0], rhi::TextureFormat::RGBA_8, 0, b.layer)),
              (std::vector<uint8_t>{180, 60, 30, 255}));
    EXPECT_EQ(firstTexel(read(arrays[0], rhi::TextureFormat::RGBA_8, 2, p.layer)),
              (std::vector<uint8_t>{230, 230, 220, 255}));
    EXPECT_EQ(firstTexel(read(arrays[0], rhi::TextureFormat::RGBA_8, 0, f.layer)),
              (std::vector<uint8_t>{90, 70, 40, 255}));
    // Roughness and mask keep one channel, in blocks where the device samples them.
    const rhi::TextureFormat grey = textures.getArrayFormat(SceneTextureSlot::Mask);
    EXPECT_EQ(arrays[3]->getGpuFormat(), grey);
    EXPECT_EQ(arrays[2]->getGpuFormat(), grey);
    if (grey == rhi::TextureFormat::R_8) {
        const uint8_t luma = static_cast<uint8_t>(0.2126f * 180 + 0.7152f * 60 + 0.0722f * 30 + 0.5f);
        EXPECT_EQ(firstTexel(read(arrays[3], rhi::TextureFormat::R_8, 0, m.layer), 1), std::vector<uint8_t>{luma});
    } else {
        EXPECT_EQ(grey, rhi::TextureFormat::R_COMPRESSED);
    }

    // The shaders' handle table: array index (the slot) and layer per material and slot.
    constexpr uint32_t Words = SceneTextureManagementBase::HandleWordsPerMaterial;
    std::vector<uint32_t> handles = textures.buildTextureHandleTable();
    ASSERT_EQ(handles.size(), 4 * Words);
    EXPECT_EQ(handles[0], 0u);
    EXPECT_EQ(handles[1], uint32_t(b.layer));
    EXPECT_EQ(handles[3 * Words + 6], 3u) << "the mask slot";
    EXPECT_EQ(handles[3 * Words + 7], uint32_t(m.layer));
    EXPECT_EQ(handles[3 * Words + 4], 2u) << "the roughness slot";
    EXPECT_EQ(handles[3 * Words], 0xFFFFFFFFu) << "material 3 has no albedo texture";

    // A released layer is free for the slot's next texture.
    const int32_t freed = p.layer;
    textures.decrementTextureUsage(requestFor(plaster), 1);
    textures.updateSceneTextures();
    handles = textures.buildTextureHandleTable();
    EXPECT_EQ(handles[Words], 0xFFFFFFFFu) << "released";
    EXPECT_EQ(handles[Words + 1], 0xFFFFFFFFu);
    const auto again =
        textures.requestTexture(requestFor(writeImage("stone.png", solidRgba({8, 8}, {1, 2, 3, 255}), {8, 8})), 4);
    ASSERT_TRUE(textures.finishLoading(20s));
    const SceneTexture& s = textures.getSceneTextureFromTextureId(again);
    EXPECT_EQ(s.layer, freed);
    EXPECT_EQ(firstTexel(read(textures.getSceneTextureArrays()[0], rhi::TextureFormat::RGBA_8, 0, s.layer)),
              (std::vector<uint8_t>{1, 2, 3, 255}));
    EXPECT_EQ(validationErrors(), "");
}

// A slot's texture array grows by the step it is given (r_textureArrayOverallocation): four
// textures take two steps of three layers, or one of sixteen.
TEST_F(SceneTexturesGpuTest, ArraysGrowByTheirStep)
{
    const auto small = writeImage("step.png", solidRgba({4, 4}, {5, 6, 7, 255}), {4, 4});
    for (const unsigned step : {3u, 16u}) {
        SCOPED_TRACE(step);
        SceneTextureManagementArrays textures(installation, executor(), m_allocator);
        SceneTextureManagementBase::TexelBudgetSettings settings;
        settings.arrayLayerResolution = {8, 8};
        settings.arrayGrowthStep = step;
        textures.setTexelBudgetSettings(settings);
        textures.setAlbedoCompression(0);
        for (const auto& file : {brick, plaster, floor, small}) {
            textures.requestTexture(requestFor(file), 0);
        }
        ASSERT_TRUE(textures.finishLoading(20s));
        const auto arrays = textures.getSceneTextureArrays();
        ASSERT_FALSE(arrays.empty());
        ASSERT_TRUE(arrays[0]);
        EXPECT_EQ(arrays[0]->getTextureLayerCount(), step == 3u ? 6u : 16u);
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SceneTexturesGpuTest, ArraySettingsChangesRebuildTheArraysAndLoadAgain)
{
    SceneTextureManagementArrays textures(installation, executor(), m_allocator);
    useSmallLayers(textures, {16, 16}, 2);
    const auto brickId = textures.requestTexture(requestFor(brick), 0);
    ASSERT_TRUE(textures.finishLoading(20s));
    const SceneTexture* b = &textures.getSceneTextureFromTextureId(brickId);
    EXPECT_EQ(b->placement, SceneTexturePlacement::ArrayLayer);
    EXPECT_EQ(b->pixelFormat, PixelFormat::PF_COCGXY);
    auto arrays = textures.getSceneTextureArrays();
    ASSERT_TRUE(arrays[0]);
    EXPECT_EQ(textures.getArrayFormat(SceneTextureSlot::Albedo), rhi::TextureFormat::CoCgxY_COMPRESSED)
        << "YCoCg albedo compression";
    EXPECT_EQ(arrays[0]->getGpuFormat(), rhi::TextureFormat::RGBA_COMPRESSED) << "DXT5 blocks on the device";
    EXPECT_EQ(arrays[0]->getResolution(0), glm::uvec2(16, 16));
    std::vector<uint32_t> handles = textures.buildTextureHandleTable();
    EXPECT_EQ(handles[0], SceneTextureManagementBase::HandleYCoCgFlag) << "marked for the shaders";

    // Plain albedo at another layer size: the same id comes back in the new array.
    useSmallLayers(textures, {8, 8}, 0);
    textures.updateSceneTextures();
    const auto changes = textures.updateAsyncTextureLoadingAndReturnInfoAboutChanges();
    EXPECT_TRUE(changes.textures.count(brickId) == 1) << "its users learn of the change";
    ASSERT_TRUE(textures.finishLoading(20s));
    b = &textures.getSceneTextureFromTextureId(brickId);
    EXPECT_EQ(b->placement, SceneTexturePlacement::ArrayLayer);
    EXPECT_EQ(b->resolution, glm::uvec2(8, 8));
    arrays = textures.getSceneTextureArrays();
    ASSERT_TRUE(arrays[0]);
    EXPECT_EQ(arrays[0]->getGpuFormat(), rhi::TextureFormat::RGBA_8);
    EXPECT_EQ(firstTexel(read(arrays[0], rhi::TextureFormat::RGBA_8, 0, b->layer)),
              (std::vector<uint8_t>{180, 60, 30, 255}));
    EXPECT_EQ(textures.getTextureCount(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SceneTexturesGpuTest, BumpTexturesOfNoStrengthAreNotLoaded)
{
    std::vector<uint8_t> ramp;
    for (uint32_t x = 0; x < 64; ++x) {
        const auto v = uint8_t(4 * x);
        ramp.insert(ramp.end(), {v, v, v, 255});
    }
    const auto heights = writeImage("wall_h.png", ramp, {8, 8}, PixelFormat::PF_GREYSCALE);
    for (const bool arrays : {false, true}) {
        std::unique_ptr<SceneTextureManagementBase> textures;
        if (arrays) {
            auto managed = std::make_unique<SceneTextureManagementArrays>(installation, executor(), m_allocator);
            useSmallLayers(*managed);
            textures = std::move(managed);
        } else {
            textures = std::make_unique<SceneTextureManagementBindless>(installation, executor(), m_allocator);
        }
        SceneTextureRequest none = requestFor(heights, SceneTextureSlot::Normal);
        none.bumpAmount = 0.0f;
        SceneTextureRequest some = none;
        some.bumpAmount = -0.5f;
        const auto noneId = textures->requestTexture(none, 0);
        const auto someId = textures->requestTexture(some, 1);
        EXPECT_NE(noneId, someId) << "the amount tells requests apart";
        ASSERT_TRUE(textures->finishLoading(20s));
        EXPECT_EQ(textures->getSceneTextureFromTextureId(noneId).placement, SceneTexturePlacement::None)
            << (arrays ? "arrays" : "bindless");
        EXPECT_NE(textures->getSceneTextureFromTextureId(someId).placement, SceneTexturePlacement::None)
            << (arrays ? "arrays" : "bindless");
        EXPECT_FALSE(textures->isLoadingTextures());
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SceneTexturesGpuTest, ARequestReleasedBeforeItsLoadLeavesNothingBehind)
{
    SceneTextureManagementBindless textures(installation, executor(), m_allocator);
    const auto id = textures.requestTexture(requestFor(brick), 0);
    textures.updateSceneTextures();
    textures.decrementTextureUsage(requestFor(brick), 0);
    ASSERT_TRUE(textures.finishLoading(20s));
    EXPECT_EQ(textures.getTextureCount(), 0u);
    EXPECT_EQ(textures.getSceneTextureFromTextureId(id).placement, SceneTexturePlacement::None);
    EXPECT_TRUE(textures.getBindlessTextures().empty());
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SceneTexturesGpuTest, OwnTexturesKeepToTheTexelBudgetAndTheQualityLevelFollowsTheMemory)
{
    SceneTextureManagementBindless textures(installation, executor(), m_allocator);
    // 1024 x 1024 has four times the texels of category 0's 512 x 512.
    SceneTextureRequest large =
        requestFor(writeImage("large.png", solidRgba({1024, 1024}, {9, 8, 7, 255}), {1024, 1024}));
    const auto largeId = textures.requestTexture(large, 0);
    ASSERT_TRUE(textures.finishLoading(20s));
    const SceneTexture& record = textures.getSceneTextureFromTextureId(largeId);
    ASSERT_NE(record.texture, nullptr);
    EXPECT_EQ(record.texture->getResolution(0), glm::uvec2(512, 512));
    EXPECT_EQ(textures.getQualityLevel(), 0);
    EXPECT_GE(textures.getSceneTextureMemory().getBytes(), 512u * 512u * 4u);
    // A larger category may keep more texels.
    SceneTextureRequest fine = large;
    fine.category = 2;
    const auto fineId = textures.requestTexture(fine, 1);
    ASSERT_TRUE(textures.finishLoading(20s));
    EXPECT_EQ(textures.getSceneTextureFromTextureId(fineId).texture->getResolution(0), glm::uvec2(1024, 1024));

    // About 4 MiB left: a 2048 x 2048 texture of category 4 (22 MB with its chain) does not fit,
    // nor at the three levels below; at -3 its budget edge is 724 texels (2.8 MB).
    rhi::GpuMemoryTrackerBase& tracker = m_allocator->getMemoryTracker();
    const uint64_t usedMiB = tracker.getAllocated().getBytes() / (1024 * 1024) + 1;
    context->registry.vram_budgetOverride.set(int(usedMiB + 4), SignalingMode::Silent);
    tracker.update(true);
    SceneTextureRequest huge =
        requestFor(writeImage("huge.png", solidRgba({2048, 2048}, {1, 1, 1, 255}), {2048, 2048}));
    huge.category = 4;
    EXPECT_EQ(textures.estimateNewTextureRequestsMemory().getBytes(), 0u) << "nothing waits yet";
    const auto hugeId = textures.requestTexture(huge, 2);
    EXPECT_GT(textures.estimateNewTextureRequestsMemory().getBytes(), 20u * 1000 * 1000);
    ASSERT_TRUE(textures.finishLoading(20s));
    EXPECT_EQ(textures.getQualityLevel(), -3);
    EXPECT_EQ(textures.getSceneTextureFromTextureId(hugeId).texture->getResolution(0), glm::uvec2(720, 720));

    // The level holds while nothing new waits; with room again the next new texture brings it
    // back up. The texture loaded meanwhile stays as it is.
    textures.updateSceneTextures();
    EXPECT_EQ(textures.getQualityLevel(), -3);
    context->registry.vram_budgetOverride.set(-1, SignalingMode::Silent);
    tracker.update(true);
    textures.requestTexture(requestFor(brick), 3);
    ASSERT_TRUE(textures.finishLoading(20s));
    EXPECT_EQ(textures.getQualityLevel(), 0);
    EXPECT_EQ(textures.getSceneTextureFromTextureId(hugeId).texture->getResolution(0), glm::uvec2(720, 720));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SceneTexturesGpuTest, TheQualityLevelStopsAtItsLowestWhenNothingFits)
{
    SceneTextureManagementBindless textures(installation, executor(), m_allocator);
    rhi::GpuMemoryTrackerBase& tracker = m_allocator->getMemoryTracker();
    context->registry.vram_budgetOverride.set(0, SignalingMode::Silent);
    tracker.update(true);
    const auto id = textures.requestTexture(requestFor(brick), 0);
    ASSERT_TRUE(textures.finishLoading(20s));
    EXPECT_EQ(textures.getQualityLevel(), SceneTextureManagementBase::LowestQualityLevel);
    EXPECT_EQ(textures.getSceneTextureFromTextureId(id).placement, SceneTexturePlacement::OwnTexture)
        << "loading goes on";
    context->registry.vram_budgetOverride.set(-1, SignalingMode::Silent);
    tracker.update(true);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::testing
