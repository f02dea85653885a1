#pragma once

// One request to move or turn the viewer: a type and up to four floats of payload, read as a
// vec3, a quaternion (x, y, z, w), a vec2, a vec4 or a float depending on the type. Keys, the
// mouse, console variables, the interface, transitions and the walking body all reach the viewer
// through these records, queued in the `MovementControl`. A plain value.

#include <array>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace vistrel::control {

struct MovementUpdate {
    enum MovementType : std::int32_t {
        Velocity = 0,
        ElevationVelocity = 1,
        RelativeTranslation = 2,
        WorldspaceTranslationDelta = 3,
        WorldspaceTranslation = 4,
        PhysicsTranslation = 5,
        EulerRotationDelta = 6,
        Rotation = 7,
        MouseRotation = 8,
        HmdRotation = 9,
        Orbit = 10,
        OrthoWindow = 11,
        OrthoWindowScale = 12,
        OrthoZDistance = 13,
        // A local displacement handed out over the frames by the fly smoothing: the wheel's
        // dolly, which travels the same distance however long the frames that carry it last.
        SmoothedTranslation = 14,
    };

    static const glm::vec3 FORWARD_VEC;
    static const glm::vec3 RIGHT_VEC;
    static const glm::vec3 UP_VEC;

    MovementUpdate(MovementType type, const glm::vec3& value) noexcept;
    MovementUpdate(MovementType type, const glm::quat& value) noexcept;
    MovementUpdate(MovementType type, const glm::vec2& value) noexcept;
    MovementUpdate(MovementType type, const glm::vec4& value) noexcept;
    MovementUpdate(MovementType type, float value) noexcept;

    static MovementUpdate AddVelocity(const glm::vec3& localVelocity) noexcept;
    static MovementUpdate AddElevationVelocity(float velocity) noexcept;
    static MovementUpdate AddRelativeTranslation(const glm::vec3& localDisplacement) noexcept;
    static MovementUpdate AddWorldspaceTranslation(const glm::vec3& displacement) noexcept;
    static MovementUpdate SetWorldspaceTranslation(const glm::vec3& position) noexcept;
    static MovementUpdate UpdatePhysicsTranslation(const glm::vec3& position) noexcept;
    static MovementUpdate AddEulerRotation(const glm::vec3& pitchYawRoll) noexcept;
    static MovementUpdate SetEulerRotation(const glm::vec3& pitchYawRoll) noexcept;
    static MovementUpdate SetRotation(const glm::quat& rotation) noexcept;
    static MovementUpdate AddMouseRotation(const glm::vec2& input) noexcept;
    static MovementUpdate SetHmdRotation(const glm::quat& rotation) noexcept;
    static MovementUpdate AddOrbit(const glm::vec2& input) noexcept;
    static MovementUpdate SetOrthoWindow(const glm::vec4& window) noexcept;
    static MovementUpdate ScaleOrthoWindow(float factor) noexcept;
    static MovementUpdate AdjustOrthoZDistance(float distance) noexcept;
    static MovementUpdate AddSmoothedTranslation(const glm::vec3& localDisplacement) noexcept;

    glm::vec3 asVec3() const noexcept { return {payload[0], payload[1], payload[2]}; }
    glm::quat asQuat() const noexcept { return glm::quat(payload[3], payload[0], payload[1], payload[2]); }
    glm::vec2 asVec2() const noexcept { return {payload[0], payload[1]}; }
    glm::vec4 asVec4() const noexcept { return {payload[0], payload[1], payload[2], payload[3]}; }
    float asFloat() const noexcept { return payload[0]; }

    MovementType type;
    std::array<float, 4> payload{};
};

} // namespace vistrel::control
