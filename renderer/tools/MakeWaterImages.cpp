// vistrel-make-water-images <folder>: writes the installation's water images into the folder,
// both tileable 256 x 256 RGB PNG files:
// - waterNormal.png: a tangent-space normal map (x and y in red and green, z in blue) of a sum
//   of periodic waves;
// - waterCaustics.png: bright caustic lines where a periodic wave field focuses light.

#include "CommandLine.h"
#include "textures/ImageLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Side = 256;
constexpr double TwoPi = 6.283185307179586;

struct Wave {
    int kx;
    int ky;
    double amplitude;
    double phase;
};

// Whole wave numbers keep every wave periodic over the image.
const Wave Waves[] = {
    {1, 2, 1.0, 0.3}, {3, -1, 0.6, 1.7}, {-2, 3, 0.5, 4.1}, {5, 4, 0.25, 2.2}, {-6, 5, 0.2, 0.9}, {7, -9, 0.1, 5.5},
};

// The height field's gradient at (u, v) in [0, 1).
void gradient(double u, double v, double& dx, double& dy)
{
    dx = 0.0;
    dy = 0.0;
    for (const Wave& wave : Waves) {
        const double angle = TwoPi * (wave.kx * u + wave.ky * v) + wave.phase;
        const double slope = wave.amplitude * std::cos(angle) / 12.0;
        dx += slope * wave.kx;
        dy += slope * wave.ky;
    }
}

uint8_t toByte(double value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5);
}

bool save(const std::vector<uint8_t>& rgb, const std::filesystem::path& path)
{
    using vistrel::renderer::TextureUtils::PixelFormat;
    vistrel::renderer::TextureUtils::ImageLoader image;
    if (!image.loadFromRawData(rgb, {Side, Side}, PixelFormat::PF_RGB) || !image.saveImage(path)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), image.getAndFlushErrorMessages().c_str());
        return false;
    }
    return true;
}

// The program's work on its operands; the exit code.
int make(const std::vector<std::string>& operands)
{
    const std::filesystem::path folder = operands[0];
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> normals;
    std::vector<uint8_t> caustics;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const double u = (x + 0.5) / Side;
            const double v = (y + 0.5) / Side;
            double dx = 0.0;
            double dy = 0.0;
            gradient(u, v, dx, dy);
            const double length = std::sqrt(dx * dx + dy * dy + 1.0);
            normals.insert(normals.end(), {toByte(0.5 - 0.5 * dx / length), toByte(0.5 - 0.5 * dy / length),
                                           toByte(0.5 + 0.5 / length)});
            // Light refracted by the surface gathers where the slope's divergence is negative:
            // estimate it from the neighbouring gradients.
            const double step = 1.0 / Side;
            double rx = 0.0;
            double ry = 0.0;
            double ux = 0.0;
            double uy = 0.0;
            gradient(u + step, v, rx, ry);
            gradient(u, v + step, ux, uy);
            const double divergence = ((rx - dx) + (uy - dy)) / step;
            const double focus = std::clamp(-divergence / 40.0, 0.0, 1.0);
            const uint8_t value = toByte(0.15 + 0.85 * focus * focus);
            caustics.insert(caustics.end(), {value, value, value});
        }
    }
    if (!save(normals, folder / "waterNormal.png") || !save(caustics, folder / "waterCaustics.png")) {
        throw std::runtime_error("could not write the water images into " + folder.string());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine("vistrel-make-water-images", "FOLDER",
                                             "Writes the water's tileable images waterNormal.png and waterCaustics.png "
                                             "into FOLDER\n(created when missing).",
                                             1, 1)
        .execute(argc, argv, make);
}
