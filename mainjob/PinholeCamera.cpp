/*
 * Builds a right, up and forward frame once, then uses it to map scene points to picture
 * coordinates and pixels back to rays; both ways share one tangent and aspect scaling, so they
 * must change together.
 */
#include "PinholeCamera.h"

#include <numbers>

namespace vistrel::mainjob {

PinholeCamera::PinholeCamera(Vec3 eye, Vec3 target, Vec3 up, double verticalFovDegrees)
    : m_eye(eye)
    , m_forward((target - eye).normalized())
    , m_tanHalfFov(std::tan(verticalFovDegrees * std::numbers::pi / 360.0))
{
    // up may lean but must not be parallel to the view, or this cross product has no length to
    // normalize.
    m_right = m_forward.cross(up).normalized();
    m_up = m_right.cross(m_forward);
}

std::optional<ScreenPoint> PinholeCamera::project(Vec3 const& point, int width, int height) const
{
    Vec3 const v = point - m_eye;
    double const depth = v.dot(m_forward);
    // Must precede the divisions by depth, which would mirror a point behind the eye.
    if (depth <= 1e-6) {
        return std::nullopt;
    }
    double const aspect = static_cast<double>(width) / height;
    double const nx = v.dot(m_right) / (depth * m_tanHalfFov * aspect);
    double const ny = v.dot(m_up) / (depth * m_tanHalfFov);
    return ScreenPoint{(nx + 1.0) * 0.5 * width, (1.0 - ny) * 0.5 * height};
}

Vec3 PinholeCamera::rayThrough(double x, double y, int width, int height) const
{
    double const aspect = static_cast<double>(width) / height;
    // The middle of a 200-wide picture is x = 100 in project() but 99.5 here, where adding 0.5
    // gives nx = 0.
    double const nx = ((x + 0.5) / width * 2.0 - 1.0) * m_tanHalfFov * aspect;
    double const ny = (1.0 - (y + 0.5) / height * 2.0) * m_tanHalfFov;
    return (m_forward + m_right * nx + m_up * ny).normalized();
}

double PinholeCamera::horizonRow(int width, int height) const
{
    Vec3 level{m_forward.x, m_forward.y, 0.0};
    // Level with the eye, so the distance cancels out of the row.
    auto const far = project(m_eye + level.normalized() * 1e9, width, height);
    return far ? far->y : 0.0;
}

} // namespace vistrel::mainjob
