#pragma once

// Edits of a video path's key frames. No edit changes a path in place: each copies the key
// frames, applies one change and builds a new path with the old easing and camera mode. What an
// edit decides is the new path's explicit duration, so that explicit timestamps already set keep
// their place in time and the part after the last one keeps its speed. Ranges are the callers'
// to check (modifyKeyframe alone throws std::out_of_range); an edit that leaves the path invalid
// still returns it, for the caller to drop.

#include "capture/videopath/VideoPath.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace vistrel::renderer::capture {

VideoPath appendKeyframe(const VideoPath& path, const KeyFrame& keyframe);
// Before position index; index = count appends.
VideoPath insertKeyframe(const VideoPath& path, const KeyFrame& keyframe, size_t index);
// A key frame on the path where it passes nearest to a world point (the path's position and view
// direction there, no optional values), behind the first key frame of the segment that holds
// that point; `index` receives where it went.
VideoPath insertInterpolatedKeyframe(const VideoPath& path, const glm::vec3& point, size_t& index);
VideoPath removeKeyframe(const VideoPath& path, size_t index);
VideoPath modifyKeyframe(const VideoPath& path, const KeyFrame& keyframe, size_t index);

// The explicit duration for `keyframes` replacing the key frames of `path` (which has one) when
// the change lies behind the last explicit timestamp: the old duration plus the change of the
// natural duration, scaled by the tail's real seconds per natural second.
float computeTotalDurationFromChangeAfterLastExplicitTimestamp(const VideoPath& path,
                                                               const std::vector<KeyFrame>& keyframes);
// The nearest key frame before index with an explicit timestamp: (index, time); (0, 0) for none.
std::pair<size_t, float> getPrevExplicitTimestamp(const std::vector<KeyFrame>& keyframes, size_t index);
// The nearest key frame after index with an explicit timestamp.
std::optional<std::pair<size_t, float>> getNextExplicitTimestamp(const std::vector<KeyFrame>& keyframes, size_t index);

} // namespace vistrel::renderer::capture
