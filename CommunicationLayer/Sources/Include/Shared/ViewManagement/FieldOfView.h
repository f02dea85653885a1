#pragma once

#include <cstdint>

namespace Vistrel::ViewManagement {

// Which side of the view a field-of-view angle spans; signed 32-bit on the link.
enum class FieldOfViewOrientation : std::int32_t {
    Horizontal = 0,
    Vertical = 1,
};

// The perspective's field of view; 8 bytes on the link.
struct FieldOfView {
    float Angle = 0.0f;
    FieldOfViewOrientation Orientation = FieldOfViewOrientation::Horizontal;
};

} // namespace Vistrel::ViewManagement
