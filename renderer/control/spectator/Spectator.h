#pragma once

// The viewer that moves through the scene: owns its position, orientation and orthographic
// window through the movement control, decides between flying and walking, and hands its pose
// to the camera control once per frame (`update`). The render window creates one and passes it
// to the input handlers as `ISpectator`.
//
// Render thread only. Walking needs a walking body (`setWalkingBody`); without one the viewer
// always flies. Without a teleporter (`setTeleporter`) transitions to a target view jump.

#include "control/camera/CameraControl.h"
#include "control/movement/MovementControl.h"
#include "control/spectator/ISpectator.h"
#include "control/spectator/SpectatorTeleporter.h"
#include "foundation/math/Aabb.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {

// The walking body of the physics world as the spectator drives it.
class IWalkingBody {
public:
    virtual void startControl(const glm::vec3& position) = 0;
    virtual void stopControl() = 0;
    virtual void resetControl(const glm::vec3& position) = 0;
    // Asks for the walker to stand on the nearest ground below the eyes, else above them (done
    // on the physics worker); false once such a request has found none, which it forgets then.
    virtual bool standOnNearestGround(const glm::vec3& position) = 0;
    virtual void setToPosition(const glm::vec3& position) = 0;
    virtual void setTargetVelocity(const glm::vec3& velocity) = 0;
    virtual glm::vec3 getEyePosition() const = 0;
    virtual glm::vec3 getLinearVelocity() const = 0;
    virtual ~IWalkingBody() = default;
};

class Spectator : public ISpectator {
public:
    // The last frame's duration in seconds (0.016 before the first frame has completed).
    using FrameDurationSource = std::function<double()>;

    Spectator(FrameDurationSource frameSeconds, control::CameraControl& cameraControl, CVarRegistry& registry);
    ~Spectator() override;

    // The distance to the first hit along a ray (every collision type but the spectator,
    // auxiliary renderables and gizmos), nothing on a miss: the physics world's ray test.
    using RayTest = std::function<std::optional<float>(const glm::vec3& origin, const glm::vec3& direction)>;

    void setWalkingBody(std::shared_ptr<IWalkingBody> body);
    void setRayTest(RayTest rayTest) { m_rayTest = std::move(rayTest); }
    // With a teleporter, fly-to and target views are animated transitions.
    void setTeleporter(std::shared_ptr<SpectatorTeleporter> teleporter) { m_teleporter = std::move(teleporter); }
    bool isTeleportActive() const { return m_teleporter && m_teleporter->isActive(); }

    // A headset controller's laser (reach `sp_maxVRTeleportationDistance`) and where it may
    // teleport the viewer; without a teleporter there is no hit and no location.
    void updateVrLaser(const glm::vec3& origin, const glm::vec3& direction);
    physics::RayTestResult getVrLaserHit() const;
    VrTeleportLocation getVrTeleportLocation() const;
    bool getValidVrTeleportLocation(const glm::vec3& direction, const glm::vec3& point, const glm::vec3& normal,
                                    glm::vec3& location) const;
    // Stands the viewer on the ground point at the height of its mode.
    void vrTeleportation(const glm::vec3& ground);

    // Once per frame: integrates the queued movement and hands the pose to the camera control.
    void update(const Aabb& globalBox, bool physicsStepDone);

    void move(float speed) override;
    void strafe(float speed) override;
    void elevate(float speed) override;
    void setPosition(const glm::vec3& position) override;
    void setRotationByEuler(float pitch, float yaw, float roll) override;
    void setViewDirection(const glm::vec3& view, const glm::vec3& up) override;
    void placeOutsideGeometricBB(const glm::vec3& position, const glm::mat4& viewMatrix) override;
    void addRotationDelta(const glm::vec2& delta) override;
    void addDirectTranslation(const glm::vec3& offset, bool worldSpace) override;
    void addDirectYawRotation(float angle) override;
    void clampPitch(float maxPitch) override;
    void setHome(const glm::vec3& position, const glm::quat& rotation) override;
    void teleportHome() override;
    void setTargetView(const glm::vec3& position, const glm::quat& rotation, std::uint32_t flags) override;
    // Flies (with a teleporter) or jumps to the point hit under the screen point, keeping the
    // orientation; false when teleporting is off, there is no ray or nothing is hit.
    bool setFlyToTeleportTargetByScreenCoordinate(const glm::vec2& screen) override;
    const Camera& getCamera() const override;
    XForm getSpectatorTransformation() const override;
    void setCurrentHmdRotation(const glm::quat& rotation) override;
    void setOrbitCenter(const glm::vec2& screen) override;
    void orbit(const glm::vec2& input) override;
    void interruptOrbit() override;
    void stopTeleport() override;
    void setIsTeleportAllowed(bool allowed) noexcept { m_teleportAllowed = allowed; }
    void setOrthoWindow(const glm::vec4& window) override;
    void pan(const glm::vec2& delta, float speed) override;
    void dollyMovement(float amount) override;
    void toggleFlyMode() override;
    bool getIsWalkModeAllowed() const override;
    void setDefaultPositionIfNecessary(std::uint8_t projectionType) override;
    void showGlobalBBox(int view) override;

    // Starts an orbit around a world point (the caller found it under the pointer).
    void setOrbitCenterPoint(const glm::vec3& centre);
    void setGlobalBBoxView(int view, const Aabb& box);
    void setOrthoWindowToGlobalGeometricBB();
    void requestSettingOrthoWindowToGlobalGeometricBB() noexcept { m_orthoFitPending = true; }
    bool isFlyToTargetSuitable(const glm::vec3& position) const;
    float getMovementSpeed() const noexcept { return m_movementSpeed; }
    bool isRoomScaleVRActive() const;
    // The walking body's velocity; zero without one.
    glm::vec3 getPhysObjectVelocity() const;
    lsignal::signal<void(std::pair<glm::vec3, glm::quat>)>& getOnSpectatorTransformationChanged() noexcept
    {
        return transformationChanged;
    }
    bool hasCameraChanged() const;
    MovementMode getCurrentMovementMode() const;
    control::MovementControl& getMovementControl() noexcept { return m_movementControl; }

    // Emitted with (translation, rotation) in a frame that moved the camera.
    lsignal::signal<void(std::pair<glm::vec3, glm::quat>)> transformationChanged;

private:
    // Starts the movement control's orbit round the centre, with the floor it keeps above.
    void beginOrbit(const glm::vec3& centre);
    // How far along a pick ray that hit nothing the orbit's centre lies: at the ray's point
    // nearest the scene's centre, at least a metre ahead.
    float pivotDistanceWithoutHit(const glm::vec3& origin, const glm::vec3& direction) const;
    // Notes the pose the orthographic projection starts from and brings the viewer back in when
    // the perspective one returns.
    void followProjectionChange();
    void initialize();
    void updateMovementMode();
    void parseCameraVariable();
    bool isOrthographic() const;
    void setFly(bool fly);

    control::MovementControl m_movementControl;
    CVarRegistry& m_registry;
    control::CameraControl& m_cameraControl;
    FrameDurationSource m_frameSeconds;
    Aabb m_globalBoundingBox;
    std::shared_ptr<IWalkingBody> m_walkingBody;
    glm::vec3 m_homePosition{0.0f};
    glm::quat m_homeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float m_movementSpeed = 0.0f;
    // The view the last update handed to the camera control.
    glm::vec3 m_handedTranslation{0.0f};
    glm::quat m_handedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_orthoFitPending = false;
    struct OrthoEntry {
        glm::vec3 position;
        glm::quat rotation;
    };
    // The pose the orthographic projection took over, and how far it has backed the viewer out
    // of the scene along its view since.
    std::optional<OrthoEntry> m_orthoEntry;
    float m_orthoBacking = 0.0f;
    bool m_wasOrthographic = false;
    bool m_teleportAllowed = true;
    RayTest m_rayTest;
    std::shared_ptr<SpectatorTeleporter> m_teleporter;
    SignalContainer m_signals;
};

} // namespace vistrel::renderer::world
