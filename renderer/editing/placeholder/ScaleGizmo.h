#pragma once

// The handles of resizing one placeholder, shaped as the gizmo models: three short arrows along the world axes (red X,
// green Y, blue Z) and a centre facing the camera (a dark ring around an orange dot) at the
// gizmo's position, of a constant size on screen; dragging any of the four up or down resizes
// the placeholder uniformly, and all stay shown while one is dragged. Under the pointer an
// arrow lights up with the centre, and the centre with all three arrows. Render thread only.

#include "editing/placeholder/HandleGizmo.h"

namespace vistrel::renderer::editing::placeholder {

class CircleRenderable;
class ScaleHandleRenderable;

class ScaleGizmo : public HandleGizmo {
public:
    enum class Handle { None = 0, AxisX = 1, AxisY = 2, AxisZ = 3, Center = 4 };

    explicit ScaleGizmo(rl::auxrenderables::AuxRenderablesManager& manager);

    const std::shared_ptr<GizmoHandle>& getHandle(Handle handle) const { return handleAt(size_t(handle) - 1); }

private:
    // Lights `handle` and the centre (for the centre, every handle) or puts them out.
    void light(Handle handle, bool lit) const;

    std::shared_ptr<ScaleHandleRenderable> xAxisHandle;
    std::shared_ptr<ScaleHandleRenderable> yAxisHandle;
    std::shared_ptr<ScaleHandleRenderable> zAxisHandle;
    std::shared_ptr<CircleRenderable> centerHandle;
};

} // namespace vistrel::renderer::editing::placeholder
