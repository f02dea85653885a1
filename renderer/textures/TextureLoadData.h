#pragma once

// A texture ready for upload: the bytes of every mip level one after another (rows tightly
// packed, scan line 0 first), their sizes, the GPU format, the resolution of level 0, the pixel
// format it was made from and its average colour (as stored, and decoded from sRGB).

#include "textures/PixelFormat.h"

#include "foundation/MemorySize.h"
#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace vistrel::renderer::TextureUtils {

struct TextureLoadData {
    std::vector<uint8_t> data;
    std::vector<MemoryAmount> levelSizes;
    rhi::TextureFormat format = rhi::TextureFormat::UNDEFINED;
    glm::uvec2 resolution{0, 0};
    // The size of the image it was made from (larger when the texture was scaled down).
    glm::uvec2 imageResolution{0, 0};
    PixelFormat pixelFormat = PixelFormat::PF_UNKNOWN;
    glm::vec4 averageColor{0.0f};
    // The mean of its colours decoded from sRGB (ImageLoader::getAverage): what a surface of it
    // reflects on the whole.
    glm::vec3 linearAverageColor{0.0f};
    // Bump images: the kind found (see TexturePreparationOptions::bump).
    int bumpMapType = 0;

    bool isValid() const noexcept { return !levelSizes.empty() && format != rhi::TextureFormat::UNDEFINED; }
};

} // namespace vistrel::renderer::TextureUtils
