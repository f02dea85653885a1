// Fuzz target of the image loader: any bytes, named as a PNG file, either load (and then prepare
// into a compressed mip chain or a bump texture, and as heights into normal or combined maps) or are refused with
// a message; nothing else may happen.

#include "textures/ImageLoader.h"
#include "textures/TexturePreparation.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vistrel::renderer::TextureUtils;
    ImageLoader image;
    if (image.loadImage(std::span<const uint8_t>(data, size), "fuzz.png")) {
        ImageLoader heights;
        heights.loadImage(std::span<const uint8_t>(data, size), "fuzz.png");
        TexturePreparationOptions options;
        options.compress = true;
        options.maxResolution = 64;
        // The first byte picks the albedo kind: plain or YCoCg blocks (bit 1), levels as bytes or
        // in linear light (bit 2).
        options.ycocg = size > 0 && (data[0] & 1) != 0;
        options.srgbColours = size > 0 && (data[0] & 2) != 0;
        // The second byte's bit 2: prepared as a bump image with its normals made on load, at a
        // layer size.
        if (size > 1 && (data[1] & 4) != 0) {
            options.bump = true;
            options.gpuNormalMaps = false;
            options.bumpAmount = (data[1] & 8) != 0 ? -2.0f : 0.5f;
            options.layerResolution = glm::uvec2(16, 8);
        }
        image.getPixelUv(glm::vec2(size > 2 ? data[2] / 17.0f - 7.0f : 0.5f, 0.25f));
        TexturePreparation::prepare(image, options);
        // Bump preparation on the loader: grey heights to normals or a combined map.
        if (heights.getResolution().x <= 64 && heights.getResolution().y <= 64
            && heights.convertToPixelFormat(PixelFormat::PF_GREYSCALE)) {
            if (size > 1 && (data[1] & 1) != 0) {
                heights.generateNormalMapFromHeightMap(1.0f, true, (data[1] & 2) != 0);
                heights.adjustNormalMapIntensity(0.5f);
            } else {
                heights.preInitNormalHeightmap(true, false);
                heights.prepareCombinedMapHeight(true, true);
            }
        }
    } else if (image.getAndFlushErrorMessages().empty()) {
        __builtin_trap();
    }
    return 0;
}
