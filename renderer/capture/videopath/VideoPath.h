#pragma once

// The camera path of a video: its key frames in order and everything derived from them (the
// curve of positions, the view angles, the time of every key frame, the curves from time to arc
// length, pitch and yaw). A value: copied freely, never shared, rebuilt whole by
// updatePathFromKeyframes after every change of its key frames or settings. Invalid key frames
// are reported only through isValidForSaving; the derived data then stay those of the last valid
// build. One thread at a time.

#include "capture/videopath/AngleCalculator.h"
#include "capture/videopath/KeyFrame.h"
#include "capture/videopath/Spline.h"

#include "api/public/CameraParams.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vistrel::renderer::capture {

class VideoPath {
public:
    VideoPath();
    VideoPath(std::vector<KeyFrame> keyframes, std::optional<float> explicitDuration, math::Easing easing,
              CameraMode cameraMode);

    void updatePathFromKeyframes();
    bool isValidForSaving() const noexcept { return m_validForSaving; }
    // Valid, at least two key frames and a duration above 0.
    bool isValidForRendering() const noexcept;

    // A caller that writes must call updatePathFromKeyframes.
    std::vector<KeyFrame>& getKeyframes() noexcept { return m_keyframes; }
    const std::vector<KeyFrame>& getConstKeyframes() const noexcept { return m_keyframes; }

    float getDuration() const noexcept { return m_timestamps.empty() ? 0.0f : m_timestamps.back(); }
    std::optional<float> getExplicitDuration() const noexcept { return m_explicitDuration; }
    // Takes effect with the next rebuild, as the two settings below.
    void setDuration(float seconds) noexcept { m_explicitDuration = seconds; }
    math::Easing getEasingInOut() const noexcept { return m_easingInOut; }
    void setEasingInOut(math::Easing easing) noexcept { m_easingInOut = easing; }
    CameraMode getShakyCam() const noexcept { return m_shakyCam; }
    void setShakyCam(CameraMode mode) noexcept { m_shakyCam = mode; }
    math::SplineInterpolation getSplineInterpolationFunction() const noexcept { return m_splineInterpolation; }
    // Switches the position curve's function at once, without measuring it again.
    void setSplineInterpolationFunction(math::SplineInterpolation kind);

    // The time of key frame i (the last one's past the end; 0 without key frames).
    float getTimestamp(size_t index) const noexcept;
    const std::vector<float>& getSegmentLengths() const noexcept { return m_spline.getSegmentLengths(); }
    float getLength() const noexcept;
    // The world point at a fraction of the length.
    glm::vec3 getPosition(float fraction) const;
    std::optional<glm::vec3> getEndPosition() const;
    std::vector<glm::vec3> generateSegmentPoints(int segment, int count) const
    {
        return m_spline.generateSegmentPoints(segment, count);
    }

    // Sampling at progress t, a fraction of the duration (VideoPathSampling.cpp): the camera
    // (position, orientation, and the field of view and focus where key frames give them; with
    // the shaky camera its noise), the orientation, and the interpolated optional values.
    CameraParams getCameraParams(float t) const;
    glm::quat getCamOrientation(float t) const;
    std::optional<float> getFieldOfView(float t) const;
    std::optional<float> getFocalDistance(float t) const;
    std::optional<float> getTimeOfDay(float t) const;
    // The key frame whose segment holds the time (seconds), and the fraction of that segment.
    std::pair<size_t, float> getSegmentNumberAndProgress(float time) const;
    // The world point at an arc length from the start.
    glm::vec3 getPointAtDistance(double distance) const;
    // Near a world point (VideoPathSampling.cpp): the path's nearest point, the segment that
    // holds it, the camera's orientation where it passes there, and a key frame there with the
    // path's position and view direction but no optional values (what a click on the path adds).
    glm::vec3 getNearestPoint(const glm::vec3& point) const;
    uint32_t getSegmentNumber(const glm::vec3& point) const;
    glm::quat getOrientation(const glm::vec3& point) const;
    KeyFrame getInterpolatedKeyframeWithoutOptionalValues(const glm::vec3& point) const;
    // The key frame on the path near a world point, not before the time (seconds): the nearest
    // point at or after the camera's place at that time, its moment (the later of the two), the
    // view there and the hour, field of view and focus the path gives at that moment.
    KeyFrame getInterpolatedKeyframe(const glm::vec3& point, float time) const;

    const math::Spline<glm::vec3>& getSpline() const noexcept { return m_spline; }
    const AngleCalculator& getAngleCalculator() const noexcept { return m_angleCalculator; }
    const std::vector<float>& getDurations() const noexcept { return m_durations; }
    const math::MonotoneHermiteSpline<double>& getDistanceSpline() const noexcept { return m_distanceSpline; }
    const math::MonotoneHermiteSpline<double>& getPitchSpline() const noexcept { return m_pitchSpline; }
    const math::MonotoneHermiteSpline<double>& getYawSpline() const noexcept { return m_yawSpline; }

    // Key frames, settings and validity; not the derived data nor the interpolation function.
    bool operator==(const VideoPath& other) const noexcept;
    bool operator!=(const VideoPath& other) const noexcept { return !(*this == other); }

private:
    // The time (seconds) at which the camera passes a spline coordinate.
    double getTimeAtSplineCoordinate(float coordinate) const;

    std::vector<KeyFrame> m_keyframes;
    std::optional<float> m_explicitDuration;
    bool m_validForSaving = false;
    CameraMode m_shakyCam = CameraMode::Steady;
    math::Easing m_easingInOut = math::Easing::InOut;
    math::Spline<glm::vec3> m_spline;
    math::SplineInterpolation m_splineInterpolation = math::SplineInterpolation::NonUniformCatmullRom;
    AngleCalculator m_angleCalculator;
    std::vector<float> m_timestamps;
    math::MonotoneHermiteSpline<double> m_distanceSpline;
    math::MonotoneHermiteSpline<double> m_pitchSpline;
    math::MonotoneHermiteSpline<double> m_yawSpline;
    std::vector<float> m_durations;
};

namespace detail {

// The positions with a mirrored extra point at each end (p0 twice for one or two key frames).
std::vector<glm::vec3> getSplineControlPoints(const std::vector<KeyFrame>& keyframes);
// The same control points under the name the position curve's callers know them by.
inline std::vector<glm::vec3> getPositionSplineControlPoints(const std::vector<KeyFrame>& keyframes)
{
    return getSplineControlPoints(keyframes);
}

// The hand-held camera's motion at time T (seconds) with amplitude A.
glm::vec3 getShakyPosition(float time, float amplitude);
glm::quat getShakyRotation(float time, float amplitude);
// With the shaky camera the motion at progress t, else none.
glm::vec3 getPositionNoise(float t, float time, CameraMode mode);
glm::quat getRotationNoise(float t, float time, CameraMode mode);

} // namespace detail

} // namespace vistrel::renderer::capture
