#pragma once

// The handles of turning one placeholder about its own axes: three rings (red about its X, green
// about its Y, blue about its Z) at the gizmo's position, turned with the placeholder and of a
// constant size on screen. Render thread only.

#include "editing/placeholder/HandleGizmo.h"

namespace vistrel::renderer::editing::placeholder {

class RotationGizmo : public HandleGizmo {
public:
    enum class Handle { None = 0, AxisX = 1, AxisY = 2, AxisZ = 3 };

    explicit RotationGizmo(rl::auxrenderables::AuxRenderablesManager& manager);

    Handle getClickedHandle() const;
    // The ring's axis in the placeholder's own frame (zero for none).
    static glm::vec3 axisOf(Handle handle) noexcept;
    const std::shared_ptr<GizmoHandle>& getHandle(Handle handle) const;
    // Also turns the rings with the transform's rotation.
    void setGizmoXForm(const XForm& xform) override;
};

} // namespace vistrel::renderer::editing::placeholder
