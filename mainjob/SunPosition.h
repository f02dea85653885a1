#pragma once

// Where the sun stands for a moment and a place: azimuth from north through east and elevation
// above the horizon, in degrees (the low-precision solar formulas, good to about a degree).

#include "Vec3.h"

#include <cstdint>

namespace vistrel::mainjob {

class SunPosition {
public:
    // utcSeconds: seconds since 1970 in UTC; latitude north and longitude east in degrees.
    static SunPosition at(std::int64_t utcSeconds, double latitude, double longitude);

    double azimuth() const noexcept { return m_azimuth; }
    double elevation() const noexcept { return m_elevation; }
    // The unit direction towards the sun in the scene (east +x, north +y, up +z).
    Vec3 direction() const;
    // The same sun turned by the given degrees in azimuth and elevation.
    SunPosition turned(double azimuthDegrees, double elevationDegrees) const;

private:
    double m_azimuth = 0;
    double m_elevation = 0;
};

} // namespace vistrel::mainjob
