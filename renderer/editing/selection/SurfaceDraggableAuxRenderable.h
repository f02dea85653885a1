#pragma once

// A handle that is dragged along the scene's surfaces: pressed and moved, it follows the surface
// under the pointer (one ray at a time on the physics worker) and says so through its signals:
// `dragStartSignal` at the first move of a press, `draggedOnSurfaceSignal` with each new point it
// moved to (or came back to after a miss), `draggedOffSurfaceSignal` with the pointer position
// when the pointer is over no surface, and `dragEndSignal` after the release once the ray of the
// last move has answered (true: released where it went). Its owner polls it once per frame with
// `followPointer`. Drawn in its own material while dragged. From the first move of a press to its
// release it holds the pointer (`setPointerControl`). Render thread only.

#include "editing/placeholder/GizmoHandle.h"
#include "editing/selection/MouseToSurfaceTranslator.h"

#include "foundation/signals/Signal.h"

#include <memory>
#include <optional>

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer::input {
class MousePointerControl;
}

namespace vistrel::renderer::editing::selection {

class SurfaceDraggableAuxRenderable : public placeholder::GizmoHandle {
public:
    // In `colour`, `highlight` under the pointer and `dragged` while dragged.
    SurfaceDraggableAuxRenderable(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour,
                                  const Color& highlight, const Color& dragged, float screenSize,
                                  const physics::IPhysics& physics);

    // Its one look in every index group.
    void initialize() override;
    const rl::auxrenderables::AuxMaterial& getMainMaterialForIndexgroup(size_t group) const override;
    const rl::auxrenderables::AuxMaterial& getHighlightMaterialForIndexgroup(size_t group) const override;

    void onMouseMove(const glm::vec2& delta, const glm::vec2& pointer) override;
    void onMouseUp(const glm::vec3& position) override;
    // The release of the press, also when the renderables did not hear it.
    void release();
    // Sends the last pointer position's ray, takes its answer and ends a released drag.
    void followPointer(const world::Camera& camera, const control::CameraControl& cameraControl);
    // Forgets a drag without ending it through the signals.
    void cancelDrag();
    // Through which it holds the pointer while dragged (none: it holds nothing).
    void setPointerControl(std::shared_ptr<input::MousePointerControl> control)
    {
        m_pointerControl = std::move(control);
    }
    bool isDragging() const noexcept { return m_dragging; }

    lsignal::signal<void(const glm::vec3&)> draggedOnSurfaceSignal;
    lsignal::signal<void(const glm::vec2&)> draggedOffSurfaceSignal;
    lsignal::signal<void()> dragStartSignal;
    lsignal::signal<void(bool)> dragEndSignal;

private:
    // Asks for the pointer (or gives it back).
    void holdPointer(bool held);

    detail::MouseToSurfaceTranslator m_translator;
    std::shared_ptr<input::MousePointerControl> m_pointerControl;
    bool m_dragging = false;
    bool m_releaseRequested = false;
    bool m_offSurface = false;
    // Where the pointer went since the last ray.
    std::optional<glm::vec2> m_pointer;
    glm::vec2 m_lastPointer{0.0f};
    rl::auxrenderables::AuxMaterial m_highlightMaterial;
    rl::auxrenderables::AuxMaterial m_draggedMaterial;
};

} // namespace vistrel::renderer::editing::selection
