#pragma once

// Integrates the viewer's queued movement requests, once per frame, into its translation,
// orientation and orthographic window: smoothing of mouse and fly movement, the orbit around a
// picked point, pitch limits, axis locks and the planar movement of walk mode. Owned by the
// spectator; render thread only, no lock.

#include "control/movement/MovementUpdate.h"
#include "foundation/signals/SignalContainer.h"

#include "api/public/CameraParams.h"

#include <deque>
#include <limits>

#include <glm/vec2.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::control {

class CameraControl;

// v laid on the ground plane with its full speed (only the horizontal part when it is nearly
// vertical).
glm::vec3 getMovementVelocityOnPlane(const glm::vec3& v) noexcept;

class MovementControl {
public:
    // The view stops this far short of looking straight up or down (radians, one degree): at the
    // vertical itself the heading is lost, and an orbit or a turn there spins the picture round.
    static constexpr float MIN_PITCH_OFFSET_FROM_VERTICAL_RAD = 0.0174533f;

    MovementControl(const renderer::CVarRegistry& registry, const CameraControl& cameraControl);

    void addMovementUpdate(const MovementUpdate& update);
    // Consumes the queue and integrates it over the frame's duration.
    void updateTransformation(double frameSeconds, MovementMode mode);

    const glm::vec3& getCurrentTranslation() const noexcept { return m_translation; }
    const glm::quat& getCurrentRotation() const noexcept { return m_rotation; }
    const glm::vec4& getCurrentOrthoWindow() const noexcept { return m_orthoWindow; }
    const glm::vec3& getCurrentMovementVelocity() const noexcept { return m_movementVelocity; }
    std::size_t getPendingUpdateCount() const noexcept { return m_pendingUpdates.size(); }

    void initializeOrbit(const glm::vec3& center, const glm::ivec2& lockedAxes);
    // The height an orbit does not take the viewer below (the scene's ground): the pitch of an
    // orbit step that would is left out, its turn about the vertical kept. None at first.
    void setOrbitFloor(float height) noexcept { m_orbitFloor = height; }
    void interruptOrbit() noexcept { m_orbiting = false; }
    bool isOrbiting() const noexcept { return m_orbiting; }
    void zeroRemainingVelocities() noexcept;
    void zeroRemainingOrbitVelocity() noexcept
    {
        m_orbitVelocity = glm::vec2(0.0f);
        m_orbitPending = glm::vec2(0.0f);
    }
    void applyOrthoWindowScale(float factor);

    void rotateByPitchAndYaw(float pitch, float yaw, const glm::ivec2& lockedAxes);
    bool tryRotateByPitch(float pitch, float minimumOffset);

private:
    struct FrameInput;
    void consumeQueue(FrameInput& in);
    void applyInputOrbit();
    void applyInputRotation();
    bool isTwoPoint() const;

    SignalContainer m_signals;
    const renderer::CVarRegistry& m_registry;
    const CameraControl& m_cameraControl;
    std::deque<MovementUpdate> m_pendingUpdates;
    glm::vec3 m_movementVelocity{0.0f};
    // This frame's turn and orbit steps, and the mouse input not yet turned: the smoothing hands
    // each frame its share of what is left, so that a movement turns by its whole amount however
    // long the frames that carry it out last.
    glm::vec2 m_rotationVelocity{0.0f};
    glm::vec2 m_orbitVelocity{0.0f};
    glm::vec2 m_rotationPending{0.0f};
    glm::vec2 m_orbitPending{0.0f};
    // The smoothed local displacement not yet travelled, handed out in the same way.
    glm::vec3 m_translationPending{0.0f};
    glm::vec3 m_translation{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_orbiting = false;
    glm::vec3 m_orbitCenter{0.0f};
    float m_orbitAngle = 0.0f;
    glm::ivec2 m_orbitLockedAxes{0};
    float m_orbitFloor = -std::numeric_limits<float>::infinity();
    glm::vec4 m_orthoWindow{0.0f};
};

} // namespace vistrel::control
