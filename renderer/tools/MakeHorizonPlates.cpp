// vistrel-make-horizon-plates <folder>: writes the installation's horizon plates into the folder,
// RGBA PNG files of 1024 x 256 texels: "whiteGround.png", "white.png", "desert.png", "forest.png",
// "mountains.png", "site.png", "town.png" and "urban.png".
//
// A plate lies on the ground around the scene: its columns go once around the horizon (the left
// and right edges meet) and its rows from the horizon (top row) down to the point below the
// viewer (bottom row), so what is far away is squeezed into the top rows. The colour is the
// ground's albedo, sRGB-encoded as the materials' images are, lit by the sky where it is drawn; the alpha says how much of the sky's own
// ground the plate covers: all of it from a few degrees below the horizon on, fading out towards
// the horizon, so that the land far away goes over into the horizon's haze without an edge.

#include "CommandLine.h"
#include "LatticeNoise.h"
#include "textures/ImageLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1024;
constexpr int Height = 256;
constexpr double TwoPi = 6.283185307179586;

struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;
};

Rgb mix(const Rgb& a, const Rgb& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(const Rgb& c, double s)
{
    return {c.r * s, c.g * s, c.b * s};
}

double hash(int x, int y, int seed)
{
    return vistrel::tools::latticeHash(x, y, seed);
}

// Smooth value noise on a lattice of `cellsAround` cells around the horizon (so it wraps) and
// `cellsDown` cells from the horizon down; u and v in [0, 1).
double noise(double u, double v, int cellsAround, int cellsDown, int seed)
{
    return vistrel::tools::latticeNoise(u, v, cellsAround, cellsDown, seed, false);
}

// Noise of a few octaves, about [0, 1).
double fractal(double u, double v, int cellsAround, int cellsDown, int seed)
{
    double sum = 0.0;
    double weight = 0.5;
    for (int octave = 0; octave < 4; ++octave) {
        sum += weight * noise(u, v, cellsAround << octave, cellsDown << octave, seed + octave);
        weight *= 0.5;
    }
    return sum / 0.9375;
}

// The height (in rows from the horizon, as a fraction of the plate) of a skyline of blocks around
// the horizon: `blocks` blocks, each at most `tallest` high, some gaps between.
double skyline(double u, int blocks, double tallest, double gaps, int seed)
{
    const int block = int(u * blocks) % blocks;
    if (hash(block, 0, seed) < gaps) {
        return 0.0;
    }
    return tallest * (0.3 + 0.7 * hash(block, 1, seed));
}

// The ground far away fades towards a hazy colour near the horizon.
Rgb haze(const Rgb& ground, double v, const Rgb& air)
{
    return mix(air, ground, std::pow(std::clamp(v / 0.12, 0.0, 1.0), 0.6));
}

using Shader = std::function<Rgb(double u, double v)>;

// The share of the rows, from the horizon down, over which a plate fades in: the sine of about
// three degrees below the horizon.
constexpr double HorizonFade = 0.05;

double coverage(double v)
{
    const double t = std::clamp(v / HorizonFade, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

bool save(const std::filesystem::path& path, const Shader& shade)
{
    // Image files keep their rows bottom first: the horizon is the image's top row.
    std::vector<uint8_t> bytes;
    bytes.reserve(std::size_t(Width) * Height * 4);
    for (int y = Height - 1; y >= 0; --y) {
        for (int x = 0; x < Width; ++x) {
            const double v = (y + 0.5) / Height;
            const Rgb c = shade((x + 0.5) / Width, v);
            for (const double channel : {c.r, c.g, c.b, coverage(v)}) {
                bytes.push_back(uint8_t(std::clamp(channel, 0.0, 1.0) * 255.0 + 0.5));
            }
        }
    }
    using vistrel::renderer::TextureUtils::PixelFormat;
    vistrel::renderer::TextureUtils::ImageLoader image;
    if (!image.loadFromRawData(bytes, {unsigned(Width), unsigned(Height)}, PixelFormat::PF_RGBA)
        || !image.saveImage(path)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), image.getAndFlushErrorMessages().c_str());
        return false;
    }
    return true;
}

const Rgb Air{0.78, 0.82, 0.86};

// A plain pale ground, a little darker far away, under the white cubes' skyline.
Rgb paleGround(double, double v)
{
    const double shade = 0.74 - 0.05 * (1.0 - std::clamp(v / 0.3, 0.0, 1.0));
    return {shade, shade, shade};
}

// The stored value of a linear albedo (the plates load as colour, decoded from sRGB).
double encoded(double linear)
{
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// The linear albedo of the farmland at a point of the ground, metres: fields of a few crops on a
// tilted grid of roughly 150 m, hedgerows along some of their edges, and woods.
Rgb farmland(double x, double y)
{
    constexpr double Field = 150.0;
    const double c = 0.8660254, s = 0.5;
    // The viewer stands inside a field, away from its edges.
    const double fx = (c * x + s * y) / Field + 0.4;
    const double fy = (-s * x + c * y) / (Field * 0.7) + 0.55;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const double pick = hash(ix, iy, 81);
    // Meadow, pasture, ripe grain, ploughed earth, a green crop: the albedos of the visible
    // light as fields measure, 0.05 to 0.2; with the hedges and woods the mean is a lawn's, 0.11.
    static const Rgb Crops[] = {{0.080, 0.126, 0.046},
                                {0.098, 0.144, 0.057},
                                {0.217, 0.183, 0.098},
                                {0.126, 0.098, 0.069},
                                {0.069, 0.137, 0.041}};
    Rgb ground = Crops[std::min(int(pick * 5.0), 4)];
    ground = scaled(ground, 0.85 + 0.3 * hash(ix, iy, 82));
    // Hedges on some edges: dark green, a few metres wide.
    const double edgeX = std::min(fx - ix, ix + 1 - fx) * Field;
    const double edgeY = std::min(fy - iy, iy + 1 - fy) * Field * 0.7;
    const bool hedgeX = hash(ix + (fx - ix > 0.5 ? 1 : 0), iy, 83) < 0.5;
    const bool hedgeY = hash(ix, iy + (fy - iy > 0.5 ? 1 : 0), 84) < 0.5;
    const Rgb Hedge{0.046, 0.075, 0.034};
    if ((hedgeX && edgeX < 3.0) || (hedgeY && edgeY < 3.0)) {
        ground = Hedge;
    }
    // Woods: large patches of a low-frequency noise.
    const double wood = vistrel::tools::latticeNoise(x / 4096.0 + 0.5, y / 4096.0 + 0.5, 9, 9, 85, true);
    if (wood > 0.68) {
        ground = Hedge;
    }
    return ground;
}

// The default plate: farmland around the model seen from the height the plate's ground is drawn
// from, lit by the renderer as the model's own level ground is, so that where a model's lawn ends
// the land goes on in the same light and fades into the haze towards the horizon. Its albedos are
// those of vegetated land, so that it stands, as land seen through the air does, below the sky
// over it. Each texel is the mean over the ground it covers (fields far off mix into one tone).
Rgb whiteGround(double u, double v)
{
    constexpr double ViewHeight = 50.0;
    constexpr int Taps = 4;
    Rgb sum;
    for (int i = 0; i < Taps; ++i) {
        for (int j = 0; j < Taps; ++j) {
            const double angle = TwoPi * (u + (i + 0.5 - Taps / 2.0) / (Taps * Width));
            const double down = std::clamp(v + (j + 0.5 - Taps / 2.0) / (Taps * Height), 1e-3, 1.0);
            const double distance = ViewHeight * std::sqrt(1.0 - down * down) / down;
            const Rgb albedo = farmland(distance * std::cos(angle), distance * std::sin(angle));
            sum = {sum.r + albedo.r, sum.g + albedo.g, sum.b + albedo.b};
        }
    }
    const Rgb mean = scaled(sum, 1.0 / (Taps * Taps));
    return {encoded(mean.r), encoded(mean.g), encoded(mean.b)};
}

Rgb whiteCubes(double u, double v)
{
    const double far = skyline(u, 96, 0.06, 0.35, 11);
    const double near = skyline(u + 0.37, 40, 0.12, 0.55, 12);
    const double side = 0.5 + 0.5 * std::cos(TwoPi * u * 40.0);
    if (v < near) {
        // The cubes' faces, lit a little differently turn by turn.
        return scaled({0.93, 0.93, 0.94}, 0.9 + 0.1 * side);
    }
    if (v < far) {
        return {0.8, 0.8, 0.81};
    }
    return paleGround(u, v);
}

Rgb desert(double u, double v)
{
    // Dunes: long soft ridges around the horizon, finer ripples close by.
    const double dunes = 0.5 + 0.5 * std::sin(TwoPi * (u * 24.0 + 3.0 * fractal(u, v, 16, 4, 21)));
    const double ripples = fractal(u, v, 256, 48, 22);
    const Rgb sand{0.80, 0.66, 0.45};
    const Rgb shadow{0.64, 0.49, 0.31};
    return haze(mix(shadow, sand, 0.55 + 0.35 * dunes + 0.2 * (ripples - 0.5)), v, Air);
}

Rgb forest(double u, double v)
{
    const double treeLine = 0.05 + 0.05 * fractal(u, 0.0, 128, 1, 31);
    const double canopy = fractal(u, v, 192, 40, 32);
    if (v < treeLine) {
        return haze(mix(Rgb{0.08, 0.16, 0.07}, Rgb{0.16, 0.27, 0.12}, canopy), v + 0.04, Air);
    }
    const double meadow = fractal(u, v, 160, 32, 33);
    return haze(mix(Rgb{0.20, 0.31, 0.12}, Rgb{0.33, 0.45, 0.19}, meadow), v, Air);
}

Rgb mountains(double u, double v)
{
    const double ridge = 0.04 + 0.1 * fractal(u, 0.0, 24, 1, 41);
    const double rock = fractal(u, v, 128, 24, 42);
    if (v < ridge) {
        const Rgb stone = mix(Rgb{0.36, 0.37, 0.40}, Rgb{0.52, 0.53, 0.56}, rock);
        // Snow on the upper slopes.
        return mix(stone, Rgb{0.93, 0.94, 0.96}, (ridge - v) / ridge > 0.7 ? 0.8 : 0.0);
    }
    return haze(mix(Rgb{0.27, 0.34, 0.18}, Rgb{0.42, 0.46, 0.28}, fractal(u, v, 160, 32, 43)), v, Air);
}

Rgb site(double u, double v)
{
    // Bare earth with gravel, fences and stacked material around the horizon.
    const double gravel = fractal(u, v, 384, 72, 51);
    Rgb ground = mix(Rgb{0.40, 0.32, 0.23}, Rgb{0.58, 0.50, 0.40}, gravel);
    const double pile = skyline(u, 64, 0.05, 0.5, 52);
    if (v < pile) {
        ground = hash(int(u * 64), 2, 53) < 0.5 ? Rgb{0.55, 0.55, 0.55} : Rgb{0.72, 0.56, 0.20};
    }
    return haze(ground, v, Air);
}

Rgb town(double u, double v)
{
    const double houses = skyline(u, 180, 0.05, 0.3, 61);
    if (v < houses) {
        const bool roof = v < houses * 0.45;
        return roof ? Rgb{0.55, 0.22, 0.16} : Rgb{0.86, 0.82, 0.74};
    }
    return haze(mix(Rgb{0.28, 0.38, 0.18}, Rgb{0.40, 0.48, 0.26}, fractal(u, v, 160, 32, 62)), v, Air);
}

Rgb urban(double u, double v)
{
    const double towers = skyline(u, 120, 0.11, 0.15, 71);
    if (v < towers) {
        // Rows of windows on the fronts.
        const double windows = std::fmod(v * 400.0, 1.0) < 0.5 && std::fmod(u * 1200.0, 1.0) < 0.6 ? 0.75 : 1.0;
        return scaled(mix(Rgb{0.42, 0.44, 0.48}, Rgb{0.62, 0.64, 0.68}, hash(int(u * 120), 3, 72)), windows);
    }
    // Asphalt with the lines of streets.
    const double street = std::fmod(u * 64.0, 1.0) < 0.04 ? 0.25 : 0.0;
    return haze(mix(Rgb{0.30, 0.30, 0.31}, Rgb{0.40, 0.40, 0.41}, fractal(u, v, 256, 48, 73) + street), v, Air);
}

// The program's work on its operands; the exit code.
int make(const std::vector<std::string>& operands)
{
    const std::filesystem::path folder = operands[0];
    std::filesystem::create_directories(folder);
    const std::pair<const char*, Shader> plates[] = {
        {"whiteGround", whiteGround}, {"white", whiteCubes}, {"desert", desert}, {"forest", forest},
        {"mountains", mountains},     {"site", site},        {"town", town},     {"urban", urban},
    };
    for (const auto& [name, shade] : plates) {
        if (!save(folder / (std::string(name) + ".png"), shade)) {
            throw std::runtime_error("could not write the horizon plate " + std::string(name));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine("vistrel-make-horizon-plates", "FOLDER",
                                             "Writes the horizon plates whiteGround.png, white.png, desert.png, "
                                             "forest.png, mountains.png, site.png, town.png and urban.png\ninto FOLDER "
                                             "(created when missing).",
                                             1, 1)
        .execute(argc, argv, make);
}
