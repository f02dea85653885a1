// vistrel-make-invalid-texture <file>: writes the installation's invalid-texture image, a
// 16 x 16 checkerboard of magenta and black squares of 4 texels, as a PNG file.

#include "CommandLine.h"
#include "textures/ImageLoader.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The program's work on its operands; the exit code.
int make(const std::vector<std::string>& operands)
{
    constexpr unsigned Side = 16;
    std::vector<uint8_t> rgba;
    for (unsigned y = 0; y < Side; ++y) {
        for (unsigned x = 0; x < Side; ++x) {
            const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
            rgba.insert(rgba.end(),
                        {static_cast<uint8_t>(magenta ? 255 : 0), 0, static_cast<uint8_t>(magenta ? 255 : 0), 255});
        }
    }
    using vistrel::renderer::TextureUtils::PixelFormat;
    vistrel::renderer::TextureUtils::ImageLoader image;
    const std::filesystem::path path = operands[0];
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    if (!image.loadFromRawData(rgba, {Side, Side}, PixelFormat::PF_RGBA)
        || !image.convertToPixelFormat(PixelFormat::PF_RGB) || !image.saveImage(path)) {
        throw std::runtime_error("could not write " + path.string() + ": " + image.getAndFlushErrorMessages());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine("vistrel-make-invalid-texture", "FILE.png",
                                             "Writes the renderer's invalid-texture image, a 16 x 16 checkerboard of "
                                             "magenta and black\nsquares, as FILE.png (its folder is created when "
                                             "missing).",
                                             1, 1)
        .execute(argc, argv, make);
}
