// Video textures on the device (validation layer on): a video's picture is drawn into the scene
// texture of each id linked to it, in the video's colours, and the picture follows the playback
// clock, a video with reordered pictures too, round after round and after a restart in the middle
// of a round; a texture array's layer gets the picture with its whole mip chain; the console
// command restarts every video. The manager keeps one decoder per file and counts the ids linked to it.
// A material's albedo request of a video file becomes a scene texture of the video's size that
// shows the video's pictures, and the video goes with the last material that uses it; with
// texture arrays it becomes a layer of the videos' array, whose pictures are drawn again when
// the array is made anew. The decoder choice falls back to the software decoder.

#include "FrameTestSupport.h"

#include "rhi/tests/VideoTestFiles.h"
#include "rl/scene/WebMaterialUniforms.h"
#include "rl/videotextures/VideoDecoderSoftware.h"
#include "rl/videotextures/VideoTextureManager.h"
#include "rl/videotextures/VideoTextureRenderer.h"

#include "TestEnvironment.h"

#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/videotextures/FFmpegHelper.h"
#include "textures/scene/SceneTextureManagementArrays.h"
#include "textures/scene/SceneTextureManagementBindless.h"
#include "world/materials/Material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace vistrel::renderer::rl::testing {
namespace videotexturetest {

using videotextures::VideoTextureManager;

constexpr glm::ivec2 VideoSize{32, 16};
// A reddish picture: Cb below and Cr above the neutral 128.
constexpr glm::ivec2 Chroma{100, 190};

// The colour a limited-range BT.601 picture of these codes shows, 0 to 255 per channel.
glm::ivec3 expectedColour(int y, glm::ivec2 chroma)
{
    const double l = (y - 16) * 255.0 / 219.0;
    const double cb = (chroma.x - 128) * 255.0 / 224.0;
    const double cr = (chroma.y - 128) * 255.0 / 224.0;
    const auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
    return {channel(l + 1.402 * cr), channel(l - 0.344136 * cb - 0.714136 * cr), channel(l + 1.772 * cb)};
}

class VideoTextureTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        rhi::video::FFmpegDLLHelper::Init({});
        ASSERT_TRUE(rhi::video::FFmpegDLLHelper::WasInitializedSuccessfully());
        // A folder of this process's own: other cases' processes write theirs at the same time.
        folder = vistrel::testing::runRoot() / "video-textures" / std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        video = folder / "red.mkv";
        ASSERT_TRUE(rhi::video_test_files::writeTestVideo(video, VideoSize, 10, 8, Chroma));
        context->registry.r_forceVideoTimeInMilliseconds.set(0, SignalingMode::Emit);
        manager = std::make_unique<VideoTextureManager>(context->filesystem, context->registry);
        manager->setGPUResourceAllocator(m_allocator);
    }
    void TearDown() override
    {
        manager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        FrameTest::TearDown();
    }

    // Updates (each waiting for the decoding step) until the picture changes; false when it does
    // not within a few updates.
    bool updateUntilNewPicture(const VideoTextureManager::TargetLookup& lookup)
    {
        for (int i = 0; i < 4; ++i) {
            bool changed = false;
            manager->updateVideoTextures(executor(), 0.0, 1000.0, [&](videotextures::MaterialTextureId id) {
                changed = true;
                return lookup(id);
            });
            if (changed) {
                finishGpuWork();
                return true;
            }
        }
        return false;
    }
    // Shows the frames due at 0.1 s steps from `from` to `to` in turn (the video at 10 frames a
    // second, 8 a round), checking that none shows half a frame early: there two updates let
    // decoding run past the frame's time.
    void showEachFrameAtItsTime(const std::shared_ptr<rhi::Texture2D>& target,
                                const VideoTextureManager::TargetLookup& lookup, int from, int to)
    {
        for (int shown = from; shown <= to; ++shown) {
            SCOPED_TRACE(shown);
            if (shown > from) {
                context->registry.r_forceVideoTimeInMilliseconds.set(shown * 100 - 50, SignalingMode::Emit);
                for (int update = 0; update < 2; ++update) {
                    manager->updateVideoTextures(executor(), 0.0, 1000.0, [&](videotextures::MaterialTextureId id) {
                        ADD_FAILURE() << "a new picture half a frame early, update " << update;
                        return lookup(id);
                    });
                }
            }
            context->registry.r_forceVideoTimeInMilliseconds.set(shown * 100, SignalingMode::Emit);
            ASSERT_TRUE(updateUntilNewPicture(lookup));
            expectPicture(readTexture(target, rhi::TextureFormat::RGBA_8), shown % 8, "the frame due");
        }
    }
    void expectPicture(const std::vector<uint8_t>& rgba, int frame, const char* what)
    {
        ASSERT_FALSE(rgba.empty()) << what;
        const glm::ivec3 expected = expectedColour(rhi::video_test_files::greyOfFrame(frame), Chroma);
        for (size_t i : {size_t(0), rgba.size() / 8, rgba.size() / 4 - 1}) {
            const glm::ivec3 got(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
            EXPECT_NEAR(got.r, expected.r, 8) << what << ", pixel " << i;
            EXPECT_NEAR(got.g, expected.g, 8) << what << ", pixel " << i;
            EXPECT_NEAR(got.b, expected.b, 8) << what << ", pixel " << i;
        }
    }

    std::filesystem::path folder;
    std::filesystem::path video;
    std::unique_ptr<VideoTextureManager> manager;
};

TEST_F(VideoTextureTest, TheTextureShowsTheVideosPictureAndFollowsTheClock)
{
    ASSERT_EQ(manager->registerVideoTextureAndReturnDimensions(video, executor()), glm::uvec2(VideoSize));
    manager->registerTextureIdWithVideoTexture(video, 7);
    const auto target = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(VideoSize), 6);
    const auto lookup = [&](videotextures::MaterialTextureId id) {
        EXPECT_EQ(id, 7u);
        return VideoTextureManager::Target{target, nullptr, -1};
    };
    ASSERT_TRUE(updateUntilNewPicture(lookup));
    expectPicture(readTexture(target, rhi::TextureFormat::RGBA_8), 0, "first picture");
    expectPicture(readTexture(target, rhi::TextureFormat::RGBA_8, 2), 0, "its mip chain");

    context->registry.r_forceVideoTimeInMilliseconds.set(300, SignalingMode::Emit);
    ASSERT_TRUE(updateUntilNewPicture(lookup));
    expectPicture(readTexture(target, rhi::TextureFormat::RGBA_8), 3, "the picture at 0.3 s");

    // Restarted, the video shows its first picture again once the clock is back at 0.
    context->registry.r_forceVideoTimeInMilliseconds.set(0, SignalingMode::Emit);
    context->registry.r_resetAllVideoTextures.trigger();
    ASSERT_TRUE(updateUntilNewPicture(lookup));
    expectPicture(readTexture(target, rhi::TextureFormat::RGBA_8), 0, "after the reset");
    EXPECT_EQ(validationErrors(), "");
}

// Every frame in turn, each shown from its own slot's upload out of the buffers decoding wrote
// its rows into (one slot after the other round the ring).
TEST_F(VideoTextureTest, EveryFrameShowsInTurnFromItsSlotsUpload)
{
    ASSERT_EQ(manager->registerVideoTextureAndReturnDimensions(video, executor()), glm::uvec2(VideoSize));
    manager->registerTextureIdWithVideoTexture(video, 7);
    const auto target = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(VideoSize), 6);
    const auto lookup = [&](videotextures::MaterialTextureId) {
        return VideoTextureManager::Target{target, nullptr, -1};
    };
    // Each frame from the moment it is due, the last one too (its end is the video's), then the
    // next round's first.
    for (int frame = 0; frame < 9; ++frame) {
        SCOPED_TRACE(frame);
        context->registry.r_forceVideoTimeInMilliseconds.set(frame * 100, SignalingMode::Emit);
        ASSERT_TRUE(updateUntilNewPicture(lookup));
        expectPicture(readTexture(target, rhi::TextureFormat::RGBA_8), frame % 8, "the frame due");
    }
    EXPECT_EQ(validationErrors(), "");
}

// Pictures coded after the ones they lead to: the codec holds the last picture of a round back to
// reorder it, and that picture still belongs to its own round (it took the next round's time and
// showed a round late). Over two rounds each frame shows at its time, not half a frame before
// it, in order.
TEST_F(VideoTextureTest, AReorderedVideoShowsEachFrameAtItsTimeInEveryRound)
{
    struct Case {
        const char* name;
        AVCodecID codec;
    };
    const auto target = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(VideoSize), 1);
    const auto lookup = [&](videotextures::MaterialTextureId) {
        return VideoTextureManager::Target{target, nullptr, -1};
    };
    for (const Case c : {Case{"mpeg4.mkv", AV_CODEC_ID_MPEG4}, Case{"h264.mkv", AV_CODEC_ID_H264}}) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path reordered = folder / c.name;
        ASSERT_TRUE(rhi::video_test_files::writeTestVideo(reordered, VideoSize, 10, 8, Chroma, {1, 1}, 2, c.codec));
        context->registry.r_forceVideoTimeInMilliseconds.set(0, SignalingMode::Emit);
        manager = std::make_unique<VideoTextureManager>(context->filesystem, context->registry);
        manager->setGPUResourceAllocator(m_allocator);
        ASSERT_EQ(manager->registerVideoTextureAndReturnDimensions(reordered, executor()), glm::uvec2(VideoSize));
        manager->registerTextureIdWithVideoTexture(reordered, 7);
        showEachFrameAtItsTime(target, lookup, 0, 16);
    }
    EXPECT_EQ(validationErrors(), "");
}

// Restarted in the middle of its first round or of a later one, a video whose codec holds
// pictures back to reorder them shows each frame from its start at its time again, in order,
// and none early.
TEST_F(VideoTextureTest, ARestartedReorderedVideoShowsEachFrameAtItsTimeFromItsStart)
{
    const auto target = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(VideoSize), 1);
    const auto lookup = [&](videotextures::MaterialTextureId) {
        return VideoTextureManager::Target{target, nullptr, -1};
    };
    const std::filesystem::path reordered = folder / "h264.mkv";
    ASSERT_TRUE(
        rhi::video_test_files::writeTestVideo(reordered, VideoSize, 10, 8, Chroma, {1, 1}, 2, AV_CODEC_ID_H264));
    for (const int restartAt : {4, 12}) {
        SCOPED_TRACE(restartAt);
        context->registry.r_forceVideoTimeInMilliseconds.set(0, SignalingMode::Emit);
        manager = std::make_unique<VideoTextureManager>(context->filesystem, context->registry);
        manager->setGPUResourceAllocator(m_allocator);
        ASSERT_EQ(manager->registerVideoTextureAndReturnDimensions(reordered, executor()), glm::uvec2(VideoSize));
        manager->registerTextureIdWithVideoTexture(reordered, 7);
        showEachFrameAtItsTime(target, lookup, 0, restartAt);
        context->registry.r_forceVideoTimeInMilliseconds.set(0, SignalingMode::Emit);
        context->registry.r_resetAllVideoTextures.trigger();
        showEachFrameAtItsTime(target, lookup, 0, 9);
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(VideoTextureTest, AnArrayLayerGetsThePictureWithItsMipChain)
{
    ASSERT_EQ(manager->registerVideoTextureAndReturnDimensions(video, executor()), glm::uvec2(VideoSize));
    manager->registerTextureIdWithVideoTexture(video, 3);
    const auto array = makeArray(rhi::TextureFormat::RGBA_8, glm::uvec2(VideoSize), 2, 6);
    executor().clearTextureGpuData(array, glm::vec4(0.0f), 0);
    ASSERT_TRUE(updateUntilNewPicture([&](videotextures::MaterialTextureId) {
        return VideoTextureManager::Target{nullptr, array, 1};
    }));
    expectPicture(readTexture(array, rhi::TextureFormat::RGBA_8, 0, 1, 1), 0, "layer 1");
    expectPicture(readTexture(array, rhi::TextureFormat::RGBA_8, 5, 1, 1), 0, "layer 1, last level");
    const std::vector<uint8_t> other = readTexture(array, rhi::TextureFormat::RGBA_8, 0, 0, 0);
    EXPECT_TRUE(std::all_of(other.begin(), other.end(), [](uint8_t v) { return v == 0; })) << "layer 0 untouched";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(VideoTextureTest, OneDecoderPerFileCountsTheIdsLinkedToIt)
{
    ASSERT_EQ(manager->registerVideoTextureAndReturnDimensions(video, executor()), glm::uvec2(VideoSize));
    EXPECT_EQ(manager->registerVideoTextureAndReturnDimensions(video, executor()), glm::uvec2(VideoSize));
    ASSERT_EQ(manager->getVideoTextures().size(), 1u) << "registered twice, decoded once";

    manager->registerTextureIdWithVideoTexture(video, 1);
    manager->registerTextureIdWithVideoTexture(video, 2);
    EXPECT_TRUE(manager->isVideoTexture(2));
    manager->unregisterVideoTexture(2);
    EXPECT_FALSE(manager->isVideoTexture(2));
    ASSERT_EQ(manager->getVideoTextures().size(), 1u) << "id 1 still shows it";
    manager->unregisterVideoTexture(99);
    EXPECT_TRUE(log.contains("Trying to remove video texture that does not exist with id 99"));
    manager->unregisterVideoTexture(1);
    EXPECT_TRUE(manager->getVideoTextures().empty()) << "gone with its last reference";

    // An id linked twice holds two references: one unlink removes its entry and one of them.
    manager->registerVideoTextureAndReturnDimensions(video, executor());
    manager->registerTextureIdWithVideoTexture(video, 4);
    manager->registerTextureIdWithVideoTexture(video, 4);
    manager->unregisterVideoTexture(4);
    EXPECT_FALSE(manager->isVideoTexture(4));
    ASSERT_EQ(manager->getVideoTextures().size(), 1u);
    EXPECT_EQ(manager->getVideoTextures().begin()->second->getReferenceCount(), 1u);
    manager->unregisterVideoTexture(4);
    EXPECT_EQ(manager->getVideoTextures().size(), 1u) << "the id's entry is gone; the video stays";
    manager = std::make_unique<VideoTextureManager>(context->filesystem, context->registry);
    manager->setGPUResourceAllocator(m_allocator);

    // The invalid id: refused; a video without references goes with it, one with references stays.
    manager->registerVideoTextureAndReturnDimensions(video, executor());
    manager->registerTextureIdWithVideoTexture(video, VideoTextureManager::InvalidId);
    EXPECT_TRUE(manager->getVideoTextures().empty());
    manager->registerVideoTextureAndReturnDimensions(video, executor());
    manager->registerTextureIdWithVideoTexture(video, 5);
    manager->registerTextureIdWithVideoTexture(video, VideoTextureManager::InvalidId);
    EXPECT_EQ(manager->getVideoTextures().size(), 1u);
    manager->registerTextureIdWithVideoTexture(folder / "unknown.mkv", 6);
    EXPECT_FALSE(manager->isVideoTexture(6));
}

TEST_F(VideoTextureTest, AVideoThatCannotPlayLeavesNothing)
{
    std::ofstream(folder / "text.mp4") << "not a video";
    for (const std::filesystem::path& file : {folder / "text.mp4", folder / "missing.mkv"}) {
        EXPECT_EQ(manager->registerVideoTextureAndReturnDimensions(file, executor()), glm::uvec2(0, 0)) << file;
    }
    EXPECT_TRUE(manager->getVideoTextures().empty());
    EXPECT_TRUE(log.contains("Decoder initialization failed."));

    rhi::video::FFmpegDLLHelper::Unload();
    EXPECT_EQ(manager->registerVideoTextureAndReturnDimensions(video, executor()), glm::uvec2(0, 0));
    EXPECT_TRUE(log.contains("because loading FFmpeg DLLs failed previously."));
    rhi::video::FFmpegDLLHelper::Init({});
    EXPECT_TRUE(manager->getVideoTextures().empty());
}

TEST_F(VideoTextureTest, AnAlbedoRequestOfAVideoShowsTheVideoInItsSceneTexture)
{
    SceneTextureManagementBindless scene(context->filesystem, executor(), m_allocator, false);
    manager->attachTo(scene, executor());
    const auto id = scene.requestTexture({video}, 0);
    scene.updateSceneTextures();
    ASSERT_TRUE(scene.isVideoTexture(id));
    const SceneTexture& record = scene.getSceneTextureFromTextureId(id);
    ASSERT_TRUE(record.texture);
    EXPECT_EQ(record.texture->getResolution(0), glm::uvec2(VideoSize));
    EXPECT_GT(record.texture->getMipLevelCount(), 1u) << "room for the pictures' chain";
    EXPECT_TRUE(scene.hasVideoTextures());
    ASSERT_EQ(manager->getVideoTextures().size(), 1u);

    videotextures::VideoTextureRenderer renderer(executor(), nullptr, scene, *manager);
    bool drawn = false;
    for (int i = 0; i < 4 && !drawn; ++i) {
        renderer.updateVideoTextures(0.0, 1000.0);
        finishGpuWork();
        const std::vector<uint8_t> rgba = readTexture(record.texture, rhi::TextureFormat::RGBA_8);
        drawn = !rgba.empty() && rgba[0] != 0;
        if (drawn) {
            expectPicture(rgba, 0, "the scene texture");
        }
    }
    EXPECT_TRUE(drawn) << "the video's picture reaches the scene texture";

    // The last user gone, the texture and the video go.
    EXPECT_EQ(scene.decrementTextureUsage({video}, 0), 0);
    scene.updateSceneTextures();
    EXPECT_FALSE(scene.isVideoTexture(id));
    EXPECT_TRUE(manager->getVideoTextures().empty());
    manager->detachFrom(scene);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(VideoTextureTest, AVideoThatCannotPlayGivesItsRequestNoTexture)
{
    SceneTextureManagementBindless scene(context->filesystem, executor(), m_allocator, false);
    manager->attachTo(scene, executor());
    std::ofstream(folder / "broken.mp4") << "not a video";
    const auto id = scene.requestTexture({folder / "broken.mp4"}, 0);
    scene.updateSceneTextures();
    EXPECT_FALSE(scene.isVideoTexture(id));
    EXPECT_FALSE(scene.getSceneTextureFromTextureId(id).texture);
    EXPECT_TRUE(manager->getVideoTextures().empty());
    manager->detachFrom(scene);
}

TEST_F(VideoTextureTest, AVideoWithTextureArraysPlaysInALayerOfTheVideosArray)
{
    SceneTextureManagementArrays scene(context->filesystem, executor(), m_allocator, false);
    SceneTextureManagementBase::TexelBudgetSettings settings;
    settings.arrayLayerResolution = glm::uvec2(8, 8);
    scene.setTexelBudgetSettings(settings);
    manager->attachTo(scene, executor());
    EXPECT_NE(scene.getAvailableSceneTextureHandling(), 0);
    const auto id = scene.requestTexture({video}, 0);
    scene.updateSceneTextures();
    ASSERT_TRUE(scene.isVideoTexture(id));
    const SceneTexture& record = scene.getSceneTextureFromTextureId(id);
    ASSERT_EQ(record.placement, SceneTexturePlacement::ArrayLayer);
    EXPECT_EQ(record.arrayIndex, SceneTextureManagementArrays::VideoArrayIndex);
    EXPECT_EQ(scene.getSceneTextureArrayIndex(id), std::make_pair(uint32_t(record.arrayIndex), uint32_t(record.layer)));
    EXPECT_THROW(scene.getSceneTextureArrayIndex(id + 1), std::out_of_range);
    const auto arrays = scene.getSceneTextureArrays();
    ASSERT_EQ(arrays.size(), SceneTextureManagementArrays::VideoArrayIndex + 1) << "the videos' array is listed";
    ASSERT_TRUE(arrays.back());
    EXPECT_EQ(arrays.back()->getResolution(0), glm::uvec2(8, 8)) << "the layer resolution, not the video's";

    const auto layerOf = [&](const SceneTexture& of, uint32_t level = 0) {
        finishGpuWork();
        const auto current = scene.getSceneTextureArrays().back();
        return readTexture(current, rhi::TextureFormat::RGBA_8, level, uint32_t(of.layer), uint32_t(of.layer));
    };
    videotextures::VideoTextureRenderer renderer(executor(), nullptr, scene, *manager);
    renderer.updateVideoTextures(0.0, 1000.0);
    const auto black = [&](const std::vector<uint8_t>& rgba) { return rgba.empty() || rgba[0] == 0; };
    for (int i = 0; i < 4 && black(layerOf(record)); ++i) {
        renderer.updateVideoTextures(0.0, 1000.0);
    }
    expectPicture(layerOf(record), 0, "the video's layer");
    expectPicture(layerOf(record, 3), 0, "the layer's last level");
    // The web scene side's draws name their textures by layer in the slot's own array: a video's
    // albedo names none there (its layer in the albedo array would show another texture).
    auto material = std::make_shared<world::Material>(world::Material::GenerateMaterialId("VideoAlbedo"));
    material->setTextureId(world::TextureSlot::Albedo, id);
    rhi::DrawCall call;
    assignCommonMaterialUniforms(material, &scene, call);
    const rhi::ResourceEntry* layers = call.attachedResource("TextureSlotIds");
    const auto* block = layers ? std::get_if<rhi::DataBlock<64>>(&layers->value) : nullptr;
    ASSERT_NE(block, nullptr);
    uint32_t albedoLayer = 0;
    std::memcpy(&albedoLayer, block->bytes(), sizeof(albedoLayer));
    EXPECT_EQ(albedoLayer, 0xFFFFFFFFu);

    // Two more videos outgrow the array: it is made anew (its layers black again) and the first
    // video, whose picture has not changed since, draws it again.
    std::vector<std::filesystem::path> more{folder / "second.mkv", folder / "third.mkv"};
    for (size_t i = 0; i < more.size(); ++i) {
        ASSERT_TRUE(rhi::video_test_files::writeTestVideo(more[i], VideoSize, 10, 8, Chroma));
        scene.requestTexture({more[i]}, i + 1);
    }
    const auto before = scene.getSceneTextureArrays().back();
    scene.updateSceneTextures();
    ASSERT_NE(scene.getSceneTextureArrays().back(), before) << "the array grew";
    renderer.updateVideoTextures(0.0, 1000.0);
    expectPicture(layerOf(record), 0, "the first video's layer in the new array");

    EXPECT_EQ(scene.decrementTextureUsage({video}, 0), 0);
    scene.updateSceneTextures();
    EXPECT_FALSE(scene.isVideoTexture(id));
    EXPECT_EQ(manager->getVideoTextures().size(), 2u) << "the first video is gone with its texture";
    manager->detachFrom(scene);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(VideoTextureTest, TheDecoderChoiceFallsBackToSoftwareDecoding)
{
    using Type = rhi::videotextures::VideoDecoderBase::VideoDecoderType;
    struct Choice {
        bool nvidia;
        bool forceSoftware;
        Type expected;
    };
    for (const Choice& c : {Choice{false, false, Type::Software}, Choice{true, false, Type::Nvidia},
                            Choice{true, true, Type::Software}}) {
        context->registry.r_forceSoftwareVideoDecoding.set(c.forceSoftware, SignalingMode::Emit);
        EXPECT_EQ(videotextures::detail::determineVideoDecoderType(context->registry, video, c.nvidia, false),
                  c.expected)
            << "NVIDIA " << c.nvidia << ", forced software " << c.forceSoftware;
    }
    context->registry.r_forceSoftwareVideoDecoding.set(false, SignalingMode::Emit);

    // No NVIDIA decoder without a CUDA device, nor a decoder of an unknown type: both are told
    // and get the software decoder, which plays the video.
    struct Fallback {
        Type type;
        const char* message;
    };
    for (const Fallback& f :
         {Fallback{Type::Nvidia, "NVIDIA video decoding is not available on this device. Defaulting to software"},
          Fallback{Type(7), "Unknown video decoder type: 7. Defaulting to software decoding."}}) {
        auto decoder = manager->makeDecoder(f.type, executor(), video);
        ASSERT_NE(dynamic_cast<videotextures::VideoDecoderSoftware*>(decoder.get()), nullptr) << f.message;
        EXPECT_TRUE(log.contains(f.message));
        EXPECT_TRUE(decoder->initialize(false)) << f.message;
        EXPECT_EQ(decoder->getDimensions(), glm::uvec2(VideoSize));
    }
}

} // namespace videotexturetest
} // namespace vistrel::renderer::rl::testing
