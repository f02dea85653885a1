#pragma once

// The handles of moving one placeholder, shaped as the gizmo models: a dark ring around a white dot facing the camera for
// moving it freely over the surfaces, three arrows along the world axes (red X, green Y, blue Z)
// and a green ring about the vertical axis for turning it, all at the gizmo's position and of a
// constant size on screen. Render thread only.

#include "editing/placeholder/HandleGizmo.h"

#include <memory>

namespace vistrel::renderer::editing::placeholder {

class AxisRenderable;
class CircleRenderable;
class RotationRenderable;

class TranslationGizmo : public HandleGizmo {
public:
    enum class Handle { None = 0, Center = 1, AxisX = 2, AxisY = 3, AxisZ = 4, Rotation = 5 };

    explicit TranslationGizmo(rl::auxrenderables::AuxRenderablesManager& manager);

    // Hides the handle (none does nothing).
    void hideHandle(Handle handle) const;
    // The handle whose click has started, else `None`.
    Handle getClickedHandle() const;
    // The arrow's unit axis (zero for the centre, the ring or none).
    static glm::vec3 axisOf(Handle handle) noexcept;
    const std::shared_ptr<GizmoHandle>& getHandle(Handle handle) const;

    // The ring's angle display: the pie lies level at the gizmo's position and starts from 0.
    void showRotationAngleDisplay();
    // The pie of the ring's turn is green.
    void addCurrentRotatedAngle(float radians);
    using HandleGizmo::addCurrentRotatedAngle;

private:
    std::shared_ptr<CircleRenderable> centerHandle;
    std::shared_ptr<AxisRenderable> xAxisHandle;
    std::shared_ptr<AxisRenderable> yAxisHandle;
    std::shared_ptr<AxisRenderable> zAxisHandle;
    std::shared_ptr<RotationRenderable> rotationHandle;
};

} // namespace vistrel::renderer::editing::placeholder
