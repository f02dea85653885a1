/*
 * Sums the density of air and haze along the sun's ray, from a viewer just above the ground to the
 * top of the atmosphere, and turns both sums into one transmittance per colour. The geometry is in
 * doubles around the planet's centre.
 */
#include "rl/sky/SunTransmittance.h"

#include "rl/sky/AtmosphereConstants.h"

#include <glm/exponential.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::sky {

namespace {

using namespace atmosphere;
const glm::dvec3 Rayleigh(RayleighScattering[0], RayleighScattering[1], RayleighScattering[2]);
constexpr int Steps = 64;

} // namespace

glm::vec3 sunTransmittance(const glm::vec3& sunDirection)
{
    const double length = glm::length(glm::dvec3(sunDirection));
    // Written as a negation so that a NaN length also returns black.
    if (!(length > 0.0)) {
        return glm::vec3(0.0f);
    }
    const glm::dvec3 sun = glm::dvec3(sunDirection) / length;
    const glm::dvec3 origin(0.0, PlanetRadius + ViewerHeight, 0.0);
    // The planet hides a sun below the viewer's horizon.
    const double b = glm::dot(origin, sun);
    // A negative b means the ray descends; a non-negative discriminant means its line meets the
    // planet.
    if (b < 0.0 && b * b - (glm::dot(origin, origin) - PlanetRadius * PlanetRadius) >= 0.0) {
        return glm::vec3(0.0f);
    }
    const double exit = -b + std::sqrt(b * b - (glm::dot(origin, origin) - AtmosphereRadius * AtmosphereRadius));
    // Steps grow with the square of the distance, as the air thins with height.
    double rayleigh = 0.0;
    double mie = 0.0;
    for (int i = 0; i < Steps; ++i) {
        // The first of the 64 steps covers 1/4096 of the ray, the last about 3%.
        const double start = exit * std::pow(double(i) / Steps, 2.0);
        const double end = exit * std::pow(double(i + 1) / Steps, 2.0);
        const double height = std::max(glm::length(origin + sun * (0.5 * (start + end))) - PlanetRadius, 0.0);
        rayleigh += std::exp(-height / RayleighScaleHeight) * (end - start);
        mie += std::exp(-height / MieScaleHeight) * (end - start);
    }
    return glm::vec3(glm::exp(-(Rayleigh * rayleigh + MieExtinction * mie)));
}

} // namespace vistrel::renderer::rl::sky
