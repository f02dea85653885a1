// VideoPath, sampling: the camera, its orientation and the optional values at a moment of the
// path, and the hand-held camera's motion.

#include "capture/videopath/KeyframeInterpolator.h"
#include "capture/videopath/VideoPath.h"

#include "foundation/math/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::capture {

namespace detail {

// A sum of sines at unlike rates, which looks irregular yet depends on its arguments alone, so the
// same moment gives the same offset each time. The weights add up to 0.048, which keeps each axis
// within 0.096 times the amplitude.
glm::vec3 getShakyPosition(float time, float a)
{
    const float t = time;
    // Shared by the x and z axes; y has a term of its own at a slightly higher rate.
    const float third = 0.01f * std::sin(2.8f * (t + 8.6542f));
    return 2.0f * a
           * glm::vec3(0.022f * std::sin(1.1f * (t + 3.6842f)) + 0.016f * std::sin(2.2f * (t + 1.3289f)) + third,
                       0.022f * std::sin(0.9f * (t + 3.6842f)) + 0.016f * std::sin(1.8f * (t + 1.3289f))
                           + 0.01f * std::sin(3.0f * (t + 8.6542f)),
                       0.022f * std::sin(1.2f * (t + 3.6842f)) + 0.016f * std::sin(1.9f * (t + 1.3289f)) + third);
}

// Built like the position's motion. The first two angles stay within 0.0375 times the amplitude,
// and the extra factor 0.1 holds the third to a tenth of that.
glm::quat getShakyRotation(float time, float a)
{
    const float t = time;
    const glm::vec3 angles(
        1.5f * a * (0.015f * std::sin(0.9f * (t + 3.1932f)) + 0.01f * std::sin(1.6f * (t + 1.3842f))),
        1.5f * a * (0.015f * std::sin(1.2f * (t + 3.1932f)) + 0.01f * std::sin(2.5f * (t + 1.3842f))),
        1.5f * a * 0.1f * (0.015f * std::sin(1.1f * (t + 3.1932f)) + 0.01f * std::sin(1.8f * (t + 1.3842f))));
    return util::math::QuatFromEuler(angles);
}

namespace {

float amplitudeAt(float t)
{
    // The cap keeps the amplitude from exceeding 1. A slope of 0 still leaves 0.3, so the motion
    // does not die out there, and a slope of 0.5 gives 0.65.
    return 0.3f + 0.7f * std::min(util::math::DSmoothstepDT(t), 1.0f);
}

} // namespace

// Progress sets only the strength and the time in seconds sets the phase, so a longer video does
// not shake more slowly.
glm::vec3 getPositionNoise(float t, float time, CameraMode mode)
{
    return mode == CameraMode::Shaky ? getShakyPosition(time, amplitudeAt(t)) : glm::vec3(0.0f);
}

glm::quat getRotationNoise(float t, float time, CameraMode mode)
{
    // The identity quaternion, w first, so a steady camera can go through the same multiplication
    // unchanged.
    return mode == CameraMode::Shaky ? getShakyRotation(time, amplitudeAt(t)) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace detail

glm::vec3 VideoPath::getPointAtDistance(double distance) const
{
    if (m_spline.getControlPointCount() < 4) {
        return glm::vec3(0.0f);
    }
    return m_spline.getValue(m_spline.getSplineCoordinate(static_cast<float>(distance)));
}

CameraParams VideoPath::getCameraParams(float t) const
{
    // Must come before the clamp below, which would let a NaN through because its comparisons are
    // all false.
    if (std::isnan(t)) {
        t = 0.0f;
    }
    const float duration = getDuration();
    // Taken from the unclamped progress and used for the noise and the distance; the view and the
    // optional values use the clamped one. With a duration of 10 and t = 1.2 the distance curve is
    // asked at 12 but the view at 10.
    const float time = duration * t;
    const glm::vec3 positionNoise = detail::getPositionNoise(t, time, m_shakyCam);
    const glm::quat rotationNoise = detail::getRotationNoise(t, time, m_shakyCam);
    const glm::vec3 position = getPointAtDistance(m_distanceSpline.evaluate(time)) + positionNoise;
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    // The noise is multiplied on the right, so it turns the camera about its own axes, whereas the
    // position noise above is added along the world axes.
    const glm::quat orientation =
        AngleCalculator::GetOrientation(double(duration * clamped), m_pitchSpline, m_yawSpline) * rotationNoise;
    CameraParams params;
    params.setPosition(position.x, position.y, position.z);
    params.setOrientationQuat(orientation.w, orientation.x, orientation.y, orientation.z);
    // Without a value the setter is not called, and the field stays as CameraParams was
    // constructed.
    if (const std::optional<float> fov = getFieldOfView(clamped)) {
        params.setFieldOfView(CameraParams::HORIZONTAL, *fov);
    }
    if (const std::optional<float> focus = getFocalDistance(clamped)) {
        params.setDepthOfFieldFocusDist(*focus);
    }
    return params;
}

glm::vec3 VideoPath::getNearestPoint(const glm::vec3& point) const
{
    return m_spline.getValue(m_spline.getNearestSplineCoordinate(point, 0.0f));
}

uint32_t VideoPath::getSegmentNumber(const glm::vec3& point) const
{
    // Cutting off the fraction leaves the segment: coordinate 2.7 lies in segment 2. The lower
    // bound matters because converting a negative float to an unsigned type is undefined.
    return static_cast<uint32_t>(std::max(m_spline.getNearestSplineCoordinate(point, 0.0f), 0.0f));
}

// Place and time are linked only through arc length: the coordinate is turned into a distance, and
// the distance curve is then searched backwards for the time at which it reaches that distance.
double VideoPath::getTimeAtSplineCoordinate(float coordinate) const
{
    return m_distanceSpline.reverseEvaluate_monotonicIncreasing(
        double(m_spline.getDistanceFromSplineCoordinate(coordinate)));
}

glm::quat VideoPath::getOrientation(const glm::vec3& point) const
{
    const float coordinate = m_spline.getNearestSplineCoordinate(point, 0.0f);
    return AngleCalculator::GetOrientation(getTimeAtSplineCoordinate(coordinate), m_pitchSpline, m_yawSpline);
}

KeyFrame VideoPath::getInterpolatedKeyframeWithoutOptionalValues(const glm::vec3& point) const
{
    const float coordinate = m_spline.getNearestSplineCoordinate(point, 0.0f);
    KeyFrame keyframe;
    keyframe.position = m_spline.getValue(coordinate);
    // The camera looks along its negative z axis, so turning that axis by the orientation gives
    // the view direction.
    keyframe.lookAt = AngleCalculator::GetOrientation(getTimeAtSplineCoordinate(coordinate), m_pitchSpline, m_yawSpline)
                      * glm::vec3(0.0f, 0.0f, -1.0f);
    return keyframe;
}

KeyFrame VideoPath::getInterpolatedKeyframe(const glm::vec3& point, float time) const
{
    const float duration = getDuration();
    const float clampedTime = std::isnan(time) ? 0.0f : std::clamp(time, 0.0f, duration);
    // The nearest point at or after the camera's place at that time, so that a path that passes
    // near the point twice answers with its later pass.
    const float start = m_spline.getSplineCoordinate(static_cast<float>(m_distanceSpline.evaluate(clampedTime)));
    const float coordinate = m_spline.getNearestSplineCoordinate(point, start);
    const float passing = static_cast<float>(getTimeAtSplineCoordinate(coordinate));
    // The backward search is only accurate to 1e-4, so the passing time can land just before the
    // requested one: 3.99995 for a request of 4 gives 4. A NaN counts as 0 and so loses to the
    // requested time as well.
    const float at = std::max(clampedTime, std::isnan(passing) ? 0.0f : passing);
    // Brings the moment back to a fraction for the optional values, 4 seconds of 10 being 0.4. A
    // path without duration stays at 0 instead of dividing by zero.
    const float progress = duration > 0.0f ? std::clamp(at / duration, 0.0f, 1.0f) : 0.0f;
    KeyFrame keyframe;
    keyframe.position = m_spline.getValue(coordinate);
    keyframe.lookAt = AngleCalculator::GetOrientation(double(duration * progress), m_pitchSpline, m_yawSpline)
                      * glm::vec3(0.0f, 0.0f, -1.0f);
    keyframe.timestamp = at;
    keyframe.hour = getTimeOfDay(progress);
    keyframe.fieldOfView = getFieldOfView(progress);
    keyframe.focalPoint = getFocalDistance(progress);
    return keyframe;
}

glm::quat VideoPath::getCamOrientation(float t) const
{
    // The plain view without the hand-held motion; unlike getCameraParams it passes the progress
    // on without clamping it.
    return AngleCalculator::GetOrientation(double(getDuration() * t), m_pitchSpline, m_yawSpline);
}

std::optional<float> VideoPath::getFieldOfView(float t) const
{
    return detail::FovKeyframeInterpolator().getInterpolatedValue(*this, t);
}

std::optional<float> VideoPath::getFocalDistance(float t) const
{
    // The interpolator works on base-10 logarithms, so the focus changes by ratio: a value of 1,
    // halfway between the logarithms of 1 and 100, gives a distance of 10 and not 50.5.
    const std::optional<float> logarithm = detail::FocalDistanceKeyframeInterpolator().getInterpolatedValue(*this, t);
    if (!logarithm) {
        return std::nullopt;
    }
    return std::pow(10.0f, *logarithm);
}

std::optional<float> VideoPath::getTimeOfDay(float t) const
{
    return detail::ToDKeyframeInterpolator().getInterpolatedValue(*this, t);
}

std::pair<size_t, float> VideoPath::getSegmentNumberAndProgress(float time) const
{
    if (m_timestamps.empty() || m_durations.empty()) {
        return {0, 0.0f};
    }
    // Searching from the back finds the last key frame at or before the time, so of several with
    // the same timestamp the highest index wins. With timestamps 0, 2, 6 and durations 2, 4, time
    // 3 gives segment 1 and (3 - 2) / 4 = 0.25.
    for (size_t i = m_timestamps.size(); i-- > 0;) {
        if (m_timestamps[i] <= time) {
            // The last key frame may have no duration of its own, so its index is limited to the
            // last one there is. A duration under 1e-5 gives fraction 0 rather than a huge
            // quotient.
            const float duration = m_durations[std::min(i, m_durations.size() - 1)];
            float fraction = std::fabs(duration) >= 1e-5f ? (time - m_timestamps[i]) / duration : 0.0f;
            fraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
            return {i, fraction};
        }
    }
    // Reached for a time before the first key frame and for NaN, which no timestamp compares as
    // less than or equal to.
    return {0, 0.0f};
}

} // namespace vistrel::renderer::capture
