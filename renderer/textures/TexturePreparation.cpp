/*
 * Turns a loaded image into the bytes, level sizes and GPU format that an upload needs. prepare is
 * the entry: bump images branch off to prepareBump, DDS data that already fits goes through
 * fromDds unchanged, and other images are converted, adjusted, scaled, given mip levels and, if
 * wanted, block-compressed. targetSize settles the size for both processing paths. The image
 * passed in is changed along the way, so it no longer holds the loaded pixels afterwards. A failed
 * step returns empty data, which isValid() reports as false.
 */
#include "textures/TexturePreparation.h"

#include "textures/AsyncTextureLoadManager.h"
#include "textures/BlockCompressor.h"
#include "textures/TextureHelpers.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vistrel::renderer::TextureUtils {

// Scales both sides by one factor and does not enlarge. 4096x1024 with a limit of 1000 becomes
// 1000x250; a limit of 0 means no limit.
glm::uvec2 TexturePreparation::fitWithin(glm::uvec2 size, unsigned limit)
{
    const unsigned largest = std::max(size.x, size.y);
    if (limit == 0 || largest <= limit) {
        return size;
    }
    const double scale = static_cast<double>(limit) / largest;
    // Rounding could bring the short side of a very thin image to 0, so it is held at 1.
    return glm::uvec2(std::max(1u, static_cast<unsigned>(std::lround(size.x * scale))),
                      std::max(1u, static_cast<unsigned>(std::lround(size.y * scale))));
}

glm::uvec2 TexturePreparation::previousPowerOfTwo(glm::uvec2 size) noexcept
{
    return glm::uvec2(std::bit_floor(size.x), std::bit_floor(size.y));
}

// The budget is an area of `edge` squared texels. For 4096x2048 and an edge of 1024 the ratio is
// about 0.354, giving 1448x724 and, cut to multiples of 16, 1440x720; with `powerOfTwo` that
// becomes 1024x512. An edge of 0 turns off the whole step, including the power-of-two and
// `maxSide` parts.
glm::uvec2 TexturePreparation::applyTexelBudget(glm::uvec2 size, const TexelBudget& budget, bool powerOfTwo)
{
    if (budget.edge == 0 || size.x == 0 || size.y == 0) {
        return size;
    }
    const double edge = budget.edge;
    const double ratio = std::sqrt(edge * edge / (static_cast<double>(size.x) * size.y));
    glm::uvec2 out = size;
    // The threshold decides how far over the budget an image must be before it is scaled: with
    // 0.5, a ratio of 0.7 leaves the size alone.
    if (budget.threshold > ratio) {
        const auto scale = static_cast<float>(ratio);
        for (int axis = 0; axis < 2; ++axis) {
            const auto scaled = static_cast<unsigned>(static_cast<float>(size[axis]) * scale) & ~15u;
            // A thin image must not lose a side altogether.
            out[axis] = std::max(scaled, std::min(16u, size[axis]));
        }
    }
    if (powerOfTwo) {
        out = previousPowerOfTwo(out);
    }
    // Each side is cut by itself, so unlike fitWithin this can change the proportions.
    if (budget.maxSide != 0) {
        out = glm::uvec2(std::min(out.x, budget.maxSide), std::min(out.y, budget.maxSide));
    }
    return out;
}

// A layer size with both sides set replaces the computed size outright, even if that enlarges or
// distorts the image.
glm::uvec2 TexturePreparation::applyLayerResolution(glm::uvec2 size, glm::uvec2 layer) noexcept
{
    return layer.x == 0 || layer.y == 0 ? size : layer;
}

// The order matters: the budget and the limit shape the size first, and the layer size comes last
// so that nothing can alter it afterwards.
glm::uvec2 TexturePreparation::targetSize(glm::uvec2 size, const TexturePreparationOptions& options, bool powerOfTwo)
{
    return applyLayerResolution(fitWithin(applyTexelBudget(size, options.budget, powerOfTwo), options.maxResolution),
                                options.layerResolution);
}

uint32_t TexturePreparation::fullChainLevels(glm::uvec2 size)
{
    // 1000x300 has 10 levels, since 1000 needs 10 bits. The 1u gives an empty size one level
    // instead of none.
    return static_cast<uint32_t>(std::bit_width(std::max({size.x, size.y, 1u})));
}

// The caller must have made sure that the image holds a DDS file, as the pointer is dereferenced
// unchecked. The file's own levels are taken over, so size limits, inversion and brightness have
// no effect here, and pixelFormat stays PF_UNKNOWN.
TextureLoadData TexturePreparation::fromDds(const ImageLoader& image)
{
    const DdsFile& dds = *image.getDds();
    TextureLoadData out;
    out.data = dds.getData();
    out.levelSizes = dds.getLevelSizes();
    out.format = dds.getTextureFormat();
    out.resolution = dds.getResolution();
    out.imageResolution = out.resolution;
    out.averageColor = image.getAverage(false);
    out.linearAverageColor = glm::vec3(image.getAverage(false, true));
    return out;
}

// Three-channel and two-channel bytes are widened to RGBA, and 16-bit and float colours to
// four-channel floats. A format requested in the options takes precedence over the loaded one but
// goes through the same widening.
PixelFormat TexturePreparation::uploadPixelFormat(PixelFormat loaded, const TexturePreparationOptions& options)
{
    PixelFormat format = options.pixelFormat != PixelFormat::PF_UNKNOWN ? options.pixelFormat : loaded;
    switch (format) {
    case PixelFormat::PF_RGB:
    case PixelFormat::PF_RG:
    case PixelFormat::PF_COCGXY:
        return PixelFormat::PF_RGBA;
    case PixelFormat::PF_RGB16:
    case PixelFormat::PF_RGBA16:
    case PixelFormat::PF_GREYSCALE16:
        return PixelFormat::PF_RGBAF;
    case PixelFormat::PF_RGBF:
        return PixelFormat::PF_RGBAF;
    default:
        return format;
    }
}

// Produces a single RGBA_8 level that holds either normals or, for later drawing on the GPU,
// heights in alpha. The detected type selects the path, and bumpMapType and pixelFormat in the
// result tell the receiver which one was taken.
TextureLoadData TexturePreparation::prepareBump(ImageLoader& image, const TexturePreparationOptions& options)
{
    const BumpMapType type = AsyncTextureLoadManager::DetectBumpMapType(image, options.bumpMapType);
    if (!image.uncompressDataIfOnlyCompressed(true)) {
        return {};
    }
    const bool heightLike = type == BumpMapType::HEIGHT_MAP || type == BumpMapType::DISPLACEMENT_MAP;
    // A displacement image with transparency carries its heights in alpha already.
    const bool combined = type == BumpMapType::DISPLACEMENT_MAP && image.getPixelFormat() == PixelFormat::PF_RGBA
                          && image.getAlphaRange().first < 1.0f;
    // A type that is still undefined after detection is treated as heights too.
    const bool heights = type != BumpMapType::NORMAL_MAP && !combined;
    // 16-bit heights keep their precision and get their normals here, as do all heights when
    // the GPU does not draw normals.
    const bool deep = image.getPixelFormat() == PixelFormat::PF_GREYSCALE16;
    // With gpuNormalMaps set, an 8-bit height image stays as heights, while a 16-bit grey one gets
    // its normals here.
    const bool normalsHere = heights && (!options.gpuNormalMaps || deep);
    const PixelFormat working = !heights              ? PixelFormat::PF_RGBA
                                : normalsHere && deep ? PixelFormat::PF_GREYSCALE16
                                                      : PixelFormat::PF_GREYSCALE;
    if (!image.convertToPixelFormat(working, options.source)) {
        return {};
    }
    // This flag is passed to the normal generation below; a positive bumpAmount flips it for
    // height and displacement maps.
    const bool invert = heightLike && options.bumpAmount > 0.0f ? !options.invert : options.invert;
    // The pixels are inverted just when no normals are generated here; otherwise the inversion
    // would count twice, once in the heights and once in the flag.
    if (options.invert && !normalsHere) {
        image.invertTexture();
    }
    image.adjustBrightness(options.brightness);
    const glm::uvec2 original = image.getResolution();
    // Height and displacement maps ask for power-of-two sides, which takes effect when a texel
    // budget is set.
    const glm::uvec2 size = targetSize(original, options, heightLike);
    if (!image.resizeImage(size, Filter::Bilinear)) {
        return {};
    }
    TextureLoadData out;
    out.imageResolution = original;
    // Taken now because the steps below replace the pixels with normals or with heights over zero
    // colour.
    out.averageColor = image.getAverage(false);
    if (normalsHere) {
        // The strength follows the scale the image was brought to.
        const float strength = static_cast<float>(size.x) / static_cast<float>(original.x) * options.bumpAmount;
        // A map brought from 2048 to 1024 texels in width with a bumpAmount of 2 gets a strength
        // of 1.
        image.generateNormalMapFromHeightMap(strength, type == BumpMapType::DISPLACEMENT_MAP, invert);
    } else if (heights) {
        // Heights into alpha over zero colour; a displacement map spanning few values is
        // stretched to the full range (and smoothed) first.
        image.preInitNormalHeightmap(type == BumpMapType::DISPLACEMENT_MAP, false);
    }
    // The result is declared as RGBA_8 below, so pixels in another layout would give a byte count
    // that does not match the resolution.
    if (heights && image.getPixelFormat() != PixelFormat::PF_RGBA) {
        return {};
    }
    if (type == BumpMapType::NORMAL_MAP) {
        image.adjustNormalMapIntensity(options.bumpAmount);
    }
    out.data = image.getTightlyPackedData();
    out.levelSizes = {MemoryAmount(out.data.size())};
    out.format = rhi::TextureFormat::RGBA_8;
    out.resolution = size;
    // The height-map processing draws normals for grey 8-bit heights only.
    out.pixelFormat = !heights ? PixelFormat::PF_RGBA : deep ? PixelFormat::PF_GREYSCALE16 : PixelFormat::PF_GREYSCALE;
    out.bumpMapType = static_cast<int>(type);
    return out;
}

// The answer also selects how prepare builds mip levels: 0 means plain scaling of the stored
// values, anything else linear light. Alpha is not counted, so RGBA gives 3.
unsigned TexturePreparation::srgbColourChannels(PixelFormat format, const TexturePreparationOptions& options) noexcept
{
    if (!options.srgbColours || !options.mipmaps) {
        return 0;
    }
    switch (format) {
    case PixelFormat::PF_GREYSCALE:
        return 1;
    case PixelFormat::PF_RGB:
    case PixelFormat::PF_RGBA:
        return 3;
    default:
        return 0;
    }
}

// With `ycocg`, `level0` must still be RGB: the colours are averaged first and converted to CoCgxY
// afterwards, because the sRGB decoding has no meaning for chroma values. An empty result means
// failure.
std::vector<uint8_t> TexturePreparation::linearLightLevel(const std::vector<uint8_t>& level0, glm::uvec2 size,
                                                          glm::uvec2 levelSize, PixelFormat format,
                                                          unsigned colourChannels, bool ycocg)
{
    // The count passed is bytes a texel, 4 for RGBA. It equals the channel count just for 8-bit
    // formats, which are the ones srgbColourChannels lets through.
    std::vector<uint8_t> bytes = srgbImageLevel(
        level0, size, levelSize, getChannelCount(format) * getBitsPerChannel(format) / 8, colourChannels);
    if (!ycocg || bytes.empty()) {
        return bytes;
    }
    ImageLoader level;
    if (!level.loadFromRawData(bytes, levelSize, PixelFormat::PF_RGB)
        || !level.convertToPixelFormat(PixelFormat::PF_COCGXY)) {
        return {};
    }
    return level.getTightlyPackedData();
}

TextureLoadData TexturePreparation::prepare(ImageLoader& image, const TexturePreparationOptions& options)
{
    if (options.bump) {
        return prepareBump(image, options);
    }
    // DDS blocks can be handed on as they are when their format is known, no decoded pixels exist,
    // no other pixel format or CoCgxY is requested, and the layer size, if any, is already met.
    // Otherwise the image is decompressed below and processed like the rest.
    if (image.isDds() && image.getDDSImageTextureFormat() != rhi::TextureFormat::UNDEFINED && !image.hasPixels()
        && options.pixelFormat == PixelFormat::PF_UNKNOWN && !options.ycocg
        && applyLayerResolution(image.getResolution(), options.layerResolution) == image.getResolution()) {
        return fromDds(image);
    }
    if (!image.uncompressDataIfOnlyCompressed(true)) {
        return {};
    }
    const PixelFormat format =
        options.ycocg ? PixelFormat::PF_COCGXY : uploadPixelFormat(image.getPixelFormat(), options);
    TextureSlotSource source = options.source;
    // An explicitly chosen source is respected. A constant alpha carries no mask, so the
    // conversion then uses its default source.
    if (options.alphaAsMask && source == 0 && image.getPixelFormat() == PixelFormat::PF_RGBA) {
        const auto [lowest, highest] = image.getAlphaRange();
        if (lowest != highest) {
            source = AlphaChannelSource;
        }
    }
    // Colour changes come before the colours become CoCgxY pixels.
    if (!image.convertToPixelFormat(options.ycocg ? PixelFormat::PF_RGB : format, source)) {
        return {};
    }
    if (options.invert) {
        image.invertTexture();
    }
    image.adjustBrightness(options.brightness);
    const glm::uvec2 original = image.getResolution();
    const glm::uvec2 size = targetSize(original, options, false);
    // Mip levels in linear light are made from the colours before they become CoCgxY pixels.
    const unsigned colourChannels = srgbColourChannels(options.ycocg ? PixelFormat::PF_RGB : format, options);
    std::vector<uint8_t> colours;
    // The image itself turns into CoCgxY next, so a scaled RGB copy has to be saved here for the
    // later levels.
    if (colourChannels != 0 && options.ycocg) {
        ImageLoader rgb;
        if (!rgb.loadFromRawData(image.getTightlyPackedData(), original, PixelFormat::PF_RGB)
            || !rgb.resizeImage(size, Filter::Bilinear)) {
            return {};
        }
        colours = rgb.getTightlyPackedData();
    }
    if (options.ycocg && !image.convertToPixelFormat(format)) {
        return {};
    }
    if (!image.resizeImage(size, Filter::Bilinear)) {
        return {};
    }
    // CoCgxY data is compressed whether or not `compress` is set; formats other than RGBA and
    // greyscale stay uncompressed.
    const bool compress =
        options.ycocg || (options.compress && (format == PixelFormat::PF_RGBA || format == PixelFormat::PF_GREYSCALE));
    // The alpha range costs a pass over the pixels: asked only when blocks are made.
    const auto block = format == PixelFormat::PF_GREYSCALE ? texcompress::BlockFormat::BC4
                       : options.ycocg || (compress && image.getAlphaRange().first < 1.0f)
                           ? texcompress::BlockFormat::BC3
                           : texcompress::BlockFormat::BC1;
    TextureLoadData out;
    out.resolution = size;
    out.imageResolution = original;
    out.pixelFormat = format;
    out.averageColor = image.getAverage(false);
    out.linearAverageColor = glm::vec3(image.getAverage(false, true));
    // With compression, opaque RGBA becomes RGB_COMPRESSED, RGBA with transparency RGBA_COMPRESSED
    // and greyscale R_COMPRESSED. The format must agree with the block type used in the loop.
    out.format = options.ycocg ? rhi::TextureFormat::CoCgxY_COMPRESSED
                 : compress    ? (block == texcompress::BlockFormat::BC4   ? rhi::TextureFormat::R_COMPRESSED
                                  : block == texcompress::BlockFormat::BC3 ? rhi::TextureFormat::RGBA_COMPRESSED
                                                                           : rhi::TextureFormat::RGB_COMPRESSED)
                               : getMatchingTextureFormat(format);
    const uint32_t levels = options.mipmaps ? fullChainLevels(size) : 1;
    const unsigned channels = getChannelCount(format) * getBitsPerChannel(format) / 8;
    for (uint32_t level = 0; level < levels; ++level) {
        // Sides shrink independently and stop at 1: level 9 of 1024x256 is 2x1.
        const glm::uvec2 levelSize(std::max(1u, size.x >> level), std::max(1u, size.y >> level));
        std::vector<uint8_t> bytes;
        if (level == 0) {
            bytes = image.getTightlyPackedData();
        } else if (colourChannels != 0) {
            // Levels are computed from level 0 and not from the previous level, so rounding errors
            // do not add up along the chain.
            bytes = linearLightLevel(options.ycocg ? colours : image.getTightlyPackedData(), size, levelSize,
                                     options.ycocg ? PixelFormat::PF_RGB : format, colourChannels, options.ycocg);
            if (bytes.empty()) {
                return {};
            }
        } else {
            // Scaling works on a copy, because the image has to stay at level 0 size for the
            // following levels.
            ImageLoader copy;
            // CoCgxY pixels scale as the four bytes they are.
            copy.loadFromRawData(image.getTightlyPackedData(), size,
                                 format == PixelFormat::PF_COCGXY ? PixelFormat::PF_RGBA : format);
            // Stopping here still leaves valid data, as levelSizes then simply lists fewer levels;
            // a failure in the linear-light branch discards the whole texture instead.
            if (format == PixelFormat::PF_RGBAF || !copy.resizeImage(levelSize, Filter::Bilinear)) {
                // Float images keep level 0 only.
                break;
            }
            bytes = copy.getTightlyPackedData();
        }
        if (options.ycocg) {
            bytes = texcompress::BlockCompressor::compressYCoCg(bytes, levelSize);
        } else if (compress) {
            bytes = options.fastCompression
                        ? texcompress::BlockCompressor::compressFast(block, bytes, levelSize, channels)
                        : texcompress::BlockCompressor::compress(block, bytes, levelSize, channels);
        }
        // Recorded after compression, since the sizes must describe the stored bytes. Levels are
        // appended largest first, and the sizes are what separates them in `data`.
        out.levelSizes.emplace_back(bytes.size());
        out.data.insert(out.data.end(), bytes.begin(), bytes.end());
    }
    return out;
}

} // namespace vistrel::renderer::TextureUtils
