// Textures and models: block encoding of a 512 x 512 photo-like image (BC1 and BC3 through
// libsquish's cluster fit and range fit, BC4 and BC5 by our own encoder) beside a memcpy of the
// same bytes, each with its RMS error; image loading (PNG decode, and DDS through our reader)
// beside a plain read of the file; an albedo's preparation (mip levels as bytes or in linear light,
// YCoCg-DXT5 blocks); and glTF loading in MB/s beside parsing the same text as JSON.
// Each figure stands beside its floor (the BM_Floor_ runs) in the same run.

#include "models/ModelLoaderGLTF.h"
#include "textures/BlockCompressor.h"
#include "textures/DdsFile.h"
#include "textures/ImageLoader.h"
#include "textures/TexturePreparation.h"

#include "foundation/filesystem/FilesystemBase.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <squish.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace vistrel::renderer;
using texcompress::BlockFormat;

// A multiple of 4, so the image splits into whole 4 x 4 blocks: 128 x 128 = 16384 of them, which
// is 131072 bytes in BC1 (8 a block) and 262144 in BC3 (16 a block), against 1048576 bytes of
// RGBA.
constexpr unsigned Side = 512;

// libsquish's CompressImage runs its blocks on OpenMP threads: compare wall times, not CPU.

// Smooth colour fields with noise: closer to photographs than flat test patterns.
const std::vector<uint8_t>& image()
{
    // Built on the first call and kept for the life of the process, so each caller reads the same
    // bytes, and iterators from separate calls belong to one vector. The fixed seed gives the same
    // noise in each run, which keeps the RMS figures comparable between runs.
    static const std::vector<uint8_t> rgba = [] {
        std::mt19937 random(7);
        std::vector<uint8_t> bytes(size_t(Side) * Side * 4);
        for (unsigned y = 0; y < Side; ++y) {
            for (unsigned x = 0; x < Side; ++x) {
                uint8_t* p = &bytes[(size_t(y) * Side + x) * 4];
                // The remainder is 0 to 16, so the noise is -8 to 8. The cast comes before the
                // subtraction because random() is unsigned: 3 - 8 would wrap round instead of
                // giving -5. One value serves red, green and blue, so the noise changes brightness
                // rather than hue; alpha gets none.
                const int noise = static_cast<int>(random() % 17) - 8;
                p[0] = static_cast<uint8_t>(std::clamp(int(128 + 100 * std::sin(x * 0.03)) + noise, 0, 255));
                p[1] = static_cast<uint8_t>(std::clamp(int(128 + 100 * std::cos(y * 0.05)) + noise, 0, 255));
                // Here the clamp does real work: (x + y) / 4 runs from 0 to 255, so noise can take
                // it to -8 or 263, and the narrowing to a byte would wrap. Red and green stay
                // within 20 to 236 and alpha within 150 to 250.
                p[2] = static_cast<uint8_t>(std::clamp(int((x + y) / 4) + noise, 0, 255));
                p[3] = static_cast<uint8_t>(std::clamp(int(200 + 50 * std::sin((x + y) * 0.02)), 0, 255));
            }
        }
        return bytes;
    }();
    return rgba;
}

// Packs the first `count` bytes of each RGBA pixel tightly: 1 keeps red, 2 red and green, 4 the
// whole image. `count` must not exceed 4, or the range taken from the last pixel would run past
// the end.
std::vector<uint8_t> channels(unsigned count)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < image().size(); i += 4) {
        out.insert(out.end(), image().begin() + static_cast<std::ptrdiff_t>(i),
                   image().begin() + static_cast<std::ptrdiff_t>(i + count));
    }
    return out;
}

// Over the first `used` of every `stride` bytes (BC1 keeps no alpha: its RMS is over RGB).
double rms(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t stride = 1, size_t used = 1)
{
    // `b` must hold at least as many bytes as `a`, whose size sets the loop, and both must have
    // the same channel layout, since bytes are paired by index. An empty `a` would divide zero by
    // zero.
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // With stride 4 and used 3, indices 0, 1 and 2 count and 3 is passed over, then 4, 5 and 6
        // count. The defaults of 1 and 1 take every byte. Dividing by `count` rather than by the
        // size keeps skipped bytes from lowering the error.
        if (i % stride < used) {
            sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
            ++count;
        }
    }
    return std::sqrt(sum / double(count));
}

void BM_Floor_Memcpy(benchmark::State& state)
{
    // Sizing the output calls image() before the loop, so making the picture is not timed as part
    // of the copy.
    std::vector<uint8_t> out(image().size());
    for (auto _ : state) {
        std::memcpy(out.data(), image().data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image().size()));
}
BENCHMARK(BM_Floor_Memcpy);

// `flags` carries both the block format and the fit, and the same value has to go to the size
// query, the encoder and the decoder: a BC1 buffer is half the size BC3 needs.
void BM_Squish(benchmark::State& state, int flags)
{
    std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(Side, Side, flags)));
    for (auto _ : state) {
        squish::CompressImage(image().data(), Side, Side, blocks.data(), flags);
        benchmark::DoNotOptimize(blocks.data());
    }
    // Decoding happens after the timed loop and reads the blocks of the last iteration; all
    // iterations encode the same input into the same buffer.
    std::vector<uint8_t> decoded(image().size());
    squish::DecompressImage(decoded.data(), Side, Side, blocks.data(), flags);
    state.counters["rms"] = (flags & squish::kDxt1) ? rms(decoded, image(), 4, 3) : rms(decoded, image());
    // Items are pixels. The iteration count is widened first so that the whole product is 64-bit:
    // at 262144 pixels an iteration, 32 bits would overflow after 16384 iterations.
    state.SetItemsProcessed(int64_t(state.iterations()) * Side * Side);
}
// The two runs of each format differ only in the fit, so their times and RMS values can be set
// directly against each other: cluster fit tries many splits of a block's colours, range fit only
// one pair of end points.
BENCHMARK_CAPTURE(BM_Squish, BC1_ClusterFit, squish::kDxt1 | squish::kColourClusterFit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Squish, BC1_RangeFit, squish::kDxt1 | squish::kColourRangeFit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Squish, BC3_ClusterFit, squish::kDxt5 | squish::kColourClusterFit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Squish, BC3_RangeFit, squish::kDxt5 | squish::kColourRangeFit)->Unit(benchmark::kMillisecond);

// `count` is both the packing of the source and the pixel size told to the encoder, so it has to
// suit the format: 4 for BC1, 1 for BC4, 2 for BC5. The RMS pairs decoded and source bytes by
// index and so relies on the decoder returning the same packing.
void BM_OurEncoder(benchmark::State& state, BlockFormat format, unsigned count)
{
    const auto source = channels(count);
    // An untimed first encode, so that any work done only on a first call stays out of the loop.
    // Inside the loop the returned blocks are assigned anew each time, whereas BM_Squish writes
    // into one buffer allocated beforehand.
    std::vector<uint8_t> blocks = texcompress::BlockCompressor::compress(format, source, {Side, Side}, count);
    for (auto _ : state) {
        blocks = texcompress::BlockCompressor::compress(format, source, {Side, Side}, count);
        benchmark::DoNotOptimize(blocks.data());
    }
    const auto decoded = texcompress::BlockDecoder::decodeImage(format, blocks, {Side, Side});
    state.counters["rms"] = format == BlockFormat::BC1 ? rms(decoded, source, 4, 3) : rms(decoded, source);
    state.SetItemsProcessed(int64_t(state.iterations()) * Side * Side);
}
BENCHMARK_CAPTURE(BM_OurEncoder, BC1_ThroughCompressor, BlockFormat::BC1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OurEncoder, BC4, BlockFormat::BC4, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OurEncoder, BC5, BlockFormat::BC5, 2)->Unit(benchmark::kMillisecond);

// The image as a scene's albedo: RGBA bytes, YCoCg-DXT5 blocks and the full mip chain, its levels
// rescaled as bytes or (`srgbColours`) in linear light.
void BM_PrepareAlbedo(benchmark::State& state, bool srgbColours)
{
    TextureUtils::TexturePreparationOptions options;
    options.ycocg = true;
    options.fastCompression = true;
    options.srgbColours = srgbColours;
    for (auto _ : state) {
        // The loader is made again in each iteration, so taking in the raw pixels is timed
        // together with the preparation.
        TextureUtils::ImageLoader loaded;
        loaded.loadFromRawData(image(), {Side, Side}, TextureUtils::PixelFormat::PF_RGBA);
        const TextureUtils::TextureLoadData data = TextureUtils::TexturePreparation::prepare(loaded, options);
        benchmark::DoNotOptimize(data.data.data());
    }
    // Only the pixels of the top level are counted. The smaller levels down to 1 x 1 add about a
    // third more work: 349525 pixels in all against 262144.
    state.SetItemsProcessed(int64_t(state.iterations()) * Side * Side);
}
BENCHMARK_CAPTURE(BM_PrepareAlbedo, LevelsAsBytes, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrepareAlbedo, LevelsInLinearLight, true)->Unit(benchmark::kMillisecond);

std::filesystem::path benchFolder()
{
    // The folder has a fixed name, so later runs use it again; create_directories accepts one that
    // already exists.
    const auto folder = std::filesystem::temp_directory_path() / "vistrel-texture-bench";
    std::filesystem::create_directories(folder);
    return folder;
}

const std::filesystem::path& pngFile()
{
    // The file is written once per process, on the first call; later calls only return the path.
    // The benchmarks therefore call this once before their timed loops.
    static const std::filesystem::path path = [] {
        TextureUtils::ImageLoader loader;
        loader.loadFromRawData(image(), {Side, Side}, TextureUtils::PixelFormat::PF_RGBA);
        const auto file = benchFolder() / "image.png";
        loader.saveImage(file);
        return file;
    }();
    return path;
}

const std::filesystem::path& ddsFile()
{
    static const std::filesystem::path path = [] {
        const auto blocks = texcompress::BlockCompressor::compress(BlockFormat::BC1, image(), {Side, Side}, 4);
        const auto file = benchFolder() / "image.dds";
        const auto bytes = TextureUtils::DdsFile::write(TextureUtils::DdsFile::Layout::BC1, {Side, Side}, 1, blocks);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is returned. Opening it truncates a file left by an
        // earlier run.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }();
    return path;
}

// Takes the function rather than a path, because benchmarks are registered before main runs: the
// file is then made only when a benchmark that needs it starts.
void BM_Floor_ReadFile(benchmark::State& state, const std::filesystem::path& (*file)())
{
    // Creates the file before timing starts; otherwise the first iteration would also pay for
    // encoding and writing it.
    file();
    for (auto _ : state) {
        std::ifstream stream(file(), std::ios::binary);
        // Opening the file, asking its size and allocating the buffer are all part of the timed
        // floor.
        std::vector<char> bytes(std::filesystem::file_size(file()));
        stream.read(bytes.data(), std::streamsize(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK_CAPTURE(BM_Floor_ReadFile, png, pngFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Floor_ReadFile, dds, ddsFile)->Unit(benchmark::kMicrosecond);

void BM_LoadImage(benchmark::State& state, const std::filesystem::path& (*file)())
{
    file();
    for (auto _ : state) {
        // A fresh loader each time, so no iteration starts with an image already loaded. The png
        // and dds runs read the same files as the floor runs of those names.
        TextureUtils::ImageLoader loader;
        benchmark::DoNotOptimize(loader.loadImage(file()));
    }
}
BENCHMARK_CAPTURE(BM_LoadImage, png, pngFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadImage, dds, ddsFile)->Unit(benchmark::kMicrosecond);

// A grid of quads: about 4 MB of glTF text with base64 buffers.
const std::string& gltfText()
{
    static const std::string text = [] {
        constexpr unsigned Grid = 160;
        std::vector<float> positions;
        std::vector<uint32_t> indices;
        // Up to and including Grid, since 160 quads in a row need 161 vertices: 25921 vertices in
        // all.
        for (unsigned y = 0; y <= Grid; ++y) {
            for (unsigned x = 0; x <= Grid; ++x) {
                positions.insert(positions.end(), {float(x), float(y), std::sin(float(x * y) * 0.01f)});
            }
        }
        for (unsigned y = 0; y < Grid; ++y) {
            for (unsigned x = 0; x < Grid; ++x) {
                const uint32_t i = y * (Grid + 1) + x;
                // Two triangles sharing the diagonal from i to i + Grid + 2. For x = 0, y = 1, i
                // is 161 and the triangles are (161, 162, 323) and (161, 323, 322).
                indices.insert(indices.end(), {i, i + 1, i + Grid + 2, i, i + Grid + 2, i + Grid + 1});
            }
        }
        // Positions first, then indices, 4 bytes a value: 311052 + 614400 = 925452 bytes. The byte
        // offsets and lengths in the buffer views below repeat this layout and must change with
        // it.
        std::vector<uint8_t> buffer(positions.size() * 4 + indices.size() * 4);
        std::memcpy(buffer.data(), positions.data(), positions.size() * 4);
        std::memcpy(buffer.data() + positions.size() * 4, indices.data(), indices.size() * 4);
        static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string encoded;
        // Base64: three bytes form a 24-bit number, written as four 6-bit digits. The bytes 0, 0,
        // 128 give n = 128, digits 0, 0, 2, 0 and the text AACA. The '=' padding is for a last
        // group of one or two bytes; this buffer divides evenly by 3 and needs none.
        for (size_t i = 0; i < buffer.size(); i += 3) {
            const uint32_t n = (uint32_t(buffer[i]) << 16) | (i + 1 < buffer.size() ? uint32_t(buffer[i + 1]) << 8 : 0)
                               | (i + 2 < buffer.size() ? buffer[i + 2] : 0);
            encoded += table[(n >> 18) & 63];
            encoded += table[(n >> 12) & 63];
            encoded += i + 1 < buffer.size() ? table[(n >> 6) & 63] : '=';
            encoded += i + 2 < buffer.size() ? table[n & 63] : '=';
        }
        // The brace depth matters: nlohmann makes an object of a list whose entries are all pairs
        // starting with a string, and an array of other lists. The extra level around a single
        // scene, node or mesh is what keeps it an array. Accessor counts are elements, not bytes:
        // 25921 positions and 153600 indices.
        nlohmann::json doc = {
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0}}}}},
            {"nodes", {{{"mesh", 0}}}},
            {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
            {"buffers", {{{"byteLength", buffer.size()}, {"uri", "data:application/octet-stream;base64," + encoded}}}},
            {"bufferViews",
             {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", positions.size() * 4}},
              {{"buffer", 0}, {"byteOffset", positions.size() * 4}, {"byteLength", indices.size() * 4}}}},
            {"accessors",
             {{{"bufferView", 0}, {"componentType", 5126}, {"count", positions.size() / 3}, {"type", "VEC3"}},
              {{"bufferView", 1}, {"componentType", 5125}, {"count", indices.size()}, {"type", "SCALAR"}}}}};
        return doc.dump();
    }();
    return text;
}

void BM_Floor_ParseGltfJson(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(gltfText()));
    }
    // The same text length is counted here and in BM_LoadGltf, so the two rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(gltfText().size()));
}
BENCHMARK(BM_Floor_ParseGltfJson)->Unit(benchmark::kMillisecond);

void BM_LoadGltf(benchmark::State& state)
{
    const FilesystemBase fileSystem(benchFolder() / "ro", benchFolder() / "rw", 1);
    for (auto _ : state) {
        const auto model =
            models::ModelLoaderGLTF::CreateFromGLTFText(fileSystem, gltfText(), benchFolder() / "grid.gltf");
        // A failed load marks the run as an error with the loader's own message, so it cannot pass
        // for a fast result.
        if (!model.valid) {
            state.SkipWithError(model.error.c_str());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(gltfText().size()));
}
BENCHMARK(BM_LoadGltf)->Unit(benchmark::kMillisecond);

} // namespace
