// vistrel-make-cirrus-texture <folder>: writes the sky's cirrus image "cirrus.png" into the folder,
// a grey RGBA PNG of 512 x 512 texels that tiles in both directions.
//
// The grey is how much cirrus stands over a place of the high cloud layer (the sky repeats the
// image over it): smooth noise of a few octaves on lattices far finer across the streaks (the
// image's rows) than along them, so the high wind's long threads run along the image's x axis.
// Its values lie about [0, 1] around a half; the sky shows a streak where the grey passes a
// threshold that the cirrus amount lowers.

#include "CommandLine.h"
#include "LatticeNoise.h"
#include "textures/ImageLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Side = 512;

// Five octaves, each a lattice twice as fine; a streak is four times longer than it is wide.
double streaks(double u, double v)
{
    double sum = 0.0;
    double weight = 0.5;
    for (int octave = 0; octave < 5; ++octave) {
        sum += weight * vistrel::tools::latticeNoise(u, v, 2 << octave, 8 << octave, octave, true);
        weight *= 0.5;
    }
    return sum / 0.96875;
}

int make(const std::vector<std::string>& operands)
{
    const std::filesystem::path folder = operands[0];
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> bytes;
    bytes.reserve(std::size_t(Side) * Side * 4);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const double grey = std::clamp(streaks((x + 0.5) / Side, (y + 0.5) / Side), 0.0, 1.0);
            const auto level = uint8_t(grey * 255.0 + 0.5);
            bytes.insert(bytes.end(), {level, level, level, 255});
        }
    }
    using vistrel::renderer::TextureUtils::PixelFormat;
    vistrel::renderer::TextureUtils::ImageLoader image;
    const std::filesystem::path path = folder / "cirrus.png";
    if (!image.loadFromRawData(bytes, {unsigned(Side), unsigned(Side)}, PixelFormat::PF_RGBA)
        || !image.saveImage(path)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), image.getAndFlushErrorMessages().c_str());
        throw std::runtime_error("could not write the cirrus image");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine("vistrel-make-cirrus-texture", "FOLDER",
                                             "Writes the sky's cirrus image cirrus.png into FOLDER (created when "
                                             "missing).",
                                             1, 1)
        .execute(argc, argv, make);
}
