#pragma once

// A handle of the scale gizmo: a short arrow along its world axis in the scale gizmo's orange,
// pointing to the camera's side of it also while it is dragged, 130 pixels on screen (so that
// it is told apart from the translation arrows); faint at rest, full under the pointer or when
// its gizmo lights it. Dragged, it reports the pointer's movement. Render thread only.

#include "editing/placeholder/FlippingHandle.h"

namespace vistrel::renderer::editing::placeholder {

class ScaleHandleRenderable : public FlippingHandle {
public:
    static constexpr float ScreenSize = 130.0f;

    ScaleHandleRenderable(rl::auxrenderables::AuxRenderableDataPtr data, const glm::vec3& facingDirection,
                          const glm::vec3& flipAxis);

protected:
    void applyLook(bool lit) override;
};

} // namespace vistrel::renderer::editing::placeholder
