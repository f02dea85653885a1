#pragma once

// Turning one placed placeholder about its own X, Y or Z axis with the rotation gizmo: the angle
// the pointer sweeps around the placeholder's origin on the plane across the dragged ring's axis,
// accumulated over the drag and snapped toward zero to whole steps of
// `sel_assetRotationSnapping` degrees when that is set. The transformed function hears the
// transform as the translation cursor's does. Render thread only.

#include "editing/placeholder/PlaceholderEditingCursor.h"

#include <glm/mat4x4.hpp>

#include <functional>
#include <optional>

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

private:
    void dragged(const glm::vec2& pointer);

    std::shared_ptr<RotationGizmo> m_gizmo;
    const vistrel::control::CameraControl& m_cameraControl;
    TransformedFunction m_transformed;
    const CVarRegistry& m_registry;
    // The turn of the current drag about the pressed ring's axis, radians.
    float m_rotation = 0.0f;
    std::optional<float> m_lastAngle;
};

} // namespace vistrel::renderer::editing::placeholder
