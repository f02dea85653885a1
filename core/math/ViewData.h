#pragma once

#include "math/Vector3.h"
#include "math/Vector4.h"

namespace Vistrel {

// A viewpoint: a position and an orientation (a rotation quaternion x, y, z, w).
struct ViewData {
    Vector3 position;
    Vector4 orientation;

    bool operator==(ViewData const&) const = default;
};

} // namespace Vistrel
