// vistrel-make-light-legend-images <folder>: writes the light view legend's two images into the
// folder, both RGBA PNG files:
// - lux_skala.png (256 x 40): the false-colour scale of the light view (blue for dark over cyan,
//   green and yellow to red for bright) in the upper 20 rows, left to right, on a dark frame; the
//   lower 20 rows are transparent, for the scale's values;
// - ShaderFont.png (90 x 8): the glyphs "0123456789.-e+ " in cells of 6 x 8 texels, white where
//   the glyph is, transparent elsewhere.

#include "CommandLine.h"
#include "textures/ImageLoader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vistrel::renderer::TextureUtils::ImageLoader;
using vistrel::renderer::TextureUtils::PixelFormat;

constexpr int ScaleWidth = 256;
constexpr int ScaleHeight = 40;
constexpr int BandHeight = 20;

// 5 x 7 glyphs, one string per row, '#' set.
const std::array<std::array<const char*, 7>, 15> Glyphs = {{
    {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "},
    {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"},
    {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "},
    {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "},
    {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "},
    {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "},
    {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "},
    {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "},
    {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "},
    {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "},
    {"     ", "     ", "     ", "#####", "     ", "     ", "     "},
    {"     ", "     ", " ### ", "#   #", "#####", "#    ", " ### "},
    {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "},
    {"     ", "     ", "     ", "     ", "     ", "     ", "     "},
}};

// The light view's false colour of a position t in [0, 1] on the scale.
std::array<uint8_t, 3> falseColour(double t)
{
    std::array<uint8_t, 3> rgb{};
    for (int channel = 0; channel < 3; ++channel) {
        const double value = std::clamp(1.5 - std::abs(t * 4.0 - (3.0 - channel)), 0.0, 1.0);
        rgb[channel] = static_cast<uint8_t>(std::lround(value * 255.0));
    }
    return rgb;
}

bool save(const std::vector<uint8_t>& rgba, unsigned width, unsigned height, const std::filesystem::path& path)
{
    ImageLoader image;
    if (!image.loadFromRawData(rgba, {width, height}, PixelFormat::PF_RGBA) || !image.saveImage(path)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), image.getAndFlushErrorMessages().c_str());
        return false;
    }
    return true;
}

std::vector<uint8_t> scaleImage()
{
    std::vector<uint8_t> rgba(std::size_t(ScaleWidth) * ScaleHeight * 4, 0);
    for (int y = 0; y < BandHeight; ++y) {
        for (int x = 0; x < ScaleWidth; ++x) {
            const bool frame = x == 0 || y == 0 || x == ScaleWidth - 1 || y == BandHeight - 1;
            const std::array<uint8_t, 3> colour =
                frame ? std::array<uint8_t, 3>{32, 32, 32} : falseColour((x - 1) / double(ScaleWidth - 3));
            uint8_t* texel = &rgba[(std::size_t(y) * ScaleWidth + x) * 4];
            texel[0] = colour[0];
            texel[1] = colour[1];
            texel[2] = colour[2];
            texel[3] = 255;
        }
    }
    return rgba;
}

std::vector<uint8_t> fontImage(unsigned& width, unsigned& height)
{
    width = 6 * unsigned(Glyphs.size());
    height = 8;
    std::vector<uint8_t> rgba(std::size_t(width) * height * 4, 0);
    for (std::size_t glyph = 0; glyph < Glyphs.size(); ++glyph) {
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (Glyphs[glyph][row][column] != '#') {
                    continue;
                }
                uint8_t* texel = &rgba[(std::size_t(row) * width + glyph * 6 + column) * 4];
                std::fill(texel, texel + 4, uint8_t(255));
            }
        }
    }
    return rgba;
}

// The program's work on its operands; the exit code.
int make(const std::vector<std::string>& operands)
{
    const std::filesystem::path folder = operands[0];
    std::filesystem::create_directories(folder);
    unsigned fontWidth = 0;
    unsigned fontHeight = 0;
    const std::vector<uint8_t> font = fontImage(fontWidth, fontHeight);
    const bool written = save(scaleImage(), ScaleWidth, ScaleHeight, folder / "lux_skala.png")
                         && save(font, fontWidth, fontHeight, folder / "ShaderFont.png");
    if (!written) {
        throw std::runtime_error("could not write the legend images into " + folder.string());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine("vistrel-make-light-legend-images", "FOLDER",
                                             "Writes the light view legend's scale (lux_skala.png) and its digits "
                                             "(ShaderFont.png) into\nFOLDER (created when missing).",
                                             1, 1)
        .execute(argc, argv, make);
}
