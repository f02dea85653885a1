// Video textures: a 2-second 640 x 360 H.264 MP4 (written by our encoder, 30 frames a second)
// played as a video texture on this machine's Vulkan device, one update per frame time until
// the video's end, each update waiting for its decoding step, the shown pictures drawn into a
// scene texture with its mip chain; beside the packaged ffmpeg program decoding the same file to
// null. Our software decoder decodes on one thread (FFmpeg's default thread count), so the peer
// is given one decoding thread too. Goal: within 1.2 times the peer.
//
//     xvfb-run -a build/bench/bench_video_decode
// Peer: scripts/setup-bench-peers.sh installs ffmpeg.

#include "BenchDevice.h"
#include "VideoBenchFrames.h"

#include "capture/VideoEncoder.h"
#include "capture/VideoRecorder.h"
#include "rhi/Texture2D.h"
#include "rhi/videotextures/FFmpegHelper.h"
#include "rl/videotextures/VideoTextureManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vistrel::renderer;
using namespace vistrel::bench::video;

// The video, written once: a gradient moving across the frames.
const std::filesystem::path* video()
{
    static const std::filesystem::path file = folder() / "moving.mp4";
    static const bool written = [] {
        rhi::video::FFmpegDLLHelper::Init({});
        if (!rhi::video::FFmpegDLLHelper::WasInitializedSuccessfully()) {
            return false;
        }
        FilesystemBase filesystem(folder() / "install", folder() / "user", 1);
        capture::VideoEncoder encoder(filesystem);
        capture::IVideoEncoder::OutputConfig config;
        config.resolution = glm::uvec2(Width, Height);
        config.fps = Fps;
        capture::detail::defineCompressionParams(config, capture::BitrateMode::Maximum);
        config.path = file.string();
        if (encoder.initialize(config, FileType::Data) != OK) {
            return false;
        }
        for (unsigned index = 0; index < Frames; ++index) {
            encoder.appendFrame(frame(index));
        }
        encoder.endCapture();
        return std::filesystem::file_size(file) > 0;
    }();
    return written ? &file : nullptr;
}

void BM_OurVideoTexture(benchmark::State& state)
{
    const std::filesystem::path* file = video();
    if (file == nullptr) {
        state.SkipWithError("the FFmpeg libraries are missing or the video was not written");
        return;
    }
    vistrel::bench::BenchDevice device("vistrel-bench-video-decode", glm::uvec2(64, 64));
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const auto target = device.allocator->allocate2DTexture(
        "VideoDecodeBench", "scene texture", rhi::TextureFormat::RGBA_8, glm::uvec2(Width, Height),
        rhi::SamplerSpecification(), rhi::InitialClearState::NONE,
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::ATTACHMENT
            | rhi::TextureUsageFlagBits::BLIT_SOURCE | rhi::TextureUsageFlagBits::BLIT_DEST,
        rhi::MipMapLevels(10), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
    int64_t shown = 0;
    {
        rl::videotextures::VideoTextureManager manager(device.filesystem, device.registry);
        manager.setGPUResourceAllocator(device.allocator);
        device.executor->startFrame(glm::uvec2(0));
        const bool registered = manager.registerVideoTextureAndReturnDimensions(*file, *device.executor).x == Width;
        device.executor->endFrame();
        if (!registered) {
            state.SkipWithError("the video did not open as a video texture");
            return;
        }
        manager.registerTextureIdWithVideoTexture(*file, 1);
        const auto lookup = [&](rl::videotextures::MaterialTextureId) {
            ++shown;
            return rl::videotextures::VideoTextureManager::Target{target, nullptr, -1};
        };
        for (auto _ : state) {
            manager.resetAllVideoTextures();
            for (unsigned frame = 0; frame < Frames; ++frame) {
                device.executor->startFrame(glm::uvec2(0));
                manager.updateVideoTextures(*device.executor, 1.0 / Fps, 1000.0, lookup);
                device.executor->endFrame();
            }
            device.initializer.getDevice()->waitIdle();
        }
        device.initializer.getDevice()->waitIdle();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Frames);
    state.counters["shown_per_run"] = double(shown) / double(state.iterations());
}

void BM_FfmpegProgramToNull(benchmark::State& state)
{
    const std::filesystem::path* file = video();
    if (file == nullptr) {
        state.SkipWithError("the FFmpeg libraries are missing or the video was not written");
        return;
    }
    const std::vector<std::string> command = {"ffmpeg", "-loglevel",    "error", "-threads", "1",
                                              "-i",     file->string(), "-f",    "null",     "-"};
    measureFfmpeg(state, command);
}

} // namespace

BENCHMARK(BM_OurVideoTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegProgramToNull)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
