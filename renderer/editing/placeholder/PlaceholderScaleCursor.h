#pragma once

// Resizing one placed placeholder uniformly with the scale gizmo: every handle's drag scales it
// by 1 plus a hundredth of the drag's accumulated vertical movement (in the pointer's units), in
// its own frame about its origin. A step that would bring any of its axes below the minimal
// scale (`sel_minimalAssetScale` when editing starts) is refused; the movement still counts, so
// the user moves back past the limit before it grows again. The transformed function hears the
// transform as the translation cursor's does. Render thread only.

#include "editing/placeholder/PlaceholderEditingCursor.h"

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderablesManager;
}

namespace vistrel::renderer::editing::placeholder {

class ScaleGizmo;

class PlaceholderScaleCursor : public PlaceholderEditingCursor {
public:
    PlaceholderScaleCursor(const world::EntityId& id,
                           const std::shared_ptr<rl::auxrenderables::AuxRenderable>& placeholder, float minimalScale,
                           TransformedFunction transformed, StatusFunction status,
                           rl::auxrenderables::AuxRenderablesManager& manager);
    ~PlaceholderScaleCursor() override;

    void displayGizmo() const override;
    void hideGizmo() const override;
    const ScaleGizmo& getGizmo() const noexcept { return *m_gizmo; }
    std::string_view getName() const noexcept override { return "PlaceholderScaleCursor"; }

private:
    void dragged(const glm::vec2& delta);

    std::shared_ptr<ScaleGizmo> m_gizmo;
    float m_minimalScale;
    TransformedFunction m_transformed;
    float m_accumulatedScale = 0.0f;
};

} // namespace vistrel::renderer::editing::placeholder
