#pragma once

// A point or direction of the sample scene, in the host's units (inches), z up, north along +y.

#include <cmath>

namespace vistrel::mainjob {

struct Vec3 {
    double x = 0, y = 0, z = 0;

    Vec3 operator+(Vec3 const& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 const& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(Vec3 const& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(Vec3 const& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double length() const { return std::sqrt(dot(*this)); }
    Vec3 normalized() const { return *this * (1.0 / length()); }
};

} // namespace vistrel::mainjob
