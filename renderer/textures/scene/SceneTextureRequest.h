#pragma once

// What a material asks of the scene textures for one slot: the file and how its image becomes
// the slot's texture. Equal requests share one texture.

#include "textures/BumpMapType.h"
#include "textures/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace vistrel::renderer {

enum class SceneTextureSlot : uint32_t { Albedo = 0, Normal = 1, Roughness = 2, Mask = 3 };

struct SceneTextureRequest {
    std::filesystem::path file;
    SceneTextureSlot slot = SceneTextureSlot::Albedo;
    TextureUtils::TextureSlotSource source = 0;
    bool isInverted = false;
    // Brightness change in percent.
    int brightness = 0;
    bool compress = false;
    // Albedo only: YCoCg-DXT5 blocks (CoCgxY_COMPRESSED), whatever `compress` says; the handle
    // table marks such textures for the shaders to decode.
    bool ycocg = false;
    // Bump slot only: the kind the material names (UNDEFINED: detected when loaded).
    BumpMapType bumpMapType = BumpMapType::UNDEFINED;
    // Bump slot only: the material's bump strength (may be negative); exactly 0 loads nothing.
    // 1 for the other slots.
    float bumpAmount = 1.0f;
    // The texel-density category of the material (0 to 10): a texture seen larger per texture
    // coordinate unit may keep more texels.
    int category = 0;

    bool operator==(const SceneTextureRequest& other) const = default;
    size_t hash() const noexcept;
};

} // namespace vistrel::renderer

template <>
struct std::hash<vistrel::renderer::SceneTextureRequest> {
    size_t operator()(const vistrel::renderer::SceneTextureRequest& request) const noexcept { return request.hash(); }
};
