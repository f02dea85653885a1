// vistrel-make-overlay-images <texture folder> <font file>: draws the screen overlays' pictures,
// the loading screen and the tips of the day below "<texture folder>/Vistrel", all RGBA PNG:
// - Common: exportScreen.png (64 x 64 camera icon), progressBar.png (16 x 16 bar colour),
//   sun-icon.png and moon-icon.png (32 x 32), daytime_back.png (128 x 40 label backdrop),
//   loadingscreen_background.png (480 x 270 dark gradient, stretched to cover the window),
//   vistrel_logo_loading.png (the product name, 600 x 120) and vistrel_signet.png (256 x 256);
// - Standard: exportBatch.png, exportPanorama.png, exportVideo.png (64 x 64 icons),
//   oculusScreen.png (256 x 128), update.png (32 x 32 open ring), viewfinder.png (256 x 144
//   corner marks), TipOfTheDay/1.png to 3.png (800 x 200, a tip written in the font),
//   annotationIcon.png (64 x 64 white marker: a ring on a point at the bottom centre, tinted by
//   each annotation's colour where it is drawn).
// vistrel-make-overlay-images <folder> <font file> <text table>: draws the pictures that show text
// in one language, with the texts of that language's table (.resx), into "<folder>/Common"
// (ControlsOSD_standalone.png and ControlsOSD_orthographic_standalone.png, the controls' help;
// vistrel_logo_loading.png) and "<folder>/Standard" (oculusScreen.png; roomScaleVRIndicator.png,
// seatedVRIndicator.png and eyeViewCaptureIndicator.png, the headset's indicators, 256 x 64).

#include "CommandLine.h"
#include "textures/ImageLoader.h"

#include <pugixml.hpp>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vistrel::renderer::TextureUtils::ImageLoader;
using vistrel::renderer::TextureUtils::PixelFormat;

constexpr double Pi = 3.141592653589793;

struct Rgba {
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
};

Rgba over(const Rgba& top, const Rgba& bottom)
{
    const double a = top.a + bottom.a * (1.0 - top.a);
    if (a <= 0.0) {
        return {};
    }
    const auto mix = [&](double t, double b) { return (t * top.a + b * bottom.a * (1.0 - top.a)) / a; };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> texels;

    Image(int w, int h)
        : width(w)
        , height(h)
        , texels(std::size_t(w) * h)
    {
    }
    // Every texel from a function of its centre in [-1, 1]^2 (y down), laid over what is there.
    void paint(const std::function<Rgba(double, double)>& shade)
    {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Rgba& texel = texels[std::size_t(y) * width + x];
                texel = over(shade((x + 0.5) / width * 2.0 - 1.0, (y + 0.5) / height * 2.0 - 1.0), texel);
            }
        }
    }
    bool save(const std::filesystem::path& path) const
    {
        // Image files keep their rows bottom first.
        std::vector<uint8_t> bytes;
        bytes.reserve(texels.size() * 4);
        for (int y = height - 1; y >= 0; --y) {
            for (int x = 0; x < width; ++x) {
                const Rgba& t = texels[std::size_t(y) * width + x];
                for (const double channel : {t.r, t.g, t.b, t.a}) {
                    bytes.push_back(uint8_t(std::clamp(channel, 0.0, 1.0) * 255.0 + 0.5));
                }
            }
        }
        std::filesystem::create_directories(path.parent_path());
        ImageLoader image;
        if (!image.loadFromRawData(bytes, {unsigned(width), unsigned(height)}, PixelFormat::PF_RGBA)
            || !image.saveImage(path)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), image.getAndFlushErrorMessages().c_str());
            return false;
        }
        return true;
    }
};

// 1 inside, 0 outside, with a soft edge of `edge` in the coordinates' units.
double inside(double distance, double edge = 0.04)
{
    return std::clamp(0.5 - distance / edge, 0.0, 1.0);
}

double roundedBox(double x, double y, double hx, double hy, double radius)
{
    const double qx = std::abs(x) - hx + radius;
    const double qy = std::abs(y) - hy + radius;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

Rgba colour(double r, double g, double b, double a)
{
    return {r, g, b, a};
}

// Text written with the font, white, `pixels` high, its baseline at `baseline`, centred.
class Writer {
public:
    explicit Writer(const std::filesystem::path& font)
    {
        if (FT_Init_FreeType(&m_library) != 0 || FT_New_Face(m_library, font.c_str(), 0, &m_face) != 0) {
            throw std::runtime_error("could not open the font " + font.string());
        }
    }
    ~Writer() { FT_Done_FreeType(m_library); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void write(Image& image, const std::string& text, unsigned pixels, int baseline, const Rgba& ink)
    {
        FT_Set_Pixel_Sizes(m_face, 0, pixels);
        const std::vector<FT_ULong> characters = codepoints(text);
        int width = 0;
        for (const FT_ULong c : characters) {
            if (FT_Load_Char(m_face, c, FT_LOAD_DEFAULT) == 0) {
                width += int(m_face->glyph->advance.x >> 6);
            }
        }
        int pen = (image.width - width) / 2;
        for (const FT_ULong c : characters) {
            if (FT_Load_Char(m_face, c, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot slot = m_face->glyph;
            for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
                for (unsigned column = 0; column < slot->bitmap.width; ++column) {
                    const int x = pen + slot->bitmap_left + int(column);
                    const int y = baseline - slot->bitmap_top + int(row);
                    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
                        continue;
                    }
                    const double coverage = slot->bitmap.buffer[row * unsigned(slot->bitmap.pitch) + column] / 255.0;
                    Rgba& texel = image.texels[std::size_t(y) * image.width + x];
                    texel = over(colour(ink.r, ink.g, ink.b, ink.a * coverage), texel);
                }
            }
            pen += int(slot->advance.x >> 6);
        }
    }

private:
    // The characters of UTF-8 text; a malformed byte stands for itself.
    static std::vector<FT_ULong> codepoints(const std::string& text)
    {
        std::vector<FT_ULong> result;
        for (std::size_t i = 0; i < text.size();) {
            const auto byte = [&text](std::size_t at) { return FT_ULong(static_cast<unsigned char>(text[at])); };
            const FT_ULong first = byte(i);
            const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
            if (length == 1 || i + length > text.size()) {
                result.push_back(first);
                ++i;
                continue;
            }
            FT_ULong value = first & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                value = (value << 6) | (byte(i + k) & 0x3F);
            }
            result.push_back(value);
            i += length;
        }
        return result;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

const Rgba Panel = colour(0.1, 0.12, 0.16, 0.85);
const Rgba Accent = colour(0.95, 0.55, 0.1, 1.0);

// An icon: a dark rounded square with a symbol drawn by `symbol`.
Image icon(const std::function<double(double, double)>& symbol)
{
    Image image(64, 64);
    image.paint([](double x, double y) {
        return colour(Panel.r, Panel.g, Panel.b, inside(roundedBox(x, y, 0.95, 0.95, 0.3)) * Panel.a);
    });
    image.paint([&](double x, double y) { return colour(1.0, 1.0, 1.0, symbol(x, y)); });
    return image;
}

double cameraSymbol(double x, double y)
{
    const double body = inside(roundedBox(x, y + 0.05, 0.55, 0.38, 0.1));
    const double lens = inside(std::abs(std::hypot(x, y + 0.05) - 0.22) - 0.06);
    const double bump = inside(roundedBox(x + 0.25, y + 0.5, 0.15, 0.08, 0.03));
    return std::max({body * (1.0 - inside(std::hypot(x, y + 0.05) - 0.3)), lens, bump});
}

double batchSymbol(double x, double y)
{
    double value = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double d = 0.18 * i;
        const double frame = std::abs(roundedBox(x + 0.15 - d, y - 0.15 + d, 0.35, 0.25, 0.05)) - 0.04;
        value = std::max(value, inside(frame));
    }
    return value;
}

double panoramaSymbol(double x, double y)
{
    const double band = std::abs(roundedBox(x, y, 0.62, 0.28 + 0.08 * std::cos(x * Pi / 1.24), 0.05)) - 0.05;
    return inside(band);
}

double videoSymbol(double x, double y)
{
    const double body = inside(roundedBox(x + 0.15, y, 0.4, 0.3, 0.08));
    const double wedge = inside(std::max(std::abs(y) - (x - 0.25) * 0.8, x - 0.65));
    return std::max(body, wedge * (x > 0.25 ? 1.0 : 0.0));
}

const Rgba Ink = colour(0.94, 0.95, 1.0, 1.0);

// A dark panel with rounded corners filling the image.
Image panel(int width, int height, double radius)
{
    Image image(width, height);
    image.paint([radius](double x, double y) {
        return colour(Panel.r, Panel.g, Panel.b, inside(roundedBox(x, y, 0.97, 0.94, radius), 0.02) * Panel.a);
    });
    return image;
}

Image headsetSearch(Writer& writer, const std::string& text)
{
    Image headset = panel(256, 128, 0.2);
    writer.write(headset, text, 20, 72, Ink);
    return headset;
}

Image lettering(Writer& writer)
{
    Image image(600, 120);
    // A warm white, the product's lettering colour.
    writer.write(image, "VISTREL", 96, 100, colour(1.0, 0.95, 0.86, 1.0));
    return image;
}

// The help of the controls: a panel with one line of text each.
Image controlsHelp(Writer& writer, const std::vector<std::string>& lines)
{
    Image image = panel(512, 48 + 40 * int(lines.size()), 0.1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        writer.write(image, lines[i], 22, 52 + 40 * int(i), Ink);
    }
    return image;
}

// The texts of a text table of the .resx kind: each "data" element's name and its "value".
std::map<std::string, std::string> readTable(const std::filesystem::path& file)
{
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) {
        throw std::runtime_error("could not read the text table " + file.string());
    }
    std::map<std::string, std::string> texts;
    for (const pugi::xml_node data : document.child("root").children("data")) {
        texts.emplace(data.attribute("name").value(), data.child("value").text().get());
    }
    return texts;
}

// The pictures that show text in the user's language, into FOLDER/Common and FOLDER/Standard
// (the layout of the application's language images), with the texts of the language's table.
bool writeLanguage(const std::filesystem::path& folder, const std::filesystem::path& font,
                   const std::filesystem::path& table)
{
    const std::map<std::string, std::string> texts = readTable(table);
    const auto text = [&texts, &table](const char* key) {
        const auto found = texts.find(key);
        if (found == texts.end() || found->second.empty()) {
            throw std::runtime_error(table.string() + " has no text " + key);
        }
        return found->second;
    };
    const std::filesystem::path common = folder / "Common";
    const std::filesystem::path standard = folder / "Standard";
    Writer writer(font);
    bool ok = true;
    ok = controlsHelp(writer, {text("HelpMove"), text("HelpLook"), text("FlyMode") + " / " + text("WalkMode")})
             .save(common / "ControlsOSD_standalone.png")
         && ok;
    ok = controlsHelp(writer, {text("Help.Pan"), text("Help.Zoom")})
             .save(common / "ControlsOSD_orthographic_standalone.png")
         && ok;
    ok = lettering(writer).save(common / "vistrel_logo_loading.png") && ok;
    ok = headsetSearch(writer, text("Headset.Searching")).save(standard / "oculusScreen.png") && ok;
    const std::pair<const char*, const char*> indicators[] = {
        {"Headset.RoomScale", "roomScaleVRIndicator.png"},
        {"Headset.Seated", "seatedVRIndicator.png"},
        {"Headset.EyeViewCapture", "eyeViewCaptureIndicator.png"}};
    for (const auto& [key, file] : indicators) {
        Image indicator = panel(256, 64, 0.3);
        writer.write(indicator, text(key), 20, 40, Accent);
        ok = indicator.save(standard / file) && ok;
    }
    return ok;
}

bool writeAll(const std::filesystem::path& textures, const std::filesystem::path& font)
{
    const std::filesystem::path common = textures / "Vistrel" / "Common";
    const std::filesystem::path standard = textures / "Vistrel" / "Standard";
    Writer writer(font);
    bool ok = true;

    ok = icon(cameraSymbol).save(common / "exportScreen.png") && ok;
    ok = icon(batchSymbol).save(standard / "exportBatch.png") && ok;
    ok = icon(panoramaSymbol).save(standard / "exportPanorama.png") && ok;
    ok = icon(videoSymbol).save(standard / "exportVideo.png") && ok;

    Image bar(16, 16);
    bar.paint([](double, double) { return Accent; });
    ok = bar.save(common / "progressBar.png") && ok;

    Image sun(32, 32);
    sun.paint([](double x, double y) {
        const double r = std::hypot(x, y);
        const double rays = inside(r - 0.9) * std::pow(std::abs(std::cos(4.0 * std::atan2(y, x))), 8.0);
        return colour(1.0, 0.85, 0.25, std::max(inside(r - 0.5, 0.08), rays));
    });
    ok = sun.save(common / "sun-icon.png") && ok;
    Image moon(32, 32);
    moon.paint([](double x, double y) {
        const double crescent = std::max(std::hypot(x, y) - 0.75, 0.6 - std::hypot(x - 0.35, y + 0.2));
        return colour(0.85, 0.9, 1.0, inside(crescent, 0.08));
    });
    ok = moon.save(common / "moon-icon.png") && ok;
    Image daytime(128, 40);
    daytime.paint([](double x, double y) {
        return colour(Panel.r, Panel.g, Panel.b, inside(roundedBox(x, y, 0.98, 0.9, 0.4), 0.03) * 0.7);
    });
    ok = daytime.save(common / "daytime_back.png") && ok;

    Image background(480, 270);
    background.paint([](double x, double y) {
        const double t = 0.5 - 0.5 * y;
        const double glow = std::exp(-(x * x + (y + 0.2) * (y + 0.2)) * 1.5);
        return colour(0.05 + 0.06 * t + 0.08 * glow, 0.07 + 0.07 * t + 0.08 * glow, 0.1 + 0.1 * t + 0.1 * glow, 1.0);
    });
    ok = background.save(common / "loadingscreen_background.png") && ok;
    ok = lettering(writer).save(common / "vistrel_logo_loading.png") && ok;
    Image signet(256, 256);
    signet.paint([](double x, double y) {
        const double ring = std::abs(std::hypot(x, y) - 0.8) - 0.08;
        const double v =
            std::min(std::abs(x * 0.9 - (0.55 - y) * 0.4) - 0.09, std::abs(x * 0.9 + (0.55 - y) * 0.4) - 0.09);
        const double vShape = std::max(v, std::max(y - 0.55, -0.5 - y));
        return colour(Accent.r, Accent.g, Accent.b, std::max(inside(ring, 0.02), inside(vShape, 0.02)) * 0.9);
    });
    ok = signet.save(common / "vistrel_signet.png") && ok;

    ok = headsetSearch(writer, "Searching for headset").save(standard / "oculusScreen.png") && ok;
    Image update(32, 32);
    update.paint([](double x, double y) {
        const double ring = std::abs(std::hypot(x, y) - 0.7) - 0.12;
        const double gap = std::atan2(y, x) > 2.2 ? 0.0 : 1.0;
        return colour(1.0, 1.0, 1.0, inside(ring, 0.08) * gap);
    });
    ok = update.save(standard / "update.png") && ok;
    Image viewfinder(256, 144);
    viewfinder.paint([](double x, double y) {
        const double ax = std::abs(x);
        const double ay = std::abs(y);
        const bool corner = (ax > 0.97 && ay > 0.8) || (ay > 0.95 && ax > 0.88);
        const bool cross = (ax < 0.01 && ay < 0.06) || (ay < 0.02 && ax < 0.035);
        return colour(1.0, 1.0, 1.0, corner || cross ? 0.9 : 0.0);
    });
    ok = viewfinder.save(standard / "viewfinder.png") && ok;
    Image annotation(64, 64);
    annotation.paint([](double x, double y) {
        // The head: a disc of radius 0.55 about (0, -0.35) with a hole; the point below it
        // narrows to the bottom edge, where the annotation's position is.
        const double head = std::hypot(x, y + 0.35) - 0.55;
        const double hole = 0.2 - std::hypot(x, y + 0.35);
        const double halfWidth = 0.45 * (1.0 - y) / 1.35;
        const double point = y > -0.1 ? std::max(std::abs(x) - halfWidth, y - 0.98) : 1.0;
        const double shape = std::max(std::min(head, point), hole);
        return colour(1.0, 1.0, 1.0, inside(shape, 0.04));
    });
    ok = annotation.save(standard / "annotationIcon.png") && ok;

    const char* const tips[] = {
        "Save a view to come back to it, or to render it again later.",
        "Change the time of day to watch the sun move across the model.",
        "The key left of 1 opens the console of the render window.",
    };
    for (int n = 0; n < 3; ++n) {
        Image tip(800, 200);
        tip.paint([](double x, double y) {
            return colour(Panel.r, Panel.g, Panel.b, inside(roundedBox(x, y, 0.99, 0.96, 0.1), 0.01) * Panel.a);
        });
        writer.write(tip, "Tip of the day", 30, 70, Accent);
        writer.write(tip, tips[n], 24, 130, colour(0.94, 0.95, 1.0, 1.0));
        ok = tip.save(standard / "TipOfTheDay" / (std::to_string(n + 1) + ".png")) && ok;
    }
    return ok;
}

int make(const std::vector<std::string>& operands)
{
    if (operands.size() == 3) {
        if (!writeLanguage(operands[0], operands[1], operands[2])) {
            throw std::runtime_error("could not write the language's images into " + operands[0]);
        }
        return 0;
    }
    if (!writeAll(operands[0], operands[1])) {
        throw std::runtime_error("could not write the overlay images into " + operands[0]);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine(
               "vistrel-make-overlay-images", "TEXTURES FONT [TABLE]",
               "Draws the screen overlays' pictures, the loading screen and the tips of the day below\n"
               "TEXTURES/Vistrel, writing text with the font file FONT. With TABLE (a language's text table,\n"
               ".resx), draws the pictures that show that language's texts into TEXTURES/Common and\n"
               "TEXTURES/Standard instead.",
               2, 3)
        .execute(argc, argv, make);
}
