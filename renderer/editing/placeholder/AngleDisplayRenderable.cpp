#include "editing/placeholder/AngleDisplayRenderable.h"

#include "editing/placeholder/GizmoMeshes.h"

#include "rl/auxrenderables/AuxRenderableData.h"

#include <memory>

namespace vistrel::renderer::editing::placeholder {

AngleDisplayRenderable::AngleDisplayRenderable(float screenSize)
    : GizmoHandle(std::make_shared<rl::auxrenderables::AuxRenderableData>(), Color(0.0f, 1.0f, 0.0f, 0.5f), screenSize,
                  Look::Overlay)
    , m_shownColour(0.0f, 1.0f, 0.0f, 0.5f)
{
    setIsClickable(false);
    setIsHighlightable(false);
    setVisible(false);
}

void AngleDisplayRenderable::showAngle(float degrees, const Color& colour)
{
    m_shownAngle = degrees;
    m_shownColour = colour;
    fillPieData(*getData(), degrees);
    // Translucent and over the scene, behind the handles it is drawn after.
    setMaterialForIndexgroup(overlayMaterial(colour, true), 0);
}

} // namespace vistrel::renderer::editing::placeholder
