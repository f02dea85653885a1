#include "editing/placeholder/TranslationGizmo.h"

#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/GizmoMeshes.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"

namespace vistrel::renderer::editing::placeholder {

namespace {

constexpr std::array<TranslationGizmo::Handle, 4> Handles{
    TranslationGizmo::Handle::AxisX, TranslationGizmo::Handle::AxisY, TranslationGizmo::Handle::AxisZ,
    TranslationGizmo::Handle::Rotation};

size_t slotOf(TranslationGizmo::Handle handle) noexcept
{
    return size_t(handle) - size_t(TranslationGizmo::Handle::AxisX);
}

} // namespace

glm::vec3 TranslationGizmo::axisOf(Handle handle) noexcept
{
    switch (handle) {
    case Handle::AxisX:
        return {1.0f, 0.0f, 0.0f};
    case Handle::AxisY:
        return {0.0f, 1.0f, 0.0f};
    case Handle::AxisZ:
        return {0.0f, 0.0f, 1.0f};
    default:
        return glm::vec3(0.0f);
    }
}

TranslationGizmo::TranslationGizmo(rl::auxrenderables::AuxRenderablesManager& manager)
    : m_manager(manager)
{
    const std::array<Color, 4> colours{Color(0.9f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.9f, 0.0f, 1.0f),
                                       Color(0.0f, 0.0f, 0.9f, 1.0f), Color(0.0f, 0.9f, 0.0f, 1.0f)};
    for (const Handle handle : Handles) {
        const size_t slot = slotOf(handle);
        auto data = handle == Handle::Rotation ? makeRingData() : makeArrowData(axisOf(handle));
        auto renderable = std::make_shared<GizmoHandle>(std::move(data), colours[slot], HandleScreenSize);
        renderable->mouseDownSignal.create_connection([this, handle](const glm::vec3& hit) { pressed(handle, hit); },
                                                      obtainSlot());
        renderable->dragSignal.create_connection(
            [this, handle](const glm::vec2& delta, const glm::vec2& pointer) {
                if (isDragging && getClickedHandle() == handle) {
                    onDrag(delta, pointer);
                }
            },
            obtainSlot());
        m_handles[slot] = std::move(renderable);
    }
}

TranslationGizmo::~TranslationGizmo()
{
    clearSlots();
    for (const auto& handle : m_handles) {
        m_manager.removeRenderableInstance(handle, true);
    }
}

void TranslationGizmo::show() const
{
    for (const auto& handle : m_handles) {
        m_manager.add(handle);
    }
}

void TranslationGizmo::showAllHandles() const
{
    for (const auto& handle : m_handles) {
        handle->setVisible(true);
    }
}

void TranslationGizmo::hideHandle(Handle handle) const
{
    if (handle >= Handle::AxisX && handle <= Handle::Rotation) {
        m_handles[slotOf(handle)]->setVisible(false);
    }
}

TranslationGizmo::Handle TranslationGizmo::getClickedHandle() const
{
    for (const Handle handle : Handles) {
        if (m_handles[slotOf(handle)]->isClickStarted()) {
            return handle;
        }
    }
    return Handle::None;
}

const std::shared_ptr<GizmoHandle>& TranslationGizmo::getHandle(Handle handle) const
{
    return m_handles.at(slotOf(handle));
}

void TranslationGizmo::pressed(Handle handle, const glm::vec3& hit)
{
    if (handle != Handle::Rotation) {
        dragOffset = gizmoXForm.getTranslation() - hit;
    }
    isDragging = true;
    for (const Handle other : Handles) {
        if (other != handle) {
            hideHandle(other);
        }
    }
    onDragStart();
}

void TranslationGizmo::cancelDragging()
{
    isDragging = false;
    for (const auto& handle : m_handles) {
        handle->endClick();
    }
    showAllHandles();
}

void TranslationGizmo::setGizmoXForm(const XForm& xform)
{
    gizmoXForm = xform;
    for (const auto& handle : m_handles) {
        handle->setPosition(xform.getTranslation());
    }
}

} // namespace vistrel::renderer::editing::placeholder
