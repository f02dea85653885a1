#include "editing/placeholder/ScaleGizmo.h"

#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/GizmoMeshes.h"

#include <array>

namespace vistrel::renderer::editing::placeholder {

ScaleGizmo::ScaleGizmo(rl::auxrenderables::AuxRenderablesManager& manager)
    : HandleGizmo(manager)
{
    hideOthersWhileDragging = false;
    const std::array<Color, 3> colours{Color(0.9f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.9f, 0.0f, 1.0f),
                                       Color(0.0f, 0.0f, 0.9f, 1.0f)};
    for (int axis = 0; axis < 3; ++axis) {
        // Shorter than the translation arrows, so that the two gizmos are told apart.
        addHandle(std::make_shared<GizmoHandle>(makeArrowData(unitAxis(axis)), colours[size_t(axis)],
                                                0.7f * HandleScreenSize));
    }
}

} // namespace vistrel::renderer::editing::placeholder
