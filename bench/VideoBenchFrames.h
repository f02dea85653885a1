#pragma once

// What the video benchmarks share: their 2-second 640 x 360 clip at 30 frames a second as RGBA
// frames (a gradient moving across them, rows from the bottom as the encoder takes them), a
// folder of this process's own for their files, and the run of the packaged ffmpeg program
// they are measured beside.

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace vistrel::bench::video {

constexpr unsigned Width = 640;
constexpr unsigned Height = 360;
constexpr unsigned Frames = 60;
constexpr unsigned Fps = 30;

inline const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        const auto f = std::filesystem::temp_directory_path() / ("vistrel-video-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return path;
}

inline std::vector<uint8_t> frame(unsigned index)
{
    std::vector<uint8_t> rgba(size_t(Width) * Height * 4);
    for (unsigned y = 0; y < Height; ++y) {
        for (unsigned x = 0; x < Width; ++x) {
            uint8_t* p = rgba.data() + (size_t(y) * Width + x) * 4;
            p[0] = static_cast<uint8_t>(x + index * 4);
            p[1] = static_cast<uint8_t>(y + index * 2);
            p[2] = static_cast<uint8_t>((x + y) / 4);
            p[3] = 255;
        }
    }
    return rgba;
}

// The ffmpeg command once per iteration; the items are the clip's frames.
inline void measureFfmpeg(benchmark::State& state, const std::vector<std::string>& command)
{
    for (auto _ : state) {
        if (runProgram(command) != 0) {
            state.SkipWithError("ffmpeg is not installed (scripts/setup-bench-peers.sh)");
            return;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Frames);
}

} // namespace vistrel::bench::video
