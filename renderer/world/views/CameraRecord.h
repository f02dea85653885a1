#pragma once

// The camera values a favourite view stores (the fields of the interface's camera record that the
// world file keeps). The interface converts between this and its own record.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace vistrel::renderer::world {

struct CameraRecord {
    // Bits of `setFieldsMask` that the world file sets itself, numbered as the interface's camera
    // record numbers its fields.
    static constexpr std::uint16_t POSITION_FIELD = 0x0001;
    static constexpr std::uint16_t ORIENTATION_FIELD = 0x0002;
    static constexpr std::uint16_t RESOLUTION_FIELD = 0x0008;

    std::uint16_t setFieldsMask = 0;
    glm::vec3 position{0.0f};
    // x, y, z, w in the file.
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
    std::uint8_t fieldOfViewType = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float depthOfFieldAmount = 0.0f;
    float depthOfFieldFocusDistance = 0.0f;
    bool depthOfFieldAutofocus = false;
    float exposure = 0.0f;
    bool autoExposure = false;
    bool twoPointPerspective = false;
    std::uint8_t projectionType = 0;
    glm::vec4 orthographicWindow{0.0f};
    std::uint8_t globalBoundingBoxView = 0;

    bool operator==(const CameraRecord& other) const noexcept = default;
};

} // namespace vistrel::renderer::world
