#pragma once

// The values of the key frame being edited, as the editor shows and keeps them: the key frame's
// own pose and optional values, what the path would give at its place without them, the values
// the view has now, and the range in which its explicit timestamp may be chosen. Times in
// seconds. A plain value.

#include "capture/videopath/KeyFrame.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <optional>

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::capture {

class VideoPath;

struct KeyframeSettings {
    // False for the first key frame, which never keeps an explicit timestamp.
    bool timestampEditable = false;
    glm::vec3 position{0.0f};
    glm::vec3 lookAt{0.0f, 0.0f, -1.0f};
    std::optional<float> timestamp;
    // The path's time at the key frame with all four of its optional values removed.
    float interpolatedTimestamp = 0.0f;
    // Its time with only the explicit timestamp removed, then also the field of view, then also
    // the hour.
    float implicitTimestamp = 0.0f;
    float implicitTimestampWithoutFov = 0.0f;
    float implicitTimestampWithoutFovAndHour = 0.0f;
    // The range of explicit timestamps that keeps the path's times increasing (0 to 0 for the
    // first key frame; no upper end when no later key frame has one).
    float minTimestamp = 0.0f;
    std::optional<float> maxTimestamp;
    std::optional<float> hour;
    std::optional<float> interpolatedHour;
    float currentHour = 12.0f;
    std::optional<float> fieldOfView;
    std::optional<float> interpolatedFieldOfView;
    float currentFieldOfView = 0.0f;
    std::optional<float> focalPoint;
    std::optional<float> interpolatedFocalPoint;
    float currentFocalPoint = 0.0f;

    // The camera to stand at while the key frame is edited: its pose, and for hour, field of
    // view and focus its own value, else the path's, else the current one.
    KeyFrame camera() const;
};

// What the view has now: the hour, the main camera's horizontal field of view and focal point.
struct CurrentViewValues {
    float hour = 12.0f;
    float fieldOfView = 0.0f;
    float focalPoint = 0.0f;
};
CurrentViewValues currentViewValues(const CVarRegistry& registry, const control::CameraControl& camera);

// The settings of key frame `index` of `path`; std::out_of_range for an index past the last one.
KeyframeSettings calculateKeyframeSettings(const VideoPath& path, size_t index, const CurrentViewValues& current);

} // namespace vistrel::renderer::capture
