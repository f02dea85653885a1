/*
 * Moves pictures between files and a row-major array of float colours, with FreeImage doing the
 * decoding and encoding. Reading keeps float RGB pictures at their full range and brings other
 * types down to 8 bits a channel, scaled to 0 to 1. The two writers copy the array into a new
 * bitmap and report failure through their result, while read() returns an empty image and a
 * message.
 */
#include "FloatImage.h"

#include <FreeImage.h>

#include <glm/common.hpp>

#include <algorithm>
#include <memory>

namespace vistrel::bench::quality {

namespace {

// Lets unique_ptr release bitmaps on every return path, the early error returns included.
struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

} // namespace

// Negative sizes count as 0 before the conversion to size_t, where -1 would become a huge number.
// Multiplying as size_t also avoids int overflow for large pictures.
FloatImage::FloatImage(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_pixels(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)), glm::vec3(0.0f))
{
}

FloatImage FloatImage::read(const std::filesystem::path& file, std::string& error)
{
    // The format is detected from the file's content, not from its extension.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(file.c_str(), 0);
    if (format == FIF_UNKNOWN) {
        error = "cannot read " + file.string();
        return {};
    }
    Bitmap loaded(FreeImage_Load(format, file.c_str(), 0));
    if (!loaded) {
        error = "cannot read " + file.string();
        return {};
    }
    // Floats are read as they are (FreeImage's conversion between float types clamps them to 1).
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(loaded.get());
    // Only these two types skip the 8-bit conversion; alpha is dropped when the pixels are copied.
    const bool floats = type == FIT_RGBF || type == FIT_RGBAF;
    Bitmap converted(floats ? nullptr : FreeImage_ConvertTo24Bits(loaded.get()));
    // Borrowed from whichever of the two owners holds the pixels. It is null only if the
    // conversion failed.
    FIBITMAP* source = floats ? loaded.get() : converted.get();
    if (!source) {
        error = "cannot convert " + file.string();
        return {};
    }
    FloatImage image(int(FreeImage_GetWidth(source)), int(FreeImage_GetHeight(source)));
    for (int y = 0; y < image.m_height; ++y) {
        // FreeImage keeps its rows from the bottom.
        const BYTE* line = FreeImage_GetScanLine(source, image.m_height - 1 - y);
        for (int x = 0; x < image.m_width; ++x) {
            if (type == FIT_RGBAF) {
                const FIRGBAF& p = reinterpret_cast<const FIRGBAF*>(line)[x];
                image.at(x, y) = glm::vec3(p.red, p.green, p.blue);
            } else if (type == FIT_RGBF) {
                const FIRGBF& p = reinterpret_cast<const FIRGBF*>(line)[x];
                image.at(x, y) = glm::vec3(p.red, p.green, p.blue);
            } else {
                // The FI_RGBA constants give each channel's byte position in FreeImage's
                // platform-dependent order, so red is not assumed to come first.
                const BYTE* p = line + 3 * x;
                image.at(x, y) = glm::vec3(p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]) / 255.0f;
            }
        }
    }
    return image;
}

bool FloatImage::writePng(const std::filesystem::path& file) const
{
    Bitmap bitmap(FreeImage_Allocate(m_width, m_height, 24));
    if (!bitmap) {
        return false;
    }
    for (int y = 0; y < m_height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), m_height - 1 - y);
        for (int x = 0; x < m_width; ++x) {
            // Adding 0.5 makes the byte cast round to nearest: 0.5 becomes 128.0 and is stored as
            // 128, while 1.0 becomes 255.5 and is stored as 255.
            const glm::vec3 c = glm::clamp(at(x, y), 0.0f, 1.0f) * 255.0f + 0.5f;
            line[3 * x + FI_RGBA_RED] = BYTE(c.r);
            line[3 * x + FI_RGBA_GREEN] = BYTE(c.g);
            line[3 * x + FI_RGBA_BLUE] = BYTE(c.b);
        }
    }
    return FreeImage_Save(FIF_PNG, bitmap.get(), file.c_str(), 0) != 0;
}

bool FloatImage::writeExr(const std::filesystem::path& file) const
{
    Bitmap bitmap(FreeImage_AllocateT(FIT_RGBF, m_width, m_height));
    if (!bitmap) {
        return false;
    }
    for (int y = 0; y < m_height; ++y) {
        auto* line = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(bitmap.get(), m_height - 1 - y));
        for (int x = 0; x < m_width; ++x) {
            line[x] = {at(x, y).r, at(x, y).g, at(x, y).b};
        }
    }
    // EXR_FLOAT stores 32-bit floats; by default FreeImage would write half floats and lose
    // precision.
    return FreeImage_Save(FIF_EXR, bitmap.get(), file.c_str(), EXR_FLOAT) != 0;
}

} // namespace vistrel::bench::quality
