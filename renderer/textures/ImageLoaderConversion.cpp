/*
 * Changes a loaded image's pixel format, size, orientation and brightness. Format changes enter
 * through convertToPixelFormat, which decodes DDS data when there are no pixels yet, undoes CoCgxY
 * packing and then lets convertedBitmap build a second bitmap from the first. Operations that
 * build a new bitmap install it with setBitmap, while the flips, inversion and brightness write
 * into the existing one. The pixel loops take their bounds from m_resolution, so it must match the
 * bitmap whenever they run.
 */
#include "textures/ImageLoader.h"

#include "textures/HeightmapFilters.h"
#include "textures/TextureHelpers.h"
#include "textures/dxt/FastDxt.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::TextureUtils {

namespace {

uint8_t toByte(float value)
{
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Values
    // outside 0..1 are clamped first, so they cannot wrap round.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

float lumaOf(const glm::vec4& c)
{
    // The weights add up to 1, so white stays 255; pure red becomes 54 after toByte.
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

} // namespace

// Any pixel layout as a 32-bit bitmap in red, green, blue, alpha order.
BitmapPtr ImageLoader::toRgba8() const
{
    BitmapPtr out(FreeImage_Allocate(static_cast<int>(m_resolution.x), static_cast<int>(m_resolution.y), 32));
    if (!out) {
        return out;
    }
    for (unsigned y = 0; y < m_resolution.y; ++y) {
        BYTE* line = FreeImage_GetScanLine(out.get(), static_cast<int>(y));
        for (unsigned x = 0; x < m_resolution.x; ++x) {
            const glm::vec4 c = getPixel(glm::uvec2(x, y));
            for (int i = 0; i < 4; ++i) {
                line[4 * x + i] = toByte(c[i]);
            }
        }
    }
    return out;
}

BitmapPtr ImageLoader::convertedBitmap(PixelFormat format, TextureSlotSource source) const
{
    const glm::uvec2 size = m_resolution;
    switch (format) {
    case PixelFormat::PF_GREYSCALE: {
        BitmapPtr out(FreeImage_Allocate(static_cast<int>(size.x), static_cast<int>(size.y), 8));
        if (!out) {
            return out;
        }
        for (unsigned y = 0; y < size.y; ++y) {
            BYTE* line = FreeImage_GetScanLine(out.get(), static_cast<int>(y));
            for (unsigned x = 0; x < size.x; ++x) {
                const glm::vec4 c = getPixel(glm::uvec2(x, y));
                // Sources 3 to 6 index the channels 0 to 3, so 5 reads blue; any other source
                // falls back to the luma.
                line[x] = toByte(source >= 3 && source <= 6 ? c[static_cast<int>(source - 3)] : lumaOf(c));
            }
        }
        return out;
    }
    case PixelFormat::PF_RGB:
    case PixelFormat::PF_RGBA: {
        // An RGB bitmap is widened by FreeImage directly; every other layout goes pixel by pixel
        // through toRgba8, where float values above 1 are clamped. For PF_RGB the 32-bit result is
        // only a step on the way, and its alpha is dropped, not blended in.
        BitmapPtr rgba =
            getPixelFormat() == PixelFormat::PF_RGB ? BitmapPtr(FreeImage_ConvertTo32Bits(m_bitmap.get())) : toRgba8();
        if (format == PixelFormat::PF_RGBA || !rgba) {
            return rgba;
        }
        return BitmapPtr(FreeImage_ConvertTo24Bits(rgba.get()));
    }
    case PixelFormat::PF_RGBF:
    case PixelFormat::PF_RGBAF: {
        const bool alpha = format == PixelFormat::PF_RGBAF;
        BitmapPtr out(
            FreeImage_AllocateT(alpha ? FIT_RGBAF : FIT_RGBF, static_cast<int>(size.x), static_cast<int>(size.y)));
        if (!out) {
            return out;
        }
        for (unsigned y = 0; y < size.y; ++y) {
            auto* line = reinterpret_cast<float*>(FreeImage_GetScanLine(out.get(), static_cast<int>(y)));
            for (unsigned x = 0; x < size.x; ++x) {
                const glm::vec4 c = getPixel(glm::uvec2(x, y));
                for (unsigned i = 0; i < (alpha ? 4u : 3u); ++i) {
                    // Stored as getPixel returns it, without the clamping and rounding of the byte
                    // formats.
                    line[x * (alpha ? 4 : 3) + i] = c[static_cast<int>(i)];
                }
            }
        }
        return out;
    }
    default:
        // The null result becomes an error message in convertToPixelFormat. PF_COCGXY does not
        // come here from there, as it is handled before the call.
        return nullptr;
    }
}

bool ImageLoader::convertCoCgxYToRgb()
{
    BitmapPtr rgb(FreeImage_Allocate(static_cast<int>(m_resolution.x), static_cast<int>(m_resolution.y), 24));
    if (!rgb) {
        return false;
    }
    for (unsigned y = 0; y < m_resolution.y; ++y) {
        // Converted one row at a time because 24-bit scan lines are padded to four bytes: a row 5
        // pixels wide holds 15 bytes but takes 16.
        texcompress::ConvertCoCgxY_to_RGB(FreeImage_GetScanLine(m_bitmap.get(), static_cast<int>(y)),
                                          static_cast<int32_t>(m_resolution.x), 1,
                                          FreeImage_GetScanLine(rgb.get(), static_cast<int>(y)));
    }
    setBitmap(std::move(rgb));
    m_cocgxy = false;
    return true;
}

bool ImageLoader::convertToPixelFormat(PixelFormat format, TextureSlotSource source)
{
    if (format == PixelFormat::PF_UNKNOWN) {
        return true;
    }
    if (!uncompressDataIfOnlyCompressed(false)) {
        return false;
    }
    // A grey image asked for a particular channel is still converted; with the luma or no source
    // it already is the result.
    if (format == getPixelFormat() && !(format == PixelFormat::PF_GREYSCALE && source >= 3)) {
        return true;
    }
    // Must come before convertedBitmap, which would otherwise take the Co and Cg bytes for
    // colours.
    if (m_cocgxy && !convertCoCgxYToRgb()) {
        addError("Cannot turn the CoCgxY pixels back into colours");
        return false;
    }
    if (format == PixelFormat::PF_COCGXY) {
        // The packing below takes RGB input, so other layouts are converted first, which is where
        // alpha is lost. The recursion ends after one level because PF_RGB does not reach this
        // branch.
        if (!convertToPixelFormat(PixelFormat::PF_RGB, 0)) {
            return false;
        }
        // release() leaves m_bitmap empty before the result is known, so a failure here costs the
        // image its pixels, whereas a failed convertedBitmap below leaves the current bitmap in
        // place.
        BitmapPtr cocgxy(getCoCgxY_From_RGB(m_bitmap.release()));
        if (!cocgxy) {
            addError("Cannot convert the image to CoCgxY pixels");
            setBitmap(nullptr);
            return false;
        }
        setBitmap(std::move(cocgxy));
        m_cocgxy = true;
        return true;
    }
    BitmapPtr converted = convertedBitmap(format, source);
    if (!converted) {
        addError("Cannot convert the image to pixel format " + std::to_string(static_cast<uint32_t>(format)));
        return false;
    }
    setBitmap(std::move(converted));
    return true;
}

bool ImageLoader::resizeImage(glm::uvec2 size, Filter filter)
{
    // A zero side is refused without a message, though DDS data may already have been decoded by
    // then.
    if (!uncompressDataIfOnlyCompressed(false) || size.x == 0 || size.y == 0) {
        return false;
    }
    if (size == m_resolution) {
        return true;
    }
    BitmapPtr scaled(FreeImage_Rescale(m_bitmap.get(), static_cast<int>(size.x), static_cast<int>(size.y),
                                       static_cast<FREE_IMAGE_FILTER>(filter)));
    if (!scaled) {
        addError("Failed to resize the image " + takeFreeImageMessages());
        return false;
    }
    setBitmap(std::move(scaled));
    return true;
}

void ImageLoader::flipImageVertical()
{
    // Works on decoded pixels only: DDS data without a bitmap is not decoded for a flip and stays
    // as it is.
    if (m_bitmap) {
        FreeImage_FlipVertical(m_bitmap.get());
    }
}

void ImageLoader::flipImageHorizontal()
{
    if (m_bitmap) {
        FreeImage_FlipHorizontal(m_bitmap.get());
    }
}

void ImageLoader::invertTexture()
{
    // Only 8-bit-per-channel bitmaps are inverted; 16-bit and float images are left alone.
    if (m_bitmap && FreeImage_GetImageType(m_bitmap.get()) == FIT_BITMAP) {
        const unsigned channels = FreeImage_GetBPP(m_bitmap.get()) / 8;
        for (unsigned y = 0; y < m_resolution.y; ++y) {
            BYTE* line = FreeImage_GetScanLine(m_bitmap.get(), static_cast<int>(y));
            for (unsigned x = 0; x < m_resolution.x; ++x) {
                // The limit of 3 spares the alpha of 32-bit pixels, while a grey image has its
                // single channel inverted (200 becomes 55).
                for (unsigned c = 0; c < std::min(channels, 3u); ++c) {
                    line[x * channels + c] = static_cast<BYTE>(255 - line[x * channels + c]);
                }
            }
        }
    }
}

void ImageLoader::adjustBrightness(int percent)
{
    m_brightnessRange.reset();
    if (!m_bitmap || percent == 0 || FreeImage_GetImageType(m_bitmap.get()) != FIT_BITMAP) {
        return;
    }
    // 50 percent gives a factor of 1.5, so 100 becomes 150 and 200 stops at 255. Anything from
    // -100 downwards gives 0, hence black, instead of a negative factor.
    const float factor = std::max(0.0f, (100.0f + static_cast<float>(percent)) / 100.0f);
    const unsigned channels = FreeImage_GetBPP(m_bitmap.get()) / 8;
    for (unsigned y = 0; y < m_resolution.y; ++y) {
        BYTE* line = FreeImage_GetScanLine(m_bitmap.get(), static_cast<int>(y));
        for (unsigned x = 0; x < m_resolution.x; ++x) {
            for (unsigned c = 0; c < std::min(channels, 3u); ++c) {
                line[x * channels + c] = static_cast<BYTE>(std::min(255.0f, line[x * channels + c] * factor + 0.5f));
            }
        }
    }
}

bool ImageLoader::convertLoadedImageToHDR()
{
    const PixelFormat format = getPixelFormat();
    if (format == PixelFormat::PF_RGBF) {
        return true;
    }
    // Decided from the format before the conversion, since afterwards the image is RGBF whatever
    // it came from.
    const bool expand = format != PixelFormat::PF_RGBAF;
    if (!convertToPixelFormat(PixelFormat::PF_RGBF)) {
        return false;
    }
    if (expand) {
        for (unsigned y = 0; y < m_resolution.y; ++y) {
            auto* line = reinterpret_cast<float*>(FreeImage_GetScanLine(m_bitmap.get(), static_cast<int>(y)));
            for (unsigned i = 0; i < m_resolution.x * 3; ++i) {
                line[i] = inverseTonemap(std::min(line[i], 1.0f));
            }
        }
    }
    return true;
}

bool ImageLoader::rotate(double degrees)
{
    if (!m_bitmap) {
        return false;
    }
    BitmapPtr rotated(FreeImage_Rotate(m_bitmap.get(), degrees, nullptr));
    if (!rotated) {
        addError("Failed to rotate the image " + takeFreeImageMessages());
        return false;
    }
    // The rotated bitmap can have other dimensions, such as 50 x 100 from 100 x 50 after a quarter
    // turn.
    setBitmap(std::move(rotated));
    return true;
}

void ImageLoader::dropInvalidAlphaChannel()
{
    // The minimum alpha decides, so a single pixel at 254 keeps the channel. CoCgxY images report
    // their own format and are passed over, which protects the Y values in their fourth byte.
    if (getPixelFormat() == PixelFormat::PF_RGBA && getAlphaRange().first >= 1.0f) {
        setBitmap(BitmapPtr(FreeImage_ConvertTo24Bits(m_bitmap.get())));
    }
}

} // namespace vistrel::renderer::TextureUtils
