// Video encoding: N rendered-size frames (640 x 360 RGBA, a moving gradient) written as an MP4
// through our encoder, beside the packaged ffmpeg program encoding the same raw frames with the
// same codec settings (the MP4 format's H.264 encoder, the bit rate of rec_bitrateMode 3, a key
// frame every 12 frames; its start included). Goal: within 1.2 times the peer.
// Peer: scripts/setup-bench-peers.sh installs ffmpeg.

#include "VideoBenchFrames.h"

#include "capture/VideoEncoder.h"
#include "capture/VideoRecorder.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/videotextures/FFmpegHelper.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vistrel::renderer;
using namespace vistrel::bench::video;

// Takes the bit rate from the encoder's own defineCompressionParams for this size and frame rate,
// so that both benchmarks encode at the same rate. The value is in megabits per second:
// BM_FfmpegProgram multiplies it by 1000000 before handing it to ffmpeg.
float bitrate()
{
    capture::IVideoEncoder::OutputConfig config;
    config.resolution = glm::uvec2(Width, Height);
    config.fps = Fps;
    capture::detail::defineCompressionParams(config, capture::BitrateMode::Maximum);
    // Relies on defineCompressionParams having filled in the bit rate.
    return *config.bitrate;
}

void BM_OurEncoder(benchmark::State& state)
{
    rhi::video::FFmpegDLLHelper::Init({});
    if (!rhi::video::FFmpegDLLHelper::WasInitializedSuccessfully()) {
        state.SkipWithError("the FFmpeg libraries are missing");
        return;
    }
    // The frames are made before the timed loop, so generating the gradient does not count as
    // encoding time.
    std::vector<std::vector<uint8_t>> frames;
    for (unsigned i = 0; i < Frames; ++i) {
        frames.push_back(frame(i));
    }
    FilesystemBase filesystem(folder() / "install", folder() / "user", 1);
    capture::VideoEncoder encoder(filesystem);
    for (auto _ : state) {
        capture::IVideoEncoder::OutputConfig config;
        config.resolution = glm::uvec2(Width, Height);
        config.fps = Fps;
        config.bitrate = bitrate();
        config.path = (folder() / "ours.mp4").string();
        // Every iteration runs the whole cycle of initialize, appendFrame and endCapture on the
        // same encoder object and the same output path.
        if (encoder.initialize(config, FileType::Data) != OK) {
            state.SkipWithError("the encoder did not start");
            return;
        }
        for (const std::vector<uint8_t>& f : frames) {
            encoder.appendFrame(f);
        }
        // Kept inside the loop so that the work left for the end of a capture is timed too.
        encoder.endCapture();
    }
    // An item is one frame, so the reported rate reads as frames encoded per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * Frames);
}

void BM_FfmpegProgram(benchmark::State& state)
{
    const std::filesystem::path raw = folder() / "frames.rgba";
    {
        // The enclosing block closes the stream, which flushes the last rows to disk before ffmpeg
        // opens the file.
        std::ofstream out(raw, std::ios::binary);
        for (unsigned i = 0; i < Frames; ++i) {
            // Top row first, as ffmpeg reads raw frames.
            const std::vector<uint8_t> f = frame(i);
            // The test comes before the decrement, so y runs from 359 down to 0 without the
            // unsigned counter wrapping inside the body. The first row written starts at byte 359
            // * 640 * 4 = 919040.
            for (unsigned y = Height; y-- > 0;) {
                out.write(reinterpret_cast<const char*>(f.data() + size_t(y) * Width * 4), Width * 4);
            }
        }
    }
    // Goes through an integer because to_string of a float would add decimals: 2.5 becomes
    // "2500000".
    const std::string rate = std::to_string(int64_t(bitrate() * 1000000.0f));
    // Raw video has no header, so the format, size and rate before -i must describe it exactly;
    // the options after -i apply to the output. Without -y an existing peer.mp4 would stop ffmpeg
    // from writing it again.
    const std::vector<std::string> command = {"ffmpeg",
                                              "-loglevel",
                                              "error",
                                              "-y",
                                              "-f",
                                              "rawvideo",
                                              "-pix_fmt",
                                              "rgba",
                                              "-s",
                                              std::to_string(Width) + "x" + std::to_string(Height),
                                              "-r",
                                              std::to_string(Fps),
                                              "-i",
                                              raw.string(),
                                              "-c:v",
                                              "libx264",
                                              "-b:v",
                                              rate,
                                              "-g",
                                              "12",
                                              "-pix_fmt",
                                              "yuv420p",
                                              (folder() / "peer.mp4").string()};
    measureFfmpeg(state, command);
}

} // namespace

BENCHMARK(BM_OurEncoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegProgram)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
