/*
 * Works out how large a picture is in metres from the bytes of its file, without decoding pixels.
 * Bytes that start with the PNG signature are walked here chunk by chunk; other bytes go through
 * headerSize to FreeImage. Both ways end in side, which turns pixels and dots per metre into a
 * length above zero. The scaled variant divides by the longer side and relies on that.
 */
#include "BitmapTools.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Vistrel::IO::BitmapTools {

namespace {

// Needs at + 4 <= bytes.size(), which the callers check first.
std::uint32_t bigEndian(const std::vector<char>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast keeps a byte of 0x80 or more from being sign-extended into the higher bits. The
        // bytes 00 00 0B 13 give 2835.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

double side(std::uint32_t pixels, std::uint32_t dotsPerMetre)
{
    // 567 pixels at 2835 dots per metre give 0.2 m.
    return pixels == 0 || dotsPerMetre == 0 ? 1.0 : static_cast<double>(pixels) / dotsPerMetre;
}

// The other picture formats of textures, read by FreeImage: their header only (size and
// resolution, no pixels decoded).
bool isTextureFormat(FREE_IMAGE_FORMAT format)
{
    return format == FIF_JPEG || format == FIF_BMP || format == FIF_TIFF || format == FIF_TARGA || format == FIF_GIF;
}

std::pair<double, double> headerSize(const std::vector<char>& imageBytes)
{
    // The size is handed to FreeImage as a DWORD, so a longer one would be cut off.
    if (imageBytes.empty() || imageBytes.size() > std::numeric_limits<DWORD>::max()) {
        return {1.0, 1.0};
    }
    // FreeImage reads the vector's memory in place, so imageBytes has to stay alive until the
    // stream is closed.
    auto* data = reinterpret_cast<BYTE*>(const_cast<char*>(imageBytes.data()));
    FIMEMORY* memory = FreeImage_OpenMemory(data, static_cast<DWORD>(imageBytes.size()));
    if (memory == nullptr) {
        return {1.0, 1.0};
    }
    std::pair<double, double> size{1.0, 1.0};
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory, 0);
    if (isTextureFormat(format) && FreeImage_FIFSupportsReading(format) != 0
        && FreeImage_FIFSupportsNoPixels(format) != 0) {
        if (FIBITMAP* header = FreeImage_LoadFromMemory(format, memory, FIF_LOAD_NOPIXELS)) {
            size = {side(FreeImage_GetWidth(header), FreeImage_GetDotsPerMeterX(header)),
                    side(FreeImage_GetHeight(header), FreeImage_GetDotsPerMeterY(header))};
            FreeImage_Unload(header);
        }
    }
    FreeImage_CloseMemory(memory);
    return size;
}

} // namespace

std::pair<double, double> GetPhysicalSizeInMeters(const std::vector<char>& imageBytes)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    constexpr std::size_t headerEnd = 8 + 8 + 13;
    if (imageBytes.size() < 8 || std::memcmp(imageBytes.data(), signature, 8) != 0) {
        return headerSize(imageBytes);
    }
    // The first chunk must be a header of 13 bytes; with its check sum the file needs at least 29
    // + 4 = 33 bytes.
    if (imageBytes.size() < headerEnd + 4 || std::memcmp(imageBytes.data() + 12, "IHDR", 4) != 0
        || bigEndian(imageBytes, 8) != 13) {
        return {1.0, 1.0};
    }
    const std::uint32_t width = bigEndian(imageBytes, 16);
    const std::uint32_t height = bigEndian(imageBytes, 20);
    std::uint32_t dotsX = 0;
    std::uint32_t dotsY = 0;
    // Chunks up to the image data: length, type, data, check sum.
    std::size_t at = headerEnd + 4;
    while (at + 12 <= imageBytes.size()) {
        const std::uint32_t length = bigEndian(imageBytes, at);
        // The loop condition keeps at + 12 within the size, so this subtraction cannot wrap,
        // whatever length the chunk states.
        if (length > imageBytes.size() - at - 12) {
            break;
        }
        const char* type = imageBytes.data() + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        // Unit 1 is the metre; unit 0 states only the aspect ratio.
        if (std::memcmp(type, "pHYs", 4) == 0 && length == 9 && imageBytes[at + 16] == 1) {
            dotsX = bigEndian(imageBytes, at + 8);
            dotsY = bigEndian(imageBytes, at + 12);
        }
        // A "pHYs" chunk at 33 has 9 bytes of data, so the next chunk starts at 33 + 9 + 12 = 54.
        at += std::size_t{length} + 12;
    }
    return {side(width, dotsX), side(height, dotsY)};
}

std::pair<double, double> GetPhysicalSizeInMetersScaledToOneMeter(const std::vector<char>& imageBytes)
{
    const auto [width, height] = GetPhysicalSizeInMeters(imageBytes);
    if (std::fabs(width - height) < std::numeric_limits<double>::epsilon()) {
        return {1.0, 1.0};
    }
    // 2 m by 1 m becomes 1 by 0.5.
    const double longer = std::max(width, height);
    return {width / longer, height / longer};
}

} // namespace Vistrel::IO::BitmapTools
