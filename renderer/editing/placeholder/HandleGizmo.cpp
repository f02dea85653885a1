#include "editing/placeholder/HandleGizmo.h"

#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/GizmoMeshes.h"

#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include <cmath>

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
    if (m_angleDisplay) {
        m_manager.removeRenderableInstance(m_angleDisplay, true);
    }
}

void HandleGizmo::enableAngleDisplay()
{
    m_angleDisplay = std::make_shared<GizmoHandle>(std::make_shared<rl::auxrenderables::AuxRenderableData>(),
                                                   Color(0.0f, 1.0f, 0.0f, 0.5f), HandleScreenSize);
    m_angleDisplay->setIsClickable(false);
    m_angleDisplay->setIsHighlightable(false);
    m_angleDisplay->setVisible(false);
}

void HandleGizmo::showAngleDisplay(const glm::mat3& orientation)
{
    if (!m_angleDisplay) {
        return;
    }
    m_angleDisplay->setOrientation(orientation);
    m_angleDisplay->setPosition(gizmoXForm.getTranslation());
    currentRotatedAngle = 0.0f;
    addCurrentRotatedAngle(0.0f);
    m_angleDisplay->setVisible(true);
}

void HandleGizmo::addCurrentRotatedAngle(float radians)
{
    if (!m_angleDisplay) {
        return;
    }
    currentRotatedAngle = std::fmod(radians * 57.29578f + currentRotatedAngle, 360.0f);
    fillPieData(*m_angleDisplay->getData(), currentRotatedAngle);
    // Translucent and over the scene, behind the handles it is drawn after.
    rl::auxrenderables::AuxMaterial pie;
    pie.color = Color(0.0f, 1.0f, 0.0f, 0.5f);
    pie.emissiveColor = pie.color;
    pie.alphaBlending = rl::auxrenderables::AuxMaterial::AlphaBlending::Blend;
    pie.depthTest = false;
    pie.depthWrite = false;
    m_angleDisplay->setMaterialForIndexgroup(pie, 0);
}

void HandleGizmo::hideAngleDisplay() const
{
    if (m_angleDisplay) {
        m_angleDisplay->setVisible(false);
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
    if (m_angleDisplay) {
        m_manager.add(m_angleDisplay);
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
    hideAngleDisplay();
    showAllHandles();
}

void HandleGizmo::setGizmoXForm(const XForm& xform)
{
    gizmoXForm = xform;
    for (const auto& handle : m_handles) {
        handle->setPosition(xform.getTranslation());
    }
    if (m_angleDisplay) {
        m_angleDisplay->setPosition(xform.getTranslation());
    }
}

} // namespace vistrel::renderer::editing::placeholder
