#include "editing/placeholder/ScaleGizmo.h"

#include "editing/placeholder/CircleRenderable.h"
#include "editing/placeholder/GizmoModelFiles.h"
#include "editing/placeholder/ScaleHandleRenderable.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

namespace vistrel::renderer::editing::placeholder {

ScaleGizmo::ScaleGizmo(rl::auxrenderables::AuxRenderablesManager& manager)
    : HandleGizmo(manager)
{
    hideOthersWhileDragging = false;
    // They point to the camera's side of their axes, also while dragged.
    xAxisHandle = rl::auxrenderables::AuxRenderablesManager::Instantiate<ScaleHandleRenderable>(
        loadModel(gizmomodels::ScaleX), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    yAxisHandle = rl::auxrenderables::AuxRenderablesManager::Instantiate<ScaleHandleRenderable>(
        loadModel(gizmomodels::ScaleY), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    zAxisHandle = rl::auxrenderables::AuxRenderablesManager::Instantiate<ScaleHandleRenderable>(
        loadModel(gizmomodels::ScaleZ), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    centerHandle = rl::auxrenderables::AuxRenderablesManager::Instantiate<CircleRenderable>(
        loadModel(gizmomodels::CentralDotAndRing), CircleRenderable::Gizmo::Scale);
    for (const auto& handle : {xAxisHandle, yAxisHandle, zAxisHandle}) {
        addHandle(handle);
    }
    addHandle(centerHandle);
    for (const Handle handle : {Handle::AxisX, Handle::AxisY, Handle::AxisZ, Handle::Center}) {
        getHandle(handle)->mouseOverSignal.create_connection([this, handle](const glm::vec3&) { light(handle, true); },
                                                             obtainSlot());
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
