#pragma once

// An arrow of the translation gizmo: along its world axis, pointing to the camera's side of it
// but not turning over while it is dragged, 150 pixels on screen; a faint tint of its colour at
// rest, its full colour under the pointer. Dragged, it reports the pointer's position (and
// movement). Render thread only.

#include "editing/placeholder/FlippingHandle.h"

namespace vistrel::renderer::editing::placeholder {

class AxisRenderable : public FlippingHandle {
public:
    static constexpr float ScreenSize = 150.0f;

    AxisRenderable(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour, const glm::vec3& facingDirection,
                   const glm::vec3& flipAxis);

    void updateBasedOnCamera(const world::Camera& camera) override;

protected:
    void applyLook(bool lit) override;
};

} // namespace vistrel::renderer::editing::placeholder
