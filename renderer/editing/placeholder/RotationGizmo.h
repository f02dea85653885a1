#pragma once

// The handles of turning one placeholder about its own axes, shaped as the gizmo models: three rings (red about its X, green
// about its Y, blue about its Z) at the gizmo's position, their axes turned with the placeholder,
// each turning its front half about its axis toward the camera, of a constant size on screen; and the angle display of a ring's drag: a pie in the ring's plane, in
// the ring's hue. Render thread only.

#include "editing/placeholder/HandleGizmo.h"

namespace vistrel::renderer::editing::placeholder {

class RotationRenderable;

class RotationGizmo : public HandleGizmo {
public:
    enum class Handle { None = 0, AxisX = 1, AxisY = 2, AxisZ = 3 };

    explicit RotationGizmo(rl::auxrenderables::AuxRenderablesManager& manager);

    Handle getClickedHandle() const;
    // Hides the ring (none: nothing).
    void hideHandle(Handle handle) const;
    // The ring's axis in the placeholder's own frame (zero for none).
    static glm::vec3 axisOf(Handle handle) noexcept;
    // The translucent hue of the ring's pie (grey for none).
    static Color pieColourOf(Handle handle) noexcept;
    const std::shared_ptr<GizmoHandle>& getHandle(Handle handle) const;
    // Also turns the rings with the transform's rotation.
    void setGizmoXForm(const XForm& xform) override;

    // Shows the angle display of the ring's drag from 0: at the gizmo's position, the pie lying
    // in the ring's plane (the display's XZ plane turned onto it with the gizmo's rotation).
    // Nothing for none.
    void setOnDragStartState(Handle ring);
    // Adds the turn to the shown angle and redraws the pie in the ring's hue.
    void addCurrentRotatedAngle(float radians, Handle ring);
    using HandleGizmo::addCurrentRotatedAngle;

private:
    std::shared_ptr<RotationRenderable> xAxisHandle;
    std::shared_ptr<RotationRenderable> yAxisHandle;
    std::shared_ptr<RotationRenderable> zAxisHandle;
};

} // namespace vistrel::renderer::editing::placeholder
