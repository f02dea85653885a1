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

// The share of even light (red, green, blue) that crosses this optical depth: the haze takes only
// what it scatters evenly and what it absorbs.
inline glm::dvec3 evenExtinction(const glm::dvec2& depth)
{
    return glm::exp(-(RayleighCoefficients * depth.x + EvenHazeExtinction * depth.y));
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

// The optical depth of a stretch of `length` metres whose ends stand `low` and `high` metres over
// the ground, the height taken as rising evenly along it: for each density, which falls off
// exponentially with height, the exact integral over the stretch.
inline double stretchDepth(double low, double high, double length, double scaleHeight)
{
    const double near = std::exp(-std::max(low, 0.0) / scaleHeight);
    const double far = std::exp(-std::max(high, 0.0) / scaleHeight);
    const double rise = std::max(high, 0.0) - std::max(low, 0.0);
    return std::abs(rise) < 1e-3 * scaleHeight ? 0.5 * length * (near + far)
                                               : length * scaleHeight * (near - far) / rise;
}

// The optical depth from a point to the top of the atmosphere towards the sun, in steps that grow
// with the square of the distance, each integrated exactly as the density falls off over it. A
// density sampled at the middle of even steps misses most of the haze, which lies within a few of
// its scale heights of the ground (at six steps 80 % of it, the sun 10 degrees high or higher).
inline glm::dvec2 sunOpticalDepth(const glm::dvec3& position, const glm::dvec3& sun, int steps)
{
    const double length = sphereExit(position, sun, AtmosphereRadius);
    glm::dvec2 depth(0.0);
    double start = 0.0;
    double low = glm::length(position) - PlanetRadius;
    for (int j = 1; j <= steps; ++j) {
        const double end = length * std::pow(double(j) / steps, 2.0);
        const double high = glm::length(position + sun * end) - PlanetRadius;
        depth += glm::dvec2(stretchDepth(low, high, end - start, RayleighScaleHeight),
                            stretchDepth(low, high, end - start, MieScaleHeight));
        start = end;
        low = high;
    }
    return depth;
}

} // namespace vistrel::renderer::rl::sky::atmosphere
