/*
 * Carries one placeholder through a gizmo drag and reports how the drag begins and ends. The
 * gizmo's drag start takes the placeholder out of physics and clicking, its drag steps pull the
 * handles after the placeholder, and stopAndConfirmEdit or cancel gives everything back. Whether
 * an edit runs is asked of the gizmo, while heldForDrag records what still has to be returned.
 */
#include "editing/placeholder/PlaceholderEditingCursor.h"

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include <utility>

namespace vistrel::renderer::editing::placeholder {

// Neither the placeholder nor the gizmo may be null, as both are used right here.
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
            // Rays and the pointer pass through it while it is dragged.
            if (!heldForDrag) {
                // The owner is looked up when a drag starts, so it can be set after construction.
                if (physicsOwner != nullptr) {
                    physicsOwner->removeFromPhysics(this->placeholder);
                }
                this->placeholder->setIsClickable(false);
                heldForDrag = true;
            }
            // Starting the clock here makes the first transform report wait for its interval as
            // well.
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
    // The gizmo is shared and may outlive the cursor, so its signals must be cut before the
    // members they use go.
    clearSlots();
    releasePointer();
    giveBackPlaceholder();
}

void PlaceholderEditingCursor::giveBackPlaceholder()
{
    // The flag lets every ending call this: a second call, or one without a drag, does not add the
    // body twice.
    if (!heldForDrag) {
        return;
    }
    if (physicsOwner != nullptr) {
        physicsOwner->addToPhysics(placeholder);
    }
    placeholder->setIsClickable(true);
    heldForDrag = false;
}

void PlaceholderEditingCursor::holdPointer(input::MouseLockUser user, std::optional<input::OsCursor> cursor) const
{
    if (!pointerControl) {
        return;
    }
    pointerControl->setMouseLockMode(user);
    if (cursor) {
        pointerControl->setCursor(*cursor);
    }
    pointerControl->setMouseCursorVisible(cursor.has_value());
}

void PlaceholderEditingCursor::releasePointer() const
{
    if (pointerControl) {
        pointerControl->clearRequests();
    }
}

void PlaceholderEditingCursor::report(PlaceholderTransformOperationChange change) const
{
    if (statusCallback) {
        statusCallback(entityId.getShortId(), entityId.getInstanceId(), change);
    }
}

bool PlaceholderEditingCursor::transformedReportDue()
{
    const auto now = std::chrono::system_clock::now();
    // Exactly 500000 microseconds is still too early, 500001 is due. A refused call leaves the
    // time alone, so frequent asking does not postpone the report.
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
    // A left release without a drag stops here and reports nothing.
    if (!getIsEditing()) {
        return;
    }
    giveBackPlaceholder();
    lastXForm = placeholder->getXForm();
    // Reported before the gizmo's drag is cancelled, so getIsEditing still holds during the
    // callback, though the placeholder is already back in physics.
    report(PlaceholderTransformOperationChange(1));
    releasePointer();
    gizmo->cancelDragging();
    gizmo->setGizmoXForm(placeholder->getXForm());
}

void PlaceholderEditingCursor::cancel(const XForm& restore)
{
    gizmo->cancelDragging();
    gizmo->setGizmoXForm(restore);
    // The transform is restored before the body is given back, so it does not return to physics at
    // the dragged place.
    placeholder->setXForm(restore);
    startXForm = restore;
    lastXForm = restore;
    giveBackPlaceholder();
    releasePointer();
    // There is no check for a running drag: a cancel without one also restores the transform and
    // reports.
    report(PlaceholderTransformOperationChange(2));
}

} // namespace vistrel::renderer::editing::placeholder
