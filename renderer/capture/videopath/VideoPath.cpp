/*
 * Rebuilds all derived data of a path in one pass and answers the simple questions about it. Key
 * frame positions become the control points of the position curve; its segment lengths and the
 * angular distances give the durations, these the timestamps, and the timestamps are the shared
 * knots of the distance, pitch and yaw curves. Each step reads the result of the one before, so
 * their order is fixed. The accessors then read these members without changing them, and fall back
 * to zero where the path has too few key frames for a curve.
 */
#include "capture/videopath/VideoPath.h"

#include "capture/videopath/KeyframeTiming.h"

#include <cmath>

namespace vistrel::renderer::capture {

namespace {

constexpr float MinSegmentLength = 0.01f;
// In seconds, like the timestamps it thins out: key frames at 2.000 and 2.005 share one knot in
// the three curves over time, while m_timestamps still holds both.
constexpr double KnotTolerance = 0.01;
constexpr float DurationTolerance = 1e-4f;

} // namespace

namespace detail {

std::vector<glm::vec3> getSplineControlPoints(const std::vector<KeyFrame>& keyframes)
{
    std::vector<glm::vec3> points;
    const size_t n = keyframes.size();
    if (n == 0) {
        return points;
    }
    // Two control points are below the four that a segment needs, so getLength and getPosition
    // answer with zero for a single key frame.
    if (n == 1) {
        return {keyframes[0].position, keyframes[0].position};
    }
    if (n == 2) {
        return {keyframes[0].position, keyframes[0].position, keyframes[1].position, keyframes[1].position};
    }
    // Mirrors the second point through the first, so the curve leaves the first key frame heading
    // for the second. Positions 0, 3, 5 on one axis become -3, 0, 3, 5, 7: n key frames give n + 2
    // points and n - 1 segments.
    points.push_back(2.0f * keyframes[0].position - keyframes[1].position);
    for (const KeyFrame& keyframe : keyframes) {
        points.push_back(keyframe.position);
    }
    points.push_back(2.0f * keyframes[n - 1].position - keyframes[n - 2].position);
    return points;
}

} // namespace detail

VideoPath::VideoPath()
{
    updatePathFromKeyframes();
}

VideoPath::VideoPath(std::vector<KeyFrame> keyframes, std::optional<float> explicitDuration, math::Easing easing,
                     CameraMode cameraMode)
    : m_keyframes(std::move(keyframes))
    , m_explicitDuration(explicitDuration)
    , m_shakyCam(cameraMode)
    , m_easingInOut(easing)
{
    updatePathFromKeyframes();
}

void VideoPath::updatePathFromKeyframes()
{
    if (!detail::areKeyframesValid(m_keyframes)) {
        m_validForSaving = false;
        return;
    }
    m_validForSaving = true;
    m_spline = math::Spline<glm::vec3>(detail::getSplineControlPoints(m_keyframes), MinSegmentLength);
    m_angleCalculator = AngleCalculator(detail::getPitchYawControlPoints(m_keyframes));
    m_durations = detail::getDurations(m_keyframes, m_spline.getSegmentLengths(),
                                       m_angleCalculator.getAngularDistances(), m_explicitDuration);
    m_timestamps = detail::getTimestamps(m_keyframes, m_durations);
    // Must come before the knots are copied below, or the three curves would run on the computed
    // times instead of the overwritten ones.
    if (m_explicitDuration) {
        detail::overwriteExplicitKeyframeTimestamps(m_keyframes, m_timestamps);
    }
    const std::vector<double> knots(m_timestamps.begin(), m_timestamps.end());
    m_distanceSpline = math::MonotoneHermiteSpline<double>(
        knots, detail::getDistanceValues(m_timestamps, m_spline.getSegmentLengths()), m_easingInOut, KnotTolerance);
    m_pitchSpline = math::MonotoneHermiteSpline<double>(knots, m_angleCalculator.getPitchControlPoints(), m_easingInOut,
                                                        KnotTolerance);
    m_yawSpline = math::MonotoneHermiteSpline<double>(knots, m_angleCalculator.getYawControlPoints(), m_easingInOut,
                                                      KnotTolerance);
}

bool VideoPath::isValidForRendering() const noexcept
{
    // Four control points mean at least two key frames. The flag has to be tested too, because
    // after a failed rebuild the curve and the timestamps still describe the earlier key frames.
    return m_validForSaving && m_spline.getControlPointCount() >= 4 && !m_timestamps.empty()
           && m_timestamps.back() > 0.0f;
}

void VideoPath::setSplineInterpolationFunction(math::SplineInterpolation kind)
{
    m_splineInterpolation = kind;
    m_spline.setInterpolationFunction(kind);
}

float VideoPath::getTimestamp(size_t index) const noexcept
{
    if (m_timestamps.empty()) {
        return 0.0f;
    }
    // The empty case is handled above because size() - 1 would wrap around on an empty vector.
    return m_timestamps[std::min(index, m_timestamps.size() - 1)];
}

float VideoPath::getLength() const noexcept
{
    return m_spline.getControlPointCount() >= 4 ? m_spline.getTotalLength() : 0.0f;
}

// The fraction is one of arc length, not of time: 0.5 on a path of length 10 is the point 5 units
// along, however fast the camera moves there.
glm::vec3 VideoPath::getPosition(float fraction) const
{
    if (m_spline.getControlPointCount() < 4) {
        return glm::vec3(0.0f);
    }
    return m_spline.getValue(m_spline.getSplineCoordinate(fraction * getLength()));
}

std::optional<glm::vec3> VideoPath::getEndPosition() const
{
    if (m_keyframes.empty()) {
        return std::nullopt;
    }
    // Read from the key frames and not from the curve, so it also answers for a single key frame
    // or after a failed rebuild.
    return m_keyframes.back().position;
}

bool VideoPath::operator==(const VideoPath& other) const noexcept
{
    if (m_validForSaving != other.m_validForSaving || m_shakyCam != other.m_shakyCam
        || m_easingInOut != other.m_easingInOut) {
        return false;
    }
    // Presence is compared first, so both values exist when they are dereferenced. Durations of 10
    // and 10.00005 count as equal.
    if (m_explicitDuration.has_value() != other.m_explicitDuration.has_value()
        || (m_explicitDuration && std::fabs(*m_explicitDuration - *other.m_explicitDuration) > DurationTolerance)) {
        return false;
    }
    return m_keyframes == other.m_keyframes;
}

} // namespace vistrel::renderer::capture
