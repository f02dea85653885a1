// A video on a material plays on the surface that shows it, on the device (lavapipe, validation
// layer on): a quad whose albedo is a grey video goes through the world's switch and the scene's
// texture update, and the G-buffer's albedo under it follows the video's pictures in order as
// the playback clock moves, with the scene's textures of their own and as texture-array layers;
// the clock moves with the animation step the render loop gives (0 holds the video).

#include "SceneWorldTest.h"

#include "rhi/tests/VideoTestFiles.h"

#include "rhi/videotextures/FFmpegHelper.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/materials/Material.h"
#include "world/textures/TextureDataManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vistrel::renderer::rl::testing {
namespace videosurfacetest {

constexpr glm::uvec2 Size{16, 16};
constexpr uint32_t Centre = 8 * 16 + 8;
constexpr glm::ivec2 VideoSize{32, 16};
constexpr int FramesPerSecond = 10;

// The parameter: whether bindless textures are allowed (else the texture arrays are used).
class VideoSurfaceTest : public SceneWorldTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(GetParam())) {
            return;
        }
        rhi::video::FFmpegDLLHelper::Init({});
        ASSERT_TRUE(rhi::video::FFmpegDLLHelper::WasInitializedSuccessfully());
        folder = vistrel::testing::runRoot() / "video-surface" / std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        video = folder / "grey.mkv";
        ASSERT_TRUE(rhi::video_test_files::writeTestVideo(video, VideoSize, FramesPerSecond, 8));
        context->registry.mac_textureResolution.set(glm::ivec2(Size), SignalingMode::Emit);
        context->registry.r_forceVideoTimeInMilliseconds.set(0, SignalingMode::Emit);
        // Each update waits for the decoder's step.
        context->registry.r_forceVideoResponsive.set(true, SignalingMode::Emit);
    }
    void TearDown() override
    {
        SceneWorldTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The quad in front of the camera, its material's albedo the video.
    void showVideoOnQuad()
    {
        world::MaterialParams white;
        white.albedoColor = Color(1.0f, 1.0f, 1.0f);
        theWorld->addMaterial(world::Material::GenerateMaterialId("VideoSurface"), white,
                              {world::MaterialTextureParameter(world::TextureSlot::Albedo, video)});
        addModel(43, quadRaw("VideoSurface"));
        ASSERT_TRUE(switchWorld());
        makeRenderInstance(Size);
        world::Camera camera = frontCamera(Size);
        camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -2.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        instance->setCamera(camera, nullptr, 1.0f, 1.0f);
    }

    // The surface's albedo (the lighting's linear colour) at the centre after the scene's
    // video update has run a few frames at the playback position `ms`.
    glm::vec3 albedoAt(int ms, uint64_t& frameIndex)
    {
        context->registry.r_forceVideoTimeInMilliseconds.set(ms, SignalingMode::Emit);
        return albedoAfterUpdates(4, frameIndex);
    }
    // The same after `updates` video updates at the playback clock's own pace.
    glm::vec3 albedoAfterUpdates(int updates, uint64_t& frameIndex)
    {
        RenderingMode renderingMode(context->registry);
        for (int i = 0; i < updates; ++i) {
            scene->updateAsyncTextureLoading(executor(), renderingMode, ++frameIndex);
        }
        switchWorld();
        finishGpuWork();
        GBuffer gBuffer = instance->fillGBuffer();
        const std::vector<uint32_t> albedo = readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
        EXPECT_EQ(albedo.size(), size_t(Size.x) * Size.y);
        return albedo.size() > Centre ? decodeAlbedoWord(albedo[Centre]) : glm::vec3(-1.0f);
    }

    std::filesystem::path folder;
    std::filesystem::path video;
};

TEST_P(VideoSurfaceTest, TheSurfaceShowsTheVideosPicturesInOrder)
{
    showVideoOnQuad();
    ASSERT_FALSE(HasFatalFailure());
    const SceneTextureManagementBase* sceneTextures = textures->getSceneTextureManagement();
    ASSERT_NE(sceneTextures, nullptr);
    uint64_t frameIndex = 100;
    const glm::vec3 first = albedoAt(0, frameIndex);
    ASSERT_EQ(sceneTextures->getTextureCount(), 1u);
    const SceneTexture& record = sceneTextures->getSceneTextureFromTextureId(0);
    EXPECT_TRUE(record.video);
    EXPECT_EQ(record.placement, GetParam() ? SceneTexturePlacement::OwnTexture : SceneTexturePlacement::ArrayLayer);

    // The pictures grow brighter frame by frame (Y codes 64, 88, 112 at 0, 0.3 and 0.6 s); the
    // chroma is neutral, so every one is grey.
    const std::vector<glm::vec3> pictures{first, albedoAt(300, frameIndex), albedoAt(600, frameIndex)};
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int y = rhi::video_test_files::greyOfFrame(int(i) * 3);
        const float expected = srgbDecoded(glm::vec3(float(y - 16) / 219.0f)).r;
        EXPECT_NEAR(pictures[i].r, expected, 0.04f) << "picture " << i;
        EXPECT_NEAR(pictures[i].g, pictures[i].r, 0.02f) << "picture " << i << " is grey";
        EXPECT_NEAR(pictures[i].b, pictures[i].r, 0.02f) << "picture " << i << " is grey";
    }
    EXPECT_LT(pictures[0].r, pictures[1].r);
    EXPECT_LT(pictures[1].r, pictures[2].r);

    // Back to the start: the first picture again.
    context->registry.r_resetAllVideoTextures.trigger();
    EXPECT_NEAR(albedoAt(0, frameIndex).r, pictures[0].r, 0.02f) << "after the restart";
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(VideoSurfaceTest, TheVideoMovesWithTheAnimationStepItIsGiven)
{
    context->registry.r_forceVideoTimeInMilliseconds.set(-1, SignalingMode::Emit);
    showVideoOnQuad();
    ASSERT_FALSE(HasFatalFailure());
    const auto expectFrame = [](const glm::vec3& albedo, int frame, const char* what) {
        const int y = rhi::video_test_files::greyOfFrame(frame);
        EXPECT_NEAR(albedo.r, srgbDecoded(glm::vec3(float(y - 16) / 219.0f)).r, 0.04f) << what;
    };
    // A step of 0 (a capture frame that is not complete) holds the video at its first picture
    // however many frames pass.
    uint64_t frameIndex = 100;
    scene->setVideoTextureStep(0.0, 1000.0);
    expectFrame(albedoAfterUpdates(6, frameIndex), 0, "held");
    // Seven steps of 50 ms bring the clock to 0.35 s: the fourth picture (0.3 s) is due.
    scene->setVideoTextureStep(0.05, 1000.0);
    expectFrame(albedoAfterUpdates(7, frameIndex), 3, "after 0.35 s of animation");
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(TextureKinds, VideoSurfaceTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Bindless" : "TextureArrays";
                         });

} // namespace videosurfacetest
} // namespace vistrel::renderer::rl::testing
