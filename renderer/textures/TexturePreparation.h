#pragma once

// Turns a loaded image into upload-ready texture data: DDS data in a GPU format goes as it
// stands; other images are converted to the pixel format the texture needs, scaled down to the
// size limit (keeping the aspect ratio), given a mip chain (each level a bilinear rescale of
// level 0, sRGB colours rescaled in linear light) and, when asked,
// block-compressed level by level.

#include "textures/BumpMapType.h"
#include "textures/ImageLoader.h"
#include "textures/TextureLoadData.h"

#include <optional>

namespace vistrel::renderer::TextureUtils {

// How many texels a scene texture may have: one with more than 1/threshold² times the texels of
// an edge x edge square is brought down to that square's area, keeping its aspect ratio, each
// side rounded down to a multiple of 16 (never below 16 or its own side). Height maps have their
// sides rounded down to powers of two. No side exceeds maxSide. An edge of 0 is no budget.
struct TexelBudget {
    unsigned edge = 0;
    float threshold = 0.75f;
    unsigned maxSide = 0;
};

struct TexturePreparationOptions {
    // PF_UNKNOWN keeps grey, RGB becomes RGBA (the GPU has no 3-byte texels here), the rest stays.
    PixelFormat pixelFormat = PixelFormat::PF_UNKNOWN;
    TextureSlotSource source = 0;
    // Masks: an RGBA image whose alpha varies gives its alpha channel when `source` is 0.
    bool alphaAsMask = false;
    bool mipmaps = true;
    // The colours are sRGB-encoded (an albedo image): its mip levels are rescaled in linear light,
    // so that a surface of the image seen from afar reflects its texels' mean light (alpha as it stands).
    bool srgbColours = false;
    bool compress = false;
    // Compresses BC1 and BC3 with the fast encoders instead of the thorough ones.
    bool fastCompression = false;
    // Albedo under YCoCg compression: the colours become CoCgxY pixels compressed as YCoCg-DXT5
    // (CoCgxY_COMPRESSED), whatever `compress` says; alpha is dropped, DDS data decoded first.
    bool ycocg = false;
    bool invert = false;
    // Brightness change in percent.
    int brightness = 0;
    // A bump image: uncompressed RGBA, level 0 only; a height or displacement map (named, or
    // detected when UNDEFINED) gets its heights (luminance) into alpha over zero colour (a
    // displacement map spanning at most 126 grey values stretched to the full range and smoothed
    // first), a normal map keeps its colours. The kind found is reported in the data.
    bool bump = false;
    BumpMapType bumpMapType = BumpMapType::UNDEFINED;
    // The material's bump strength. A positive amount on a height or displacement map turns the
    // heights over (the invert flag flipped), so that normals lean away from rising ground.
    float bumpAmount = 1.0f;
    // Whether normals of height and displacement maps are drawn on the GPU later (the heights go
    // into alpha over zero colour). Without it, and always for 16-bit height images, the normals
    // are made here with the heights kept in alpha.
    bool gpuNormalMaps = true;
    // Largest side; 0 for no limit beyond the loader's.
    unsigned maxResolution = 0;
    // Images in a GPU format (DDS) keep their size.
    TexelBudget budget;
    // Texture-array layers: every image (DDS data included, which is then decoded) is brought to
    // exactly this size, so that all textures of a slot share one array. (0, 0) for none.
    glm::uvec2 layerResolution{0, 0};
};

class TexturePreparation {
public:
    // Invalid data (and a message in the loader) when the image cannot be prepared.
    static TextureLoadData prepare(ImageLoader& image, const TexturePreparationOptions& options);
    // The size that fits within `limit` keeping the aspect ratio (each side at least 1).
    static glm::uvec2 fitWithin(glm::uvec2 size, unsigned limit);
    // The size an image of `size` gets under the budget (`powerOfTwo` for height maps).
    static glm::uvec2 applyTexelBudget(glm::uvec2 size, const TexelBudget& budget, bool powerOfTwo);
    // The size an image of `size` gets as a layer of `layer` resolution: the layer's, unless
    // that is (0, 0).
    static glm::uvec2 applyLayerResolution(glm::uvec2 size, glm::uvec2 layer) noexcept;
    // The largest power of two not above each side (0 stays 0).
    static glm::uvec2 previousPowerOfTwo(glm::uvec2 size) noexcept;
    // Number of levels of a full chain for the size.
    static uint32_t fullChainLevels(glm::uvec2 size);

private:
    // Every limit of the options in turn.
    static glm::uvec2 targetSize(glm::uvec2 size, const TexturePreparationOptions& options, bool powerOfTwo);
    static TextureLoadData prepareBump(ImageLoader& image, const TexturePreparationOptions& options);
    static TextureLoadData fromDds(const ImageLoader& image);
    static PixelFormat uploadPixelFormat(PixelFormat loaded, const TexturePreparationOptions& options);
    // How many leading channels of `format` hold sRGB colours whose levels average in linear
    // light; 0 when the levels are rescaled as bytes.
    static unsigned srgbColourChannels(PixelFormat format, const TexturePreparationOptions& options) noexcept;
    // A mip level of `level0` (of `format`) in linear light; CoCgxY pixels when `ycocg`. Empty on failure.
    static std::vector<uint8_t> linearLightLevel(const std::vector<uint8_t>& level0, glm::uvec2 size,
                                                 glm::uvec2 levelSize, PixelFormat format, unsigned colourChannels,
                                                 bool ycocg);
};

} // namespace vistrel::renderer::TextureUtils
