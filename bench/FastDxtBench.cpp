// Fast DXT1 and DXT5 (RGBA and YCoCg) compression of a 2048 x 2048 image on one thread, on the
// scalar reference path and on the vector path, beside a memcpy of the same source bytes (the
// floor no compressor can beat). Each compressor also reports its RMS error after decoding.

#include "textures/BlockDecoder.h"
#include "textures/dxt/FastDxt.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace vistrel::renderer::texcompress;

// A multiple of 4, so the image divides into 512 x 512 whole blocks of 4 x 4 pixels with no
// partial ones at the borders.
constexpr int Side = 2048;

// A photograph-like image: smooth gradients, soft noise and a few hard edges, alpha included.
const std::vector<uint8_t>& image()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> rgba(size_t(Side) * Side * 4);
        // The fixed seed repeats the same noise in every run, which keeps the error figures
        // comparable.
        std::mt19937 random(1);
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                uint8_t* p = &rgba[(size_t(y) * Side + x) * 4];
                // The remainder is 0 to 16, so the noise lies between -8 and 8.
                const int noise = int(random() % 17) - 8;
                // Cells of 97 x 61 pixels, of which every fifth along a row or column is an edge
                // cell: x = 100, y = 250 gives 1 + 4 = 5, so it is one.
                const bool edge = ((x / 97) + (y / 61)) % 5 == 0;
                // The clamp must come before the narrowing: at x = 2047 the sum can reach 255 + 8
                // + 60 = 323, which uint8_t would wrap to 67.
                p[0] = uint8_t(std::clamp(x / 8 + noise + (edge ? 60 : 0), 0, 255));
                p[1] = uint8_t(std::clamp(y / 8 - noise, 0, 255));
                p[2] = uint8_t(std::clamp(128 + int(64 * std::sin(x * 0.01 + y * 0.02)) + noise, 0, 255));
                p[3] = uint8_t(edge ? 255 : std::clamp(x / 8 + y / 16, 0, 255));
            }
        }
        return rgba;
    }();
    return pixels;
}

// Root of the mean squared difference over the first channels of each pixel; with 3, alpha is left
// out. Being off by 2 everywhere gives 2. The decoded image must have the size and channel order
// of image().
double rms(const std::vector<uint8_t>& decoded, int channels)
{
    double sum = 0;
    for (size_t i = 0; i < decoded.size(); i += 4) {
        for (int c = 0; c < channels; ++c) {
            sum += std::pow(double(decoded[i + size_t(c)]) - double(image()[i + size_t(c)]), 2);
        }
    }
    return std::sqrt(sum / (double(decoded.size() / 4) * channels));
}

void BM_Floor_Memcpy(benchmark::State& state)
{
    // Allocated and filled before the loop, so the first copy does not pay for fresh memory pages.
    std::vector<uint8_t> copy(image().size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image().data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copy.size()));
}
BENCHMARK(BM_Floor_Memcpy)->Unit(benchmark::kMillisecond);

void BM_FastDxt1(benchmark::State& state, DxtPath path)
{
    // DXT1 stores a block in 8 bytes, so this is 2 MiB for 16 MiB of source.
    std::vector<uint8_t> blocks(size_t(getRequiredMemory_DXT1(Side, Side)));
    for (auto _ : state) {
        compressImageFastOnPath_DXT1<4>(path, image().data(), Side, Side, Side * 4, blocks.data());
        benchmark::DoNotOptimize(blocks.data());
    }
    // Counts source bytes, not compressed ones, so the rate compares directly with the memcpy
    // floor.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image().size()));
    state.counters["rms"] = rms(BlockDecoder::decodeImage(BlockFormat::BC1, blocks, glm::uvec2(Side)), 3);
}
BENCHMARK_CAPTURE(BM_FastDxt1, Reference, DxtPath::Reference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastDxt1, Vector, DxtPath::Vector)->Unit(benchmark::kMillisecond);

void BM_FastDxt5(benchmark::State& state, DxtPath path)
{
    // DXT5 takes 16 bytes per block, twice as much as DXT1.
    std::vector<uint8_t> blocks(size_t(getRequiredMemory_DXT5(Side, Side)));
    for (auto _ : state) {
        compressImageFastOnPath_DXT5<false>(path, image().data(), Side, Side, Side * 4, blocks.data());
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image().size()));
    // Alpha is part of the format, so all four channels enter the error.
    state.counters["rms"] = rms(BlockDecoder::decodeImage(BlockFormat::BC3, blocks, glm::uvec2(Side)), 4);
}
BENCHMARK_CAPTURE(BM_FastDxt5, Reference, DxtPath::Reference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastDxt5, Vector, DxtPath::Vector)->Unit(benchmark::kMillisecond);

void BM_FastYCoCgDxt5(benchmark::State& state, DxtPath path)
{
    // Converted once, outside the timed loop, and shared by both paths, so only the compression is
    // measured.
    static const std::vector<uint8_t> cocgxy = [] {
        std::vector<uint8_t> rgb(size_t(Side) * Side * 3), out(size_t(Side) * Side * 4);
        for (size_t i = 0; i < size_t(Side) * Side; ++i) {
            // Drops alpha: pixel 1 is read from byte 4 and written to byte 3.
            std::memcpy(&rgb[i * 3], &image()[i * 4], 3);
        }
        ConvertRGB_to_CoCgxY(rgb.data(), Side, Side, out.data());
        return out;
    }();
    std::vector<uint8_t> blocks(size_t(getRequiredMemory_DXT5(Side, Side)));
    for (auto _ : state) {
        // The true argument selects the YCoCg variant, which is fed the converted pixels instead
        // of image().
        compressImageFastOnPath_DXT5<true>(path, cocgxy.data(), Side, Side, Side * 4, blocks.data());
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cocgxy.size()));
}
BENCHMARK_CAPTURE(BM_FastYCoCgDxt5, Reference, DxtPath::Reference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastYCoCgDxt5, Vector, DxtPath::Vector)->Unit(benchmark::kMillisecond);

} // namespace
