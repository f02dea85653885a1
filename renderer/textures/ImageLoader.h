#pragma once

// One image in main memory: a FreeImage bitmap in red, green, blue order with rows bottom-up
// (scan line 0 is the picture's bottom row), or, for DDS files, the DDS data (with or without a
// decoded bitmap beside it). Image files are outside input: sizes are checked from the header
// before pixels are decoded, and a refused or broken file leaves the loader empty with an error
// text. Errors are collected as text, never thrown.
//
// Slices: ImageLoader.cpp (loading, saving, accessors), ImageLoaderConversion.cpp (pixel
// formats, resizing, flips, adjustments), ImageLoaderSampling.cpp (pixels, averages, ranges).

#include "textures/DdsFile.h"
#include "textures/FreeImageSupport.h"
#include "textures/PixelFormat.h"

#include "foundation/MemorySize.h"
#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vistrel::renderer::TextureUtils {

// FreeImage's rescale filters by their numbers.
enum class Filter : int { Box = 0, Bicubic = 1, Bilinear = 2, BSpline = 3, CatmullRom = 4, Lanczos3 = 5 };

class ImageLoader {
public:
    enum class LoadOptions : int { Default = 0, HeaderOnly = 1 };

    // Limits for outside files: a side, the decoded bytes, and the bytes of a file. A JPEG or PNG
    // file is also refused when it is too small to hold the picture it declares.
    static constexpr uint32_t MaxDimension = 16384;
    static constexpr uint64_t MaxDecodedBytes = uint64_t(256) << 20;
    static constexpr uint64_t MaxFileBytes = uint64_t(1) << 30;

    ImageLoader() = default;
    ImageLoader(ImageLoader&&) noexcept = default;
    ImageLoader& operator=(ImageLoader&&) noexcept = default;

    // Reads an image file (DDS through our own reader, the rest through FreeImage; protected
    // assets deciphered with the asset key first); clears earlier contents and messages first.
    // False, with a message, when the file cannot be read.
    bool loadImage(const std::filesystem::path& path, LoadOptions options = LoadOptions::Default);
    // The same from bytes in memory; `nameForFormat` helps when the signature says nothing.
    bool loadImage(std::span<const uint8_t> bytes, const std::filesystem::path& nameForFormat,
                   LoadOptions options = LoadOptions::Default);
    // Tightly packed rows, row 0 first into scan line 0: grey (1 byte), RG (2, kept as RGB with
    // blue 0), RGB (3) or RGBA (4). False for other formats or too few bytes.
    bool loadFromRawData(std::span<const uint8_t> bytes, glm::uvec2 size, PixelFormat format);
    // Tightly packed float rows, row 0 first into scan line 0, of 1 (grey), 2 (red, green), 3 or 4
    // channels: RGBA floats for 4, RGB floats for the rest (grey repeated, blue 0 for two).
    bool loadFromRawFloats(std::span<const float> values, glm::uvec2 size, unsigned channels);
    void reset();

    bool isImageLoaded() const noexcept { return m_bitmap != nullptr || m_dds.has_value() || m_headerOnly; }
    bool hasPixels() const noexcept { return m_bitmap != nullptr; }
    bool isDds() const noexcept { return m_dds.has_value(); }
    const std::filesystem::path& getPath() const noexcept { return m_path; }
    // FreeImage's format number of the file; -1 for DDS data and images made in memory.
    int getFileFormat() const noexcept { return m_fileFormat; }
    // The messages collected since the last call; they are cleared by it.
    std::string getAndFlushErrorMessages();

    glm::uvec2 getResolution() const noexcept { return m_resolution; }
    // PF_UNKNOWN while only compressed DDS data exists; PF_COCGXY after a conversion to it.
    PixelFormat getPixelFormat() const;
    unsigned getPitch() const;
    const uint8_t* getUncompressedImageData() const;
    size_t getUncompressedImageDataSize() const;
    // Rows of width x bytes-per-pixel, scan line 0 first, without the bitmap's row padding.
    std::vector<uint8_t> getTightlyPackedData() const;
    bool isTransparent() const;
    FIBITMAP* getBitmap() const noexcept { return m_bitmap.get(); }

    // DDS data: its texture format (UNDEFINED without, or when it must be decoded), level sizes,
    // highest level and bytes.
    rhi::TextureFormat getDDSImageTextureFormat() const;
    std::vector<MemoryAmount> getDDSMipMapLevelDataSizes() const;
    uint32_t getDDSMaxMipLevel() const;
    const std::optional<DdsFile>& getDds() const noexcept { return m_dds; }
    // Decodes level 0 of DDS data into pixels when there are none; `dropDds` forgets the DDS data.
    bool uncompressDataIfOnlyCompressed(bool dropDds);

    // Pixel formats: grey takes the slot source's channel (3 red ... 6 alpha) or the luma.
    // PF_COCGXY turns the colours into CoCgxY pixels (byte 0 Co + 128, byte 1 Cg + 128, byte 2 0,
    // byte 3 Y; alpha is lost), which YCoCg block compression takes; converting such an image to
    // another format turns it back into colours first.
    bool convertToPixelFormat(PixelFormat format, TextureSlotSource source = 0);
    bool resizeImage(glm::uvec2 size, Filter filter);
    void flipImageVertical();
    void flipImageHorizontal();
    void invertTexture();
    // Scales the colour channels by (100 + percent) / 100, clamped.
    void adjustBrightness(int percent);
    // A 32-bit image whose alpha is 255 everywhere becomes 24-bit.
    void dropInvalidAlphaChannel();

    // Unless the image holds three floats per pixel, converts it to RGBF; an 8- or 16-bit image's
    // channels c are expanded to I / (1 - I) with I = 0.7 c^2.2 (kept below 1), while float RGBA
    // only loses its alpha (its values are light already).
    bool convertLoadedImageToHDR();
    // Replaces the bitmap by its rotation (positive angles counter-clockwise).
    bool rotate(double degrees);

    // Channels in 0..1 of the pixel (positions wrap); (0, 0, 0, 0) without pixels.
    glm::vec4 getPixel(glm::uvec2 position) const;
    // The pixel at texture coordinates (u across, v up from scan line 0; wrapping), its colour
    // made linear (raised to 2.2) unless the image holds floats; alpha 1. Black without pixels
    // or for coordinates that are not finite.
    glm::vec4 getPixelUv(glm::vec2 uv) const;
    // The bilinear blend of the four pixels around the position (pixel units, scan line 0 at the
    // bottom), neighbours taken with wrap-around.
    glm::vec4 getPixelBilinear(glm::vec2 position) const;
    // The average over 256 Hammersley points (of DDS data, of its smallest level with at least 16
    // texels a side); black pixels weigh 0 with ignoreBlack. With `linear` the colours are decoded
    // from sRGB first (clamped to [0, 1]), as the shaders decode albedo texels.
    glm::vec4 getAverage(bool ignoreBlack, bool linear = false) const;
    // (minimum, maximum) alpha in 0..1; (1, 1) without alpha.
    std::pair<float, float> getAlphaRange() const;
    // (darkest, brightest) sample of a grey image (8 or 16 bits), computed once and kept until
    // the next load, reset or brightness change; (0, 0), not kept, for other images.
    glm::uvec2 computeOrGetBrightnessRange();

    // Bump images (slice ImageLoaderHeightmaps.cpp). Each decodes DDS data first and does
    // nothing without pixels.
    // A grey height map becomes a normal map (x, y, z in bytes 0-2 as (n + 1) / 2 * 255, the
    // height in byte 3) from a 3 x 3 Sobel kernel with wrap-around neighbours. Heights span the
    // brightness range (and the slope is 10 times steeper) with `useBrightnessRange`, else the
    // whole sample range; `strength` scales the slope (0 for flat normals); `invert` turns the
    // heights upside down. A flat range gives flat normals and height 0. Other images stay.
    void generateNormalMapFromHeightMap(float strength, bool useBrightnessRange, bool invert);
    // A grey height map becomes a combined map: colour 0, the height in alpha. With `normalize`
    // a map spanning at most 126 values is stretched to 0..255 and smoothed first, and the height
    // follows the brightness range; otherwise it is the sample as it stands.
    void preInitNormalHeightmap(bool normalize, bool invert);
    // On a combined map (heights in alpha): with `checkAlphaRange`, heights that do not span
    // 0..255 are dropped (alpha 0); full heights are inverted with `invert`.
    void prepareCombinedMapHeight(bool checkAlphaRange, bool invert);
    // Scales the tilt of every normal of a normal map (0 and 1 change nothing).
    void adjustNormalMapIntensity(float intensity);

    // How hard a lossless format's compression works on the file: `Smallest` takes zlib's
    // default level, `Fastest` its first (a PNG about a third larger, encoded four to five times
    // faster: for a picture a person waits for). The pixels are the same either way.
    enum class Compression { Smallest, Fastest };
    // Writes the pixels in the format of the file name's extension (PNG, JPEG, BMP, TGA, ...;
    // OpenEXR as half floats, or as 32-bit floats when a value exceeds the half range);
    // a ".dds" name writes the DDS data (saveDDS). A decorated name ("x.png.vq") writes the file
    // protected under the asset key.
    bool saveImage(const std::filesystem::path& path, Compression compression = Compression::Smallest);
    // Writes the DDS data as it stands, every level, protected when asked; false with a message
    // when there is none (images decoded into pixels have none) or the file cannot be written.
    bool saveDDS(const std::filesystem::path& path, bool protect);
    // PNG bytes of the pixels.
    std::vector<uint8_t> saveToPngMemory();

private:
    bool loadFreeImage(std::span<const uint8_t> bytes, int format, LoadOptions options);
    bool loadDds(std::span<const uint8_t> bytes, LoadOptions options);
    // The bitmap as a file of the FreeImage format, in memory; empty when it cannot be encoded.
    static std::vector<uint8_t> encode(FIBITMAP* bitmap, int format, Compression compression = Compression::Smallest);
    // FreeImage's save flags of the format for the bitmap.
    static int saveFlags(FIBITMAP* bitmap, int format, Compression compression);
    bool normalizeBitmap();
    void setBitmap(BitmapPtr bitmap);
    void addError(const std::string& message);
    BitmapPtr toRgba8() const;
    BitmapPtr convertedBitmap(PixelFormat format, TextureSlotSource source) const;
    // The bitmap's own layout (CoCgxY pixels read as RGBA).
    PixelFormat getBitmapPixelFormat() const;
    bool convertCoCgxYToRgb();

    BitmapPtr m_bitmap;
    std::optional<DdsFile> m_dds;
    bool m_headerOnly = false;
    std::filesystem::path m_path;
    int m_fileFormat = -1;
    glm::uvec2 m_resolution{0, 0};
    std::string m_errors;
    // The bitmap holds CoCgxY pixels.
    bool m_cocgxy = false;
    std::optional<glm::uvec2> m_brightnessRange;
};

} // namespace vistrel::renderer::TextureUtils
