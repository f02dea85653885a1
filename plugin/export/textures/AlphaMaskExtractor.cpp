#include "textures/AlphaMaskExtractor.h"

#include "RegularFileRead.h"
#include "io/Path.h"

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdint>
#include <vector>

namespace Vistrel::Materials::Textures {

namespace {

constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Headers of more than this are not read.
constexpr std::size_t MaxHeaderBytes = 1 << 20;
// Pictures decoded for their alpha: files of more than this are taken for having none.
constexpr std::size_t MaxDecodedFileBytes = std::size_t{256} << 20;

std::uint32_t bigEndian(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Whether a TGA file's header describes what can hold an alpha mask and may be decoded: an
// uncompressed or run-length true-colour picture of 32 bits a pixel without a colour map, whose
// pixels fit the decoding limit. Anything else is not handed to the decoder, which trusts the
// header's sizes.
bool decodableTargaWithAlpha(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t HeaderBytes = 18;
    if (size < HeaderBytes) {
        return false;
    }
    const auto little = [data](std::size_t at) { return unsigned(data[at]) | (unsigned(data[at + 1]) << 8); };
    const unsigned idLength = data[0];
    const unsigned colourMapType = data[1];
    const unsigned imageType = data[2];
    const unsigned colourMapLength = little(5);
    const std::uint64_t width = little(12);
    const std::uint64_t height = little(14);
    const unsigned bitsPerPixel = data[16];
    return colourMapType == 0 && colourMapLength == 0 && (imageType == 2 || imageType == 10) && bitsPerPixel == 32
           && width > 0 && height > 0 && width * height * 4 <= MaxDecodedFileBytes && HeaderBytes + idLength <= size;
}

} // namespace

bool AlphaMaskExtractor::CanHaveAlphaMask(const std::string& path)
{
    std::string extension = System::IO::Path::GetExtension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension == ".png" || extension == ".tga" || extension == ".tif" || extension == ".tiff"
           || extension == ".gif" || extension == ".webp";
}

bool AlphaMaskExtractor::HasAlphaChannel(const std::string& path)
{
    // The file's first bytes up to `limit` (all of it when smaller), read only from a regular
    // file of at most `maxBytes`: a FIFO would wait for a writer, a device never end.
    const auto firstBytes = [&path](std::size_t limit, std::uint64_t maxBytes) {
        std::vector<std::uint8_t> bytes;
        std::string ignored;
        vistrel::filewriting::streamRegularFile(
            path, maxBytes, MaxHeaderBytes,
            [&bytes, limit](const char* data, std::size_t count) {
                bytes.insert(bytes.end(), data, data + std::min(count, limit - bytes.size()));
                return bytes.size() < limit;
            },
            ignored);
        return bytes;
    };
    const std::vector<std::uint8_t> header = firstBytes(MaxHeaderBytes, UINT64_MAX);
    if (header.size() >= 8 && std::memcmp(header.data(), PngSignature, 8) == 0) {
        return PngHasAlpha(header.data(), header.size());
    }
    std::string extension = System::IO::Path::GetExtension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension != ".tga" && extension != ".tif" && extension != ".tiff") {
        return false;
    }
    // The whole file: the picture is decoded, when it is no larger than the decoder takes.
    const std::vector<std::uint8_t> bytes = firstBytes(MaxDecodedFileBytes, MaxDecodedFileBytes);
    return bytes.size() <= MaxDecodedFileBytes && DecodedHasAlpha(bytes.data(), bytes.size());
}

bool AlphaMaskExtractor::DecodedHasAlpha(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > MaxDecodedFileBytes) {
        return false;
    }
    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    if (memory == nullptr) {
        return false;
    }
    FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory, static_cast<int>(size));
    // A TGA file has no signature of its own: what nothing else claims is tried as one.
    if (format == FIF_UNKNOWN) {
        format = FIF_TARGA;
    }
    FIBITMAP* picture = nullptr;
    const bool decodable = format == FIF_TIFF || (format == FIF_TARGA && decodableTargaWithAlpha(data, size));
    if (decodable && FreeImage_FIFSupportsReading(format) != 0) {
        picture = FreeImage_LoadFromMemory(format, memory, 0);
    }
    bool partial = false;
    if (picture != nullptr && FreeImage_GetImageType(picture) == FIT_BITMAP && FreeImage_GetBPP(picture) == 32
        && FreeImage_GetColorType(picture) == FIC_RGBALPHA) {
        const unsigned width = FreeImage_GetWidth(picture);
        const unsigned height = FreeImage_GetHeight(picture);
        bool notClear = false;
        bool notOpaque = false;
        for (unsigned y = 0; y < height && !(notClear && notOpaque); ++y) {
            const BYTE* row = FreeImage_GetScanLine(picture, static_cast<int>(y));
            for (unsigned x = 0; x < width; ++x) {
                const BYTE alpha = row[4 * x + FI_RGBA_ALPHA];
                notClear = notClear || alpha != 0;
                notOpaque = notOpaque || alpha != 255;
            }
        }
        partial = notClear && notOpaque;
    }
    if (picture != nullptr) {
        FreeImage_Unload(picture);
    }
    FreeImage_CloseMemory(memory);
    return partial;
}

bool AlphaMaskExtractor::PngHasAlpha(const std::uint8_t* data, std::size_t size)
{
    if (size < 8 || std::memcmp(data, PngSignature, 8) != 0) {
        return false;
    }
    std::size_t at = 8;
    while (size - at >= 12) {
        const std::uint32_t length = bigEndian(data + at);
        const char* type = reinterpret_cast<const char*>(data + at + 4);
        // A chunk that runs past the end of the file: damaged.
        if (length > size - at - 12) {
            return false;
        }
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length < 13) {
                return false;
            }
            const std::uint8_t colourType = data[at + 8 + 9];
            if (colourType == 4 || colourType == 6) {
                return true;
            }
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            return true;
        } else if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) {
            return false;
        }
        at += 12 + std::size_t(length);
    }
    return false;
}

} // namespace Vistrel::Materials::Textures
