#include "editing/placeholder/HandleGizmo.h"

#include "editing/placeholder/GizmoHandle.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"

namespace vistrel::renderer::editing::placeholder {

HandleGizmo::HandleGizmo(rl::auxrenderables::AuxRenderablesManager& manager)
    : m_manager(manager)
{
}

HandleGizmo::~HandleGizmo()
{
    clearSlots();
    for (const auto& handle : m_handles) {
        m_manager.removeRenderableInstance(handle, true);
    }
}

glm::vec3 HandleGizmo::unitAxis(int index) noexcept
{
    glm::vec3 axis(0.0f);
    if (index >= 0 && index < 3) {
        axis[index] = 1.0f;
    }
    return axis;
}

void HandleGizmo::addHandle(std::shared_ptr<GizmoHandle> handle)
{
    const size_t slot = m_handles.size();
    handle->mouseDownSignal.create_connection([this, slot](const glm::vec3& hit) { pressed(slot, hit); }, obtainSlot());
    handle->dragSignal.create_connection(
        [this, slot](const glm::vec2& delta, const glm::vec2& pointer) {
            if (isDragging && clickedSlot() == int(slot)) {
                onDrag(delta, pointer);
            }
        },
        obtainSlot());
    m_handles.push_back(std::move(handle));
}

void HandleGizmo::show() const
{
    for (const auto& handle : m_handles) {
        m_manager.add(handle);
    }
}

void HandleGizmo::showAllHandles() const
{
    for (const auto& handle : m_handles) {
        handle->setVisible(true);
    }
}

void HandleGizmo::hideSlot(size_t slot) const
{
    if (slot < m_handles.size()) {
        m_handles[slot]->setVisible(false);
    }
}

int HandleGizmo::clickedSlot() const
{
    for (size_t slot = 0; slot < m_handles.size(); ++slot) {
        if (m_handles[slot]->isClickStarted()) {
            return int(slot);
        }
    }
    return -1;
}

void HandleGizmo::pressed(size_t slot, const glm::vec3& hit)
{
    dragOffset = gizmoXForm.getTranslation() - hit;
    isDragging = true;
    for (size_t other = 0; other < m_handles.size() && hideOthersWhileDragging; ++other) {
        if (other != slot) {
            hideSlot(other);
        }
    }
    onDragStart();
}

void HandleGizmo::cancelDragging()
{
    isDragging = false;
    for (const auto& handle : m_handles) {
        handle->endClick();
    }
    showAllHandles();
}

void HandleGizmo::setGizmoXForm(const XForm& xform)
{
    gizmoXForm = xform;
    for (const auto& handle : m_handles) {
        handle->setPosition(xform.getTranslation());
    }
}

} // namespace vistrel::renderer::editing::placeholder
