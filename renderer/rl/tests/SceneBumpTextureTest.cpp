// A material's height map goes the whole way of a world update on the device (lavapipe,
// validation layer on): requested by the material data, loaded as a scene texture (its own
// texture, or a layer of a texture array), handed to the scene's height-map processor, and read
// back as a normal map whose chain was drawn, tilted against the rise of the heights. The normals
// are drawn on the GPU, or made when the image loads (with the material's bump amount) when the
// GPU's normal maps are off.

#include "SceneWorldTest.h"

#include "rl/frame/RenderingMode.h"
#include "rl/scene/SceneRenderingManager.h"

#include "rhi/Texture2DArray.h"
#include "textures/HeightmapProcessor.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/World.h"
#include "world/materials/Material.h"
#include "world/textures/TextureDataManager.h"

#include <filesystem>

namespace vistrel::renderer::rl::testing {
namespace {

constexpr glm::uvec2 ImageSize{16, 16};

struct BumpCase {
    // Whether bindless textures are allowed (else the texture arrays are used).
    bool bindless;
    bool gpuNormals;
};

class SceneBumpTextureTest : public SceneWorldTest, public ::testing::WithParamInterface<BumpCase> {
protected:
    void SetUp() override
    {
        CullingTest::SetUp();
        if (!HasFatalFailure()) {
            context->registry.r_bindlessTextures.set(GetParam().bindless, SignalingMode::Emit);
            context->registry.r_gpuNormalMapGen.set(GetParam().gpuNormals, SignalingMode::Emit);
            context->registry.mac_textureResolution.set(glm::ivec2(ImageSize), SignalingMode::Emit);
            makeSceneWorld();
        }
    }

    // A grey height map rising along x (columns), flat along y.
    static std::filesystem::path writeRampAlongX()
    {
        std::vector<uint8_t> grey(size_t(ImageSize.x) * ImageSize.y);
        for (uint32_t y = 0; y < ImageSize.y; ++y) {
            for (uint32_t x = 0; x < ImageSize.x; ++x) {
                grey[size_t(y) * ImageSize.x + x] = uint8_t(20 + 12 * x);
            }
        }
        return writeSceneImage("ramp_height.png", grey, ImageSize, TextureUtils::PixelFormat::PF_GREYSCALE);
    }

    bool switchWorld()
    {
        theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        scene->preFrameUpdate(true);
        theWorld->switchBuffer();
        return scene->onUpdateData(nullptr);
    }

    // Level `level` of the bump texture as RGBA bytes, with its size.
    std::pair<std::vector<uint8_t>, glm::uvec2> bumpLevel(const SceneTexture& record, uint32_t level)
    {
        if (record.placement == SceneTexturePlacement::OwnTexture) {
            return {readTexture(record.texture, rhi::TextureFormat::RGBA_8, level),
                    record.texture->getResolution(level)};
        }
        const auto arrays = scene->getSceneTextureArrays();
        EXPECT_LT(record.arrayIndex, arrays.size());
        if (record.arrayIndex >= arrays.size() || record.layer < 0) {
            return {};
        }
        const std::shared_ptr<rhi::TextureBase> array = arrays[record.arrayIndex];
        const auto layer = uint32_t(record.layer);
        return {readTexture(array, rhi::TextureFormat::RGBA_8, level, layer, layer), array->getResolution(level)};
    }
};

TEST_P(SceneBumpTextureTest, AMaterialsHeightMapBecomesANormalMapThroughTheScenesProcessor)
{
    world::MaterialParams params;
    params.bumpMapType = world::BumpMapType::BUMP;
    params.bumpAmount = 2.0f;
    theWorld->addMaterial(world::Material::GenerateMaterialId("SceneTestBumpy"), params,
                          {world::MaterialTextureParameter(world::TextureSlot::Bump, writeRampAlongX())});
    ASSERT_TRUE(switchWorld());
    SceneTextureManagementBase* sceneTextures = textures->getSceneTextureManagement();
    ASSERT_NE(sceneTextures, nullptr);
    ASSERT_TRUE(sceneTextures->finishLoading(std::chrono::seconds(20)));
    RenderingMode renderingMode(context->registry);
    scene->updateAsyncTextureLoading(executor(), renderingMode, 100);
    finishGpuWork();

    ASSERT_EQ(sceneTextures->getTextureCount(), 1u);
    const SceneTexture& record = sceneTextures->getSceneTextureFromTextureId(0);
    ASSERT_NE(record.placement, SceneTexturePlacement::None) << "the height map was placed";
    EXPECT_EQ(record.placement,
              GetParam().bindless ? SceneTexturePlacement::OwnTexture : SceneTexturePlacement::ArrayLayer);
    EXPECT_EQ(record.bumpMapType, BumpMapType::HEIGHT_MAP);
    EXPECT_FALSE(scene->getHeightmapProcessor().isPending(0)) << "the processor finished the texture";

    const auto [level0, size0] = bumpLevel(record, 0);
    ASSERT_EQ(size0, ImageSize);
    ASSERT_EQ(level0.size(), size_t(size0.x) * size0.y * 4);
    const size_t middle = (size_t(8) * size0.x + 6) * 4;
    EXPECT_LT(level0[middle + 0], 120) << "the normal leans against the rise along x";
    EXPECT_NEAR(level0[middle + 1], 128, 2) << "no tilt along the flat rows";
    EXPECT_GT(level0[middle + 2], 128) << "the normal points out of the surface";
    // Made on load, the heights are turned over for a positive amount.
    EXPECT_NEAR(level0[middle + 3], GetParam().gpuNormals ? 20 + 12 * 6 : 255 - (20 + 12 * 6), 1)
        << "alpha keeps the height";

    // The chain was drawn from level 0: its texels are normals too, not the empty start.
    const auto [level1, size1] = bumpLevel(record, 1);
    ASSERT_EQ(size1, ImageSize / 2u);
    const size_t middle1 = (size_t(4) * size1.x + 3) * 4;
    EXPECT_LT(level1[middle1 + 0], 120);
    EXPECT_GT(level1[middle1 + 2], 128);
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(TextureKinds, SceneBumpTextureTest,
                         ::testing::Values(BumpCase{true, true}, BumpCase{false, true}, BumpCase{true, false},
                                           BumpCase{false, false}),
                         [](const auto& info) {
                             return std::string(info.param.bindless ? "Bindless" : "Arrays")
                                    + (info.param.gpuNormals ? "" : "NormalsOnLoad");
                         });

} // namespace
} // namespace vistrel::renderer::rl::testing
