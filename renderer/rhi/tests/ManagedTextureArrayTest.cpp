#include "RhiTestSupport.h"

#include "cvars/CVarRegistry.h"
#include "rhi/ManagedTexture2DArray.h"

#include <gtest/gtest.h>

namespace rhi_test::texture_array {

std::shared_ptr<Texture2DArray> arrayTexture(glm::uvec2 size, unsigned layers)
{
    auto texture = std::make_shared<Texture2DArray>();
    texture->initializeWithParameters(glm::uvec3(size, 1), layers, TextureFormat::RGBA_8, {}, MipMapLevels{3}, {});
    return texture;
}

TEST(ManagedTexture2DArrayTest, GrowsByItsStep)
{
    ManagedTexture2DArray array(4);
    EXPECT_EQ(array.getLayerCount(), 4u);
    EXPECT_TRUE(array.isCompletelyUnused());
    for (size_t expected = 0; expected < 5; ++expected) {
        EXPECT_EQ(array.acquireLayer(), expected);
    }
    EXPECT_EQ(array.getLayerCount(), 8u);
    EXPECT_EQ(array.getUnusedIndicesCount(), 3u);
    array.clearLayer(1);
    EXPECT_EQ(array.acquireLayer(), 1u);
    array.clearLayer(99);
    array.invalidateAllLayers();
    EXPECT_TRUE(array.isCompletelyUnused());
}

TEST(ManagedTexture2DArrayTest, SetLayerDataClaimsTheLayer)
{
    ManagedTexture2DArray array(8, glm::uvec2(4, 4), TextureFormat::RGBA_8, "Materials");
    EXPECT_TRUE(array.setLayerData(5, std::vector<uint8_t>(64, 1), TextureFormat::RGBA_8));
    EXPECT_TRUE(array.isLayerInUse(5));
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NE(array.acquireLayer(), 5u);
    }
    EXPECT_EQ(array.acquireLayer(), 6u);
}

TEST(ManagedTexture2DArrayTest, RefusesLayersAndSizesItDoesNotHold)
{
    LogCapture log;
    ManagedTexture2DArray array(2, glm::uvec2(4, 4), TextureFormat::RGBA_8, "Lights");
    EXPECT_FALSE(array.setLayerData(2, std::vector<uint8_t>(64), TextureFormat::RGBA_8));
    EXPECT_FALSE(
        array.setLayerData(0, std::vector<uint8_t>(16), {MemoryAmount(16), MemoryAmount(4)}, TextureFormat::RGBA_8));
    EXPECT_FALSE(array.isLayerInUse(0));
    EXPECT_TRUE(log.contains("Texture array 'Lights' has no layer 2 (2 layers)"));
    EXPECT_TRUE(log.contains("exceed its data"));
}

TEST(ManagedTexture2DArrayTest, NeedsNewTexture)
{
    ManagedTexture2DArray array(2, glm::uvec2(8, 8), TextureFormat::RGBA_8, "Profiles");
    EXPECT_TRUE(array.needsNewTexture());
    array.setTexture(arrayTexture(glm::uvec2(8, 8), 2));
    EXPECT_FALSE(array.needsNewTexture());
    array.setTexture(arrayTexture(glm::uvec2(8, 4), 2));
    EXPECT_TRUE(array.needsNewTexture());
    array.setTexture(arrayTexture(glm::uvec2(8, 8), 2));
    array.acquireLayer();
    array.acquireLayer();
    array.acquireLayer();
    EXPECT_TRUE(array.needsNewTexture());
}

TEST(ManagedTexture2DArrayTest, UploadsDirtyLayersInUseBelowTheTextureLayers)
{
    CVarRegistry registry;
    FakeRenderExecutor executor(registry);
    LogCapture log;
    ManagedTexture2DArray array(8, glm::uvec2(4, 4), TextureFormat::RGBA_8, "Materials");
    array.setTexture(arrayTexture(glm::uvec2(4, 4), 4));
    array.updateGpuTexture(executor);
    executor.transfers.clear();

    std::vector<uint8_t> pixels(84);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>(i);
    }
    array.setLayerData(0, pixels, {MemoryAmount(64), MemoryAmount(16), MemoryAmount(4)}, TextureFormat::RGBA_8);
    array.setLayerData(2, pixels, TextureFormat::RGBA_8);
    array.clearLayer(2);
    array.setLayerData(7, pixels, TextureFormat::RGBA_8);
    EXPECT_EQ(array.getDirtyLayers(), (std::set<size_t>{0, 2, 7}));

    array.updateGpuTexture(executor);
    EXPECT_TRUE(log.contains("Texture array has not enough layers"));
    ASSERT_EQ(executor.transfers.size(), 3u) << "layer 0 only, level by level";
    EXPECT_EQ(executor.transfers[1].mipLevel, 1u);
    EXPECT_EQ(executor.transfers[1].size, 16u);
    EXPECT_EQ(executor.transfers[1].bytes[0], 64);
    EXPECT_EQ(executor.transfers[2].firstLayer, 0u);
    EXPECT_TRUE(array.getDirtyLayers().empty());
    EXPECT_EQ(executor.transfers[0].texture->getValidLevelMask(0), 0x7u);
}

TEST(ManagedTexture2DArrayTest, ANewTextureGetsEveryLayerAgain)
{
    CVarRegistry registry;
    FakeRenderExecutor executor(registry);
    ManagedTexture2DArray array(2, glm::uvec2(4, 4), TextureFormat::RGBA_8, "Materials");
    array.addLayer(std::vector<uint8_t>(64, 3), TextureFormat::RGBA_8);
    array.addLayer(std::vector<uint8_t>(64, 4), TextureFormat::RGBA_8);
    array.setTexture(arrayTexture(glm::uvec2(4, 4), 2));
    array.updateGpuTexture(executor);
    EXPECT_EQ(executor.transfers.size(), 2u);
    array.setTexture(arrayTexture(glm::uvec2(4, 4), 2));
    array.updateGpuTexture(executor);
    EXPECT_EQ(executor.transfers.size(), 4u);
    EXPECT_EQ(executor.transfers[3].firstLayer, 1u);
}

TEST(ManagedTexture2DArrayTest, UpdateWithoutTextureIsAnErrorNotACrash)
{
    CVarRegistry registry;
    FakeRenderExecutor executor(registry);
    LogCapture log;
    ManagedTexture2DArray array(2);
    array.updateGpuTexture(executor);
    EXPECT_TRUE(log.contains("has no texture to upload to"));
}

TEST(TextureArrayLayerDataTest, MipLevelPointer)
{
    TextureArrayLayerData layer;
    layer.data.resize(21);
    layer.mipLevelSizes = {MemoryAmount(16), MemoryAmount(4), MemoryAmount(1)};
    EXPECT_EQ(layer.getMipLevelPointer(0), layer.data.data());
    EXPECT_EQ(layer.getMipLevelPointer(2), layer.data.data() + 20);
}

} // namespace rhi_test::texture_array
