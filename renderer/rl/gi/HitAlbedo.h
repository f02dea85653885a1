#pragma once

// What a traced ray knows of the surface it hits: the diffuse albedo of the face's material as
// one word, linear (as the G-buffer's albedo), red in bits 0-7, green 8-15, blue 16-23, and
// KnownHitAlbedo set; a word without it (0) is a material not known, which the tracers shade with
// an albedo of their own choosing. A textured material's word takes its albedo texture's mean
// colour as the drawn surface takes the texels: tinted, and blended over the material's colour by
// its image fade. Beside it the light the surface emits, as the emissive pass adds it to the light
// buffer: red and green as half floats in one word (red low), blue in the low half of another.
// A textured material's surface also holds how its texels make its albedo, for the tracers that
// know the texture coordinates of a hit: the part of its colour the texels leave (its colour
// faded out by the image fade) and the factor of a linear texel (its tint faded in), each linear
// as the albedo word, the first with KnownHitAlbedo set.
// A transparent material (glass: opacity below the transparency threshold, not water) also holds
// what it lets through, for the reflection rays that show transparent surfaces: its linear tint
// in bits 0-23 as the albedo word, its opacity as a byte in bits 24-31 (at least 1); 0 for every
// other material, which covers what lies behind it.
// A water material holds how its water absorbs the light that crosses it, per channel a byte of
// the water surface's own record (bits 0-23, as the water pass reads it), with KnownHitAlbedo set;
// 0 for every other material.
// They live in the material table of HitAlbedoTable; each traced face holds its material's
// reference into it ("BvhFaceAlbedo", in the hardware tracer's face order; the software tree's
// leaves hold their own).

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

namespace vistrel::renderer::world {
struct MaterialParams;
}

namespace vistrel::renderer::rl::gi {

inline constexpr std::uint32_t UnknownHitAlbedo = 0;
inline constexpr std::uint32_t KnownHitAlbedo = 0xFF000000u;

// The word of a face drawn with `params` (sRGB-encoded colours, as materials hold them; values not
// finite or outside [0, 1] are clamped), textured with an albedo texture of the linear mean colour
// `textureMean` where one is given.
std::uint32_t HitAlbedoWord(const world::MaterialParams& params, const glm::vec3* textureMean = nullptr) noexcept;

// The linear albedo a known word holds (HitAlbedoWord's inverse, to 8 bits a channel).
inline glm::vec3 HitAlbedoColour(std::uint32_t word) noexcept
{
    return glm::vec3(float(word & 0xFFu), float((word >> 8) & 0xFFu), float((word >> 16) & 0xFFu)) / 255.0f;
}

// The words of a face drawn with `params` and textured with an albedo texture: the colour the
// texels leave, then the texels' factor (the drawn albedo is the first plus a linear texel times
// the second).
std::array<std::uint32_t, 2> HitTexelWords(const world::MaterialParams& params) noexcept;

// The transmission word of a face drawn with `params` (above): 0 where it is not glass. With an
// albedo image (`textured`) the tint colours the image, as the transparent layers draw it: the
// light through the glass keeps only the share of the tint the image fade leaves.
std::uint32_t HitTransmissionWord(const world::MaterialParams& params, bool textured = false) noexcept;

// The water word of a face drawn with `params` (above): 0 where it is not water.
std::uint32_t HitWaterWord(const world::MaterialParams& params) noexcept;

// The albedo word and the emission words of a material, its texel words (HitTexelWords; 0
// where it has no albedo texture), its transmission word (HitTransmissionWord) and its water word
// (HitWaterWord).
struct HitSurface {
    std::uint32_t albedo = UnknownHitAlbedo;
    std::array<std::uint32_t, 2> emission{0u, 0u};
    std::array<std::uint32_t, 2> texel{0u, 0u};
    std::uint32_t transmission = 0u;
    std::uint32_t water = 0u;

    bool operator==(const HitSurface& other) const noexcept = default;
};
// The surface of a face drawn with `params` (HitAlbedoWord); it emits what the emissive pass draws
// of an emissive material (its emissive colour times its strength / 30.6), nothing otherwise; a
// glass lets through what HitTransmissionWord says, and water absorbs what HitWaterWord says.
HitSurface HitSurfaceOf(const world::MaterialParams& params, const glm::vec3* textureMean = nullptr) noexcept;

} // namespace vistrel::renderer::rl::gi
