#pragma once

// The camera's orientation as the panorama service describes it: yaw, pitch and roll (radians,
// -pi to pi) of an orientation quaternion (x, y, z, w; w the scalar part). Nothing is
// normalised: a quaternion not of unit length is used as it is.

#include <cmath>

#include "Include/Shared/Quaternion.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

namespace Vistrel {

// The Hamilton product a·b.
inline Quaternion operator*(Quaternion const& a, Quaternion const& b)
{
    return Quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

} // namespace Vistrel

namespace Vistrel::Calculator {

inline Quaternion ToQuaternion(Vector4 v)
{
    return Quaternion{v.x, v.y, v.z, v.w};
}

// The rotation by angle about axis (not normalised).
inline Quaternion FromAxisAngle(double angle, Vector3 axis)
{
    double const s = std::sin(0.5 * angle);
    return Quaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(0.5 * angle)};
}

inline void ExtractEulerAngles(Vector4 q, double& yaw, double& pitch, double& roll)
{
    double const x = q.x;
    double const y = q.y;
    double const z = q.z;
    double const w = q.w;
    double const A = 1 - 2 * (y * y + z * z);
    double const C = 2 * x * z - 2 * w * y;
    double const E = 1 - 2 * (x * x + z * z);
    double const G = -(2 * x * z + 2 * w * y);
    double const H = -(2 * y * z - 2 * w * x);
    double const I = 2 * (x * x + y * y) - 1;
    double const s = E < 0 ? -1.0 : 1.0;

    pitch = std::atan2(H, s * std::sqrt(G * G + I * I));
    constexpr double halfPi = 1.5707963267948966;
    if (std::abs(std::abs(pitch) - halfPi) < 1e-12) {
        yaw = std::atan2(-C, A);
    } else {
        yaw = std::atan2(-G * s, -I * s);
    }

    Quaternion const P = FromAxisAngle(-pitch, Vector3(1, 0, 0));
    Quaternion const Y = FromAxisAngle(-yaw, Vector3(0, 1, 0));
    Quaternion const R = (P * Y) * ToQuaternion(q);
    roll = std::atan2(2 * R.x * R.y + 2 * R.w * R.z, 1 - 2 * (R.y * R.y + R.z * R.z));
}

} // namespace Vistrel::Calculator
