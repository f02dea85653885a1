/*
 * Turns the translation gizmo's drag signals into new transforms for the placeholder, along one of
 * three paths picked by the clicked handle. The drag's start prepares what its path needs: a
 * cleared surface pointer, a zeroed turn, or a plane and grab offset. Each step then builds the
 * transform afresh from startXForm, so errors do not pile up over a drag. The centre's path is
 * also driven from the per-frame input update, because its rays are answered asynchronously and an
 * answer may arrive while the pointer rests.
 */
#include "editing/placeholder/PlaceholderTranslationCursor.h"

#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/TranslationGizmo.h"

#include "rl/auxrenderables/AuxRenderable.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "physics/CollisionType.h"
#include "physics/IPhysics.h"
#include "physics/RayTestResult.h"

#include "foundation/Log.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace vistrel::renderer::editing::placeholder {

namespace {

constexpr float ParallelLimit = 1e-7f;
// How closely an arrow may point at the camera before it is hidden.
constexpr float FacingLimit = 0.99f;
// The free move's rays: as long as the placement's, past the spectator and the handles.
constexpr float FreeMoveRayLength = 10000.0f;
constexpr physics::CollisionType FreeMoveRayGroup = physics::CollisionType::AUX_RENDERABLE;
constexpr physics::CollisionType FreeMoveRayMask = ~(physics::CollisionType::SPECTATOR | physics::CollisionType::GIZMO);

} // namespace

std::optional<glm::vec3>
PlaceholderTranslationCursor::TranslationPlane::rayPlaneIntersection(const glm::vec3& origin,
                                                                     const glm::vec3& direction) const
{
    // The direction need not have unit length, as t scales to match, but d then grows with it and
    // so does the margin to the limit. A zero normal gives d = 0 and so no intersection, which is
    // how a degenerate plane makes an arrow drag stay put.
    const float d = glm::dot(normal, direction);
    if (!(std::abs(d) >= ParallelLimit)) {
        return std::nullopt;
    }
    const float t = glm::dot(normal, point - origin) / d;
    return origin + t * direction;
}

PlaceholderTranslationCursor::TranslationPlane
PlaceholderTranslationCursor::createTranslationPlane(const glm::vec3& viewDirection, const glm::vec3& point,
                                                     const glm::vec3& axis)
{
    // Zeroes the view's component along the axis, which works only for the unit world axes. For
    // axis (1, 0, 0) and view (0.6, 0, -0.8) this leaves (0, 0, -0.8), so the normal is (0, 0,
    // -1).
    const glm::vec3 across = (glm::vec3(1.0f) - axis) * viewDirection;
    const float length = glm::length(across);
    // Looking straight along the axis the plane has no normal; drags then keep the start.
    return {point, length > 0.0f ? across / length : glm::vec3(0.0f), axis};
}

float PlaceholderTranslationCursor::snappedAngle(float radians, int stepDegrees) noexcept
{
    if (stepDegrees <= 0) {
        return radians;
    }
    // The cast drops the fraction of a degree first, then the remainder takes the sign of the
    // angle. With a step of 15, 0.7 rad is 40.1 degrees, cut to 40, less 10 gives 30; -0.7 rad
    // gives -30. The early return above also keeps a step of 0 away from the division.
    auto degrees = static_cast<long long>(radians * 57.29578f);
    degrees -= degrees % stepDegrees;
    return float(degrees) * 0.017453292f;
}

PlaceholderTranslationCursor::PlaceholderTranslationCursor(
    const world::EntityId& id, const std::shared_ptr<rl::auxrenderables::AuxRenderable>& placeholder,
    const vistrel::control::CameraControl& cameraControl, TransformedFunction transformed, StatusFunction status,
    rl::auxrenderables::AuxRenderablesManager& manager, const CVarRegistry& registry, physics::IPhysics* physics)
    : PlaceholderEditingCursor(placeholder, id, std::make_shared<TranslationGizmo>(manager), std::move(status))
    , m_gizmo(std::static_pointer_cast<TranslationGizmo>(gizmo))
    , m_cameraControl(cameraControl)
    , m_transformed(std::move(transformed))
    , m_registry(registry)
    , m_physics(physics)
{
    m_gizmo->onDragStart.create_connection([this] { dragStarted(); }, obtainSlot());
    m_gizmo->onDrag.create_connection(
        [this](const glm::vec2& delta, const glm::vec2& pointer) { dragged(delta, pointer); }, obtainSlot());
}

PlaceholderTranslationCursor::~PlaceholderTranslationCursor()
{
    // The gizmo's signals go before the gizmo; a pending ray's answer is dropped.
    clearSlots();
}

PlaceholderTranslationCursor::MouseoverResult
PlaceholderTranslationCursor::tryGetMouseoverResult(const glm::vec2& screenPosition, const world::Camera& camera)
{
    if (m_physics == nullptr) {
        return {};
    }
    glm::vec3 origin(0.0f);
    glm::vec3 direction(0.0f);
    // A new ray starts only when none is pending, so an answer may belong to an earlier pointer
    // position than the one passed in; m_rayPointer remembers which.
    if (!pendingMouseoverRay && camera.getRayOriginAndDirection(screenPosition, origin, direction)) {
        pendingMouseoverRay =
            m_physics->rayTestAsync(origin, origin + FreeMoveRayLength * direction, FreeMoveRayGroup, FreeMoveRayMask);
        m_rayPointer = screenPosition;
    }
    // A zero wait only polls, so the render thread does not block on physics.
    if (!pendingMouseoverRay || pendingMouseoverRay->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return {};
    }
    physics::RayTestResult result;
    try {
        result = pendingMouseoverRay->get();
    } catch (const std::exception& error) {
        // The physics worker went away: the ray counts as a miss.
        PLOG_WARNING << "PlaceholderTranslationCursor: the free move's ray was lost: " << error.what();
    }
    // A future can be read only once, so it is dropped after both an answer and a failure;
    // otherwise no further ray could start.
    pendingMouseoverRay.reset();
    return {true, result.hit, result.position};
}

void PlaceholderTranslationCursor::followSurface(const world::Camera& camera)
{
    // Empty from the drag's start until its first step, so frames in between send no ray.
    if (!m_surfacePointer) {
        return;
    }
    const MouseoverResult result = tryGetMouseoverResult(*m_surfacePointer, camera);
    if (!result.ready) {
        return;
    }
    // Compared before the second request below, which overwrites m_rayPointer.
    const bool movedOn = m_rayPointer != *m_surfacePointer;
    if (result.hit) {
        // Only the translation is replaced: the placeholder's origin lands on the hit point, with
        // the rotation and scale it had at the start.
        XForm x = startXForm;
        x.setTranslation(result.position);
        placeholder->setXForm(x);
        if (m_transformed && transformedReportDue()) {
            m_transformed(entityId.getShortId(), entityId.getInstanceId(), x.getMat4());
        }
    }
    if (movedOn) {
        // The ray for where the pointer is now.
        tryGetMouseoverResult(*m_surfacePointer, camera);
    }
}

void PlaceholderTranslationCursor::displayGizmo() const
{
    m_gizmo->show();
}

void PlaceholderTranslationCursor::hideGizmo() const
{
    m_gizmo->cancelDragging();
}

void PlaceholderTranslationCursor::updateInput(const world::Camera& camera)
{
    if (m_gizmo->getIsDragging()) {
        if (m_gizmo->getClickedHandle() == TranslationGizmo::Handle::Center) {
            followSurface(camera);
        }
        return;
    }
    // Undoes the hiding of the previous frame before deciding again. During a drag this is not
    // reached, so the handles stay as they were when it began.
    m_gizmo->showAllHandles();
    const glm::vec3 toCamera = camera.getPosition() - placeholder->getXForm().getTranslation();
    const float length = glm::length(toCamera);
    if (!(length > 0.0f)) {
        return;
    }
    const glm::vec3 u = toCamera / length;
    // The components of a unit vector are the cosines of its angles to the axes, so 0.99 means
    // within about 8 degrees, from either side. Two components cannot both exceed it, as their
    // squares would sum to more than 1, so the else branches miss nothing.
    if (std::abs(u.x) > FacingLimit) {
        m_gizmo->hideHandle(TranslationGizmo::Handle::AxisX);
    } else if (std::abs(u.y) > FacingLimit) {
        m_gizmo->hideHandle(TranslationGizmo::Handle::AxisY);
    } else if (std::abs(u.z) > FacingLimit) {
        m_gizmo->hideHandle(TranslationGizmo::Handle::AxisZ);
    }
}

void PlaceholderTranslationCursor::dragStarted()
{
    const TranslationGizmo::Handle handle = m_gizmo->getClickedHandle();
    // Forgets the pointer of an earlier centre drag, which the per-frame update would otherwise
    // follow before this drag's first step.
    m_surfacePointer.reset();
    if (handle == TranslationGizmo::Handle::Rotation) {
        accumulatedRotation = 0.0f;
        holdPointer(input::MouseLockUser::Placeholder, input::OsCursor::Move);
        m_gizmo->showRotationAngleDisplay();
        return;
    }
    // The centre and the arrows hold the pointer hidden.
    holdPointer(input::MouseLockUser::PlaceholderTranslation, std::nullopt);
    if (handle == TranslationGizmo::Handle::Center) {
        return;
    }
    const world::Camera& camera = m_cameraControl.getCurrentMainCamera();
    translationPlane = createTranslationPlane(camera.getView(), placeholder->getXForm().getTranslation(),
                                              TranslationGizmo::axisOf(handle));
    // The point grabbed lies on the arrow's surface, in front of the plane: seen from the camera
    // it is where the press's ray meets the plane, so the first move does not jump by the
    // arrow's thickness.
    const glm::vec3 hit = m_gizmo->getGizmoXForm().getTranslation() - m_gizmo->getDragOffset();
    const glm::vec3 eye = camera.getPosition();
    const std::optional<glm::vec3> grabbed = translationPlane.rayPlaneIntersection(eye, hit - eye);
    // If the pointer has not moved, the first step's ray meets the plane at the grabbed point
    // again, and adding this offset gives the plane's point, hence a shift of 0. Without an
    // intersection the hit on the handle itself stands in.
    m_dragOffset = translationPlane.point - grabbed.value_or(hit);
}

void PlaceholderTranslationCursor::dragged(const glm::vec2& delta, const glm::vec2& pointer)
{
    XForm x = startXForm;
    const TranslationGizmo::Handle handle = m_gizmo->getClickedHandle();
    if (handle == TranslationGizmo::Handle::Center) {
        m_surfacePointer = m_cameraControl.performActiveScreenCoordinatesTransformation(pointer);
        // Returns right after, since this path sets the transform and reports it by itself, and
        // only once a ray has answered.
        followSurface(m_cameraControl.getCurrentMainCamera());
        return;
    }
    if (handle == TranslationGizmo::Handle::Rotation) {
        // The ring's steps are turns in radians.
        accumulatedRotation += delta.x;
        // The sum stays unsnapped and only the applied turn is snapped; snapping each small step
        // instead would lose it to rounding toward zero.
        const float turn = snappedAngle(accumulatedRotation, m_registry.sel_assetRotationSnapping.value);
        const glm::mat3 rotation(glm::rotate(glm::mat4(1.0f), turn, glm::vec3(0.0f, 1.0f, 0.0f)));
        // Multiplied from the left, the turn is about the world's vertical, whatever tilt the
        // placeholder has. The 3x3 matrix holds no translation, so the origin stays in place.
        x.setMatrix(rotation * startXForm.getMatrix());
        m_gizmo->addCurrentRotatedAngle(delta.x);
    } else if (handle != TranslationGizmo::Handle::None) {
        glm::vec3 origin(0.0f);
        glm::vec3 direction(0.0f);
        const glm::vec2 screen = m_cameraControl.performActiveScreenCoordinatesTransformation(pointer);
        if (m_cameraControl.getCurrentMainCamera().getRayOriginAndDirection(screen, origin, direction)) {
            if (const std::optional<glm::vec3> hit = translationPlane.rayPlaneIntersection(origin, direction)) {
                // The shift is the pointer's movement projected on the axis. With axis X, a plane
                // point at x = 2 and a grab at x = 2.5, the offset is -0.5; a hit at x = 4.5 gives
                // 4.5 - 0.5 - 2 = 2. When there is no ray or no intersection, x is still
                // startXForm and the placeholder returns to its start.
                const float s = glm::dot(*hit + m_dragOffset - translationPlane.point, translationPlane.axis);
                x.setTranslation(startXForm.getTranslation() + s * translationPlane.axis);
            }
        }
    } else {
        return;
    }
    placeholder->setXForm(x);
    if (m_transformed && transformedReportDue()) {
        m_transformed(entityId.getShortId(), entityId.getInstanceId(), x.getMat4());
    }
}

} // namespace vistrel::renderer::editing::placeholder
