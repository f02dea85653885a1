#pragma once

// One camera pose of a video path: position and view direction, with an optional explicit time
// (seconds from the path's start), hour of day, horizontal field of view (radians) and focus
// distance (world units). A plain value.

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>

namespace vistrel::renderer::capture {

enum class CameraMode : int32_t { Steady = 0, Shaky = 1 };

struct KeyFrame {
    glm::vec3 position{0.0f};
    glm::vec3 lookAt{0.0f, 0.0f, -1.0f};
    std::optional<float> timestamp;
    std::optional<float> hour;
    std::optional<float> fieldOfView;
    std::optional<float> focalPoint;

    // Equal within 1e-4 in every component and every optional value set in both or in neither.
    bool operator==(const KeyFrame& other) const noexcept;
    bool operator!=(const KeyFrame& other) const noexcept { return !(*this == other); }
    bool hasOptionalSet() const noexcept { return hour || focalPoint || fieldOfView || timestamp; }
};

// The direction made a unit vector; (0, 0, -1) for one without length.
glm::vec3 normalizeLookAt(const glm::vec3& direction) noexcept;

} // namespace vistrel::renderer::capture
