// The time of day: the solar ephemeris (static, usable without an object).

#include "world/time/TimeOfDay.h"

#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

namespace vistrel::renderer::world {

namespace {
constexpr double RAD = 0.017453292519943295;
constexpr double DEG = 57.29577951308232;
constexpr double FULL_TURN = 6.2831854820251465;
} // namespace

double TimeOfDay::FNday(int year, int month, int day, float hour) noexcept
{
    const std::int32_t n = 367 * year + day + (275 * month) / 9 + (-7 * (year + (month + 9) / 12)) / 4;
    return static_cast<double>(n) - 730530.0 + static_cast<double>(hour) / 24.0;
}

double TimeOfDay::FNrange(double x) noexcept
{
    const double b = x / FULL_TURN;
    double a = (b - static_cast<double>(static_cast<std::int64_t>(b))) * FULL_TURN;
    if (a < 0.0) {
        a += FULL_TURN;
    }
    return a;
}

double TimeOfDay::FNsun(double d, double& L, double& g, double& rightAscension, double& declination) noexcept
{
    const double w = 282.9404 + 4.70935e-5 * d;
    const double M = 356.047 + 0.9856002585 * d;
    L = FNrange(w * RAD + M * RAD);
    g = FNrange(M * RAD);
    const double e = 0.016709 - 1.151e-9 * d;
    const double ecl = 0.4090929593627069 - 3.563e-7 * d * RAD;
    const double E = M + DEG * e * std::sin(g) * (1.0 + e * std::cos(g));
    const double Er = FNrange(E * RAD);
    const double xv = std::cos(Er) - e;
    const double yv = std::sqrt(1.0 - e * e) * std::sin(Er);
    const double r = std::sqrt(xv * xv + yv * yv);
    double lon = std::atan2(yv, xv) * DEG + w;
    if (lon > 360.0) {
        lon -= 360.0;
    }
    const double x = r * std::cos(lon * RAD);
    const double y = r * std::sin(lon * RAD);
    const double xe = x;
    const double ye = y * std::cos(ecl);
    const double ze = y * std::sin(ecl);
    declination = std::atan2(ze, std::sqrt(xe * xe + ye * ye));
    rightAscension = std::atan2(ye, xe) * DEG;
    return FNrange(L + RAD * (1.915 * std::sin(g) + 0.02 * std::sin(2.0 * g)));
}

glm::vec3 TimeOfDay::CalculateSunVec(float timeZone, int year, int month, int day, float hour, double longitude,
                                     double latitude, float northRotation) noexcept
{
    const float ut = std::fmod(hour, 24.0f) - timeZone;
    const double d = FNday(year, month, day, ut);
    double L = 0.0;
    double g = 0.0;
    double rightAscension = 0.0;
    double declination = 0.0;
    FNsun(d, L, g, rightAscension, declination);

    const double lst = L * DEG / 15.0 + 12.0 + ut + longitude / 15.0;
    const double ha = FNrange((15.0 * lst - rightAscension) * RAD);
    const double x = std::cos(ha) * std::cos(declination);
    const double y = std::sin(ha) * std::cos(declination);
    const double z = std::sin(declination);

    const double phi = latitude * RAD;
    const auto xhor = static_cast<float>(x * std::sin(phi) - z * std::cos(phi));
    const auto yhor = static_cast<float>(y);
    const auto zhor = static_cast<float>(x * std::cos(phi) + z * std::sin(phi));
    const glm::vec3 n = glm::normalize(glm::vec3(-yhor, zhor, xhor));

    const float a = -northRotation;
    return {std::cos(a) * n.x + std::sin(a) * n.z, n.y, -std::sin(a) * n.x + std::cos(a) * n.z};
}

} // namespace vistrel::renderer::world
