#pragma once

// The view of a video path's key frames as pitch and yaw: the yaws unwrapped into a continuous
// sequence (each step the short way; a step of almost exactly half a turn follows the turns
// beside it), and the rotation angle of each segment. Y is up; yaw 0 looks along -Z; radians.

#include "capture/videopath/KeyFrame.h"
#include "capture/videopath/Spline.h"

#include <glm/gtc/quaternion.hpp>

#include <utility>
#include <vector>

namespace vistrel::renderer::capture {

// angleAxis(yaw, Y) x angleAxis(pitch, X): turns (0, 0, -1) into the view of that pitch and yaw.
glm::quat orientationOf(float pitch, float yaw);

class AngleCalculator {
public:
    AngleCalculator() = default;
    explicit AngleCalculator(std::vector<std::pair<float, float>> pitchYaw);

    const std::vector<double>& getPitchControlPoints() const noexcept { return m_pitchControlPoints; }
    const std::vector<double>& getYawControlPoints() const noexcept { return m_yawControlPoints; }
    const std::vector<float>& getAngularDistances() const noexcept { return m_angularDistances; }

    // The orientation the two curves give at the time (identity for empty curves).
    static glm::quat GetOrientation(double time, const math::MonotoneHermiteSpline<double>& pitchSpline,
                                    const math::MonotoneHermiteSpline<double>& yawSpline);

private:
    std::vector<double> m_pitchControlPoints;
    std::vector<double> m_yawControlPoints;
    std::vector<float> m_angularDistances;
};

namespace detail {

// (pitch, yaw) of each key frame's view direction.
std::vector<std::pair<float, float>> getPitchYawControlPoints(const std::vector<KeyFrame>& keyframes);
std::vector<double> convertToAngularSplineValues(const std::vector<float>& values);
std::vector<double> convertToDistanceSplineValues(const std::vector<float>& values);
// 0 and the running sums of the lengths; empty without times.
std::vector<double> getDistanceValues(const std::vector<float>& times, const std::vector<float>& lengths);

} // namespace detail

} // namespace vistrel::renderer::capture
