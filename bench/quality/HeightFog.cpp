#include "HeightFog.h"

#include "SkyModel.h"

#include "rl/sky/AtmosphereAir.h"
#include "rl/sky/MultipleScattering.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdio>

namespace vistrel::bench::quality {

using namespace vistrel::renderer::rl::sky::atmosphere;

namespace {

constexpr double DefaultFog = 0.1;
constexpr double DefaultFogHeight = 70.0;
// How much more the view's angles to the sun weigh than the rest of the sphere when the reference
// mixes its fog's phase from Henyey-Greenstein lobes (render_reference.py's fog_phase_lobes).
constexpr double PhaseViewWeight = 10.0;

glm::dvec3 airExtinction()
{
    return RayleighCoefficients + glm::dvec3(MieExtinction);
}

double luminanceOf(const glm::dvec3& c)
{
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

} // namespace

HeightFog HeightFog::fromVariables(double fog, double fogHeight, double groundHeight)
{
    // As rl::Fog::makeUpsampleParams: 0.02 r_fog^1.5 per metre, falling by e^-6 over r_fogHeight.
    return {0.02 * std::pow(fog, 1.5), 6.0 / fogHeight, groundHeight};
}

HeightFog HeightFog::defaults()
{
    return fromVariables(DefaultFog, DefaultFogHeight, 0.0);
}

glm::dvec3 HeightFog::moleculeShare()
{
    return RayleighCoefficients / airExtinction();
}

glm::dvec3 HeightFog::hazeShare()
{
    return glm::dvec3(MieScattering) / airExtinction();
}

double HeightFog::hazeAnisotropy()
{
    return MieAnisotropy;
}

double HeightFog::sourceOverSun(const glm::dvec3& towardsSun, const glm::dvec3& view, const glm::dvec3& groundAlbedo)
{
    const glm::dvec3 sunward = glm::normalize(towardsSun);
    const glm::dvec3 ground(0.0, PlanetRadius + ViewerHeight, 0.0);
    const glm::dvec3 sun = evenExtinction(sunOpticalDepth(ground, sunward, 12));
    const double mu = glm::dot(glm::normalize(view), sunward);
    const glm::dvec3 sunlit = sun * (moleculeShare() * rayleighPhase(mu) + hazeShare() * hazePhase(mu));
    const glm::dvec3 even(
        renderer::rl::sky::MultipleScattering::forAlbedo(glm::vec3(groundAlbedo))->at(ViewerHeight, sunward.y));
    const glm::dvec3 around =
        even * (RayleighCoefficients + EvenHazeScattering) / (RayleighCoefficients + EvenHazeExtinction);
    // Per unit of the sun that lights the surfaces, as the report's sky figures are.
    return luminanceOf(sunlit + around) / luminanceOf(glm::dvec3(SkyModel::sunIrradianceFor(glm::vec3(sunward))));
}

double HeightFog::opticalDepth(const glm::dvec3& from, const glm::dvec3& to) const
{
    // The fog shader's fogOpticalDepth, in double precision.
    const double length = glm::length(to - from);
    const double start = std::exp(-falloff * (from.y - groundHeight));
    const double rise = falloff * (to.y - from.y);
    const double factor = std::abs(rise) > 1e-9 ? (1.0 - std::exp(-rise)) / rise : 1.0 - 0.5 * rise;
    return density * length * start * factor;
}

std::string HeightFog::blenderArgument() const
{
    const glm::dvec3 m = moleculeShare(), h = hazeShare();
    char text[256];
    std::snprintf(text, sizeof text, "%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g", density, falloff,
                  groundHeight, m.r, m.g, m.b, h.r, h.g, h.b, hazeAnisotropy(), PhaseViewWeight);
    return text;
}

} // namespace vistrel::bench::quality
