#include "editing/placeholder/TranslationGizmo.h"

#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/GizmoMeshes.h"
#include "editing/placeholder/RotationRenderable.h"

namespace vistrel::renderer::editing::placeholder {

namespace {

const Color RingPie(0.0f, 1.0f, 0.0f, 0.5f);

size_t slotOf(TranslationGizmo::Handle handle) noexcept
{
    return size_t(handle) - size_t(TranslationGizmo::Handle::Center);
}

} // namespace

glm::vec3 TranslationGizmo::axisOf(Handle handle) noexcept
{
    return unitAxis(int(handle) - int(Handle::AxisX));
}

TranslationGizmo::TranslationGizmo(rl::auxrenderables::AuxRenderablesManager& manager)
    : HandleGizmo(manager)
{
    centerHandle = makeCentreHandle(GizmoHandle::Look::Circle);
    addHandle(centerHandle);
    // An arrow points to the camera's side of its axis, but does not turn over while dragged.
    const auto arrow = [](Handle handle, const Color& colour, const glm::vec3& flipAxis) {
        auto made = std::make_shared<GizmoHandle>(makeArrowData(axisOf(handle)), colour, ArrowScreenSize);
        made->setFlipping(axisOf(handle), flipAxis, false);
        return made;
    };
    xAxisHandle = arrow(Handle::AxisX, Color(0.9f, 0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    yAxisHandle = arrow(Handle::AxisY, Color(0.0f, 0.9f, 0.0f, 1.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    zAxisHandle = arrow(Handle::AxisZ, Color(0.0f, 0.0f, 0.9f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    for (const auto& handle : {xAxisHandle, yAxisHandle, zAxisHandle}) {
        addHandle(handle);
    }
    // The ring about the vertical, whatever the placeholder's turn.
    rotationHandle =
        std::make_shared<RotationRenderable>(makeRingData(), Color(0.0f, 0.9f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                                             glm::vec3(1.0f, 0.0f, 0.0f), RingScreenSize, GizmoHandle::Look::Axis);
    addHandle(rotationHandle);
    enableAngleDisplay("TranslationGizmo");
}

void TranslationGizmo::showRotationAngleDisplay()
{
    showAngleDisplay(glm::mat3(1.0f), RingPie);
}

void TranslationGizmo::addCurrentRotatedAngle(float radians)
{
    addCurrentRotatedAngle(radians, RingPie);
}

void TranslationGizmo::hideHandle(Handle handle) const
{
    if (handle >= Handle::Center && handle <= Handle::Rotation) {
        hideSlot(slotOf(handle));
    }
}

TranslationGizmo::Handle TranslationGizmo::getClickedHandle() const
{
    const int slot = clickedSlot();
    return slot < 0 ? Handle::None : Handle(slot + int(Handle::Center));
}

const std::shared_ptr<GizmoHandle>& TranslationGizmo::getHandle(Handle handle) const
{
    return handleAt(slotOf(handle));
}

} // namespace vistrel::renderer::editing::placeholder
