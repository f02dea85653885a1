#pragma once

// Turning one placed placeholder about its own X, Y or Z axis with the rotation gizmo: the dragged
// ring's turns (a radian per 100 units of the pointer's horizontal movement), accumulated over
// the drag and snapped toward zero to whole steps of `sel_assetRotationSnapping` degrees when
// that is set. The turn is taken in the placeholder's own frame, inside its scale, so that a
// stretched placeholder turns as it stands. While a ring is dragged the pointer shows the move
// cursor. The transformed function hears the transform as the translation cursor's does.
// Render thread only.

#include "editing/placeholder/PlaceholderEditingCursor.h"

#include <glm/mat4x4.hpp>

#include <functional>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderablesManager;
}

namespace vistrel::renderer::editing::placeholder {

class RotationGizmo;

class PlaceholderRotationCursor : public PlaceholderEditingCursor {
public:
    PlaceholderRotationCursor(const world::EntityId& id,
                              const std::shared_ptr<rl::auxrenderables::AuxRenderable>& placeholder,
                              const vistrel::control::CameraControl& cameraControl, TransformedFunction transformed,
                              StatusFunction status, rl::auxrenderables::AuxRenderablesManager& manager,
                              const CVarRegistry& registry);
    ~PlaceholderRotationCursor() override;

    void displayGizmo() const override;
    void hideGizmo() const override;
    const RotationGizmo& getGizmo() const noexcept { return *m_gizmo; }
    std::string_view getName() const noexcept override { return "PlaceholderRotationCursor"; }

private:
    void dragged(const glm::vec2& turn);

    std::shared_ptr<RotationGizmo> m_gizmo;
    TransformedFunction m_transformed;
    const CVarRegistry& m_registry;
    // The turns of the current drag about the placeholder's own axes, radians, unsnapped.
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
};

} // namespace vistrel::renderer::editing::placeholder
