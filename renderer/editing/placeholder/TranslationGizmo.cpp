#include "editing/placeholder/TranslationGizmo.h"

#include "editing/placeholder/AxisRenderable.h"
#include "editing/placeholder/CircleRenderable.h"
#include "editing/placeholder/GizmoModelFiles.h"
#include "editing/placeholder/RotationRenderable.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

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
    centerHandle = rl::auxrenderables::AuxRenderablesManager::Instantiate<CircleRenderable>(
        loadModel(gizmomodels::CentralDotAndRing));
    addHandle(centerHandle);
    xAxisHandle = rl::auxrenderables::AuxRenderablesManager::Instantiate<AxisRenderable>(
        loadModel(gizmomodels::TranslateX), Color(0.9f, 0.0f, 0.0f, 1.0f), glm::vec3(1.0f, 0.0f, 0.0f),
        glm::vec3(0.0f, 1.0f, 0.0f));
    yAxisHandle = rl::auxrenderables::AuxRenderablesManager::Instantiate<AxisRenderable>(
        loadModel(gizmomodels::TranslateY), Color(0.0f, 0.9f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f),
        glm::vec3(1.0f, 0.0f, 0.0f));
    zAxisHandle = rl::auxrenderables::AuxRenderablesManager::Instantiate<AxisRenderable>(
        loadModel(gizmomodels::TranslateZ), Color(0.0f, 0.0f, 0.9f, 1.0f), glm::vec3(0.0f, 0.0f, 1.0f),
        glm::vec3(0.0f, 1.0f, 0.0f));
    for (const auto& handle : {xAxisHandle, yAxisHandle, zAxisHandle}) {
        addHandle(handle);
    }
    // The ring about the vertical, whatever the placeholder's turn.
    rotationHandle = rl::auxrenderables::AuxRenderablesManager::Instantiate<RotationRenderable>(
        loadModel(gizmomodels::RotateY), Color(0.0f, 0.9f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f),
        glm::vec3(1.0f, 0.0f, 0.0f), RotationRenderable::Gizmo::Translation);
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
