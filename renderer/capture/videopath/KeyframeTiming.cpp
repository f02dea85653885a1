/*
 * Turns the changes between key frames into times. getDurations first gives each segment a natural
 * duration, then stretches the segments to meet the explicit timestamps, and last scales
 * everything to the total duration if there is one. getTimestamps sums the result into one time
 * per key frame, and overwriteExplicitKeyframeTimestamps writes those times back where a timestamp
 * was set. The functions keep no state, so the caller carries the lists from one step to the next.
 */
#include "capture/videopath/KeyframeTiming.h"

#include "capture/videopath/VideoPath.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::capture::detail {

namespace {

enum class DurationKind : int32_t {
    None = 0,
    Distance = 1,
    Rotation = 2,
    FieldOfView = 3,
    TimeOfDay = 4,
    FocalDistance = 5
};

// Rotation and field of view share this rate; a change of 1.5707964 takes 4 s.
constexpr float EighthTurnPerSecond = 0.3926991f;
constexpr float MinimumDuration = 0.01f;
constexpr float NearZero = 1.1920929e-7f;

} // namespace

float getDurationByDistance(float distance) noexcept
{
    // 1.4 units of distance per second, so 7 units take 5 s.
    return distance / 1.4f;
}

float getDurationByRotation(float angle) noexcept
{
    return angle / EighthTurnPerSecond;
}

float getDurationByFieldOfView(float difference) noexcept
{
    return difference / EighthTurnPerSecond;
}

float getDurationByTimeOfDay(float hours) noexcept
{
    return hours * 0.5f;
}

float getDurationByFocalDistance(float decades) noexcept
{
    // The input is a difference of base-10 logarithms: from 1 to 1000 is 3 decades and takes 10 s.
    return decades / 0.3f;
}

std::optional<float> getFov(const KeyFrame& keyframe)
{
    return keyframe.fieldOfView;
}

std::optional<float> getFocalPoint(const KeyFrame& keyframe)
{
    return keyframe.focalPoint;
}

std::optional<float> getTimeOfDay(const KeyFrame& keyframe)
{
    return keyframe.hour;
}

std::optional<float> getLogarithmicFocalPoint(const KeyFrame& keyframe)
{
    if (!keyframe.focalPoint) {
        return std::nullopt;
    }
    return std::log10(*keyframe.focalPoint);
}

std::vector<float> getKeyframeDifferences(const std::vector<KeyFrame>& keyframes,
                                          const std::function<std::optional<float>(const KeyFrame&)>& property)
{
    std::vector<float> differences;
    if (keyframes.size() < 2) {
        return differences;
    }
    // Starts from the first value found anywhere in the list, so segments up to that key frame
    // count no change. A gap puts the whole change on the segment that ends at the next carrier:
    // none, 1.0, none, 1.5 gives 0, 0, 0.5.
    float last = 0.0f;
    for (const KeyFrame& keyframe : keyframes) {
        if (const std::optional<float> value = property(keyframe)) {
            last = *value;
            break;
        }
    }
    for (size_t j = 1; j < keyframes.size(); ++j) {
        if (const std::optional<float> value = property(keyframes[j])) {
            differences.push_back(std::fabs(*value - last));
            last = *value;
        } else {
            differences.push_back(0.0f);
        }
    }
    return differences;
}

std::vector<float> getFieldOfViewDistances(const std::vector<KeyFrame>& keyframes)
{
    return getKeyframeDifferences(keyframes, getFov);
}

std::vector<float> getTimeOfDayDifferences(const std::vector<KeyFrame>& keyframes)
{
    return getKeyframeDifferences(keyframes, getTimeOfDay);
}

std::vector<float> getFocalDistanceDistances(const std::vector<KeyFrame>& keyframes)
{
    return getKeyframeDifferences(keyframes, getLogarithmicFocalPoint);
}

std::vector<float> getDurations(const std::vector<KeyFrame>& keyframes, const std::vector<float>& distances,
                                const std::vector<float>& angularDistances, std::optional<float> totalDuration)
{
    const size_t n = keyframes.size();
    if (n < 2) {
        return {};
    }
    const size_t segments = n - 1;
    const std::vector<float> fov = getFieldOfViewDistances(keyframes);
    const std::vector<float> hours = getTimeOfDayDifferences(keyframes);
    const std::vector<float> focus = getFocalDistanceDistances(keyframes);
    const auto at = [](const std::vector<float>& list, size_t i) { return i < list.size() ? list[i] : 0.0f; };
    std::vector<float> durations(segments, 0.0f);
    std::vector<DurationKind> kinds(segments, DurationKind::None);
    for (size_t i = 0; i < segments; ++i) {
        const std::pair<float, DurationKind> candidates[] = {
            {getDurationByDistance(at(distances, i)), DurationKind::Distance},
            {getDurationByRotation(at(angularDistances, i)), DurationKind::Rotation},
            {getDurationByFieldOfView(at(fov, i)), DurationKind::FieldOfView},
            {getDurationByTimeOfDay(at(hours, i)), DurationKind::TimeOfDay},
            {getDurationByFocalDistance(at(focus, i)), DurationKind::FocalDistance}};
        // A segment with no noticeable change keeps a duration of 0 and inherits the kind before
        // it, so a standstill does not end the run of equal kinds that the tail below depends on.
        kinds[i] = i == 0 ? DurationKind::None : kinds[i - 1];
        // Order decides, not size: the first candidate of at least 0.01 s wins. A move of 2.8
        // units with a rotation worth 10 s still takes 2 s.
        for (const auto& candidate : candidates) {
            if (std::fabs(candidate.first) >= MinimumDuration) {
                durations[i] = candidate.first;
                kinds[i] = candidate.second;
                break;
            }
        }
    }
    size_t start = 0;
    float knownTime = 0.0f;
    float scale = 1.0f;
    DurationKind lastKind = DurationKind::None;
    float sum = 0.0f;
    // Each explicit timestamp closes a range that began at the previous one, or at time 0. Natural
    // durations 2 and 3 with a timestamp of 10 at the end get the scale 2 and become 4 and 6.
    for (size_t k = 1; k < n; ++k) {
        sum += durations[k - 1];
        if (!keyframes[k].timestamp) {
            continue;
        }
        const float time = *keyframes[k].timestamp;
        lastKind = kinds[k - 1];
        if (std::fabs(sum) >= NearZero) {
            scale = (time - knownTime) / sum;
            for (size_t i = start; i < k; ++i) {
                durations[i] *= scale;
            }
        } else {
            // Without natural time there is no proportion to keep, so the range is split evenly: 6
            // s over three segments is 2 s each.
            for (size_t i = start; i < k; ++i) {
                durations[i] = (time - knownTime) / static_cast<float>(k - start);
            }
        }
        start = k;
        sum = 0.0f;
        knownTime = time;
    }
    if (start > 0) {
        // Behind the last explicit timestamp the latest scale carries on, but only while the
        // segments are of the same kind as the one that ended there. From the first other kind on,
        // the natural durations stay.
        for (size_t i = start; i < segments && kinds[i] == lastKind; ++i) {
            durations[i] *= scale;
        }
    }
    // This moves the explicit times too: durations 4 and 6 with a total of 5 become 2 and 3, so a
    // timestamp of 10 now lies at 5.
    if (totalDuration) {
        float total = 0.0f;
        for (const float duration : durations) {
            total += duration;
        }
        if (std::fabs(total) >= NearZero) {
            for (float& duration : durations) {
                duration *= *totalDuration / total;
            }
        } else {
            for (float& duration : durations) {
                duration = *totalDuration / static_cast<float>(segments);
            }
        }
    }
    return durations;
}

// Returns one time per key frame, the first at 0; a missing duration counts as 0, so the sizes
// always match.
std::vector<float> getTimestamps(const std::vector<KeyFrame>& keyframes, const std::vector<float>& durations)
{
    std::vector<float> times;
    if (keyframes.empty()) {
        return times;
    }
    float time = 0.0f;
    times.push_back(time);
    for (size_t i = 0; i + 1 < keyframes.size(); ++i) {
        time += i < durations.size() ? durations[i] : 0.0f;
        times.push_back(time);
    }
    return times;
}

// Call it with the times from getTimestamps after scaling. Key frames without a timestamp stay
// without one, which keeps them free to move in later timing.
void overwriteExplicitKeyframeTimestamps(std::vector<KeyFrame>& keyframes, const std::vector<float>& times)
{
    for (size_t i = 0; i < keyframes.size() && i < times.size(); ++i) {
        if (keyframes[i].timestamp) {
            keyframes[i].timestamp = times[i];
        }
    }
}

bool areKeyframesValid(const std::vector<KeyFrame>& keyframes)
{
    // Because this starts at 0, a timestamp of 0 is accepted on the first key frame only. Key
    // frames without a timestamp are passed over, so 2, none, 2 is refused.
    float previous = 0.0f;
    for (size_t i = 0; i < keyframes.size(); ++i) {
        const KeyFrame& keyframe = keyframes[i];
        if (keyframe.timestamp) {
            const float t = *keyframe.timestamp;
            // Not a number is refused as well: it would make every time after it one.
            if (!(t >= 0.0f) || (i != 0 && !(t > previous))) {
                return false;
            }
            previous = t;
        }
        if (glm::length(keyframe.lookAt) == 0.0f) {
            return false;
        }
    }
    return true;
}

bool hasMinDistance(const std::vector<KeyFrame>& keyframes, float minimum)
{
    for (size_t i = 1; i < keyframes.size(); ++i) {
        if (glm::length(keyframes[i].position - keyframes[i - 1].position) < minimum) {
            return false;
        }
    }
    return true;
}

// The result is signed: negative when b comes before a in time. Both indices are passed on
// unchecked.
float getTemporalDistance(const VideoPath& path, unsigned a, unsigned b)
{
    if (path.getConstKeyframes().empty()) {
        return 0.0f;
    }
    return path.getTimestamp(b) - path.getTimestamp(a);
}

float getCameraPathProgress(float progress) noexcept
{
    return std::clamp(progress, 0.0f, 1.0f);
}

// The result is the explicit timestamp itself, in the unit of the key frames, and empty when none
// is set.
std::optional<float> getSplineCoordinateOfLastTimestamp(const std::vector<KeyFrame>& keyframes)
{
    for (size_t i = keyframes.size(); i-- > 0;) {
        if (keyframes[i].timestamp) {
            return keyframes[i].timestamp;
        }
    }
    return std::nullopt;
}

} // namespace vistrel::renderer::capture::detail
