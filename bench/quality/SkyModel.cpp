#include "SkyModel.h"

#include "rl/sky/AtmosphereConstants.h"

#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <thread>

namespace vistrel::bench::quality {

namespace {

using namespace renderer::rl::sky::atmosphere;
const glm::dvec3 Rayleigh(RayleighScattering[0], RayleighScattering[1], RayleighScattering[2]);
constexpr int ViewSteps = 32;
constexpr int SunSteps = 12;
constexpr double SkyPi = 3.14159265358979;
const glm::dvec3 GroundAlbedo(LandAlbedo[0], LandAlbedo[1], LandAlbedo[2]);
const glm::vec3 SunAboveTheAir(glm::dvec3(SunColourAboveTheAir[0], SunColourAboveTheAir[1], SunColourAboveTheAir[2]));

double sphereExit(const glm::dvec3& origin, const glm::dvec3& direction, double radius)
{
    const double b = glm::dot(origin, direction);
    const double c = glm::dot(origin, origin) - radius * radius;
    const double discriminant = b * b - c;
    return discriminant < 0.0 ? -1.0 : -b + std::sqrt(discriminant);
}

double groundDistance(const glm::dvec3& origin, const glm::dvec3& direction)
{
    const double b = glm::dot(origin, direction);
    const double discriminant = b * b - (glm::dot(origin, origin) - PlanetRadius * PlanetRadius);
    return (b < 0.0 && discriminant >= 0.0) ? -b - std::sqrt(discriminant) : -1.0;
}

glm::dvec2 densities(const glm::dvec3& position)
{
    const double height = std::max(glm::length(position) - PlanetRadius, 0.0);
    return {std::exp(-height / RayleighScaleHeight), std::exp(-height / MieScaleHeight)};
}

glm::dvec3 extinction(const glm::dvec2& depth)
{
    return glm::exp(-(Rayleigh * depth.x + MieExtinction * depth.y));
}

glm::dvec2 sunOpticalDepth(const glm::dvec3& position, const glm::dvec3& sun)
{
    const double step = sphereExit(position, sun, AtmosphereRadius) / SunSteps;
    glm::dvec2 depth(0.0);
    for (int j = 0; j < SunSteps; ++j) {
        depth += densities(position + sun * (step * (j + 0.5))) * step;
    }
    return depth;
}

glm::dvec3 inScattered(const glm::dvec3& origin, const glm::dvec3& direction, const glm::dvec3& sun, double distance,
                       glm::dvec2& viewDepth)
{
    viewDepth = glm::dvec2(0.0);
    glm::dvec3 rayleigh(0.0), mie(0.0);
    for (int i = 0; i < ViewSteps; ++i) {
        const double start = distance * std::pow(double(i) / ViewSteps, 2.0);
        const double end = distance * std::pow(double(i + 1) / ViewSteps, 2.0);
        const glm::dvec3 position = origin + direction * (0.5 * (start + end));
        const glm::dvec2 density = densities(position) * (end - start);
        const glm::dvec2 toSample = viewDepth + 0.5 * density;
        viewDepth += density;
        if (groundDistance(position, sun) > 0.0) {
            continue;
        }
        const glm::dvec3 transmittance = extinction(toSample + sunOpticalDepth(position, sun));
        rayleigh += transmittance * density.x;
        mie += transmittance * density.y;
    }
    const double mu = glm::dot(direction, sun);
    const double rayleighPhase = 3.0 / (16.0 * SkyPi) * (1.0 + mu * mu);
    const double g = MieAnisotropy;
    const double miePhase = 3.0 / (8.0 * SkyPi) * ((1.0 - g * g) * (1.0 + mu * mu))
                            / ((2.0 + g * g) * std::pow(std::max(1.0 + g * g - 2.0 * g * mu, 1e-4), 1.5));
    return rayleigh * Rayleigh * rayleighPhase + mie * MieScattering * miePhase;
}

// Rows of the table by elevation: dense near the horizon, where the sky changes fastest.
constexpr int Rows = 360;
constexpr int Columns = 720;
double rowToSine(double row)
{
    const double t = 2.0 * row / (Rows - 1) - 1.0; // -1 .. 1
    return t * t * t;
}
double sineToRow(double sine)
{
    return (std::cbrt(std::clamp(sine, -1.0, 1.0)) + 1.0) * 0.5 * (Rows - 1);
}

} // namespace

SkyModel::SkyModel(const glm::vec3& towardsSun)
    : m_sun(glm::normalize(towardsSun))
    , m_columns(Columns)
    , m_rows(Rows)
    , m_table(std::size_t(Columns) * Rows)
{
    const glm::dvec3 origin(0.0, PlanetRadius + ViewerHeight, 0.0);
    const glm::dvec3 sun(m_sun);
    const bool up = groundDistance(origin, sun) < 0.0;
    m_sunIrradiance = up ? SunAboveTheAir * glm::vec3(extinction(sunOpticalDepth(origin, sun))) : glm::vec3(0.0f);
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w) {
        workers.emplace_back([this, w, threads] {
            for (int row = int(w); row < m_rows; row += int(threads)) {
                const double sine = rowToSine(row);
                const double cosine = std::sqrt(std::max(1.0 - sine * sine, 0.0));
                for (int column = 0; column < m_columns; ++column) {
                    const double azimuth = 2.0 * SkyPi * column / m_columns;
                    const glm::vec3 direction(float(cosine * std::cos(azimuth)), float(sine),
                                              float(cosine * std::sin(azimuth)));
                    m_table[std::size_t(row) * m_columns + column] = computeRadiance(direction);
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

glm::vec3 SkyModel::computeRadiance(const glm::vec3& given) const
{
    const glm::dvec3 direction = glm::normalize(glm::dvec3(given));
    const glm::dvec3 sun(m_sun);
    const double height = direction.y < 0.0 ? std::max(ViewerHeight, LandViewHeight) : ViewerHeight;
    const glm::dvec3 origin(0.0, PlanetRadius + height, 0.0);
    const double ground = groundDistance(origin, direction);
    glm::dvec2 viewDepth;
    glm::dvec3 radiance = inScattered(
        origin, direction, sun, ground > 0.0 ? ground : sphereExit(origin, direction, AtmosphereRadius), viewDepth);
    if (ground > 0.0) {
        const glm::dvec3 position = origin + direction * ground;
        const double cosine = std::max(glm::dot(glm::normalize(position), sun), 0.0);
        const glm::dvec3 sunlight =
            cosine > 0.0 ? extinction(sunOpticalDepth(position, sun)) * cosine : glm::dvec3(0.0);
        glm::dvec2 skyDepth;
        const glm::dvec3 skyUp = glm::normalize(glm::dvec3(direction.x, 0.5, direction.z));
        const glm::dvec3 skylight =
            SkyPi * inScattered(origin, skyUp, sun, sphereExit(origin, skyUp, AtmosphereRadius), skyDepth);
        radiance += GroundAlbedo / SkyPi * (sunlight + skylight) * extinction(viewDepth);
    }
    return glm::vec3(radiance);
}

glm::vec3 SkyModel::radiance(const glm::vec3& given) const
{
    const glm::vec3 direction = glm::normalize(given);
    const double row = sineToRow(direction.y);
    double azimuth = std::atan2(double(direction.z), double(direction.x)) / (2.0 * SkyPi);
    if (azimuth < 0.0) {
        azimuth += 1.0;
    }
    const double column = azimuth * m_columns;
    const int r0 = std::clamp(int(row), 0, m_rows - 2);
    const int c0 = int(column) % m_columns;
    const int c1 = (c0 + 1) % m_columns;
    const float fr = float(std::clamp(row - r0, 0.0, 1.0)), fc = float(column - std::floor(column));
    const auto at = [this](int r, int c) { return m_table[std::size_t(r) * m_columns + c]; };
    const glm::vec3 low = at(r0, c0) * (1.0f - fc) + at(r0, c1) * fc;
    const glm::vec3 high = at(r0 + 1, c0) * (1.0f - fc) + at(r0 + 1, c1) * fc;
    return low * (1.0f - fr) + high * fr;
}

} // namespace vistrel::bench::quality
