/*
 * Works out what the editor shows for one key frame by rebuilding the video path from copies of
 * its key frames, each time with one more of that key frame's optional values removed, and reading
 * back what the path then gives. `calculateKeyframeSettings` fills the plain value, taking the
 * view's present state from `currentViewValues`; `camera()` later turns it into a complete key
 * frame. The path passed in is never changed.
 */
#include "capture/KeyframeSettings.h"

#include "capture/videopath/KeyframeEditing.h"
#include "capture/videopath/VideoPath.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vistrel::renderer::capture {

namespace {

// Explicit timestamps closer than this to their neighbours would not increase.
constexpr float TimestampGap = 0.01f;

// Each call constructs a whole new path, so the times of key frames without an explicit timestamp
// are worked out again from the list given.
VideoPath rebuilt(const std::vector<KeyFrame>& keyframes, std::optional<float> explicitDuration)
{
    return VideoPath(keyframes, explicitDuration, math::Easing::InOut, CameraMode::Steady);
}

} // namespace

KeyFrame KeyframeSettings::camera() const
{
    KeyFrame keyframe;
    keyframe.position = position;
    keyframe.lookAt = lookAt;
    // The nested optionals choose the first value present: with no own hour, 15 on the path and 12
    // in the view, the result is 15. The last choice is a plain float, so hour, field of view and
    // focal point are filled in either way.
    keyframe.hour = hour ? hour : interpolatedHour ? interpolatedHour : std::optional<float>(currentHour);
    keyframe.fieldOfView = fieldOfView               ? fieldOfView
                           : interpolatedFieldOfView ? interpolatedFieldOfView
                                                     : std::optional<float>(currentFieldOfView);
    keyframe.focalPoint = focalPoint               ? focalPoint
                          : interpolatedFocalPoint ? interpolatedFocalPoint
                                                   : std::optional<float>(currentFocalPoint);
    return keyframe;
}

CurrentViewValues currentViewValues(const CVarRegistry& registry, const control::CameraControl& camera)
{
    const world::Camera& main = camera.getCurrentMainCamera();
    return {registry.g_hour.value, main.getHorizontalFov(), main.getFocalPoint()};
}

KeyframeSettings calculateKeyframeSettings(const VideoPath& path, size_t index, const CurrentViewValues& current)
{
    std::vector<KeyFrame> keyframes = path.getConstKeyframes();
    if (index >= keyframes.size()) {
        throw std::out_of_range("key frame " + std::to_string(index) + " of a path of "
                                + std::to_string(keyframes.size()));
    }
    // Copied before the resets below, which clear these same values in the list; the own values
    // and position are read from here afterwards.
    const KeyFrame own = keyframes[index];
    const std::optional<float> duration = path.getExplicitDuration();
    KeyframeSettings settings;

    // The key frame's time as its optional values are taken away one after the other.
    keyframes[index].timestamp.reset();
    // The resets add up, so their order gives each field its meaning: this time still depends on
    // the key frame's field of view, hour and focal point.
    settings.implicitTimestamp = rebuilt(keyframes, duration).getTimestamp(index);
    keyframes[index].fieldOfView.reset();
    settings.implicitTimestampWithoutFov = rebuilt(keyframes, duration).getTimestamp(index);
    keyframes[index].hour.reset();
    settings.implicitTimestampWithoutFovAndHour = rebuilt(keyframes, duration).getTimestamp(index);
    keyframes[index].focalPoint.reset();
    const VideoPath bare = rebuilt(keyframes, duration);

    // What the path gives at the key frame's place without any of its own values.
    const KeyFrame interpolated = bare.getInterpolatedKeyframe(own.position, bare.getTimestamp(index));
    settings.interpolatedTimestamp = interpolated.timestamp.value_or(0.0f);
    settings.interpolatedHour = interpolated.hour;
    settings.interpolatedFieldOfView = interpolated.fieldOfView;
    settings.interpolatedFocalPoint = interpolated.focalPoint;

    settings.timestampEditable = index != 0;
    settings.position = own.position;
    settings.lookAt = own.lookAt;
    settings.timestamp = own.timestamp;
    settings.hour = own.hour;
    settings.fieldOfView = own.fieldOfView;
    settings.focalPoint = own.focalPoint;
    settings.currentHour = current.hour;
    settings.currentFieldOfView = current.fieldOfView;
    settings.currentFocalPoint = current.focalPoint;

    if (index == 0) {
        settings.minTimestamp = 0.0f;
        settings.maxTimestamp = 0.0f;
    } else {
        const std::vector<KeyFrame>& all = path.getConstKeyframes();
        // The neighbours are the nearest key frames with explicit times, not simply the adjacent
        // ones. With explicit times of 2 before and 5 after, the range runs from 2.01 to 4.99;
        // with none after, `maxTimestamp` stays empty.
        settings.minTimestamp = getPrevExplicitTimestamp(all, index).second + TimestampGap;
        if (const auto next = getNextExplicitTimestamp(all, index)) {
            settings.maxTimestamp = next->second - TimestampGap;
        }
    }
    return settings;
}

} // namespace vistrel::renderer::capture
