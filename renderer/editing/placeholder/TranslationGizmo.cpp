#include "editing/placeholder/TranslationGizmo.h"

#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/GizmoMeshes.h"

#include <array>

namespace vistrel::renderer::editing::placeholder {

namespace {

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
    auto centre = std::make_shared<GizmoHandle>(makeCircleData(), Color(0.1f, 0.1f, 0.1f, 1.0f), HandleScreenSize);
    rl::auxrenderables::AuxMaterial dot = centre->getMaterial(1);
    dot.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    dot.emissiveColor = dot.color;
    centre->setMaterialForIndexgroup(dot, 1);
    centre->setFacesCamera(true);
    addHandle(std::move(centre));
    const std::array<Color, 3> colours{Color(0.9f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.9f, 0.0f, 1.0f),
                                       Color(0.0f, 0.0f, 0.9f, 1.0f)};
    for (const Handle arrow : {Handle::AxisX, Handle::AxisY, Handle::AxisZ}) {
        addHandle(
            std::make_shared<GizmoHandle>(makeArrowData(axisOf(arrow)), colours[slotOf(arrow) - 1], HandleScreenSize));
    }
    addHandle(std::make_shared<GizmoHandle>(makeRingData(), Color(0.0f, 0.9f, 0.0f, 1.0f), HandleScreenSize));
    enableAngleDisplay();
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
