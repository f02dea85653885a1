// vistrel-make-lens-images <texture folder>: writes the installation's lens images below
// "<texture folder>/Vistrel/Common":
// - lensstar.png: the bloom's lens star, six thin streaks from the middle of a 256 x 256 image;
// - Lensflare/sunGlare.xml: the sun glare's ghosts (colour, place on the axis, size, images);
// - Lensflare/1.png to 4.png (128 x 128): a soft disc, a ring, a hexagon and a soft round
//   occluder mask the ghosts use.

#include "CommandLine.h"
#include "textures/ImageLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

uint8_t toByte(double value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5);
}

// A grey image of `side` x `side` from a function of the position in [-1, 1]^2.
bool write(const std::filesystem::path& path, int side, const std::function<double(double, double)>& shade)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(side) * side * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const uint8_t value = toByte(shade((x + 0.5) / side * 2.0 - 1.0, (y + 0.5) / side * 2.0 - 1.0));
            rgb.insert(rgb.end(), {value, value, value});
        }
    }
    using vistrel::renderer::TextureUtils::PixelFormat;
    vistrel::renderer::TextureUtils::ImageLoader image;
    if (!image.loadFromRawData(rgb, {unsigned(side), unsigned(side)}, PixelFormat::PF_RGB) || !image.saveImage(path)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), image.getAndFlushErrorMessages().c_str());
        return false;
    }
    return true;
}

double star(double x, double y)
{
    const double radius = std::sqrt(x * x + y * y);
    const double angle = std::atan2(y, x);
    // Six streaks: the distance to the nearest streak's line, narrowing outwards.
    const double sector = std::fmod(angle + 2.0 * Pi, Pi / 3.0);
    const double offAxis = radius * std::sin(std::min(sector, Pi / 3.0 - sector));
    const double streak = std::exp(-offAxis * offAxis / 0.0004);
    return streak * std::max(0.0, 1.0 - radius) + 0.15 * std::exp(-radius * radius / 0.02);
}

double softDisc(double x, double y)
{
    const double radius = std::sqrt(x * x + y * y);
    return std::clamp((1.0 - radius) / 0.4, 0.0, 1.0);
}

double ring(double x, double y)
{
    const double radius = std::sqrt(x * x + y * y);
    return std::exp(-(radius - 0.8) * (radius - 0.8) / 0.005);
}

double hexagon(double x, double y)
{
    double distance = 0.0;
    for (int side = 0; side < 6; ++side) {
        const double angle = side * Pi / 3.0;
        distance = std::max(distance, x * std::cos(angle) + y * std::sin(angle));
    }
    return std::clamp((0.85 - distance) / 0.08, 0.0, 1.0) * 0.8;
}

const char* Definition = R"(<?xml version="1.0" encoding="UTF-8"?>
<sunGlare>
  <ghost colorR="1.0" colorG="0.9" colorB="0.7" positionOnAxis="0.0" scale="0.25" visibilityDuration="1.2" flareTex="1" occluderTex="4" occluderScale="1.0" occluderPositionOnAxis="0.0"/>
  <ghost colorR="0.3" colorG="0.5" colorB="1.0" positionOnAxis="0.6" scale="0.08" visibilityDuration="0.8" flareTex="3" occluderTex="4" occluderScale="1.0" occluderPositionOnAxis="0.6"/>
  <ghost colorR="0.6" colorG="1.0" colorB="0.5" positionOnAxis="1.3" scale="0.12" visibilityDuration="0.7" flareTex="2" occluderTex="4" occluderScale="1.0" occluderPositionOnAxis="1.3"/>
  <ghost colorR="1.0" colorG="0.5" colorB="0.3" positionOnAxis="1.8" scale="0.2" visibilityDuration="0.6" flareTex="3" occluderTex="4" occluderScale="1.0" occluderPositionOnAxis="1.8"/>
</sunGlare>
)";

// The program's work on its operands; the exit code.
int make(const std::vector<std::string>& operands)
{
    const std::filesystem::path common = std::filesystem::path(operands[0]) / "Vistrel" / "Common";
    const std::filesystem::path flares = common / "Lensflare";
    std::filesystem::create_directories(flares);
    std::ofstream(flares / "sunGlare.xml", std::ios::binary | std::ios::trunc) << Definition;
    const bool written = write(common / "lensstar.png", 256, star) && write(flares / "1.png", 128, softDisc)
                         && write(flares / "2.png", 128, ring) && write(flares / "3.png", 128, hexagon)
                         && write(flares / "4.png", 128, softDisc);
    if (!written) {
        throw std::runtime_error("could not write the lens images into " + common.string());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine(
               "vistrel-make-lens-images", "TEXTURE-FOLDER",
               "Writes the bloom's lens star and the sun glare's ghost images and definition "
               "into\nTEXTURE-FOLDER/Vistrel/Common (created when missing).",
               1, 1)
        .execute(argc, argv, make);
}
