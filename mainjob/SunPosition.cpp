/*
 * Turns a moment into days, then into the sun's ecliptic longitude, its right ascension and
 * declination, and, with the local sidereal angle, its elevation and azimuth. The object keeps
 * degrees, while the trigonometry works in radians.
 */
#include "SunPosition.h"

#include <cmath>
#include <numbers>

namespace vistrel::mainjob {

namespace {

constexpr double Degree = std::numbers::pi / 180.0;

double wrapDegrees(double angle)
{
    // fmod keeps the sign of its input: -390 gives -30, which the next line lifts to 330.
    angle = std::fmod(angle, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

} // namespace

SunPosition SunPosition::at(std::int64_t utcSeconds, double latitude, double longitude)
{
    // Days since the J2000 epoch (1 January 2000, 12:00 UTC).
    double const n = static_cast<double>(utcSeconds) / 86400.0 + 2440587.5 - 2451545.0;
    double const meanLongitude = wrapDegrees(280.460 + 0.9856474 * n);
    double const meanAnomaly = wrapDegrees(357.528 + 0.9856003 * n) * Degree;
    // meanLongitude and both sine corrections are in degrees; only their sum becomes radians.
    double const eclipticLongitude =
        (meanLongitude + 1.915 * std::sin(meanAnomaly) + 0.020 * std::sin(2 * meanAnomaly)) * Degree;
    double const obliquity = (23.439 - 0.0000004 * n) * Degree;
    double const rightAscension =
        std::atan2(std::cos(obliquity) * std::sin(eclipticLongitude), std::cos(eclipticLongitude));
    double const declination = std::asin(std::sin(obliquity) * std::sin(eclipticLongitude));
    // Sidereal time comes in hours, 15 degrees each, so the east longitude is added after the
    // scaling.
    double const siderealDegrees = wrapDegrees((18.697374558 + 24.06570982441908 * n) * 15.0 + longitude);
    // May stay unwrapped, as only its sine and cosine are used.
    double const hourAngle = siderealDegrees * Degree - rightAscension;
    double const lat = latitude * Degree;

    SunPosition sun;
    sun.m_elevation =
        std::asin(std::sin(lat) * std::sin(declination) + std::cos(lat) * std::cos(declination) * std::cos(hourAngle))
        / Degree;
    // East part first, north part second, so the angle runs from north through east. With hour
    // angle 0 and a negative north part, the result is 180, due south.
    sun.m_azimuth = wrapDegrees(
        std::atan2(-std::sin(hourAngle), std::tan(declination) * std::cos(lat) - std::sin(lat) * std::cos(hourAngle))
        / Degree);
    return sun;
}

Vec3 SunPosition::direction() const
{
    double const az = m_azimuth * Degree;
    double const el = m_elevation * Degree;
    return {std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
}

SunPosition SunPosition::turned(double azimuthDegrees, double elevationDegrees) const
{
    SunPosition sun = *this;
    sun.m_azimuth = wrapDegrees(m_azimuth + azimuthDegrees);
    // Not wrapped like the azimuth, so a sun below the horizon stays negative.
    sun.m_elevation = m_elevation + elevationDegrees;
    return sun;
}

} // namespace vistrel::mainjob
