#pragma once

// The host's perspective camera (eye, target, up, vertical field of view) and the picture it
// makes: where a point of the scene lands in a picture of a given size, and the ray through a
// pixel. Pixel (0, 0) is the top-left corner of the picture.

#include "Vec3.h"

#include <optional>

namespace vistrel::mainjob {

struct ScreenPoint {
    double x = 0, y = 0;
};

class PinholeCamera {
public:
    PinholeCamera(Vec3 eye, Vec3 target, Vec3 up, double verticalFovDegrees);

    // Nothing for a point behind the camera.
    std::optional<ScreenPoint> project(Vec3 const& point, int width, int height) const;
    // The unit direction from the eye through the centre of pixel (x, y).
    Vec3 rayThrough(double x, double y, int width, int height) const;
    // The row of the horizon (where a level ray from the eye lands); above it is the sky.
    double horizonRow(int width, int height) const;
    Vec3 const& eye() const noexcept { return m_eye; }

private:
    Vec3 m_eye;
    Vec3 m_forward, m_right, m_up;
    double m_tanHalfFov = 0;
};

} // namespace vistrel::mainjob
