/*
 * Looks up one optional property at a moment of a video path. Progress becomes a time, the time a
 * key frame d and a fraction f of the segment after it, and the search runs outward from there to
 * the nearest key frames that carry the property. Subclasses change only how a key frame is read
 * and how two values are blended.
 */
#include "capture/videopath/KeyframeInterpolator.h"

#include "capture/videopath/VideoPath.h"

#include "world/time/TimeOfDay.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::capture::detail {

float KeyframeInterpolator<float>::interpolateProperty(float a, float b, float weight) const
{
    return (1.0f - weight) * a + weight * b;
}

std::optional<float> KeyframeInterpolator<float>::getInterpolatedValue(const VideoPath& path, float t) const
{
    const std::vector<KeyFrame>& keyframes = path.getConstKeyframes();
    if (keyframes.empty()) {
        return std::nullopt;
    }
    const std::vector<float>& durations = path.getDurations();
    const size_t last = keyframes.size() - 1;
    size_t d = 0;
    float f = 0.0f;
    float time = 0.0f;
    if (!durations.empty()) {
        time = t * path.getDuration();
        // Searching from the back lets the last of several key frames with the same time win.
        for (size_t i = keyframes.size(); i-- > 0;) {
            if (path.getTimestamp(i) <= time) {
                d = i;
                break;
            }
        }
        const float duration = durations[std::min(d, durations.size() - 1)];
        f = std::fabs(duration) >= 1e-5f ? (time - path.getTimestamp(d)) / duration : 0.0f;
        f = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
    }
    std::optional<size_t> previous;
    for (size_t i = d + 1; i-- > 0;) {
        if (getKeyframeProperty(keyframes[i])) {
            previous = i;
            break;
        }
    }
    std::optional<size_t> next;
    // Exactly on a key frame f is 0, so d itself may be next; it then equals previous and is
    // returned below, before a span of zero could divide.
    for (size_t i = d + static_cast<size_t>(std::ceil(f)); i <= last; ++i) {
        if (getKeyframeProperty(keyframes[i])) {
            next = i;
            break;
        }
    }
    if (!previous && !next) {
        return std::nullopt;
    }
    if (!previous || (next && *next == *previous)) {
        return getKeyframeProperty(keyframes[*next]);
    }
    if (!next) {
        return getKeyframeProperty(keyframes[*previous]);
    }
    const float span = path.getTimestamp(*next) - path.getTimestamp(*previous);
    // With key frames at 0, 2 and 6 s, the property on the first and third, and a time of 3 s, d
    // is 1, f is 0.25 and the weight (2 + 0.25 * 4) / 6 = 0.5.
    float weight = (path.getTimestamp(d) - path.getTimestamp(*previous)
                    + f * (path.getTimestamp(std::min(d + 1, last)) - path.getTimestamp(d)))
                   / span;
    weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
    return interpolateProperty(*getKeyframeProperty(keyframes[*previous]), *getKeyframeProperty(keyframes[*next]),
                               weight);
}

// getInterpolatedValue therefore yields a logarithm as well: halfway between 1 and 100 it gives 1,
// which stands for 10.
std::optional<float> FocalDistanceKeyframeInterpolator::getKeyframeProperty(const KeyFrame& keyframe) const
{
    if (!keyframe.focalPoint) {
        return std::nullopt;
    }
    return std::log10(*keyframe.focalPoint);
}

float ToDKeyframeInterpolator::interpolateProperty(float a, float b, float weight) const
{
    const float from = world::TimeOfDay::CalculateHourWithinDay(a);
    const float to = world::TimeOfDay::CalculateHourWithinDay(b);
    // From 22 to 2 the step is 24 - 22 + 2 = 4 hours, forward through midnight.
    const float step = from <= to ? to - from : 24.0f - from + to;
    return world::TimeOfDay::CalculateHourWithinDay(from + weight * step);
}

} // namespace vistrel::renderer::capture::detail
