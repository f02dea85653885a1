/*
 * Turns presses and pointer moves on a set of handles into one drag, and keeps the handles and an
 * optional angle pie at the gizmo's position. A derived gizmo adds its handles through addHandle,
 * and show then registers them with the manager. A press records the grab offset and announces the
 * drag; later moves reach onDrag until cancelDragging clears the flag. showAngleDisplay belongs
 * before the turns of a drag, as it zeroes the running angle.
 */
#include "editing/placeholder/HandleGizmo.h"

#include "editing/placeholder/AngleDisplayRenderable.h"
#include "editing/placeholder/GizmoHandle.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderExecutor.h"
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
    // The connections go first: their functions capture this gizmo, and a handle is shared, so it
    // could outlive the gizmo and still emit.
    clearSlots();
    for (const auto& handle : m_handles) {
        m_manager.removeRenderableInstance(handle, true);
    }
    if (angleDisplay) {
        m_manager.removeRenderableInstance(angleDisplay, true);
    }
}

void HandleGizmo::enableAngleDisplay(const char* allocatorUser)
{
    // Without a GPU the target stays empty. The display is still made and its angle still counted,
    // but drawAngle skips the drawing.
    if (m_manager.getGPUResourceAllocator() && m_manager.getRenderExecutor()) {
        m_allocatorUser =
            std::make_unique<rhi::GPUResourceAllocatorUser>(allocatorUser, m_manager.getGPUResourceAllocator());
        const auto usage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED)
                           | rhi::TextureUsageFlagBits::ATTACHMENT | rhi::TextureUsageFlagBits::TRANSFER_DEST
                           | rhi::TextureUsageFlagBits::TRANSFER_SOURCE;
        const rhi::SamplerSpecification trilinear(
            rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::CLAMP_TO_EDGE,
            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE);
        angleRenderTarget = m_allocatorUser->allocatePrivateRenderTarget(
            "RotationAngle", rhi::TextureFormat::RGBA_8, glm::uvec2(AngleTargetSize), trilinear,
            rhi::InitialClearState::NONE, usage, rhi::MipMapLevels::FULL_CHAIN,
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1);
    }
    angleDisplay = rl::auxrenderables::AuxRenderablesManager::Instantiate<AngleDisplayRenderable>(
        AngleDisplayScreenSize, angleRenderTarget);
}

void HandleGizmo::drawAngle(const Color& pie) const
{
    rhi::RenderExecutor* executor = m_manager.getRenderExecutor();
    if (executor != nullptr && angleRenderTarget.isTexture()) {
        AngleDisplayRenderable::drawAngle(*executor, angleRenderTarget, pie, currentRotatedAngle);
    }
}

std::shared_ptr<rl::auxrenderables::AuxRenderableData> HandleGizmo::loadModel(const char* modelFile) const
{
    return m_manager.create(modelFile);
}

void HandleGizmo::showAngleDisplay(const glm::mat3& orientation, const Color& pie)
{
    if (!angleDisplay) {
        return;
    }
    angleDisplay->setOrientation(orientation);
    angleDisplay->setPosition(gizmoXForm.getTranslation());
    // The reset is followed by a zero turn, which takes the usual path and replaces the pie of an
    // earlier drag before the display becomes visible.
    currentRotatedAngle = 0.0f;
    addCurrentRotatedAngle(0.0f, pie);
    angleDisplay->setVisible(true);
}

void HandleGizmo::addCurrentRotatedAngle(float radians, const Color& pie)
{
    if (!angleDisplay) {
        return;
    }
    // The factor turns radians into degrees, and fmod keeps the sign of the sum: 350 plus a turn
    // of 20 degrees makes 370, stored as 10, while -350 and -20 give -10.
    currentRotatedAngle = std::fmod(radians * 57.29578f + currentRotatedAngle, 360.0f);
    angleDisplay->showAngle(currentRotatedAngle, pie);
    drawAngle(pie);
}

void HandleGizmo::hideAngleDisplay() const
{
    if (angleDisplay) {
        angleDisplay->setVisible(false);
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
    // Read before the push, so it is the index this handle is about to get. Handles are not
    // removed later, which keeps the captured number valid.
    const size_t slot = m_handles.size();
    handle->mouseDownSignal.create_connection([this, slot](const glm::vec3& hit) { pressed(slot, hit); }, obtainSlot());
    handle->dragSignal.create_connection(
        [this, slot](const glm::vec2& delta, const glm::vec2& pointer) {
            // With two clicks started, clickedSlot gives the lower slot, so only one handle drives
            // the gizmo. After cancelDragging further moves are dropped.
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
    if (angleDisplay) {
        m_manager.add(angleDisplay);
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

void HandleGizmo::hideHandlesExceptThis(const std::shared_ptr<rl::auxrenderables::AuxRenderable>& kept) const
{
    for (const auto& handle : m_handles) {
        if (handle != kept) {
            handle->setVisible(false);
        }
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
    // With the gizmo at (1, 0, 0) and a hit at (3, 0, 0) this is (-2, 0, 0). It is set, like the
    // flag, before onDragStart so that listeners can read both.
    dragOffset = gizmoXForm.getTranslation() - hit;
    isDragging = true;
    if (hideOthersWhileDragging) {
        hideHandlesExceptThis(m_handles[slot]);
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
    // This also reveals handles hidden through hideSlot; a gizmo that wants one to stay hidden has
    // to hide it again.
    showAllHandles();
}

void HandleGizmo::setGizmoXForm(const XForm& xform)
{
    gizmoXForm = xform;
    for (const auto& handle : m_handles) {
        handle->setPosition(xform.getTranslation());
    }
    if (angleDisplay) {
        angleDisplay->setPosition(xform.getTranslation());
    }
}

} // namespace vistrel::renderer::editing::placeholder
