#pragma once

// One optional key-frame property interpolated along a video path: evenly in time between the key
// frames that carry it (across those that do not), held before the first and after the last.
// The field of view blends linearly, the focus through its base-10 logarithm, the hour forward
// around the clock.

#include "capture/videopath/KeyFrame.h"

#include <optional>

namespace vistrel::renderer::capture {

class VideoPath;

namespace detail {

template <typename T>
class KeyframeInterpolator;

template <>
class KeyframeInterpolator<float> {
public:
    virtual ~KeyframeInterpolator() = default;
    virtual std::optional<float> getKeyframeProperty(const KeyFrame& keyframe) const = 0;
    virtual float interpolateProperty(float a, float b, float weight) const;
    // At progress t (a fraction of the duration); empty when no key frame carries the property.
    std::optional<float> getInterpolatedValue(const VideoPath& path, float t) const;
};

class FovKeyframeInterpolator : public KeyframeInterpolator<float> {
public:
    std::optional<float> getKeyframeProperty(const KeyFrame& keyframe) const override { return keyframe.fieldOfView; }
};

class FocalDistanceKeyframeInterpolator : public KeyframeInterpolator<float> {
public:
    std::optional<float> getKeyframeProperty(const KeyFrame& keyframe) const override;
};

class ToDKeyframeInterpolator : public KeyframeInterpolator<float> {
public:
    std::optional<float> getKeyframeProperty(const KeyFrame& keyframe) const override { return keyframe.hour; }
    float interpolateProperty(float a, float b, float weight) const override;
};

} // namespace detail

} // namespace vistrel::renderer::capture
