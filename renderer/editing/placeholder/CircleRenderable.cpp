/*
 * Keeps the centre handle square to the camera and swaps its materials; `GizmoHandle` calls
 * `applyLook` at `initialize` and whenever the drawn state changes between rest and lit.
 */
#include "editing/placeholder/CircleRenderable.h"

#include "editing/placeholder/HandleMaterials.h"

#include "control/camera/Camera.h"

#include <utility>

namespace vistrel::renderer::editing::placeholder {

CircleRenderable::CircleRenderable(rl::auxrenderables::AuxRenderableDataPtr data, Gizmo gizmo)
    : GizmoHandle(std::move(data), Color(0.1f, 0.1f, 0.1f, 1.0f), ScreenSize)
    , m_gizmo(gizmo)
{
}

void CircleRenderable::applyLook(bool lit)
{
    if (!lit) {
        m_gizmo == Gizmo::Scale ? detail::setScaleCircleMouseOutMaterial(*this)
                                : detail::setCircleMouseOutMaterial(*this);
    } else {
        m_gizmo == Gizmo::Scale ? detail::setScaleMouseOverMaterial(*this) : detail::setCircleMouseOverMaterial(*this);
    }
}

// The camera's axes stand in for the handle's own orientation, so `setOrientation` does not turn
// this handle.
void CircleRenderable::updateBasedOnCamera(const world::Camera& camera)
{
    // Z toward the camera.
    place(glm::mat3(camera.getRight(), camera.getUp(), -camera.getView()), camera);
}

} // namespace vistrel::renderer::editing::placeholder
