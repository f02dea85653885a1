#include "editing/placeholder/RotationGizmo.h"

#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/GizmoMeshes.h"

#include <array>

namespace vistrel::renderer::editing::placeholder {

glm::vec3 RotationGizmo::axisOf(Handle handle) noexcept
{
    return unitAxis(int(handle) - int(Handle::AxisX));
}

RotationGizmo::RotationGizmo(rl::auxrenderables::AuxRenderablesManager& manager)
    : HandleGizmo(manager)
{
    const std::array<Color, 3> colours{Color(0.9f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.9f, 0.0f, 1.0f),
                                       Color(0.0f, 0.0f, 0.9f, 1.0f)};
    for (const Handle ring : {Handle::AxisX, Handle::AxisY, Handle::AxisZ}) {
        addHandle(
            std::make_shared<GizmoHandle>(makeRingData(axisOf(ring)), colours[size_t(ring) - 1], HandleScreenSize));
    }
    enableAngleDisplay();
}

RotationGizmo::Handle RotationGizmo::getClickedHandle() const
{
    const int slot = clickedSlot();
    return slot < 0 ? Handle::None : Handle(slot + 1);
}

const std::shared_ptr<GizmoHandle>& RotationGizmo::getHandle(Handle handle) const
{
    return handleAt(size_t(handle) - 1);
}

void RotationGizmo::setGizmoXForm(const XForm& xform)
{
    HandleGizmo::setGizmoXForm(xform);
    const glm::mat3 rotation = xform.getRotationMat();
    for (size_t slot = 0; slot < handleCount(); ++slot) {
        handleAt(slot)->setOrientation(rotation);
    }
}

} // namespace vistrel::renderer::editing::placeholder
