#include "editing/placeholder/ScaleGizmo.h"

#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/GizmoMeshes.h"

namespace vistrel::renderer::editing::placeholder {

ScaleGizmo::ScaleGizmo(rl::auxrenderables::AuxRenderablesManager& manager)
    : HandleGizmo(manager)
{
    hideOthersWhileDragging = false;
    // Shorter than the translation arrows, so that the two gizmos are told apart; they point to
    // the camera's side of their axes, also while dragged.
    const auto arrow = [](int axis, const Color& colour, const glm::vec3& flipAxis) {
        auto made = std::make_shared<GizmoHandle>(makeArrowData(unitAxis(axis)), colour, 0.7f * HandleScreenSize);
        made->setFlipping(unitAxis(axis), flipAxis, true);
        return made;
    };
    xAxisHandle = arrow(0, Color(0.9f, 0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    yAxisHandle = arrow(1, Color(0.0f, 0.9f, 0.0f, 1.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    zAxisHandle = arrow(2, Color(0.0f, 0.0f, 0.9f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    centerHandle = makeCentreHandle(Color(1.0f, 0.47f, 0.0f, 1.0f));
    for (const auto& handle : {xAxisHandle, yAxisHandle, zAxisHandle, centerHandle}) {
        addHandle(handle);
    }
    for (const Handle handle : {Handle::AxisX, Handle::AxisY, Handle::AxisZ, Handle::Center}) {
        getHandle(handle)->mouseOverSignal.create_connection([this, handle] { light(handle, true); }, obtainSlot());
        getHandle(handle)->mouseOutSignal.create_connection([this, handle] { light(handle, false); }, obtainSlot());
    }
}

void ScaleGizmo::light(Handle handle, bool lit) const
{
    centerHandle->setLit(lit);
    for (const Handle arrow : {Handle::AxisX, Handle::AxisY, Handle::AxisZ}) {
        if (handle == Handle::Center || handle == arrow) {
            getHandle(arrow)->setLit(lit);
        }
    }
}

} // namespace vistrel::renderer::editing::placeholder
