// The spectator: construction, console-variable handlers and the per-frame update.

#include "control/spectator/Spectator.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/math/BoundingBox.h"
#include "foundation/math/MathUtils.h"
#include "foundation/system/Clipboard.h"
#include "foundation/text/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vistrel::renderer::world {

namespace {

// Below these (metres, radians) the viewer counts as still.
constexpr float StillDistance = 1e-5f;
constexpr float StillAngle = 1.745e-5f;

// Whether (translation, rotation) lies beyond stillness from (lastTranslation, lastRotation).
// The turn is measured by the quaternions' difference (half the angle for small turns), which
// float keeps where the cosine of so small an angle rounds to 1.
bool movedBeyondStill(const glm::vec3& translation, const glm::quat& rotation, const glm::vec3& lastTranslation,
                      const glm::quat& lastRotation)
{
    const glm::vec4 a(rotation.x, rotation.y, rotation.z, rotation.w);
    const glm::vec4 b(lastRotation.x, lastRotation.y, lastRotation.z, lastRotation.w);
    const float halfTurn = std::min(glm::length(a - b), glm::length(a + b));
    return glm::distance(translation, lastTranslation) > StillDistance || 2.0f * halfTurn > StillAngle;
}

} // namespace

using control::MovementUpdate;

Spectator::Spectator(FrameDurationSource frameSeconds, control::CameraControl& cameraControl, CVarRegistry& registry)
    : m_movementControl(registry, cameraControl)
    , m_registry(registry)
    , m_cameraControl(cameraControl)
    , m_frameSeconds(std::move(frameSeconds))
{
    initialize();
}

Spectator::~Spectator() = default;

void Spectator::setWalkingBody(std::shared_ptr<IWalkingBody> body)
{
    m_walkingBody = std::move(body);
    updateMovementMode();
}

void Spectator::initialize()
{
    CVarRegistry& r = m_registry;
    r.sp_fly.getChangedSignal().create_connection([this]() { updateMovementMode(); }, m_signals.obtainSlot());
    r.r_camera.getTriggeredSignal().create_connection([this](const CVarBase&) { parseCameraVariable(); },
                                                      m_signals.obtainSlot());
    // In the form `r_camera` reads back.
    r.r_cameraCopy.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            vistrel::system::clipboard::putString(
                util::StringToWidestring("r_camera " + getCamera().getCameraCVarString()));
        },
        m_signals.obtainSlot());
    r.r_orthoWindow.valueChangedSignal.create_connection(
        [this](const glm::vec4&, const glm::vec4& window) { setOrthoWindow(window); }, m_signals.obtainSlot());
    const auto recreate = [this]() {
        if (!m_registry.sp_fly.value && m_walkingBody) {
            m_walkingBody->resetControl(m_movementControl.getCurrentTranslation());
        }
    };
    for (CVarBase* variable : {static_cast<CVarBase*>(&r.sp_stepHeight), static_cast<CVarBase*>(&r.sp_height),
                               static_cast<CVarBase*>(&r.sp_diameter), static_cast<CVarBase*>(&r.sp_eyeOffset)}) {
        variable->getChangedSignal().create_connection(recreate, m_signals.obtainSlot());
    }
    r.sp_showGlobalBoundingBox.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { showGlobalBBox(m_registry.sp_showGlobalBoundingBox.value); }, m_signals.obtainSlot());
}

void Spectator::updateMovementMode()
{
    if (m_walkingBody) {
        if (m_registry.sp_fly.value) {
            m_walkingBody->stopControl();
        } else {
            m_walkingBody->startControl(m_movementControl.getCurrentTranslation());
        }
    }
    interruptOrbit();
}

void Spectator::parseCameraVariable()
{
    // The value joins its numbers with "_" (see Camera::getCameraCVarString).
    std::string text = m_registry.r_camera.value;
    std::replace(text.begin(), text.end(), '_', ' ');
    std::vector<float> n;
    const bool read = util::parseNumbersInString(text, n);
    if (read && n.size() == 9) {
        setPosition({n[0], n[1], n[2]});
        setViewDirection({n[6], n[7], n[8]}, {n[3], n[4], n[5]});
    } else if (read && n.size() == 3) {
        setPosition({n[0], n[1], n[2]});
    } else {
        LOGE << "Error: couldn't parse input: expected format: x_y_z or x_y_z_x_y_z_x_y_z where x, y, z are float "
                "values representing position, up, view vector";
    }
}

void Spectator::setFly(bool fly)
{
    m_registry.sp_fly.set(fly, SignalingMode::Emit);
}

bool Spectator::isOrthographic() const
{
    return getCamera().getProjectionType() == ProjectionType::Orthographic;
}

MovementMode Spectator::getCurrentMovementMode() const
{
    return m_registry.sp_fly.value || !m_walkingBody ? MOVEMENT_FLY : MOVEMENT_WALK;
}

void Spectator::update(const Aabb& globalBox, bool physicsStepDone)
{
    m_globalBoundingBox = globalBox;
    followProjectionChange();
    if (m_orthoFitPending && globalBox.isValid() && m_cameraControl.getPendingCameraParams().getSetFields() == 0) {
        if (isOrthographic()) {
            setOrthoWindowToGlobalGeometricBB();
        }
        m_orthoFitPending = false;
    }
    const MovementMode mode = getCurrentMovementMode();
    if (mode == MOVEMENT_FLY) {
        if (m_teleporter && m_teleporter->updateIfActive(getCamera().getProjectionType())) {
            m_movementControl.addMovementUpdate(
                MovementUpdate::SetWorldspaceTranslation(m_teleporter->getCurrentPosition()));
            m_movementControl.addMovementUpdate(
                m_teleporter->isOrthoTeleport() ? MovementUpdate::SetOrthoWindow(m_teleporter->getCurrentOrthoWindow())
                                                : MovementUpdate::SetRotation(m_teleporter->getCurrentRotation()));
        } else if (isOrthographic() && !m_movementControl.isOrbiting()
                   && !m_registry.sp_orthoSpectatorBoundingBoxUpdateDisabled.value) {
            placeOutsideGeometricBB(m_movementControl.getCurrentTranslation(), getCamera().getViewMatrix());
        }
    } else if (physicsStepDone) {
        m_movementControl.addMovementUpdate(MovementUpdate::UpdatePhysicsTranslation(m_walkingBody->getEyePosition()));
    }
    if (!m_registry.vr_hmd.value) {
        m_movementControl.updateTransformation(m_frameSeconds(), mode);
    }
    if (mode == MOVEMENT_FLY) {
        m_movementSpeed = glm::length(m_movementControl.getCurrentMovementVelocity());
    } else {
        m_movementSpeed = glm::length(m_walkingBody->getLinearVelocity());
        m_walkingBody->setTargetVelocity(m_movementControl.getCurrentMovementVelocity());
    }

    CameraParams params;
    const glm::vec3& t = m_movementControl.getCurrentTranslation();
    const glm::quat& q = m_movementControl.getCurrentRotation();
    const glm::vec4& w = m_movementControl.getCurrentOrthoWindow();
    params.setPosition(t.x, t.y, t.z);
    params.setOrientationQuat(q.w, q.x, q.y, q.z);
    params.setOrthoWindow(w.x, w.y, w.z, w.w);
    m_cameraControl.updateCameraParams(params);

    // The camera control takes this view only after this update: hasCameraChanged() tells of the
    // step of the frame before. The leftover velocities go only when this frame's step is still as
    // well; a drag or a key that starts at rest would otherwise keep only its first frame's share.
    const bool stepped = movedBeyondStill(t, q, m_handedTranslation, m_handedRotation);
    m_handedTranslation = t;
    m_handedRotation = q;
    if (hasCameraChanged()) {
        transformationChanged(std::make_pair(t, q));
    } else if (!stepped) {
        m_movementControl.zeroRemainingVelocities();
    }
    if (mode == MOVEMENT_WALK) {
        const glm::vec3 lo = globalBox.getMin();
        const glm::vec3 hi = globalBox.getMax();
        const float floor = lo.y - std::min(2.0f, 0.05f * (hi.y - lo.y));
        // A walker that fell under the scene stands on the ground above it when there is one (it
        // fell through the ground, or walked before the world had taken it); else it flies. An
        // empty box (NaN or infinite floor) switches to flight as well.
        if (!(floor <= t.y)) {
            if (!std::isfinite(floor) || !m_walkingBody->standOnNearestGround(t)) {
                setFly(true);
            }
            return;
        }
    }
    if (isOrthographic() && !m_registry.sp_fly.value) {
        setFly(true);
    }
}

bool Spectator::hasCameraChanged() const
{
    return m_cameraControl.wasCameraModified(StillDistance, StillAngle);
}

bool Spectator::isRoomScaleVRActive() const
{
    return m_registry.vr_hmd.value && m_registry.vr_roomScale.value;
}

glm::vec3 Spectator::getPhysObjectVelocity() const
{
    return m_walkingBody ? m_walkingBody->getLinearVelocity() : glm::vec3(0.0f);
}

} // namespace vistrel::renderer::world
