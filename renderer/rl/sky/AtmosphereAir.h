#pragma once

// The air of the sky shader ("SkyAtmosphere.glsl") on the CPU, in double precision: where a ray
// leaves the atmosphere or meets the ground, the air's densities at a point and the light that
// crosses an optical depth. Shared by the CPU copy of the sky (SkyRadiance) and the table of the
// light the air scatters more than once (MultipleScattering); header only, so that programs that
// follow the sky without the renderer library can use it too.

#include "rl/sky/AtmosphereConstants.h"

#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::sky::atmosphere {

inline constexpr double SkyPi = 3.14159265358979;
inline const glm::dvec3 RayleighCoefficients{RayleighScattering[0], RayleighScattering[1], RayleighScattering[2]};
// The haze scatters mostly forwards; for light that arrives evenly from all sides it counts as
// scattering this share of its coefficient evenly, the rest going on as if unscattered (the
// similarity relation). The light scattered more than once is such light.
inline constexpr double EvenHazeScattering = (1.0 - MieAnisotropy) * MieScattering;
inline constexpr double EvenHazeExtinction = MieExtinction - MieAnisotropy * MieScattering;

// The phase functions of the air molecules (Rayleigh's) and of the haze (Cornette and Shanks'),
// per steradian, at the cosine of the angle between the light's way in and out.
inline double rayleighPhase(double mu)
{
    return 3.0 / (16.0 * SkyPi) * (1.0 + mu * mu);
}
inline double hazePhase(double mu)
{
    const double g = MieAnisotropy;
    return 3.0 / (8.0 * SkyPi) * ((1.0 - g * g) * (1.0 + mu * mu))
           / ((2.0 + g * g) * std::pow(std::max(1.0 + g * g - 2.0 * g * mu, 1e-4), 1.5));
}

// Distance along the ray from `origin` to the far side of the sphere of this radius; negative
// when the ray misses it.
inline double sphereExit(const glm::dvec3& origin, const glm::dvec3& direction, double radius)
{
    const double b = glm::dot(origin, direction);
    const double discriminant = b * b - (glm::dot(origin, origin) - radius * radius);
    return discriminant < 0.0 ? -1.0 : -b + std::sqrt(discriminant);
}

// Distance along the ray to the ground; negative when the ray does not reach it.
inline double groundDistance(const glm::dvec3& origin, const glm::dvec3& direction)
{
    const double b = glm::dot(origin, direction);
    const double discriminant = b * b - (glm::dot(origin, origin) - PlanetRadius * PlanetRadius);
    return (b < 0.0 && discriminant >= 0.0) ? -b - std::sqrt(discriminant) : -1.0;
}

// The air's (Rayleigh, haze) densities relative to those at the ground.
inline glm::dvec2 densities(const glm::dvec3& position)
{
    const double height = std::max(glm::length(position) - PlanetRadius, 0.0);
    return {std::exp(-height / RayleighScaleHeight), std::exp(-height / MieScaleHeight)};
}

// The share of light (red, green, blue) that crosses this optical depth (Rayleigh, haze).
inline glm::dvec3 extinction(const glm::dvec2& depth)
{
    return glm::exp(-(RayleighCoefficients * depth.x + MieExtinction * depth.y));
}

// The optical depth from a point to the top of the atmosphere towards the sun, in even steps.
inline glm::dvec2 sunOpticalDepth(const glm::dvec3& position, const glm::dvec3& sun, int steps)
{
    const double step = sphereExit(position, sun, AtmosphereRadius) / steps;
    glm::dvec2 depth(0.0);
    for (int j = 0; j < steps; ++j) {
        depth += densities(position + sun * (step * (j + 0.5))) * step;
    }
    return depth;
}

} // namespace vistrel::renderer::rl::sky::atmosphere
