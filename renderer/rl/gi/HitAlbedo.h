#pragma once

// What a traced ray knows of the surface it hits: the diffuse albedo of the face's material as
// one word per traced face ("BvhFaceAlbedo", in the tracers' face order): red in bits 0-7, green
// 8-15, blue 16-23 (the material's colour less what its metalness reflects, as the G-buffer's
// albedo and metalness leave it), and KnownHitAlbedo set; a word without it (0) is a face whose
// material is not known, which the tracers shade with an albedo of their own choosing.

#include <cstdint>

namespace vistrel::renderer::world {
struct MaterialParams;
}

namespace vistrel::renderer::rl::gi {

inline constexpr std::uint32_t UnknownHitAlbedo = 0;
inline constexpr std::uint32_t KnownHitAlbedo = 0xFF000000u;

// The word of a face drawn with `params` (colours not finite or outside [0, 1] are clamped).
std::uint32_t HitAlbedoWord(const world::MaterialParams& params) noexcept;

} // namespace vistrel::renderer::rl::gi
