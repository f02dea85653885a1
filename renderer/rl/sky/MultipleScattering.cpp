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

// The sunlight lighting a point of the air or the ground: none where the planet hides the sun.
glm::dvec3 sunlightAt(const glm::dvec3& position, const glm::dvec3& sun)
{
    return groundDistance(position, sun) > 0.0 ? glm::dvec3(0.0)
                                               : extinction(sunOpticalDepth(position, sun, TableSunSteps));
}

// The share of even light that crosses this optical depth (the haze by the similarity relation).
glm::dvec3 evenExtinction(const glm::dvec2& depth)
{
    return glm::exp(-(RayleighCoefficients * depth.x + EvenHazeExtinction * depth.y));
}

// Evenly spread directions over the sphere (a Fibonacci spiral).
glm::dvec3 sphereDirection(int index)
{
    const double y = 1.0 - 2.0 * (index + 0.5) / TableDirections;
    const double radius = std::sqrt(std::max(1.0 - y * y, 0.0));
    const double azimuth = index * SkyPi * (3.0 - std::sqrt(5.0));
    return {radius * std::cos(azimuth), y, radius * std::sin(azimuth)};
}

// The second order of scattering at a point and the share of even light its surroundings send
// back, both averaged over the directions around it; the first divided by one less the second.
glm::dvec3 scatteredOn(double height, double sunCosine, const glm::dvec3& albedo)
{
    const glm::dvec3 origin(0.0, PlanetRadius + height, 0.0);
    const glm::dvec3 sun(std::sqrt(std::max(1.0 - sunCosine * sunCosine, 0.0)), sunCosine, 0.0);
    const double isotropic = 1.0 / (4.0 * SkyPi);
    glm::dvec3 secondOrder(0.0), transfer(0.0);
    for (int d = 0; d < TableDirections; ++d) {
        const glm::dvec3 direction = sphereDirection(d);
        const double ground = groundDistance(origin, direction);
        const double length = ground > 0.0 ? ground : sphereExit(origin, direction, AtmosphereRadius);
        glm::dvec2 depth(0.0);
        for (int i = 0; i < TableRaySteps; ++i) {
            const double start = length * std::pow(double(i) / TableRaySteps, 2.0);
            const double end = length * std::pow(double(i + 1) / TableRaySteps, 2.0);
            const glm::dvec3 position = origin + direction * (0.5 * (start + end));
            const glm::dvec2 density = densities(position) * (end - start);
            const glm::dvec3 scattered = evenExtinction(depth + 0.5 * density)
                                         * (RayleighCoefficients * density.x + EvenHazeScattering * density.y);
            depth += density;
            secondOrder += scattered * sunlightAt(position, sun) * isotropic;
            transfer += scattered;
        }
        if (ground > 0.0) {
            const glm::dvec3 position = origin + direction * ground;
            const glm::dvec3 reaching = evenExtinction(depth) * albedo;
            secondOrder +=
                reaching / SkyPi * std::max(glm::dot(glm::normalize(position), sun), 0.0) * sunlightAt(position, sun);
            transfer += reaching;
        }
    }
    secondOrder /= double(TableDirections);
    transfer /= double(TableDirections);
    return secondOrder / (1.0 - glm::min(transfer, glm::dvec3(0.99)));
}

} // namespace

MultipleScattering::MultipleScattering(const glm::vec3& groundAlbedo)
    : m_groundAlbedo(groundAlbedo)
    , m_texels(std::size_t(Heights) * SunCosines)
{
    const glm::dvec3 albedo(groundAlbedo);
    // The texels apart from each other, on a few threads, each writing only its own: the render
    // thread's frame waits for the table (a new land below the horizon comes with a model's
    // switch), which took 100 to 200 ms on one thread.
    std::atomic<std::size_t> next{0};
    vistrel::system::runOnThreads(vistrel::system::helperThreadsFor(m_texels.size()), [&] {
        for (std::size_t texel = next++; texel < m_texels.size(); texel = next++) {
            const int row = int(texel / SunCosines), column = int(texel % SunCosines);
            m_texels[texel] = glm::vec4(glm::vec3(scatteredOn(rowHeight(row), columnCosine(column), albedo)), 0.0f);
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
