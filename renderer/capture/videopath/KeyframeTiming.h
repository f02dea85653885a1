#pragma once

// The times of a video path's key frames: per-segment durations from how much the camera changes
// (distance, rotation, field of view, hour, focus, at their natural rates), stretched to the
// explicit timestamps and the explicit total duration; the validity rule of the timing; and a
// few timing questions. A segment lies between key frames i and i + 1.

#include "capture/videopath/KeyFrame.h"

#include <functional>
#include <optional>
#include <vector>

namespace vistrel::renderer::capture {

class VideoPath;

namespace detail {

float getDurationByDistance(float distance) noexcept;
float getDurationByRotation(float angle) noexcept;
float getDurationByFieldOfView(float difference) noexcept;
float getDurationByTimeOfDay(float hours) noexcept;
float getDurationByFocalDistance(float decades) noexcept;

std::optional<float> getFov(const KeyFrame& keyframe);
std::optional<float> getFocalPoint(const KeyFrame& keyframe);
std::optional<float> getTimeOfDay(const KeyFrame& keyframe);
std::optional<float> getLogarithmicFocalPoint(const KeyFrame& keyframe);

// One entry per segment: the change of the property between the key frames that carry it.
std::vector<float> getKeyframeDifferences(const std::vector<KeyFrame>& keyframes,
                                          const std::function<std::optional<float>(const KeyFrame&)>& property);
std::vector<float> getFieldOfViewDistances(const std::vector<KeyFrame>& keyframes);
std::vector<float> getTimeOfDayDifferences(const std::vector<KeyFrame>& keyframes);
std::vector<float> getFocalDistanceDistances(const std::vector<KeyFrame>& keyframes);

std::vector<float> getDurations(const std::vector<KeyFrame>& keyframes, const std::vector<float>& distances,
                                const std::vector<float>& angularDistances, std::optional<float> totalDuration);
std::vector<float> getTimestamps(const std::vector<KeyFrame>& keyframes, const std::vector<float>& durations);
void overwriteExplicitKeyframeTimestamps(std::vector<KeyFrame>& keyframes, const std::vector<float>& times);
// Explicit timestamps not negative and strictly increasing, every view direction with a length.
bool areKeyframesValid(const std::vector<KeyFrame>& keyframes);
bool hasMinDistance(const std::vector<KeyFrame>& keyframes, float minimum);
float getTemporalDistance(const VideoPath& path, unsigned a, unsigned b);
float getCameraPathProgress(float progress) noexcept;
std::optional<float> getSplineCoordinateOfLastTimestamp(const std::vector<KeyFrame>& keyframes);

} // namespace detail

} // namespace vistrel::renderer::capture
