#pragma once

// How the faces of one material are drawn (one 8-bit value per index collector and material),
// and how they cast shadows. The values are stored in GPU records and acceleration structures.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace vistrel::renderer::rhi {

enum class DrawType : std::int8_t {
    INVALID_DRAW_TYPE = -1,
    OPAQUE_DRAW_STD = 0,
    OPAQUE_DRAW_DOUBLESIDED = 1,
    OPAQUE_DRAW_DISPLACED = 2,
    OPAQUE_DRAW_DISPLACED_DOUBLESIDED = 3,
    TRANSPARENT_DRAW = 4,
    EMISSIVE_DRAW = 5,
    EMISSIVE_DRAW_DISPLACED = 6,
    WATER_DRAW = 7,
    GRASS_DRAW = 8,
    ANIM_VEGETATION_DRAW = 9,
};

// The valid draw types are 0 to 9; arrays indexed by draw type have this many entries.
inline constexpr std::size_t DrawTypeCount = 10;

// The draw type's name (INVALID_DRAW_TYPE for -1); any other value prints nothing.
std::ostream& operator<<(std::ostream& stream, DrawType type);

// -1 casts no shadow. Values 0 to 4 are valid (4 has no name of its own).
enum class ShadowDrawType : std::int8_t {
    NONE = -1,
    OPAQUE = 0,
    MASKED = 1,
    EMISSIVE = 2,
    ANIM_VEGETATION = 3,
};

inline constexpr std::size_t ShadowDrawTypeCount = 5;

// Which side of a face is drawn: 0 the front; any other value (1) the back, with the back-face
// material. Front and back faces are separate command lists.
enum class FaceOrientation : std::uint8_t {
    FRONT = 0,
    BACK = 1,
};

} // namespace vistrel::renderer::rhi
