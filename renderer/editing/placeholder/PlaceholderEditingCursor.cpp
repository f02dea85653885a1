#include "editing/placeholder/PlaceholderEditingCursor.h"

#include "rl/auxrenderables/AuxRenderable.h"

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
}

void PlaceholderEditingCursor::report(PlaceholderTransformOperationChange change) const
{
    if (statusCallback) {
        statusCallback(entityId.getShortId(), entityId.getInstanceId(), change);
    }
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
    report(PlaceholderTransformOperationChange(2));
}

} // namespace vistrel::renderer::editing::placeholder
