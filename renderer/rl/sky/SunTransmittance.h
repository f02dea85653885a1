#pragma once

// The share of the sun's light (red, green, blue) that crosses the atmosphere to the ground, for
// a direction towards the sun (world space, +Y up, need not be normalised): air molecules
// (Rayleigh) and haze (Mie) along the sun's ray through the spherical atmosphere of the sky shader
// ("SkyAtmosphere.glsl", whose constants these are). Zero once the planet hides the sun. The sun
// that lights the surfaces is the sky's sun seen through this air: warmer and weaker towards the
// horizon, as the sky around it.

#include <glm/vec3.hpp>

namespace vistrel::renderer::rl::sky {

glm::vec3 sunTransmittance(const glm::vec3& sunDirection);

} // namespace vistrel::renderer::rl::sky
