#pragma once

#include "world/lights/Light.h"

#include <numbers>

namespace vistrel::renderer::rl::testing {

// The figure a light of `type` is given by so that its intensity along its axis is `intensity` in
// the renderer's light unit (candela over the unit): the figure the light tests give their lamps
// by. A point light is given by its luminous flux, which it sends over the whole sphere; a spot or
// hemisphere light by its intensity in candela. A white floor a metre under such a lamp, facing
// it, takes intensity / pi of the light unit.
inline float lampFlux(float intensity, world::LightType type = world::LightType::Point)
{
    const float sphere = type == world::LightType::Point ? 4.0f * std::numbers::pi_v<float> : 1.0f;
    return intensity * sphere * world::Light::INTENSITY_UNIT;
}

} // namespace vistrel::renderer::rl::testing
