// vistrel-make-grass-assets <texture folder> <model folder>: writes the installation's grass
// data. Into the texture folder, 128 x 128 PNG files: grass.png (a blade's colour, darker at the
// root, with alpha fading at the sides), carpet.png (the same for carpet fibres),
// GrassNormal.png (a tileable normal map of fine blades seen from above) and periodicPerlinNoise.png
// (the wind's tileable noise, three channels). Into the model folder,
// GrassMesh.gltf: one curved grass blade of five triangles, one unit high, its buffer inline.

#include "CommandLine.h"
#include "textures/ImageLoader.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Generates the grass assets purely from arithmetic, with fixed seeds and no input files, so
// repeated runs compute the same pixels and vertices. Control runs from main through CommandLine
// into make, which creates both folders before anything is written. Each image function returns a
// tightly packed byte array that save encodes, while writeBlade packs its vertex arrays into one
// buffer and embeds it as base64 in the glTF text. Failures travel up as false, and make turns
// them into one exception.
constexpr int Side = 128;
constexpr double TwoPi = 6.283185307179586;

// Clamps to [0, 1], then rounds to the nearest level: adding 0.5 before the truncating cast takes
// 0.5 to 128, and 1.0 to 255.5 and so 255. The clamp must come first, since converting an
// out-of-range double to uint8_t is undefined.
uint8_t toByte(double value)
{
    return static_cast<uint8_t>(std::fmin(std::fmax(value, 0.0), 1.0) * 255.0 + 0.5);
}

// The array must hold Side x Side pixels of four bytes with alpha and three without, so the flag
// has to agree with the function that filled it.
bool save(const std::vector<uint8_t>& pixels, bool alpha, const std::filesystem::path& path)
{
    using vistrel::renderer::TextureUtils::PixelFormat;
    vistrel::renderer::TextureUtils::ImageLoader image;
    if (!image.loadFromRawData(pixels, {Side, Side}, alpha ? PixelFormat::PF_RGBA : PixelFormat::PF_RGB)
        || !image.saveImage(path)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), image.getAndFlushErrorMessages().c_str());
        return false;
    }
    return true;
}

// A blade texture: u across the blade, v from root (0) to tip (1).
std::vector<uint8_t> bladeImage(const std::array<double, 3>& root, const std::array<double, 3>& tip)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < Side; ++y) {
        const double v = (y + 0.5) / Side;
        for (int x = 0; x < Side; ++x) {
            const double u = (x + 0.5) / Side;
            // Distance from the blade's middle line: 0 at the centre, 1 at either side.
            const double across = std::fabs(u - 0.5) * 2.0;
            // Half a cosine wave over that distance, so the brightness falls from 1.0 on the
            // middle line to 0.8 at the sides.
            const double vein = 0.9 + 0.1 * std::cos(across * TwoPi * 0.5);
            for (int c = 0; c < 3; ++c) {
                pixels.push_back(toByte((root[c] + (tip[c] - root[c]) * v) * vein));
            }
            // The sixth power keeps the blade nearly opaque until close to its sides: half way out
            // alpha is still 0.984, at 0.9 it is about 0.47.
            pixels.push_back(toByte(1.0 - std::pow(across, 6.0)));
        }
    }
    return pixels;
}

std::vector<uint8_t> normalImage()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const double u = (x + 0.5) / Side;
            const double v = (y + 0.5) / Side;
            // Whole wave numbers keep the map tileable.
            const double dx = 0.35 * std::sin(TwoPi * (7 * u + 3 * v)) + 0.2 * std::sin(TwoPi * (13 * u - 5 * v));
            const double dy = 0.35 * std::cos(TwoPi * (4 * u - 9 * v)) + 0.2 * std::cos(TwoPi * (11 * u + 6 * v));
            const double length = std::sqrt(dx * dx + dy * dy + 1.0);
            // Packs components from [-1, 1] into [0, 1], so an untilted normal becomes (128, 128,
            // 255).
            pixels.insert(pixels.end(), {toByte(0.5 + 0.5 * dx / length), toByte(0.5 + 0.5 * dy / length),
                                         toByte(0.5 + 0.5 / length)});
        }
    }
    return pixels;
}

// Periodic value noise of `period` lattice cells across the image, smoothly interpolated.
double periodicNoise(double u, double v, int period, uint32_t seed)
{
    // Wraps both indices before hashing, so the lattice point past the last cell is the first one
    // again: with period 4, index 4 gives 0 and -1 gives 3. That makes opposite edges meet. The
    // hash relies on unsigned overflow, which is well defined.
    const auto lattice = [&](int i, int j) {
        uint32_t h = uint32_t((i % period + period) % period) * 73856093u
                     ^ uint32_t((j % period + period) % period) * 19349663u ^ seed * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return (h & 0xFFFFu) / 65535.0;
    };
    const double x = u * period;
    const double y = v * period;
    const int i = int(std::floor(x));
    const int j = int(std::floor(y));
    // Has zero slope at 0 and 1, so the gradient shows no crease where cells join.
    const auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double fx = smooth(x - i);
    const double fy = smooth(y - j);
    const double top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * fx;
    const double bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * fx;
    return top + (bottom - top) * fy;
}

// The wind's tileable noise: three independent channels of two octaves each.
std::vector<uint8_t> windNoiseImage()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const double u = (x + 0.5) / Side;
            const double v = (y + 0.5) / Side;
            for (uint32_t c = 0; c < 3; ++c) {
                // The weights sum to 1, which keeps the mix within [0, 1]. Seeds 0 to 2 serve the
                // coarse octave and 7 to 9 the fine one, so no two lattices share a seed.
                pixels.push_back(toByte(0.65 * periodicNoise(u, v, 4, c) + 0.35 * periodicNoise(u, v, 8, c + 7)));
            }
        }
    }
    return pixels;
}

std::string base64(const std::vector<uint8_t>& bytes)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes past the end count as zero here and are marked by padding below: a lone byte 77
        // gives "TQ==", two bytes end in a single "=", and empty input gives empty text.
        const uint32_t chunk = (uint32_t(bytes[i]) << 16) | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0u)
                               | (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0u);
        text += table[(chunk >> 18) & 63];
        text += table[(chunk >> 12) & 63];
        text += i + 1 < bytes.size() ? table[(chunk >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? table[chunk & 63] : '=';
    }
    return text;
}

// Copies the values' raw memory in the host's byte order, so T must be trivially copyable. glTF
// buffers are little-endian, which the host has to match.
template <typename T>
void append(std::vector<uint8_t>& bytes, const std::vector<T>& values)
{
    const size_t offset = bytes.size();
    bytes.resize(offset + values.size() * sizeof(T));
    std::memcpy(bytes.data() + offset, values.data(), values.size() * sizeof(T));
}

bool writeBlade(const std::filesystem::path& path)
{
    // Pairs of vertices at three heights, narrowing and bending forward, and the tip.
    const std::vector<float> positions = {-0.06f, 0.0f,   0.0f,   0.06f, 0.0f,  0.0f,    -0.045f,
                                          0.4f,   0.03f,  0.045f, 0.4f,  0.03f, -0.025f, 0.75f,
                                          0.09f,  0.025f, 0.75f,  0.09f, 0.0f,  1.0f,    0.18f};
    std::vector<float> normals;
    // One value per vertex, in the order of the positions; both vertices of a pair share theirs.
    const float bend[] = {0.0f, 0.0f, -0.15f, -0.15f, -0.3f, -0.3f, -0.45f};
    for (float b : bend) {
        const float length = std::sqrt(1.0f + b * b);
        normals.insert(normals.end(), {0.0f, -b / length, 1.0f / length});
    }
    // The second coordinate equals the vertex's height, so the texture runs from root to tip along
    // the blade.
    const std::vector<float> uvs = {0.0f, 0.0f,  1.0f,  0.0f,  0.1f,  0.4f, 0.9f,
                                    0.4f, 0.25f, 0.75f, 0.75f, 0.75f, 0.5f, 1.0f};
    // Each triangle winds counter-clockwise seen from +z, the side the normals face and glTF's
    // front.
    const std::vector<uint32_t> indices = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6};
    std::vector<uint8_t> buffer;
    append(buffer, positions);
    append(buffer, normals);
    append(buffer, uvs);
    append(buffer, indices);
    // Byte lengths of the four blocks: 84, 84, 56 and 60, 284 in total. The views' offsets below
    // are running sums, so they depend on the order of the append calls.
    const size_t p = positions.size() * 4;
    const size_t n = normals.size() * 4;
    const size_t t = uvs.size() * 4;
    const size_t i = indices.size() * 4;
    std::ofstream out(path);
    // The counts 7 and 15 and the position bounds are written out by hand and must follow any
    // change to the arrays above. Component type 5126 is float and 5125 is the unsigned 32-bit
    // integer of the indices.
    out << R"({"asset":{"version":"2.0","generator":"vistrel-make-grass-assets"},"scene":0,"scenes":[{"nodes":[0]}],)"
        << R"("nodes":[{"mesh":0,"name":"GrassBlade"}],)"
        << R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},"indices":3,"mode":4}]}],)"
        << R"("buffers":[{"byteLength":)" << buffer.size() << R"(,"uri":"data:application/octet-stream;base64,)"
        << base64(buffer) << R"("}],)"
        << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" << p << R"(,"target":34962},)"
        << R"({"buffer":0,"byteOffset":)" << p << R"(,"byteLength":)" << n << R"(,"target":34962},)"
        << R"({"buffer":0,"byteOffset":)" << p + n << R"(,"byteLength":)" << t << R"(,"target":34962},)"
        << R"({"buffer":0,"byteOffset":)" << p + n + t << R"(,"byteLength":)" << i << R"(,"target":34963}],)"
        << R"("accessors":[{"bufferView":0,"componentType":5126,"count":7,"type":"VEC3",)"
        << R"("min":[-0.06,0.0,0.0],"max":[0.06,1.0,0.18]},)"
        << R"({"bufferView":1,"componentType":5126,"count":7,"type":"VEC3"},)"
        << R"({"bufferView":2,"componentType":5126,"count":7,"type":"VEC2"},)"
        << R"({"bufferView":3,"componentType":5125,"count":15,"type":"SCALAR"}]})"
        << "\n";
    // A failed open leaves the stream in its fail state and turns the insertions into no-ops, so
    // this one test catches it.
    return static_cast<bool>(out);
}

// The program's work on its operands; the exit code.
int make(const std::vector<std::string>& operands)
{
    const std::filesystem::path textures = operands[0];
    const std::filesystem::path models = operands[1];
    std::filesystem::create_directories(textures);
    std::filesystem::create_directories(models);
    // The chain stops at the first failure: files already written stay, later ones are not
    // attempted.
    const bool ok = save(bladeImage({0.10, 0.22, 0.05}, {0.45, 0.62, 0.20}), true, textures / "grass.png")
                    && save(bladeImage({0.30, 0.28, 0.25}, {0.55, 0.52, 0.48}), true, textures / "carpet.png")
                    && save(normalImage(), false, textures / "GrassNormal.png")
                    && save(windNoiseImage(), false, textures / "periodicPerlinNoise.png")
                    && writeBlade(models / "GrassMesh.gltf");
    if (!ok) {
        throw std::runtime_error("could not write the grass data into " + textures.string() + " and "
                                 + models.string());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The closing 2, 2 agrees with make, which reads operands 0 and 1 without checking the list's
    // size.
    return vistrel::commandline::CommandLine(
               "vistrel-make-grass-assets", "TEXTURE-FOLDER MODEL-FOLDER",
               "Writes the grass images (grass.png, carpet.png, GrassNormal.png, periodicPerlinNoise.png)\ninto "
               "TEXTURE-FOLDER and the grass blade model GrassMesh.gltf into MODEL-FOLDER\n(both created when "
               "missing).",
               2, 2)
        .execute(argc, argv, make);
}
