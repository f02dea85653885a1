#pragma once

// The angle a ring's drag has turned, shown as a translucent pie in the ring's plane: a flat
// square of the display's own XZ plane about the gizmo's position, of a constant size on screen
// and drawn over the scene, showing its gizmo's angle target, into which `drawAngle` paints the
// pie ("PieChart.glsl": a disc sector from the square's +X through the angle). It is neither
// picked nor highlighted, and stays hidden until a gizmo shows it for a drag. Render thread only.

#include "editing/placeholder/GizmoHandle.h"

#include <glm/vec4.hpp>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::editing::placeholder {

class AngleDisplayRenderable : public GizmoHandle {
public:
    // The parameter block "PieChartParams" of the pie's drawing (20 bytes).
    struct PieChartParams {
        glm::vec4 colour{0.0f};
        // The negated shown angle, in degrees.
        float angle = 0.0f;
    };

    // Pixels of the image's height that twice the square's side covers; `angleTarget`: the
    // texture it shows (none without a GPU).
    AngleDisplayRenderable(float screenSize, const rhi::RenderTarget& angleTarget);

    // Shows its angle target.
    void initialize() override;

    // Records the angle shown (degrees) and its colour; the gizmo draws them into its target.
    void showAngle(float degrees, const Color& colour);
    float getShownAngle() const noexcept { return m_shownAngle; }
    const Color& getShownColour() const noexcept { return m_shownColour; }

    // The pie of `degrees` in `colour`, half see-through.
    static PieChartParams pieChartParams(const Color& colour, float degrees) noexcept;
    // Paints the pie over the whole of `target` and regenerates its mip chain.
    static void drawAngle(rhi::RenderExecutor& executor, const rhi::RenderTarget& target, const Color& colour,
                          float degrees);
    // The display's material showing `angleTarget`'s texture (white without one).
    static rl::auxrenderables::AuxMaterial displayMaterial(const rhi::RenderTarget& angleTarget);

private:
    rl::auxrenderables::AuxMaterial m_displayMaterial;
    float m_shownAngle = 0.0f;
    Color m_shownColour;
};

} // namespace vistrel::renderer::editing::placeholder
