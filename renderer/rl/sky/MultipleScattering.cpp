#include "rl/sky/MultipleScattering.h"

#include "rl/sky/AtmosphereAir.h"

#include "foundation/threading/RunOnThreads.h"

#include <glm/common.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace vistrel::renderer::rl::sky {

namespace {

using namespace atmosphere;
constexpr double AirThickness = AtmosphereRadius - PlanetRadius;
// Directions over the sphere around each point, steps along each of their rays and towards the
// sun from each step.
constexpr int TableDirections = 128;
constexpr int TableRaySteps = 24;
constexpr int TableSunSteps = 8;

double rowHeight(int row)
{
    const double t = double(row) / (MultipleScattering::Heights - 1);
    return AirThickness * t * t;
}

double columnCosine(int column)
{
    return -1.0 + 2.0 * column / (MultipleScattering::SunCosines - 1);
}

// The sunlight that reaches a point of the air above the ground (the share the air lets through
// on the way from the sun in TableSunSteps steps, none where the planet hides the sun), over
// the point's height, at the squares of even steps as the table's rows, and the sun's zenith
// cosine at the point, from the horizon's to the zenith at the squares of even steps, read back
// between its entries. Marching to the sun from each step of each ray for each of the table's sun
// cosines took eighteen million exponentials, a quarter of a second of every sky's first frame.
class SunlightTable {
public:
    static constexpr int Heights = 64;
    static constexpr int Cosines = 512;

    // Where a point lies between the table's rows and which horizon it sees; the same for every sun.
    struct Place {
        int row = 0;
        double fraction = 0.0;
        double horizon = 0.0;
        double inverseRadius = 0.0;
    };

    SunlightTable()
        : m_sunlight(std::size_t(Heights) * Cosines)
    {
        for (int h = 0; h < Heights; ++h) {
            const double t = double(h) / (Heights - 1);
            const glm::dvec3 position(0.0, PlanetRadius + AirThickness * t * t, 0.0);
            const double horizon = horizonCosine(position.y);
            for (int c = 0; c < Cosines; ++c) {
                const double x = double(c) / (Cosines - 1);
                const double cosine = horizon + (1.0 - horizon) * x * x;
                const glm::dvec3 sun(std::sqrt(std::max(1.0 - cosine * cosine, 0.0)), cosine, 0.0);
                m_sunlight[std::size_t(h) * Cosines + c] = extinction(sunOpticalDepth(position, sun, TableSunSteps));
            }
        }
    }

    // For a point at or above the ground.
    static Place placeOf(const glm::dvec3& position) noexcept
    {
        const double radius = std::max(glm::length(position), PlanetRadius);
        const double row = std::sqrt(std::min((radius - PlanetRadius) / AirThickness, 1.0)) * (Heights - 1);
        const int r0 = std::min(int(row), Heights - 2);
        return {r0, row - r0, horizonCosine(radius), 1.0 / radius};
    }

    glm::dvec3 at(const Place& place, const glm::dvec3& position, const glm::dvec3& sun) const noexcept
    {
        const double cosine = glm::dot(position, sun) * place.inverseRadius;
        if (cosine <= place.horizon) {
            return glm::dvec3(0.0);
        }
        const double column =
            std::sqrt(std::min((cosine - place.horizon) / (1.0 - place.horizon), 1.0)) * (Cosines - 1);
        const int c0 = std::min(int(column), Cosines - 2);
        const double fc = column - c0;
        const auto sunlight = [this](int r, int c) { return m_sunlight[std::size_t(r) * Cosines + c]; };
        const glm::dvec3 low = glm::mix(sunlight(place.row, c0), sunlight(place.row, c0 + 1), fc);
        const glm::dvec3 high = glm::mix(sunlight(place.row + 1, c0), sunlight(place.row + 1, c0 + 1), fc);
        return glm::mix(low, high, place.fraction);
    }

private:
    // The zenith cosine of the horizon seen from this distance from the planet's centre.
    static double horizonCosine(double radius) noexcept
    {
        const double ratio = PlanetRadius / radius;
        return -std::sqrt(std::max(1.0 - ratio * ratio, 0.0));
    }

    std::vector<glm::dvec3> m_sunlight;
};

// Evenly spread directions over the sphere (a Fibonacci spiral).
glm::dvec3 sphereDirection(int index)
{
    const double y = 1.0 - 2.0 * (index + 0.5) / TableDirections;
    const double radius = std::sqrt(std::max(1.0 - y * y, 0.0));
    const double azimuth = index * SkyPi * (3.0 - std::sqrt(5.0));
    return {radius * std::cos(azimuth), y, radius * std::sin(azimuth)};
}

// What the directions around a point at one height send towards it, whatever the sun: the steps of
// each ray with the share of sunlight each scatters back to the point, the ground where rays meet
// it with the share it reflects back, and the share of even light the surroundings send back.
// From the ground itself a ray that heads down meets the ground where it starts.
struct Surroundings {
    struct Sample {
        glm::dvec3 position;
        glm::dvec3 share;
        SunlightTable::Place place;
    };
    std::vector<Sample> air;
    std::vector<Sample> ground;
    glm::dvec3 transfer{0.0};
};

// The steps of a ray through the air from `origin` over `length` metres, squares of even steps
// (short where the air is densest): `step` takes each step's middle, its optical depth and the
// optical depth before its middle; the optical depth of the whole stretch.
template <typename Step>
glm::dvec2 marchAir(const glm::dvec3& origin, const glm::dvec3& direction, double length, const Step& step)
{
    glm::dvec2 depth(0.0);
    for (int i = 0; length > 0.0 && i < TableRaySteps; ++i) {
        const double start = length * std::pow(double(i) / TableRaySteps, 2.0);
        const double end = length * std::pow(double(i + 1) / TableRaySteps, 2.0);
        const glm::dvec3 position = origin + direction * (0.5 * (start + end));
        const glm::dvec2 density = densities(position) * (end - start);
        step(position, density, depth + 0.5 * density);
        depth += density;
    }
    return depth;
}

// The even light a step of the air scatters (its scattering coefficient times its depth), less
// what the air before it took.
glm::dvec3 evenLightScattered(const glm::dvec2& density, const glm::dvec2& before)
{
    return evenExtinction(before) * (RayleighCoefficients * density.x + EvenHazeScattering * density.y);
}

// The sky's light on level ground scattered once (the air's phase functions), per unit of the
// sun's irradiance above the air, over the sun's zenith cosine at the ground from the horizon's
// to the zenith, read back between its entries: the ground that the air around a point sees is
// lit by it besides the sun.
class SkyOnGroundTable {
public:
    static constexpr int Cosines = 64;

    explicit SkyOnGroundTable(const SunlightTable& sunlight)
        : m_light(Cosines)
    {
        const glm::dvec3 origin(0.0, PlanetRadius, 0.0);
        for (int c = 0; c < Cosines; ++c) {
            const double cosine = double(c) / (Cosines - 1);
            const glm::dvec3 sun(std::sqrt(std::max(1.0 - cosine * cosine, 0.0)), cosine, 0.0);
            glm::dvec3 sum(0.0);
            int upward = 0;
            for (int d = 0; d < TableDirections; ++d) {
                const glm::dvec3 direction = sphereDirection(d);
                if (direction.y <= 0.0) {
                    continue;
                }
                ++upward;
                const double mu = glm::dot(direction, sun);
                glm::dvec3 radiance(0.0);
                marchAir(origin, direction, sphereExit(origin, direction, AtmosphereRadius),
                         [&](const glm::dvec3& position, const glm::dvec2& density, const glm::dvec2& before) {
                             radiance += extinction(before)
                                         * sunlight.at(SunlightTable::placeOf(position), position, sun)
                                         * (RayleighCoefficients * (density.x * rayleighPhase(mu))
                                            + glm::dvec3(MieScattering * density.y * hazePhase(mu)));
                         });
                sum += radiance * direction.y;
            }
            // The upward directions cover half the sphere evenly: each stands for 2 pi / their number.
            m_light[std::size_t(c)] = sum * (2.0 * SkyPi / std::max(upward, 1));
        }
    }

    glm::dvec3 at(double sunCosine) const noexcept
    {
        if (sunCosine <= 0.0) {
            return glm::dvec3(0.0);
        }
        const double column = std::min(sunCosine, 1.0) * (Cosines - 1);
        const int c0 = std::min(int(column), Cosines - 2);
        return glm::mix(m_light[std::size_t(c0)], m_light[std::size_t(c0) + 1], column - c0);
    }

private:
    std::vector<glm::dvec3> m_light;
};

// The share of the ground's even light that comes back to it: the air above sends back down,
// towards each point of the ground, the even light it scatters, and the ground is lit by that
// alone (it cannot light itself). The cosine-weighted mean over the upper half of the sphere of
// the even light each direction's air scatters.
glm::dvec3 airReturnToGround()
{
    const glm::dvec3 origin(0.0, PlanetRadius, 0.0);
    glm::dvec3 sum(0.0);
    double weights = 0.0;
    for (int d = 0; d < TableDirections; ++d) {
        const glm::dvec3 direction = sphereDirection(d);
        if (direction.y <= 0.0) {
            continue;
        }
        marchAir(origin, direction, sphereExit(origin, direction, AtmosphereRadius),
                 [&](const glm::dvec3&, const glm::dvec2& density, const glm::dvec2& before) {
                     sum += evenLightScattered(density, before) * direction.y;
                 });
        weights += direction.y;
    }
    return sum / weights;
}

Surroundings surroundingsAt(double height, const glm::dvec3& albedo)
{
    const glm::dvec3 origin(0.0, PlanetRadius + height, 0.0);
    const double isotropic = 1.0 / (4.0 * SkyPi);
    static const glm::dvec3 groundReturn = airReturnToGround();
    Surroundings around;
    around.air.reserve(std::size_t(TableDirections) * TableRaySteps);
    for (int d = 0; d < TableDirections; ++d) {
        const glm::dvec3 direction = sphereDirection(d);
        const double ground = groundDistance(origin, direction);
        const bool meetsGround = ground >= 0.0;
        const double length = meetsGround ? ground : sphereExit(origin, direction, AtmosphereRadius);
        const glm::dvec2 depth =
            marchAir(origin, direction, length,
                     [&](const glm::dvec3& position, const glm::dvec2& density, const glm::dvec2& before) {
                         const glm::dvec3 scattered = evenLightScattered(density, before);
                         around.air.push_back({position, scattered * isotropic, SunlightTable::placeOf(position)});
                         around.transfer += scattered;
                     });
        if (meetsGround) {
            const glm::dvec3 position = origin + direction * ground;
            const glm::dvec3 reaching = evenExtinction(depth) * albedo;
            around.ground.push_back({position, reaching / SkyPi, SunlightTable::placeOf(position)});
            // The ground sends on the even light the air above it sends down, not the point's.
            around.transfer += reaching * groundReturn;
        }
    }
    around.transfer /= double(TableDirections);
    return around;
}

// The second order of scattering at a point for this sun, averaged over the directions around it,
// divided by one less the share of even light its surroundings send back.
glm::dvec3 scatteredOn(const Surroundings& around, const SunlightTable& sunlight, const SkyOnGroundTable& sky,
                       double sunCosine)
{
    const glm::dvec3 sun(std::sqrt(std::max(1.0 - sunCosine * sunCosine, 0.0)), sunCosine, 0.0);
    glm::dvec3 secondOrder(0.0);
    for (const Surroundings::Sample& sample : around.air) {
        secondOrder += sample.share * sunlight.at(sample.place, sample.position, sun);
    }
    for (const Surroundings::Sample& sample : around.ground) {
        const double cosine = glm::dot(sample.position * sample.place.inverseRadius, sun);
        secondOrder +=
            sample.share * (std::max(cosine, 0.0) * sunlight.at(sample.place, sample.position, sun) + sky.at(cosine));
    }
    secondOrder /= double(TableDirections);
    return secondOrder / (1.0 - glm::min(around.transfer, glm::dvec3(0.99)));
}

} // namespace

MultipleScattering::MultipleScattering(const glm::vec3& groundAlbedo)
    : m_groundAlbedo(groundAlbedo)
    , m_texels(std::size_t(Heights) * SunCosines)
{
    const glm::dvec3 albedo(groundAlbedo);
    // The sunlight table and the sky's light on the ground hold for every ground: made once.
    static const SunlightTable sunlight;
    static const SkyOnGroundTable sky(sunlight);
    std::vector<Surroundings> rows;
    rows.reserve(Heights);
    for (int row = 0; row < Heights; ++row) {
        rows.push_back(surroundingsAt(rowHeight(row), albedo));
    }
    // The texels apart from each other, on a few threads, each writing only its own: the render
    // thread's frame waits for the table (a new land below the horizon comes with a model's switch).
    std::atomic<std::size_t> next{0};
    vistrel::system::runOnThreads(vistrel::system::helperThreadsFor(m_texels.size()), [&] {
        for (std::size_t texel = next++; texel < m_texels.size(); texel = next++) {
            const int row = int(texel / SunCosines), column = int(texel % SunCosines);
            m_texels[texel] =
                glm::vec4(glm::vec3(scatteredOn(rows[std::size_t(row)], sunlight, sky, columnCosine(column))), 0.0f);
        }
    });
}

std::shared_ptr<const MultipleScattering> MultipleScattering::forAlbedo(const glm::vec3& groundAlbedo)
{
    static std::mutex latestMutex;
    static std::shared_ptr<const MultipleScattering> latest;
    const std::lock_guard<std::mutex> lock(latestMutex);
    if (!latest || latest->groundAlbedo() != groundAlbedo) {
        latest = std::make_shared<const MultipleScattering>(groundAlbedo);
    }
    return latest;
}

glm::vec3 MultipleScattering::at(double height, double sunCosine) const noexcept
{
    const double row = std::sqrt(std::clamp(height / AirThickness, 0.0, 1.0)) * (Heights - 1);
    const double column = (std::clamp(sunCosine, -1.0, 1.0) + 1.0) * 0.5 * (SunCosines - 1);
    const int r0 = std::min(int(row), Heights - 2);
    const int c0 = std::min(int(column), SunCosines - 2);
    const float fr = float(row - r0), fc = float(column - c0);
    const auto texel = [this](int r, int c) { return glm::vec3(m_texels[std::size_t(r) * SunCosines + c]); };
    const glm::vec3 low = glm::mix(texel(r0, c0), texel(r0, c0 + 1), fc);
    const glm::vec3 high = glm::mix(texel(r0 + 1, c0), texel(r0 + 1, c0 + 1), fc);
    return glm::mix(low, high, fr);
}

} // namespace vistrel::renderer::rl::sky
