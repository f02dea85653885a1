#include "SkyFigures.h"

#include "SkyModel.h"

#include "rl/sky/AtmosphereAir.h"
#include "rl/sky/MultipleScattering.h"
#include "rl/sky/SkyRadiance.h"

#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace vistrel::bench::quality {

namespace {

constexpr double Pi = 3.14159265358979;

double luminance(const glm::dvec3& c)
{
    return 0.2126 * c.x + 0.7152 * c.y + 0.0722 * c.z;
}

// The direction at `altitude` above the horizon and `azimuth` from the sun's (radians), y up,
// the sun towards +x.
glm::dvec3 direction(double altitude, double azimuth)
{
    return {std::cos(altitude) * std::cos(azimuth), std::sin(altitude), std::cos(altitude) * std::sin(azimuth)};
}

// The sky's figures from a radiance (luminance) over the upper hemisphere.
void integrate(const std::function<double(const glm::dvec3&)>& radiance, SkyFigures& f)
{
    constexpr int Rows = 180, Columns = 360;
    double level = 0.0, horizon = 0.0, band = 0.0, bandAngle = 0.0;
    for (int row = 0; row < Rows; ++row) {
        const double altitude = (row + 0.5) / Rows * Pi / 2.0;
        const double solidAngle = (Pi / 2.0 / Rows) * (2.0 * Pi / Columns) * std::cos(altitude);
        const bool low = altitude > Pi / 180.0 && altitude < 15.0 * Pi / 180.0;
        for (int column = 0; column < Columns; ++column) {
            const double l = radiance(direction(altitude, (column + 0.5) / Columns * 2.0 * Pi));
            level += l * std::sin(altitude) * solidAngle;
            if (low) {
                band += l * solidAngle;
                bandAngle += solidAngle;
            }
        }
    }
    f.lowSky = band / bandAngle;
    for (int column = 0; column < Columns; ++column) {
        horizon += radiance(direction(0.5 * Pi / 180.0, (column + 0.5) / Columns * 2.0 * Pi)) / Columns;
    }
    f.skyOnLevelGround = level;
    f.horizon = horizon;
    f.zenith = radiance(glm::dvec3(0.0, 1.0, 0.0));
    f.awayFromSun30 = radiance(direction(Pi / 6.0, Pi));
}

} // namespace

CieClearSky::CieClearSky(int type, const glm::dvec3& towardsSun, double diffuseOverSun)
    : m_sun(glm::normalize(towardsSun))
{
    // The standard's gradation (a, b) and indicatrix (c, d, e) of its two clear skies.
    const bool polluted = type == 13;
    m_a = -1.0;
    m_b = -0.32;
    m_c = polluted ? 16.0 : 10.0;
    m_d = -3.0;
    m_e = polluted ? 0.3 : 0.45;
    constexpr int Rows = 90, Columns = 180;
    double level = 0.0;
    for (int row = 0; row < Rows; ++row) {
        const double altitude = (row + 0.5) / Rows * Pi / 2.0;
        const double solidAngle = (Pi / 2.0 / Rows) * (2.0 * Pi / Columns) * std::cos(altitude);
        for (int column = 0; column < Columns; ++column) {
            const double azimuth = (column + 0.5) / Columns * 2.0 * Pi;
            const glm::dvec3 d(std::cos(altitude) * std::cos(azimuth), std::sin(altitude),
                               std::cos(altitude) * std::sin(azimuth));
            level += relative(d) * std::sin(altitude) * solidAngle;
        }
    }
    m_scale = level > 0.0 ? diffuseOverSun / level : 0.0;
}

double CieClearSky::relative(const glm::dvec3& direction) const
{
    const glm::dvec3 d = glm::normalize(direction);
    const double scattering = std::acos(std::clamp(glm::dot(d, m_sun), -1.0, 1.0));
    const double gradation = 1.0 + m_a * std::exp(m_b / std::max(d.y, 1e-3));
    const double indicatrix =
        1.0 + m_c * (std::exp(m_d * scattering) - std::exp(m_d * Pi / 2.0)) + m_e * std::pow(std::cos(scattering), 2.0);
    return gradation * indicatrix;
}

double CieClearSky::radiance(const glm::dvec3& direction) const
{
    return m_scale * relative(direction);
}

SkyFigures ourSkyFigures(double elevationDegrees)
{
    const double h = elevationDegrees * Pi / 180.0;
    const glm::vec3 sun(float(std::cos(h)), float(std::sin(h)), 0.0f);
    // The land's albedo does not reach the upper hemisphere's figures but through the light the
    // ground sends back into the air.
    const SkyModel sky(sun, glm::vec3(0.1f, 0.13f, 0.07f));
    const double sunAtGround = luminance(glm::dvec3(sky.sunIrradiance()));
    using namespace renderer::rl::sky::atmosphere;
    const double sunAbove =
        luminance(glm::dvec3(SunColourAboveTheAir[0], SunColourAboveTheAir[1], SunColourAboveTheAir[2]));
    SkyFigures f;
    f.elevation = elevationDegrees;
    integrate([&](const glm::dvec3& d) { return luminance(glm::dvec3(sky.radiance(glm::vec3(d)))) / sunAtGround; }, f);
    f.sunTransmittance = sunAtGround / sunAbove;
    return f;
}

VerticalFaceLight verticalFaceLight(double elevationDegrees, const glm::vec3& landAlbedo)
{
    const double h = elevationDegrees * Pi / 180.0;
    const SkyModel sky(glm::vec3(direction(h, 0.0)), landAlbedo);
    const double sunAtGround = luminance(glm::dvec3(sky.sunIrradiance()));
    VerticalFaceLight f;
    f.elevation = elevationDegrees;
    f.sunOnLevelGround = std::sin(h);
    // Over the whole sphere: the faces' normals towards the sun's azimuth (+x) and away from it.
    constexpr int Rows = 360, Columns = 360;
    double level = 0.0;
    std::vector<std::pair<glm::dvec3, double>> cie;
    for (int row = 0; row < Rows; ++row) {
        const double altitude = ((row + 0.5) / Rows - 0.5) * Pi;
        const double solidAngle = (Pi / Rows) * (2.0 * Pi / Columns) * std::cos(altitude);
        for (int column = 0; column < Columns; ++column) {
            const glm::dvec3 d = direction(altitude, (column + 0.5) / Columns * 2.0 * Pi);
            const double l = luminance(glm::dvec3(sky.radiance(glm::vec3(d)))) / sunAtGround;
            const double towards = std::max(d.x, 0.0) * l * solidAngle, away = std::max(-d.x, 0.0) * l * solidAngle;
            if (altitude > 0.0) {
                level += l * d.y * solidAngle;
                f.skyTowards += towards;
                f.skyAway += away;
                cie.emplace_back(d, solidAngle);
            } else {
                f.landTowards += towards;
                f.landAway += away;
            }
        }
    }
    f.skyOnLevelGround = level;
    f.evenSky = 0.5 * level;
    f.groundBounce = 0.5 * luminance(glm::dvec3(landAlbedo)) * (f.sunOnLevelGround + level);
    const CieClearSky clear(12, direction(h, 0.0), level);
    for (const auto& [d, solidAngle] : cie) {
        f.cieSkyTowards += std::max(d.x, 0.0) * clear.radiance(d) * solidAngle;
        f.cieSkyAway += std::max(-d.x, 0.0) * clear.radiance(d) * solidAngle;
    }
    return f;
}

SkyFigures publishedClearSkyFigures(double elevationDegrees)
{
    const double h = elevationDegrees * Pi / 180.0;
    constexpr double A = 1088.0, B = 0.205, C = 0.134;
    SkyFigures f;
    f.elevation = elevationDegrees;
    const CieClearSky sky(12, direction(h, 0.0), C);
    integrate([&](const glm::dvec3& d) { return sky.radiance(d); }, f);
    // The sun's transmittance over that of the extraterrestrial sun in June (1322 W/m2).
    f.sunTransmittance = A * std::exp(-B / std::sin(h)) / 1322.0;
    return f;
}

std::vector<SkyFigures> blenderSkyFigures(const std::string& file, std::string& error)
{
    std::ifstream in(file);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (!document.is_array()) {
        error = "cannot read " + file;
        return {};
    }
    std::vector<SkyFigures> result;
    for (const nlohmann::json& entry : document) {
        const double sun = entry.value("sunNormalIrradiance", 0.0);
        if (!(sun > 0.0)) {
            error = file + ": no sun";
            return {};
        }
        SkyFigures f;
        f.elevation = entry.value("elevation", 0.0);
        f.skyOnLevelGround = entry.value("skyIrradianceLevel", 0.0) / sun;
        f.zenith = entry.value("zenithRadiance", 0.0) / sun;
        f.horizon = entry.value("horizonRadiance", 0.0) / sun;
        f.lowSky = entry.value("lowSkyRadiance", 0.0) / sun;
        f.awayFromSun30 = entry.value("awayFromSun30Radiance", 0.0) / sun;
        result.push_back(f);
    }
    return result;
}

FloatImage ourSkyTable(double elevationDegrees, const glm::vec3& landAlbedo, double diffuseOverSun, int columns,
                       int rows)
{
    namespace sky = renderer::rl::sky;
    const double h = elevationDegrees * Pi / 180.0;
    const glm::vec3 sun(float(std::cos(h)), float(std::sin(h)), 0.0f);
    const sky::SkyRadiance model(sun, sky::MultipleScattering::forAlbedo(landAlbedo), landAlbedo);
    const double ourSun = luminance(glm::dvec3(SkyModel::sunIrradianceFor(sun)));
    FloatImage table(columns, rows);
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w) {
        workers.emplace_back([&, w] {
            for (int y = int(w); y < rows; y += int(threads)) {
                const double altitude = (0.5 - (y + 0.5) / rows) * Pi;
                for (int x = 0; x < columns; ++x) {
                    table.at(x, y) =
                        model.radiance(glm::vec3(direction(altitude, (x + 0.5) / columns * Pi))) / float(ourSun);
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Both sides of the sun: each cell stands for two.
    double level = 0.0;
    for (int y = 0; y < rows / 2; ++y) {
        const double altitude = (0.5 - (y + 0.5) / rows) * Pi;
        const double solidAngle = 2.0 * (Pi / rows) * (Pi / columns) * std::cos(altitude);
        for (int x = 0; x < columns; ++x) {
            level += luminance(glm::dvec3(table.at(x, y))) * std::sin(altitude) * solidAngle;
        }
    }
    const float scale = level > 0.0 ? float(diffuseOverSun / level) : 0.0f;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            table.at(x, y) *= scale;
        }
    }
    return table;
}

SkyAlongRays skyAlongRays(const PinholeView& view, const RegionMap& regions, const glm::vec3& towardsSun,
                          const glm::vec3& landAlbedo, double diffuseOverSun, const FloatImage& reference,
                          double referenceSun, const FloatImage& ours, double exposure)
{
    namespace sky = renderer::rl::sky;
    const sky::SkyRadiance model(towardsSun, sky::MultipleScattering::forAlbedo(landAlbedo), landAlbedo);
    const sky::SkyRadiance once(towardsSun, nullptr, landAlbedo);
    const double ourSun = luminance(glm::dvec3(SkyModel::sunIrradianceFor(towardsSun)));
    const CieClearSky clear(12, towardsSun, diffuseOverSun), polluted(13, towardsSun, diffuseOverSun);
    SkyAlongRays sum;
    std::size_t count = 0;
    for (int y = 0; y < regions.height(); ++y) {
        for (int x = 0; x < regions.width(); ++x) {
            if (regions.at(x, y) != Region::Sky) {
                continue;
            }
            const glm::vec3 direction = view.direction(float(x) + 0.5f, float(y) + 0.5f);
            sum.reference += luminance(glm::dvec3(reference.at(x, y))) / referenceSun;
            sum.model += luminance(glm::dvec3(model.radiance(direction))) / ourSun;
            sum.singleScattering += luminance(glm::dvec3(once.radiance(direction))) / ourSun;
            sum.picture += luminance(glm::dvec3(ours.at(x, y))) * exposure / referenceSun;
            sum.cieClear += clear.radiance(direction);
            sum.ciePolluted += polluted.radiance(direction);
            ++count;
        }
    }
    if (count == 0 || !(referenceSun > 0.0) || !(ourSun > 0.0)) {
        return {};
    }
    const double n = double(count);
    return {sum.reference / n, sum.model / n,    sum.singleScattering / n,
            sum.picture / n,   sum.cieClear / n, sum.ciePolluted / n};
}

double blenderSunLuminance(const std::string& file, std::string& error)
{
    std::ifstream in(file);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    const nlohmann::json* rgb =
        document.is_object() && document.contains("sunIrradiance") ? &document["sunIrradiance"] : nullptr;
    if (!rgb || !rgb->is_array() || rgb->size() != 3 || !(*rgb)[0].is_number() || !(*rgb)[1].is_number()
        || !(*rgb)[2].is_number()) {
        error = "cannot read the sun of " + file;
        return 0.0;
    }
    return luminance(glm::dvec3((*rgb)[0].get<double>(), (*rgb)[1].get<double>(), (*rgb)[2].get<double>()));
}

} // namespace vistrel::bench::quality
