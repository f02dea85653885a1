#pragma once

// A ring of the editing gizmos: a band about its axis at the gizmo's position, of a constant size
// on screen, whose front half turns about the axis toward the camera each frame (the axis itself
// stays where its gizmo's turn puts it), so that the half nearest the viewer is the one shown at
// rest. Dragged, it reports each step as a turn about its axis in radians: 100 units of the
// pointer's horizontal movement as the input reports it make one radian, a drag to the right
// turning the front half to the right. Render thread only.

#include "editing/placeholder/GizmoHandle.h"

namespace vistrel::renderer::editing::placeholder {

class RotationRenderable : public GizmoHandle {
public:
    static constexpr float ScreenSize = 140.0f;
    // Whose ring it is, which sets its lit look: the rotation gizmo's rings light up in the
    // drawer's ring mode, the translation gizmo's as its arrows do.
    enum class Gizmo { Rotation, Translation };

    // `axis`: +X, +Y or +Z of its shape (a ring model about that axis); `nudge`: the side taken
    // for the camera's when the camera stands on the ring's centre.
    RotationRenderable(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour, const glm::vec3& axis,
                       const glm::vec3& nudge, Gizmo gizmo = Gizmo::Rotation);

    // The turn of a ring about its own `axis` whose gizmo turns it by `orientation`, seen from
    // `toCamera` (the camera's position less the ring's): the axis where the orientation takes
    // it, the front half (its shape's +Z, +X for a ring about Z) toward the camera in the ring's
    // plane. A camera on the axis (or on the centre, after the nudge) sees no side: `last` then
    // stays if it turns the axis the same way, else the orientation's own turn.
    static glm::mat3 facingTurn(const glm::mat3& orientation, const glm::vec3& axis, const glm::vec3& nudge,
                                glm::vec3 toCamera, const glm::mat3& last);
    // A drag step's turn in radians for the pointer's movement as the input reports it
    // (the x component is the one the gizmos use).
    static glm::vec2 rotationDelta(const glm::vec2& movement) noexcept { return -0.01f * movement; }

    const glm::vec3& getAxis() const noexcept { return m_axis; }
    void updateBasedOnCamera(const world::Camera& camera) override;
    // Reports the step's turn (and the pointer's position) through `dragSignal`.
    void onMouseMove(const glm::vec2& delta, const glm::vec2& pointer) override;
    // Ends the drag: further moves report nothing until the next press.
    void cancelDragging() noexcept { endClick(); }

protected:
    void applyLook(bool lit) override;

private:
    Gizmo m_gizmo;
    glm::vec3 m_axis;
    glm::vec3 m_nudge;
    glm::mat3 m_turn{1.0f};
};

} // namespace vistrel::renderer::editing::placeholder
