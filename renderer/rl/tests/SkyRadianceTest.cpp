// The CPU copy of the sky against an independent answer: the light of the sky on a horizontal
// surface at the sky's viewer, from the copy's radiance over the upper half of the sphere, beside
// a Monte Carlo estimate of the same light that follows photons' paths through the same air
// (free paths by delta tracking, Rayleigh and haze phase functions sampled, the land reflecting
// evenly). With single scattering alone both answers agree; with the light scattered more than
// once the copy's share of the sky in the light on the surface rises to the paths' share, which
// single scattering falls short of.

#include "rl/sky/AtmosphereAir.h"
#include "rl/sky/MultipleScattering.h"
#include "rl/sky/SkyRadiance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace vistrel::renderer::rl::testing {
namespace skyradiancetest {

using namespace sky::atmosphere;
constexpr double Pi = 3.14159265358979;
const glm::vec3 Land(glm::dvec3(LandAlbedo[0], LandAlbedo[1], LandAlbedo[2]));
const glm::dvec3 Viewer(0.0, PlanetRadius + ViewerHeight, 0.0);

glm::dvec3 towardsSun(double elevationDegrees)
{
    const double e = elevationDegrees * Pi / 180.0;
    return {std::cos(e) * 0.6, std::sin(e), std::cos(e) * 0.8};
}

// The sky's irradiance on an upward surface from the copy: the radiance over the upper half of
// the sphere, in bands of even cos^2 of the zenith angle (so each sample weighs alike).
glm::dvec3 copyIrradiance(const sky::SkyRadiance& sky)
{
    constexpr int Bands = 64;
    constexpr int Azimuths = 128;
    glm::dvec3 sum(0.0);
    for (int b = 0; b < Bands; ++b) {
        const double cosine = std::sqrt((b + 0.5) / Bands);
        const double sine = std::sqrt(1.0 - cosine * cosine);
        for (int a = 0; a < Azimuths; ++a) {
            const double azimuth = 2.0 * Pi * (a + 0.5) / Azimuths;
            sum += glm::dvec3(sky.radiance(
                glm::vec3(float(sine * std::cos(azimuth)), float(cosine), float(sine * std::sin(azimuth)))));
        }
    }
    return Pi * sum / double(Bands * Azimuths);
}

// One colour channel of the air, followed by photons' paths from the viewer back towards the sun.
class PathTracedAir {
public:
    PathTracedAir(int channel, const glm::dvec3& sun, bool multiple, double landAlbedo)
        : m_rayleigh(RayleighScattering[channel])
        , m_albedo(landAlbedo)
        , m_sun(glm::normalize(sun))
        , m_multiple(multiple)
    {
    }

    // The sky's irradiance on an upward surface at the viewer, per unit of the sun's irradiance
    // above the air, from paths leaving in cosine-weighted directions.
    double irradiance(int paths)
    {
        double sum = 0.0;
        for (int p = 0; p < paths; ++p) {
            sum += radiance(Viewer, cosineAround(glm::dvec3(0.0, 1.0, 0.0)));
        }
        return Pi * sum / paths;
    }

    // The share of the sun's light above the air that reaches the viewer straight.
    double sunTransmittance() { return sunlight(Viewer); }

    // The radiance the viewer sees in a direction, per unit of the sun's irradiance above the air.
    double radianceSeen(const glm::dvec3& direction, int paths)
    {
        double sum = 0.0;
        for (int p = 0; p < paths; ++p) {
            sum += radiance(Viewer, glm::normalize(direction));
        }
        return sum / paths;
    }

private:
    double uniform() { return m_uniform(m_random); }

    // A cosine-weighted direction about `normal`.
    glm::dvec3 cosineAround(const glm::dvec3& normal) { return turned(normal, std::sqrt(1.0 - uniform())); }

    // A direction at this cosine from `axis`, at a random azimuth.
    glm::dvec3 turned(const glm::dvec3& axis, double cosine)
    {
        const double sine = std::sqrt(std::max(1.0 - cosine * cosine, 0.0)), azimuth = 2.0 * Pi * uniform();
        const glm::dvec3 side =
            glm::normalize(glm::cross(axis, std::abs(axis.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0)));
        const glm::dvec3 other = glm::cross(axis, side);
        return glm::normalize(axis * cosine + side * (sine * std::cos(azimuth)) + other * (sine * std::sin(azimuth)));
    }

    static double rayleighPhase(double mu) { return 3.0 / (16.0 * Pi) * (1.0 + mu * mu); }
    static double hazePhase(double mu)
    {
        const double g = MieAnisotropy;
        return 3.0 / (8.0 * Pi) * ((1.0 - g * g) * (1.0 + mu * mu))
               / ((2.0 + g * g) * std::pow(1.0 + g * g - 2.0 * g * mu, 1.5));
    }
    static double henyeyGreenstein(double mu)
    {
        const double g = MieAnisotropy;
        return (1.0 - g * g) / (4.0 * Pi * std::pow(1.0 + g * g - 2.0 * g * mu, 1.5));
    }

    // The share of the sun's light above the air reaching a point, by a fine quadrature.
    double sunlight(const glm::dvec3& position) const
    {
        if (groundDistance(position, m_sun) > 0.0) {
            return 0.0;
        }
        const glm::dvec2 depth = sunOpticalDepth(position, m_sun, 64);
        return std::exp(-(m_rayleigh * depth.x + MieExtinction * depth.y));
    }

    // The radiance arriving at `origin` from `direction` (per unit of the sun above the air).
    double radiance(glm::dvec3 origin, glm::dvec3 direction)
    {
        const double majorant = m_rayleigh + MieExtinction;
        double weight = 1.0, result = 0.0;
        for (int order = 0; order < 64; ++order) {
            const double ground = groundDistance(origin, direction);
            const double end = ground > 0.0 ? ground : sphereExit(origin, direction, AtmosphereRadius);
            double t = 0.0;
            bool collided = false;
            double rayleighShare = 0.0;
            while (true) {
                t -= std::log(1.0 - uniform()) / majorant;
                if (t >= end) {
                    break;
                }
                const glm::dvec2 density = densities(origin + direction * t);
                const double rayleigh = m_rayleigh * density.x, haze = MieExtinction * density.y;
                if (uniform() * majorant < rayleigh + haze) {
                    collided = true;
                    rayleighShare = rayleigh / (rayleigh + haze);
                    break;
                }
            }
            if (!collided) {
                if (ground <= 0.0 || !m_multiple) {
                    return result; // out of the air, or the land, which single scattering leaves dark
                }
                const glm::dvec3 point = origin + direction * ground;
                const glm::dvec3 normal = glm::normalize(point);
                result += weight * m_albedo / Pi * std::max(glm::dot(normal, m_sun), 0.0) * sunlight(point);
                weight *= m_albedo;
                origin = point + normal * 0.01;
                direction = cosineAround(normal);
                continue;
            }
            const glm::dvec3 point = origin + direction * t;
            const double mu = glm::dot(direction, m_sun);
            const bool byAir = uniform() < rayleighShare;
            if (!byAir) {
                weight *= MieScattering / MieExtinction;
            }
            result += weight * (byAir ? rayleighPhase(mu) : hazePhase(mu)) * sunlight(point);
            if (!m_multiple) {
                return result;
            }
            // The path goes on in a direction drawn from the phase function (Rayleigh's by
            // rejection, the haze's through Henyey-Greenstein's, weighed by their ratio).
            glm::dvec3 next;
            if (byAir) {
                do {
                    next = turned(direction, 2.0 * uniform() - 1.0);
                } while (uniform() * rayleighPhase(1.0) > rayleighPhase(glm::dot(next, direction)));
            } else {
                const double g = MieAnisotropy, s = (1.0 - g * g) / (1.0 - g + 2.0 * g * uniform());
                next = turned(direction, (1.0 + g * g - s * s) / (2.0 * g));
                const double cosine = glm::dot(next, direction);
                weight *= hazePhase(cosine) / henyeyGreenstein(cosine);
            }
            origin = point;
            direction = next;
        }
        return result;
    }

    double m_rayleigh;
    double m_albedo;
    glm::dvec3 m_sun;
    bool m_multiple;
    std::mt19937_64 m_random{31};
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
};

// The sun's elevations of the picture report (48.6 degrees) and of a low and a high sun over the
// land the sky takes where the model has no ground; the sun of the sky light's measure (57.75
// degrees) over a grey ground of a clear sky's albedo and over a white one. The land's light that
// the air sends back down is part of the sky's: a white land raises it by half. Paths per channel
// for about 1 % of noise: red light meets the air least often.
struct SkyCase {
    double elevation;
    glm::dvec3 land;
};

TEST(SkyRadiance, TheSkysShareOfTheLightOnAHorizontalSurfaceIsThatOfPathsThroughTheSameAir)
{
    constexpr int Paths[3] = {300000, 150000, 100000};
    constexpr double Tolerance = 0.05;
    const glm::dvec3 land(Land);
    const SkyCase cases[] = {
        {20.0, land}, {48.6, land}, {65.0, land}, {57.75, glm::dvec3(0.2)}, {57.75, glm::dvec3(1.0)}};
    for (const SkyCase& c : cases) {
        const glm::dvec3 sun = towardsSun(c.elevation);
        const glm::vec3 albedo(c.land);
        const glm::dvec3 single = copyIrradiance(sky::SkyRadiance(glm::vec3(sun), nullptr, albedo));
        const glm::dvec3 all =
            copyIrradiance(sky::SkyRadiance(glm::vec3(sun), sky::MultipleScattering::forAlbedo(albedo), albedo));
        for (int channel = 0; channel < 3; ++channel) {
            PathTracedAir once(channel, sun, false, c.land[channel]);
            PathTracedAir paths(channel, sun, true, c.land[channel]);
            const double direct = once.sunTransmittance() * sun.y;
            const auto share = [direct](double sky) { return sky / (sky + direct); };
            const double pathsShare = share(paths.irradiance(Paths[channel]));
            const std::string where = "sun at " + std::to_string(c.elevation) + " degrees, land "
                                      + std::to_string(c.land[channel]) + ", channel " + std::to_string(channel);
            // Single scattering alone: the two answers to the same sum agree.
            EXPECT_NEAR(single[channel], once.irradiance(Paths[channel]), Tolerance * single[channel]) << where;
            EXPECT_NEAR(share(all[channel]), pathsShare, Tolerance * pathsShare) << where;
            EXPECT_LT(share(single[channel]), (1.0 - Tolerance) * pathsShare)
                << where << ": single scattering alone falls short";
        }
    }
}

// The sky a view of a house shows, 1 to 10 degrees up, towards the sun, across and away from it.
// There the paths find the light scattered more than once from a tenth of the sunlight scattered
// once (towards a low sun) to more than as much again (across the sun, a degree up). The copy,
// which takes that light as coming evenly from all sides, is no brighter than the paths and falls
// short of them by a quarter at most, most a degree up, where the bright horizon the air sees
// sideways counts for little in the even light. Counting the first order twice, or the higher
// orders twice, makes the copy brighter than the paths; leaving the higher orders out falls short
// of them by up to half.
TEST(SkyRadiance, NearTheHorizonTheSkyIsThatOfPathsThroughTheSameAirOrAQuarterLess)
{
    constexpr int Paths = 30000;
    for (const double elevation : {20.0, 48.6, 65.0}) {
        const glm::dvec3 sun = towardsSun(elevation);
        const sky::SkyRadiance copy(glm::vec3(sun), sky::MultipleScattering::forAlbedo(Land), Land);
        const double sunAzimuth = std::atan2(sun.z, sun.x);
        for (const double altitude : {1.0, 4.0, 10.0}) {
            for (const double fromSun : {0.0, 90.0, 180.0}) {
                const double a = altitude * Pi / 180.0, azimuth = sunAzimuth + fromSun * Pi / 180.0;
                const glm::dvec3 view(std::cos(a) * std::cos(azimuth), std::sin(a), std::cos(a) * std::sin(azimuth));
                const glm::vec3 copied = copy.radiance(glm::vec3(view));
                for (int channel = 0; channel < 3; ++channel) {
                    const double paths =
                        PathTracedAir(channel, sun, true, LandAlbedo[channel]).radianceSeen(view, Paths);
                    const std::string where = "sun at " + std::to_string(elevation) + " degrees, view "
                                              + std::to_string(altitude) + " degrees up, " + std::to_string(fromSun)
                                              + " from the sun, channel " + std::to_string(channel);
                    EXPECT_LT(copied[channel], 1.03 * paths) << where;
                    EXPECT_GT(copied[channel], 0.75 * paths) << where;
                }
            }
        }
    }
}

// A point on the ground sees the air above it and the ground below it. The rays that head down
// from it meet the ground at once: were they followed on through the planet as air lit by the sun,
// the ground's row of the table would take in light the air just above it never sees (twice that
// row's light and more), and sunlight after the sun has set behind the planet.
TEST(MultipleScattering, TheGroundsRowSeesOnlyTheAirAboveAndTheGroundBelow)
{
    const auto table = sky::MultipleScattering::forAlbedo(Land);
    const double firstRow = (AtmosphereRadius - PlanetRadius)
                            / double((sky::MultipleScattering::Heights - 1) * (sky::MultipleScattering::Heights - 1));
    for (const double sunCosine : {0.0, 0.1, 0.3, 0.7, 1.0}) {
        const glm::vec3 ground = table->at(0.0, sunCosine);
        const glm::vec3 above = table->at(firstRow, sunCosine);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_GT(ground[channel], 0.0f) << "sun cosine " << sunCosine << ", channel " << channel;
            EXPECT_LT(ground[channel], 1.25f * above[channel]) << "sun cosine " << sunCosine << ", channel " << channel;
        }
    }
    // The sun 17 degrees below the horizon lights no air the ground's point sees.
    EXPECT_EQ(table->at(0.0, -0.3), glm::vec3(0.0f));
}

} // namespace skyradiancetest
} // namespace vistrel::renderer::rl::testing
