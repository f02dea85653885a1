#pragma once

// The centre handle of the translation and scale gizmos: a ring around a dot, facing the camera,
// 100 pixels on screen; at rest a faint dark ring around a faint orange dot, under the pointer
// (or lit by its gizmo) orange: ring and dot for the translation gizmo's free move, the ring
// alone for the scale gizmo, whose dot stays faint. Dragged, it reports the pointer's movement
// and position. Render thread only.

#include "editing/placeholder/GizmoHandle.h"

namespace vistrel::renderer::editing::placeholder {

class CircleRenderable : public GizmoHandle {
public:
    static constexpr float ScreenSize = 100.0f;
    // Whose centre it is, which sets its lit look.
    enum class Gizmo { Translation, Scale };

    explicit CircleRenderable(rl::auxrenderables::AuxRenderableDataPtr data, Gizmo gizmo = Gizmo::Translation);

    // Its shape's XY plane faces the camera (X to the camera's right, Y to its up).
    void updateBasedOnCamera(const world::Camera& camera) override;
    // Ends the drag: further moves report nothing until the next press.
    void cancelDragging() noexcept { endClick(); }

protected:
    void applyLook(bool lit) override;

private:
    Gizmo m_gizmo;
};

} // namespace vistrel::renderer::editing::placeholder
