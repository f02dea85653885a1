#pragma once

// The handles of resizing one placeholder: three short arrows along the world axes (red X,
// green Y, blue Z) at the gizmo's position, of a constant size on screen; all stay shown while
// one is dragged. Render thread only.

#include "editing/placeholder/HandleGizmo.h"

namespace vistrel::renderer::editing::placeholder {

class ScaleGizmo : public HandleGizmo {
public:
    enum class Handle { None = 0, AxisX = 1, AxisY = 2, AxisZ = 3 };

    explicit ScaleGizmo(rl::auxrenderables::AuxRenderablesManager& manager);

    const std::shared_ptr<GizmoHandle>& getHandle(Handle handle) const { return handleAt(size_t(handle) - 1); }
};

} // namespace vistrel::renderer::editing::placeholder
