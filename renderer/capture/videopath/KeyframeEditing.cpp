/*
 * Edits the key frames of a video path by building a new path each time; the path passed in stays
 * as it is. Each edit copies the key frames, changes the copy, decides what becomes of the
 * explicit total duration and hands both to rebuilt, which carries easing and camera shake over. A
 * path without an explicit duration gains one only when a timed key frame is appended.
 */
#include "capture/videopath/KeyframeEditing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vistrel::renderer::capture {

namespace {

VideoPath rebuilt(const VideoPath& path, std::vector<KeyFrame> keyframes, std::optional<float> explicitDuration)
{
    return VideoPath(std::move(keyframes), explicitDuration, path.getEasingInOut(), path.getShakyCam());
}

// The key frames' natural timing: every explicit timestamp removed, no explicit duration.
VideoPath naturalPath(const VideoPath& path, std::vector<KeyFrame> keyframes)
{
    for (KeyFrame& keyframe : keyframes) {
        keyframe.timestamp.reset();
    }
    return rebuilt(path, std::move(keyframes), std::nullopt);
}

bool hasTimestampAfter(const std::vector<KeyFrame>& keyframes, size_t index)
{
    for (size_t i = index + 1; i < keyframes.size(); ++i) {
        if (keyframes[i].timestamp) {
            return true;
        }
    }
    return false;
}

} // namespace

// Scales the change in natural duration by how much the path stretches its tail, the part after
// the last explicit timestamp. If the natural duration grows from 10 to 12 and a natural tail of 6
// lasts 12 in the path, the change of 2 adds 4 to the explicit duration. The callers here make
// sure that an explicit duration is set; without one the result would be the change alone.
float computeTotalDurationFromChangeAfterLastExplicitTimestamp(const VideoPath& path,
                                                               const std::vector<KeyFrame>& keyframes)
{
    size_t last = 0;
    if (keyframes.size() >= 2) {
        // The search leaves out the final key frame, since no tail follows it. With no timestamp
        // found, last stays 0 and the tail is the whole path. The index is also used on the old
        // path, so an edit must not shift the key frames up to it.
        for (size_t i = keyframes.size() - 1; i-- > 0;) {
            if (keyframes[i].timestamp) {
                last = i;
                break;
            }
        }
    }
    const VideoPath before = naturalPath(path, path.getConstKeyframes());
    const VideoPath after = naturalPath(path, keyframes);
    float change = after.getDuration() - before.getDuration();
    const float naturalTail = before.getDuration() - before.getTimestamp(last);
    // A tail of almost no length would make the ratio blow up, so the change is then added
    // unscaled.
    if (std::fabs(naturalTail) >= 0.01f) {
        change *= (path.getDuration() - path.getTimestamp(last)) / naturalTail;
    }
    return path.getExplicitDuration().value_or(0.0f) + change;
}

// Looks strictly before index. Without a timestamp there, the path's start stands in as key frame
// 0 at time 0, while getNextExplicitTimestamp returns nothing in the same case.
std::pair<size_t, float> getPrevExplicitTimestamp(const std::vector<KeyFrame>& keyframes, size_t index)
{
    for (size_t i = std::min(index, keyframes.size()); i-- > 0;) {
        if (keyframes[i].timestamp) {
            return {i, *keyframes[i].timestamp};
        }
    }
    return {0, 0.0f};
}

std::optional<std::pair<size_t, float>> getNextExplicitTimestamp(const std::vector<KeyFrame>& keyframes, size_t index)
{
    for (size_t i = index + 1; i < keyframes.size(); ++i) {
        if (keyframes[i].timestamp) {
            return std::make_pair(i, *keyframes[i].timestamp);
        }
    }
    return std::nullopt;
}

VideoPath appendKeyframe(const VideoPath& path, const KeyFrame& keyframe)
{
    std::vector<KeyFrame> keyframes = path.getConstKeyframes();
    keyframes.push_back(keyframe);
    std::optional<float> duration = path.getExplicitDuration();
    // The new key frame is the last one, so its timestamp is also the time at which the path ends.
    if (keyframe.timestamp) {
        duration = keyframe.timestamp;
    } else if (duration && keyframes.size() >= 2) {
        duration = computeTotalDurationFromChangeAfterLastExplicitTimestamp(path, keyframes);
    }
    return rebuilt(path, std::move(keyframes), duration);
}

VideoPath insertKeyframe(const VideoPath& path, const KeyFrame& keyframe, size_t index)
{
    std::vector<KeyFrame> keyframes = path.getConstKeyframes();
    index = std::min(index, keyframes.size());
    keyframes.insert(keyframes.begin() + static_cast<std::ptrdiff_t>(index), keyframe);
    std::optional<float> duration = path.getExplicitDuration();
    // A later timestamp already fixes the time beyond the insertion, so the total need not change.
    if (keyframes.size() < 2 || !duration || hasTimestampAfter(keyframes, index)) {
        // Kept.
    } else if (keyframe.timestamp) {
        duration = rebuilt(path, keyframes, std::nullopt).getDuration();
    } else {
        duration = computeTotalDurationFromChangeAfterLastExplicitTimestamp(path, keyframes);
    }
    return rebuilt(path, std::move(keyframes), duration);
}

VideoPath insertInterpolatedKeyframe(const VideoPath& path, const glm::vec3& point, size_t& index)
{
    const KeyFrame keyframe = path.getInterpolatedKeyframeWithoutOptionalValues(point);
    // A point in segment 2 gives index 3, in front of the key frame that ended the segment. The
    // caller gets the index actually used.
    index = std::min(size_t(path.getSegmentNumber(point)) + 1, path.getConstKeyframes().size());
    return insertKeyframe(path, keyframe, index);
}

VideoPath removeKeyframe(const VideoPath& path, size_t index)
{
    std::vector<KeyFrame> keyframes = path.getConstKeyframes();
    if (index >= keyframes.size()) {
        return rebuilt(path, std::move(keyframes), path.getExplicitDuration());
    }
    keyframes.erase(keyframes.begin() + static_cast<std::ptrdiff_t>(index));
    if (!keyframes.empty()) {
        // The first key frame of a path never keeps a timestamp.
        keyframes.front().timestamp.reset();
    }
    std::optional<float> duration = path.getExplicitDuration();
    // Read after the erase, so index now names the follower. When the first key frame went, the
    // follower's timestamp has just been cleared and the branch for index 0 is reached.
    const bool followerTimed = index < keyframes.size() && keyframes[index].timestamp;
    if (keyframes.size() < 2 || followerTimed || !duration) {
        // Kept (none stays none).
    } else if (index == 0) {
        // The path now starts at the old second key frame: a duration of 10 with that key frame at
        // 3 leaves 7.
        duration = path.getDuration() - path.getTimestamp(1);
    } else if (index == keyframes.size()) {
        // The last key frame went, so the path ends when the old one reached its new last key
        // frame.
        duration = path.getTimestamp(index - 1);
    } else if (index > 0 && hasTimestampAfter(keyframes, index - 1)) {
        // A timestamp from the follower on keeps the duration.
    } else {
        duration = computeTotalDurationFromChangeAfterLastExplicitTimestamp(path, keyframes);
    }
    return rebuilt(path, std::move(keyframes), duration);
}

VideoPath modifyKeyframe(const VideoPath& path, const KeyFrame& keyframe, size_t index)
{
    std::vector<KeyFrame> keyframes = path.getConstKeyframes();
    // Throws std::out_of_range for an index past the end, where insertKeyframe clamps and
    // removeKeyframe changes nothing.
    keyframes.at(index) = keyframe;
    std::optional<float> duration = path.getExplicitDuration();
    // The explicit duration survives if a later key frame is timed or if none is timed at all.
    // Otherwise it is dropped; the replacement's own timestamp counts too.
    if (duration && !hasTimestampAfter(keyframes, index)) {
        bool anyTimed = false;
        for (const KeyFrame& k : keyframes) {
            anyTimed = anyTimed || k.timestamp.has_value();
        }
        if (anyTimed) {
            duration.reset();
        }
    }
    return rebuilt(path, std::move(keyframes), duration);
}

} // namespace vistrel::renderer::capture
