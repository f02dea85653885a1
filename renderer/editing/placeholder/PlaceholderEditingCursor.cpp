#include "editing/placeholder/PlaceholderEditingCursor.h"

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"

#include <glm/geometric.hpp>

#include <cmath>

#include <utility>

namespace vistrel::renderer::editing::placeholder {

PlaceholderEditingCursor::PlaceholderEditingCursor(
    const std::shared_ptr<rl::auxrenderables::AuxRenderable>& placeholder, const world::EntityId& entityId,
    const std::shared_ptr<EditingGizmo>& gizmo, StatusFunction status)
    : placeholder(placeholder)
    , entityId(entityId)
    , startXForm(placeholder->getXForm())
    , gizmo(gizmo)
    , statusCallback(std::move(status))
{
    gizmo->setGizmoXForm(startXForm);
    gizmo->onDragStart.create_connection(
        [this] {
            if (physicsOwner != nullptr && !outOfPhysics) {
                physicsOwner->removeFromPhysics(this->placeholder);
                outOfPhysics = true;
            }
            lastTransformedCallbackTime = std::chrono::system_clock::now();
            startXForm = this->placeholder->getXForm();
            report(PlaceholderTransformOperationChange(0));
        },
        obtainSlot());
    // The handles follow the placeholder.
    gizmo->onDrag.create_connection(
        [this](const glm::vec2&, const glm::vec2&) { this->gizmo->setGizmoXForm(this->placeholder->getXForm()); },
        obtainSlot());
}

PlaceholderEditingCursor::~PlaceholderEditingCursor()
{
    clearSlots();
    putBackIntoPhysics();
}

void PlaceholderEditingCursor::putBackIntoPhysics()
{
    if (outOfPhysics && physicsOwner != nullptr) {
        physicsOwner->addToPhysics(placeholder);
    }
    outOfPhysics = false;
}

void PlaceholderEditingCursor::report(PlaceholderTransformOperationChange change) const
{
    if (statusCallback) {
        statusCallback(entityId.getShortId(), entityId.getInstanceId(), change);
    }
}

std::optional<float> PlaceholderEditingCursor::pointerAngleAbout(const vistrel::control::CameraControl& cameraControl,
                                                                 const glm::vec2& pointer, const glm::vec3& centre,
                                                                 const glm::vec3& axis)
{
    glm::vec3 origin(0.0f);
    glm::vec3 direction(0.0f);
    const glm::vec2 screen = cameraControl.performActiveScreenCoordinatesTransformation(pointer);
    if (!cameraControl.getCurrentMainCamera().getRayOriginAndDirection(screen, origin, direction)) {
        return std::nullopt;
    }
    const float d = glm::dot(axis, direction);
    if (!(std::abs(d) >= 1e-7f)) {
        return std::nullopt;
    }
    return angleOfPointAbout(origin + glm::dot(axis, centre - origin) / d * direction, centre, axis);
}

std::optional<float> PlaceholderEditingCursor::angleOfPointAbout(const glm::vec3& point, const glm::vec3& centre,
                                                                 const glm::vec3& axis)
{
    const glm::vec3 offset = point - centre;
    // Two directions across the axis, a right-handed turn about it from the first to the second.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 u = glm::normalize(glm::cross(helper, axis));
    const glm::vec3 v = glm::cross(axis, u);
    const float x = glm::dot(offset, u);
    const float y = glm::dot(offset, v);
    if (x == 0.0f && y == 0.0f) {
        return std::nullopt;
    }
    return std::atan2(y, x);
}

bool PlaceholderEditingCursor::transformedReportDue()
{
    const auto now = std::chrono::system_clock::now();
    if (now - lastTransformedCallbackTime < std::chrono::microseconds(500001)) {
        return false;
    }
    lastTransformedCallbackTime = now;
    return true;
}

void PlaceholderEditingCursor::handleMouseRelease(bool leftButton)
{
    if (leftButton) {
        stopAndConfirmEdit();
    }
}

void PlaceholderEditingCursor::updateInput(const world::Camera& /*camera*/) {}

bool PlaceholderEditingCursor::getIsEditing() const
{
    return gizmo && gizmo->getIsDragging();
}

void PlaceholderEditingCursor::update()
{
    if (getIsEditing()) {
        lastXForm = placeholder->getXForm();
    }
}

void PlaceholderEditingCursor::stopAndConfirmEdit()
{
    if (!getIsEditing()) {
        return;
    }
    putBackIntoPhysics();
    lastXForm = placeholder->getXForm();
    report(PlaceholderTransformOperationChange(1));
    gizmo->cancelDragging();
    gizmo->setGizmoXForm(placeholder->getXForm());
}

void PlaceholderEditingCursor::cancel(const XForm& restore)
{
    gizmo->cancelDragging();
    gizmo->setGizmoXForm(restore);
    placeholder->setXForm(restore);
    startXForm = restore;
    lastXForm = restore;
    putBackIntoPhysics();
    report(PlaceholderTransformOperationChange(2));
}

} // namespace vistrel::renderer::editing::placeholder
