/*
 * Loads pictures from files, memory or raw arrays, and writes them back. A load ends with a DDS
 * file kept as it is in m_dds, with pixels in m_bitmap, or with only a size after a header-only
 * request; the public loaders begin with reset, so nothing of an earlier picture survives a failed
 * load. Files are read and, if protected, deciphered, then told apart by their content or format,
 * and FreeImage formats have their header checked before any pixel is decoded. Failures return
 * false and add to m_errors, which stays until flushed or reset. Pixels are held in red-green-blue
 * order, so saving swaps a copy back.
 */
#include "textures/ImageLoader.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/protection/ProtectedFile.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vistrel::renderer::TextureUtils {

namespace {

// Reads a whole file of at most `limit` bytes; std::nullopt with a message otherwise.
std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path, uint64_t limit, std::string& error)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!util::filesystem::ReadRegularFile(path, limit, bytes, reason)) {
        error = "Failed to read the image data from file " + path.string() + ": " + reason;
        return std::nullopt;
    }
    return bytes;
}

// The fewest bytes a file of the format can hold a picture of the size in, where the format
// bounds it: a JPEG codes every 8 x 8 block's DC value in at least one bit (taken here as one bit
// for eight blocks, so that no coding of a real file falls below it), and deflate packs at most
// 1032 bytes of a PNG's rows into one; any picture needs one byte. A file below it declares more
// than it holds; decoding it would fill seconds and gigabytes with made-up pixels.
uint64_t leastFileBytes(FREE_IMAGE_FORMAT format, uint64_t width, uint64_t height, uint64_t bitsPerPixel)
{
    switch (format) {
    case FIF_JPEG:
        // 64 blocks to the byte: 1024 x 1024 pixels are 16,384 blocks and need at least 256 bytes.
        return std::max<uint64_t>(1, ((width + 7) / 8) * ((height + 7) / 8) / 64);
    case FIF_PNG:
        // A row is its packed pixels rounded up to whole bytes plus one filter byte: 1000 x 1000
        // at 24 bits is 1000 x 3001 bytes, which over 1032 gives 2907.
        return std::max<uint64_t>(1, height * (1 + (width * std::max<uint64_t>(1, bitsPerPixel) + 7) / 8) / 1032);
    default:
        // No byte count is below 0, so the caller's check lets the other formats through.
        return 0;
    }
}

// The bytes of a file that can hold pixels: a JPEG's entropy-coded scan data, a PNG's IDAT
// chunks; a comment, metadata or padding holds none. Any other format: the whole file.
uint64_t pixelDataBytes(FREE_IMAGE_FORMAT format, std::span<const uint8_t> bytes)
{
    const std::size_t size = bytes.size();
    if (format == FIF_JPEG) {
        uint64_t scan = 0;
        // Skips the two-byte start marker. Each turn of the loop moves forward by at least one
        // byte, so it ends on any input.
        std::size_t at = 2;
        while (at + 1 < size) {
            // A marker must start here; if none does, the structure is lost and only what was
            // counted so far is reported.
            if (bytes[at] != 0xFF) {
                return scan;
            }
            const uint8_t marker = bytes[at + 1];
            at += 2;
            // 0xFF may be repeated as fill before a marker. Stepping back one byte lets the second
            // 0xFF begin the marker.
            if (marker == 0xFF) {
                --at;
                continue;
            }
            if (marker == 0xD9) {
                return scan;
            }
            // These markers stand alone; reading a length after them would skip real data.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                continue;
            }
            if (at + 2 > size) {
                return scan;
            }
            // The length counts its own two bytes, so adding it lands on the byte after the
            // segment. For a scan (0xDA) the segment is only the scan header, and the coded data
            // follows it.
            at += (std::size_t(bytes[at]) << 8) | bytes[at + 1];
            if (marker != 0xDA) {
                continue;
            }
            // Scan data runs to the next marker that is neither a stuffed byte nor a restart.
            while (at < size) {
                // The pairs FF 00 and FF D0 to FF D7 belong to the coded data and are counted. At
                // another marker the outer loop takes over again, so the scans of a progressive
                // file are added together.
                if (bytes[at] == 0xFF && at + 1 < size && bytes[at + 1] != 0x00
                    && !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7)) {
                    break;
                }
                ++scan;
                ++at;
            }
        }
        return scan;
    }
    if (format == FIF_PNG) {
        uint64_t data = 0;
        // Starts after the 8-byte signature. The condition guarantees that length and type can be
        // read and that size - at - 8 does not wrap.
        for (std::size_t at = 8; at + 8 <= size;) {
            const uint64_t length = (uint64_t(bytes[at]) << 24) | (uint64_t(bytes[at + 1]) << 16)
                                    | (uint64_t(bytes[at + 2]) << 8) | bytes[at + 3];
            if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) {
                // A chunk may declare more than the file has left, so only the bytes really
                // present are counted.
                data += std::min<uint64_t>(length, size - at - 8);
            }
            // A chunk is 4 bytes of length, 4 of type, the data and a 4-byte checksum. Capping the
            // length at the file size keeps the sum from overflowing and still moves past the end.
            at += 12 + static_cast<std::size_t>(std::min<uint64_t>(length, size));
        }
        return data;
    }
    return size;
}

bool hasDdsSignature(std::span<const uint8_t> bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0;
}

} // namespace

void ImageLoader::reset()
{
    m_bitmap.reset();
    m_dds.reset();
    m_headerOnly = false;
    m_path.clear();
    m_fileFormat = -1;
    m_resolution = glm::uvec2(0, 0);
    m_errors.clear();
    m_cocgxy = false;
    m_brightnessRange.reset();
}

void ImageLoader::addError(const std::string& message)
{
    // Messages are joined by line breaks, with none before the first, so the text can be shown as
    // it is.
    if (!m_errors.empty()) {
        m_errors += "\n";
    }
    m_errors += message;
}

std::string ImageLoader::getAndFlushErrorMessages()
{
    return std::exchange(m_errors, std::string());
}

void ImageLoader::setBitmap(BitmapPtr bitmap)
{
    m_bitmap = std::move(bitmap);
    // Keeps m_resolution in step with what is held: the bitmap if there is one, else the DDS, else
    // zero. Code that copies rows relies on this, so m_bitmap should be replaced through here.
    m_resolution = m_bitmap ? glm::uvec2(FreeImage_GetWidth(m_bitmap.get()), FreeImage_GetHeight(m_bitmap.get()))
                            : (m_dds ? m_dds->getResolution() : glm::uvec2(0, 0));
}

bool ImageLoader::loadImage(const std::filesystem::path& path, LoadOptions options)
{
    reset();
    std::string error;
    auto bytes = readWholeFile(path, MaxFileBytes, error);
    if (!bytes) {
        addError(error);
        return false;
    }
    // Protected assets ("name.png.vq") are deciphered first; a decorated file without the
    // signature is read as it stands.
    const std::filesystem::path plainName = encryption::file::undecorateFilename(path);
    std::vector<uint8_t> plain;
    // The stream works on a copy of the bytes. Looking for a signature therefore leaves the vector
    // whole for files that turn out to be unprotected.
    std::istringstream stream(std::string(bytes->begin(), bytes->end()));
    if (encryption::file::readSignature(stream)) {
        if (!encryption::file::readAndDecryptBuffer(stream, plain)) {
            addError("Failed to read the image data from file " + path.string()
                     + ": the protected data cannot be deciphered");
            return false;
        }
        bytes->swap(plain);
    }
    const bool loaded = loadImage(*bytes, plainName, options);
    // Set last because the inner call resets the loader and stores the undecorated name. Messages
    // added during decoding therefore carry that name, later ones the full path.
    m_path = path;
    return loaded;
}

bool ImageLoader::loadImage(std::span<const uint8_t> bytes, const std::filesystem::path& nameForFormat,
                            LoadOptions options)
{
    reset();
    m_path = nameForFormat;
    // The content decides here, so a DDS file is recognised under any name.
    if (hasDdsSignature(bytes)) {
        return loadDds(bytes, options);
    }
    const int format = readFIFFromMemory(bytes, nameForFormat);
    if (format < 0) {
        addError("Unknown or unreadable image format: " + nameForFormat.string());
        return false;
    }
    return loadFreeImage(bytes, format, options);
}

bool ImageLoader::loadDds(std::span<const uint8_t> bytes, LoadOptions options)
{
    std::string error;
    auto dds = DdsFile::parse(bytes, error);
    if (!dds) {
        addError(error + ": " + m_path.string());
        return false;
    }
    m_dds = std::move(dds);
    m_resolution = m_dds->getResolution();
    m_headerOnly = options == LoadOptions::HeaderOnly;
    // Only the default option decodes here. With the other options m_dds is kept even when its
    // format is UNDEFINED, and the caller has to deal with that.
    if (m_dds->getTextureFormat() == rhi::TextureFormat::UNDEFINED && options == LoadOptions::Default) {
        // Layouts the GPU does not take as they stand become pixels.
        return uncompressDataIfOnlyCompressed(true);
    }
    return true;
}

bool ImageLoader::loadFreeImage(std::span<const uint8_t> bytes, int format, LoadOptions options)
{
    initializeFreeImage();
    // Drops messages left by earlier library calls, so that those collected after decoding belong
    // to this picture.
    takeFreeImageMessages();
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(format);
    // The library reads straight from the caller's buffer and does not write to it, which is why
    // the cast is acceptable; the bytes must stay in place until the memory handle is closed.
    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    // Reads size and depth without allocating pixels, so that an oversized picture can be refused
    // before it costs memory.
    BitmapPtr header(FreeImage_LoadFromMemory(fif, memory, FIF_LOAD_NOPIXELS));
    bool accepted = header != nullptr;
    if (!header) {
        addError("Failed to read the image data from file " + m_path.string());
    } else {
        const uint64_t width = FreeImage_GetWidth(header.get()), height = FreeImage_GetHeight(header.get());
        // Decoded pixels are at most 16 bytes; palette images become 32-bit.
        const uint64_t bytesPerPixel = std::max<uint64_t>(4, FreeImage_GetBPP(header.get()) / 8);
        // The sides are tested first, so the product is formed only from values within
        // MaxDimension.
        if (width == 0 || height == 0 || width > MaxDimension || height > MaxDimension
            || width * height * bytesPerPixel > MaxDecodedBytes) {
            addError("Image size " + std::to_string(width) + " x " + std::to_string(height)
                     + " is out of range: " + m_path.string());
            accepted = false;
        } else if (const uint64_t least = leastFileBytes(fif, width, height, FreeImage_GetBPP(header.get()));
                   pixelDataBytes(fif, bytes) < least) {
            addError("Image size " + std::to_string(width) + " x " + std::to_string(height)
                     + " is out of range for a file of " + std::to_string(bytes.size()) + " bytes holding "
                     + std::to_string(pixelDataBytes(fif, bytes)) + " of pixel data (at least " + std::to_string(least)
                     + " would hold it): " + m_path.string());
            accepted = false;
        }
        m_fileFormat = format;
        m_resolution = glm::uvec2(width, height);
    }
    // The size is known and m_bitmap stays empty. A refused header does not come this way but
    // falls through to the common failure exit below.
    if (accepted && options == LoadOptions::HeaderOnly) {
        FreeImage_CloseMemory(memory);
        m_headerOnly = true;
        return true;
    }
    BitmapPtr bitmap;
    if (accepted) {
        // Reading the header moved the position in the memory stream, so the full load has to go
        // back to the start.
        FreeImage_SeekMemory(memory, 0, SEEK_SET);
        bitmap.reset(FreeImage_LoadFromMemory(fif, memory, fif == FIF_JPEG ? JPEG_EXIFROTATE : 0));
    }
    FreeImage_CloseMemory(memory);
    // The library may also report something about a picture it did decode. A stored message is
    // thus no proof of failure; the return value is.
    if (const std::string messages = takeFreeImageMessages(); !messages.empty()) {
        addError(messages);
    }
    if (!bitmap || !FreeImage_HasPixels(bitmap.get())) {
        // A refused picture has already given its reason, so no second message is added.
        if (accepted) {
            addError("Failed to read the image data from file " + m_path.string());
        }
        m_resolution = glm::uvec2(0, 0);
        return false;
    }
    m_bitmap = std::move(bitmap);
    if (!normalizeBitmap()) {
        m_bitmap.reset();
        m_resolution = glm::uvec2(0, 0);
        return false;
    }
    // Takes the size afresh: JPEG_EXIFROTATE may have turned the picture, making a 4000 x 3000
    // header into 3000 x 4000 pixels. The parameter is passed by value, so moving the member into
    // its own setter is well defined.
    setBitmap(std::move(m_bitmap));
    return true;
}

// Brings a decoded bitmap to one of the layouts of PixelFormat, in red, green, blue order.
bool ImageLoader::normalizeBitmap()
{
    FIBITMAP* bitmap = m_bitmap.get();
    switch (FreeImage_GetImageType(bitmap)) {
    case FIT_BITMAP: {
        const unsigned bpp = FreeImage_GetBPP(bitmap);
        // Only greyscale with black as 0 can stay at 8 bits. A palette image, or one with white as
        // 0, would have its indices taken for brightness, so it goes on to be converted.
        if (bpp == 8 && FreeImage_GetColorType(bitmap) == FIC_MINISBLACK) {
            return true;
        }
        if (bpp != 24 && bpp != 32) {
            const bool alpha = FreeImage_IsTransparent(bitmap) || FreeImage_GetColorType(bitmap) == FIC_RGBALPHA;
            // The conversion finishes reading the old bitmap before reset frees it. Transparent
            // palette images become 32-bit so that their alpha is not lost; the rest become
            // 24-bit.
            m_bitmap.reset(alpha ? FreeImage_ConvertTo32Bits(bitmap) : FreeImage_ConvertTo24Bits(bitmap));
        }
        // On little-endian machines FreeImage stores 8-bit colour as blue, green, red. Its 16-bit
        // and float types are already red first, so the cases below need no swap.
        swapRedBlue(m_bitmap.get());
        return m_bitmap != nullptr;
    }
    case FIT_UINT16:
    case FIT_RGB16:
    case FIT_RGBA16:
    case FIT_RGBF:
    case FIT_RGBAF:
        return true;
    case FIT_FLOAT:
        // getBitmapPixelFormat has no single-channel float layout, so such images are widened to
        // three channels.
        m_bitmap.reset(FreeImage_ConvertToRGBF(bitmap));
        return m_bitmap != nullptr;
    default:
        addError("Unsupported pixel type of image " + m_path.string());
        return false;
    }
}

bool ImageLoader::loadFromRawFloats(std::span<const float> values, glm::uvec2 size, unsigned channels)
{
    reset();
    // The value count is computed in size_t and tested after the limits on the sides. More values
    // than needed are accepted, and the surplus is ignored.
    if (channels == 0 || channels > 4 || size.x == 0 || size.y == 0 || size.x > MaxDimension || size.y > MaxDimension
        || values.size() < size_t(size.x) * size.y * channels) {
        addError("Raw float image data does not match its size or channel count");
        return false;
    }
    const bool alpha = channels == 4;
    BitmapPtr bitmap(
        FreeImage_AllocateT(alpha ? FIT_RGBAF : FIT_RGBF, static_cast<int>(size.x), static_cast<int>(size.y)));
    if (!bitmap) {
        addError("Failed to allocate a bitmap");
        return false;
    }
    const unsigned out = alpha ? 4 : 3;
    for (unsigned y = 0; y < size.y; ++y) {
        auto* line = reinterpret_cast<float*>(FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y)));
        const float* row = values.data() + size_t(y) * size.x * channels;
        for (unsigned x = 0; x < size.x; ++x) {
            const float* texel = row + size_t(x) * channels;
            for (unsigned c = 0; c < out; ++c) {
                line[x * out + c] = channels == 1 ? texel[0] : c < channels ? texel[c] : 0.0f;
            }
        }
    }
    setBitmap(std::move(bitmap));
    return true;
}

bool ImageLoader::loadFromRawData(std::span<const uint8_t> bytes, glm::uvec2 size, PixelFormat format)
{
    reset();
    // Formats not listed get 0 channels and are refused by the next test.
    const unsigned channels = format == PixelFormat::PF_GREYSCALE ? 1
                              : format == PixelFormat::PF_RG      ? 2
                              : format == PixelFormat::PF_RGB     ? 3
                              : format == PixelFormat::PF_RGBA    ? 4
                                                                  : 0;
    if (channels == 0 || size.x == 0 || size.y == 0 || size.x > MaxDimension || size.y > MaxDimension
        || bytes.size() < size_t(size.x) * size.y * channels) {
        addError("Raw image data does not match its size or pixel format");
        return false;
    }
    // There is no two-channel bitmap here, so PF_RG is widened to 24 bits with blue 0 and
    // afterwards reports itself as PF_RGB.
    const unsigned bpp = channels == 1 ? 8 : channels == 4 ? 32 : 24;
    BitmapPtr bitmap(FreeImage_Allocate(static_cast<int>(size.x), static_cast<int>(size.y), static_cast<int>(bpp)));
    if (!bitmap) {
        addError("Failed to allocate a bitmap");
        return false;
    }
    for (unsigned y = 0; y < size.y; ++y) {
        // Rows are placed one at a time because FreeImage pads them to multiples of 4 bytes: five
        // RGB pixels take 15 bytes in the input but 16 in the bitmap. The input is already red
        // first, so nothing is swapped.
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
        const uint8_t* row = bytes.data() + size_t(y) * size.x * channels;
        if (channels == 2) {
            for (unsigned x = 0; x < size.x; ++x) {
                line[3 * x] = row[2 * x];
                line[3 * x + 1] = row[2 * x + 1];
                line[3 * x + 2] = 0;
            }
        } else {
            std::memcpy(line, row, size_t(size.x) * channels);
        }
    }
    setBitmap(std::move(bitmap));
    return true;
}

PixelFormat ImageLoader::getPixelFormat() const
{
    // A CoCgxY picture is an ordinary 32-bit bitmap to FreeImage, so only the flag tells it from
    // RGBA.
    return m_cocgxy && m_bitmap ? PixelFormat::PF_COCGXY : getBitmapPixelFormat();
}

PixelFormat ImageLoader::getBitmapPixelFormat() const
{
    if (!m_bitmap) {
        return PixelFormat::PF_UNKNOWN;
    }
    switch (FreeImage_GetImageType(m_bitmap.get())) {
    case FIT_BITMAP:
        switch (FreeImage_GetBPP(m_bitmap.get())) {
        case 8:
            return PixelFormat::PF_GREYSCALE;
        case 24:
            return PixelFormat::PF_RGB;
        case 32:
            return PixelFormat::PF_RGBA;
        default:
            return PixelFormat::PF_UNKNOWN;
        }
    case FIT_UINT16:
        return PixelFormat::PF_GREYSCALE16;
    case FIT_RGB16:
        return PixelFormat::PF_RGB16;
    case FIT_RGBA16:
        return PixelFormat::PF_RGBA16;
    case FIT_RGBF:
        return PixelFormat::PF_RGBF;
    case FIT_RGBAF:
        return PixelFormat::PF_RGBAF;
    default:
        return PixelFormat::PF_UNKNOWN;
    }
}

unsigned ImageLoader::getPitch() const
{
    return m_bitmap ? FreeImage_GetPitch(m_bitmap.get()) : 0;
}

const uint8_t* ImageLoader::getUncompressedImageData() const
{
    return m_bitmap ? FreeImage_GetBits(m_bitmap.get()) : nullptr;
}

size_t ImageLoader::getUncompressedImageDataSize() const
{
    // Includes the row padding, and is 0 without a bitmap even when a DDS gives a resolution,
    // because the pitch is then 0.
    return size_t(getPitch()) * m_resolution.y;
}

std::vector<uint8_t> ImageLoader::getTightlyPackedData() const
{
    if (!m_bitmap) {
        return {};
    }
    // Leaves out the padding: a 5-pixel RGB row takes 15 bytes here against a pitch of 16. The
    // rows keep their order, with the bottom one first.
    const size_t rowBytes = size_t(m_resolution.x) * getBytePerPixel(getPixelFormat());
    std::vector<uint8_t> data(rowBytes * m_resolution.y);
    for (unsigned y = 0; y < m_resolution.y; ++y) {
        std::memcpy(data.data() + rowBytes * y, FreeImage_GetScanLine(m_bitmap.get(), static_cast<int>(y)), rowBytes);
    }
    return data;
}

bool ImageLoader::isTransparent() const
{
    // Asks for the marked format rather than the bit depth, so a CoCgxY picture does not count as
    // transparent although it has four bytes per pixel.
    const PixelFormat format = getPixelFormat();
    return format == PixelFormat::PF_RGBA || format == PixelFormat::PF_RGBAF || format == PixelFormat::PF_RGBA16;
}

rhi::TextureFormat ImageLoader::getDDSImageTextureFormat() const
{
    return m_dds ? m_dds->getTextureFormat() : rhi::TextureFormat::UNDEFINED;
}

std::vector<MemoryAmount> ImageLoader::getDDSMipMapLevelDataSizes() const
{
    return m_dds ? m_dds->getLevelSizes() : std::vector<MemoryAmount>();
}

uint32_t ImageLoader::getDDSMaxMipLevel() const
{
    // The index of the last level, so ten levels give 9. A parsed DDS must report at least one
    // level, or the subtraction wraps.
    return m_dds ? m_dds->getLevelCount() - 1 : 0;
}

bool ImageLoader::uncompressDataIfOnlyCompressed(bool dropDds)
{
    // Existing pixels are never decoded again; a later call can then only drop the DDS data.
    if (!m_bitmap && m_dds) {
        const std::vector<uint8_t> rgba = m_dds->decodeLevel0ToRgba8();
        // Leaves before dropDds is looked at, so data that cannot be decoded stays in m_dds.
        if (rgba.empty()) {
            addError("DDS data of this layout cannot be decoded: " + m_path.string());
            return false;
        }
        const glm::uvec2 size = m_dds->getResolution();
        // DDS rows run top first; scan line 0 is the bottom row.
        BitmapPtr bitmap(FreeImage_Allocate(static_cast<int>(size.x), static_cast<int>(size.y), 32));
        for (unsigned y = 0; y < size.y; ++y) {
            std::memcpy(FreeImage_GetScanLine(bitmap.get(), static_cast<int>(size.y - 1 - y)),
                        rgba.data() + size_t(y) * size.x * 4, size_t(size.x) * 4);
        }
        setBitmap(std::move(bitmap));
        m_headerOnly = false;
    }
    if (dropDds) {
        m_dds.reset();
    }
    return m_bitmap != nullptr;
}

namespace {

// Replaces the file with the bytes, protected when asked (the bytes are enciphered in place then).
// An earlier file of the name stays whole unless the new one is; `reason` says why it is not.
bool writeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, bool protect, std::string& reason)
{
    if (!protect) {
        // The caller's buffer is left unchanged on this path; on the protected one it holds
        // enciphered bytes afterwards and must not be used as picture data again.
        return util::filesystem::WriteToFile(path, bytes.size(), bytes.data(), reason);
    }
    std::ostringstream stream(std::ios::binary);
    if (!encryption::file::encryptAndWriteFile(stream, bytes)) {
        reason = "the data cannot be enciphered";
        return false;
    }
    const std::string enciphered = std::move(stream).str();
    return util::filesystem::WriteToFile(path, enciphered.size(), enciphered.data(), reason);
}

} // namespace

bool ImageLoader::saveImage(const std::filesystem::path& path, Compression compression)
{
    initializeFreeImage();
    // The file name alone decides about protection, and the format is taken from the name without
    // that decoration.
    const bool protect = encryption::file::isFilenameDecorated(path);
    const auto format =
        static_cast<FREE_IMAGE_FORMAT>(deduceFIFFromFileName(encryption::file::undecorateFilename(path)));
    // Comes before the bitmap test because a DDS is written from m_dds and needs no pixels.
    if (format == FIF_DDS) {
        return saveDDS(path, protect);
    }
    if (!m_bitmap || format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format)) {
        addError("Cannot save the image as " + path.string());
        return false;
    }
    // JPEG has no alpha channel, so 32-bit pictures lose theirs here. Working on a copy in both
    // cases leaves m_bitmap in red-green-blue order after the swap below.
    BitmapPtr copy(format == FIF_JPEG && FreeImage_GetBPP(m_bitmap.get()) == 32
                       ? FreeImage_ConvertTo24Bits(m_bitmap.get())
                       : FreeImage_Clone(m_bitmap.get()));
    // Asked first: the library would leave an empty file behind for a layout it cannot write.
    const FREE_IMAGE_TYPE type = copy ? FreeImage_GetImageType(copy.get()) : FIT_UNKNOWN;
    if (copy
        && (!FreeImage_FIFSupportsExportType(format, type)
            || (type == FIT_BITMAP
                && !FreeImage_FIFSupportsExportBPP(format, static_cast<int>(FreeImage_GetBPP(copy.get())))))) {
        addError("The image's pixel layout cannot be saved as " + path.string());
        return false;
    }
    swapRedBlue(copy.get());
    // Encoded in memory and written whole: the library's own file writing checks no write, and
    // a full disk would leave an empty file where the earlier picture was.
    std::vector<uint8_t> bytes = copy ? encode(copy.get(), format, compression) : std::vector<uint8_t>();
    // An empty result stands for a failed copy as well as a failed encoding, as no picture encodes
    // to zero bytes.
    if (bytes.empty()) {
        addError("Failed to encode image for: " + path.string() + " " + takeFreeImageMessages());
        return false;
    }
    std::string reason;
    if (!writeFile(path, bytes, protect, reason)) {
        addError("Failed to save the image as " + path.string() + ": " + reason);
        return false;
    }
    return true;
}

bool ImageLoader::saveDDS(const std::filesystem::path& path, bool protect)
{
    // Writes back DDS data that was loaded and kept; pixels are not compressed here, so a loader
    // holding only a bitmap is refused.
    if (!m_dds || m_dds->getData().empty()) {
        addError("Saving as DDS not supported: " + path.string());
        return false;
    }
    std::vector<uint8_t> bytes =
        DdsFile::write(m_dds->getLayout(), m_dds->getResolution(), m_dds->getLevelCount(), m_dds->getData());
    std::string reason;
    if (!writeFile(path, bytes, protect, reason)) {
        addError((protect ? "Failed to write encrypted DDS: " : "Failed to write file: ") + path.string() + ": "
                 + reason);
        return false;
    }
    return true;
}

int ImageLoader::saveFlags(FIBITMAP* bitmap, int format, Compression compression)
{
    if (format == FIF_PNG) {
        return compression == Compression::Fastest ? PNG_Z_BEST_SPEED : PNG_DEFAULT;
    }
    if (format != FIF_EXR) {
        return 0;
    }
    // Half floats end at 65504; larger values need 32-bit floats.
    constexpr float LargestHalf = 65504.0f;
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    // Layouts without 32-bit floats get 0, which skips the scan and leads to the default flag.
    const unsigned channels = type == FIT_RGBAF ? 4 : type == FIT_RGBF ? 3 : type == FIT_FLOAT ? 1 : 0;
    const unsigned width = FreeImage_GetWidth(bitmap), height = FreeImage_GetHeight(bitmap);
    for (unsigned y = 0; y < height && channels != 0; ++y) {
        const auto* line = reinterpret_cast<const float*>(FreeImage_GetScanLine(bitmap, static_cast<int>(y)));
        for (unsigned i = 0; i < width * channels; ++i) {
            // One value is enough to decide: 65504 still fits a half float, while 70000 or -70000
            // makes the whole file 32-bit.
            if (std::abs(line[i]) > LargestHalf) {
                return EXR_FLOAT;
            }
        }
    }
    return EXR_DEFAULT;
}

std::vector<uint8_t> ImageLoader::encode(FIBITMAP* bitmap, int format, Compression compression)
{
    FIMEMORY* memory = FreeImage_OpenMemory();
    std::vector<uint8_t> bytes;
    if (memory
        && FreeImage_SaveToMemory(static_cast<FREE_IMAGE_FORMAT>(format), bitmap, memory,
                                  saveFlags(bitmap, format, compression))) {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        // The pointer refers to memory owned by the handle, so the bytes must be copied out before
        // it is closed.
        bytes.assign(data, data + size);
    }
    if (memory) {
        FreeImage_CloseMemory(memory);
    }
    return bytes;
}

std::vector<uint8_t> ImageLoader::saveToPngMemory()
{
    if (!m_bitmap) {
        return {};
    }
    // The swap works in place, so it is done on a clone and the loaded picture keeps its channel
    // order.
    BitmapPtr copy(FreeImage_Clone(m_bitmap.get()));
    swapRedBlue(copy.get());
    return copy ? encode(copy.get(), FIF_PNG) : std::vector<uint8_t>();
}

} // namespace vistrel::renderer::TextureUtils
