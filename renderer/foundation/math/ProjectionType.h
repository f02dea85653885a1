#pragma once

#include <cstdint>

// The projection of a camera frustum, with the values shaders receive as PROJECTION_TYPE and the
// C interface's camera record uses: 0 perspective, 1 orthographic.
enum class ProjectionType : std::uint8_t {
    Perspective = 0,
    Orthographic = 1,
};
