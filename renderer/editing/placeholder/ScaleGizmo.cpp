#include "editing/placeholder/ScaleGizmo.h"

#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/GizmoMeshes.h"
#include "editing/placeholder/HandleMaterials.h"

namespace vistrel::renderer::editing::placeholder {

ScaleGizmo::ScaleGizmo(rl::auxrenderables::AuxRenderablesManager& manager)
    : HandleGizmo(manager)
{
    hideOthersWhileDragging = false;
    // Shorter than the translation arrows, so that the two gizmos are told apart; they point to
    // the camera's side of their axes, also while dragged. All in the scale gizmo's orange.
    const Color orange(detail::HANDLE_ORANGE[0], detail::HANDLE_ORANGE[1], detail::HANDLE_ORANGE[2], 1.0f);
    const auto arrow = [&orange](int axis, const glm::vec3& flipAxis) {
        auto made = std::make_shared<GizmoHandle>(makeArrowData(unitAxis(axis)), orange, ScaleHandleScreenSize,
                                                  GizmoHandle::Look::ScaleHandle);
        made->setFlipping(unitAxis(axis), flipAxis, true);
        return made;
    };
    xAxisHandle = arrow(0, glm::vec3(0.0f, 1.0f, 0.0f));
    yAxisHandle = arrow(1, glm::vec3(1.0f, 0.0f, 0.0f));
    zAxisHandle = arrow(2, glm::vec3(0.0f, 1.0f, 0.0f));
    centerHandle = makeCentreHandle(GizmoHandle::Look::ScaleCircle);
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
