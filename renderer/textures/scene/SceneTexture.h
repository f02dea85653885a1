#pragma once

// The record of one scene texture: its own GPU texture (bindless) or its layer in a texture
// array, with what loading learnt of it.

#include "textures/BumpMapType.h"
#include "textures/PixelFormat.h"

#include "foundation/MemorySize.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>

namespace vistrel::renderer::rhi {
class TextureBase;
}

namespace vistrel::renderer {

enum class SceneTexturePlacement : uint32_t { None = 0, OwnTexture = 1, ArrayLayer = 2 };

struct SceneTexture {
    std::shared_ptr<rhi::TextureBase> texture;
    glm::vec4 averageColor{0.0f};
    // The mean of its colours decoded from sRGB (TextureLoadData::linearAverageColor).
    glm::vec3 linearAverageColor{0.0f};
    glm::uvec2 resolution{0, 0};
    TextureUtils::PixelFormat pixelFormat = TextureUtils::PixelFormat::PF_UNKNOWN;
    uint32_t arrayIndex = 0;
    int32_t layer = -1;
    SceneTexturePlacement placement = SceneTexturePlacement::None;
    // The invalid texture stands in for a file that failed.
    bool usesFallback = false;
    // Bump textures: the kind the image was found to be. They arrive with level 0 only, in a
    // texture (or array) with room for the full chain that can be drawn into.
    BumpMapType bumpMapType = BumpMapType::UNDEFINED;
    // A playing video draws its pictures into the texture (level 0 and its chain).
    bool video = false;
    // Estimated GPU memory of the texture (own textures only).
    MemoryAmount memory{0};
};

} // namespace vistrel::renderer
