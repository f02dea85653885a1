#pragma once

// The angle a ring's drag has turned, shown as a translucent pie in the ring's plane: a flat
// sector of the display's own XZ plane from its +X through the angle, at the gizmo's position,
// of a constant size on screen and drawn over the scene. It is neither picked nor highlighted,
// and stays hidden until a gizmo shows it for a drag. Render thread only.

#include "editing/placeholder/GizmoHandle.h"

namespace vistrel::renderer::editing::placeholder {

class AngleDisplayRenderable : public GizmoHandle {
public:
    // Pixels of the image's height that the pie's span of -0.5 to 0.5 covers, half of them.
    explicit AngleDisplayRenderable(float screenSize);

    // Redraws the pie for `degrees` (at most a whole turn either way; none for 0) in `colour`.
    void showAngle(float degrees, const Color& colour);
    float getShownAngle() const noexcept { return m_shownAngle; }
    const Color& getShownColour() const noexcept { return m_shownColour; }

private:
    float m_shownAngle = 0.0f;
    Color m_shownColour;
};

} // namespace vistrel::renderer::editing::placeholder
