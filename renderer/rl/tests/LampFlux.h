#pragma once

#include "world/lights/Light.h"

#include <numbers>

namespace vistrel::renderer::rl::testing {

// The luminous flux of a point lamp whose intensity is `intensity` in the renderer's light unit
// (candela over the unit): the figure the light tests give their lamps by. A white floor a metre
// under such a lamp, facing it, takes intensity / pi of the light unit.
inline float lampFlux(float intensity)
{
    return intensity * 4.0f * std::numbers::pi_v<float> * world::Light::INTENSITY_UNIT;
}

} // namespace vistrel::renderer::rl::testing
