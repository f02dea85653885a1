#pragma once

// Drawing the area of multi-asset placement on the scene's surfaces: a first click fixes the
// start point, a second the end point, and afterwards either point's handle can be dragged
// along the surfaces. While placing, the next point's handle follows the surface under the
// pointer (found by ray tests on the physics worker, at most one in flight) and hides while the
// pointer is over no surface. A handle dropped off every surface goes back to where its drag
// began. The owner hears through `areaSelectionStateSignal` when the area becomes valid or
// invalid, and through `areaSelectionChangedSignal` when it changed (at most every half second
// while a handle is dragged; at once when the width changes). It highlights its area.
//
// Threads: the pointer's events and the per-frame update come from the owner's input handling
// on the render thread or under the render window's gui mutex; the owner serialises the calls.

#include "editing/selection/AreaRenderableBase.h"
#include "editing/selection/AreaSelection.h"
#include "editing/selection/MouseToSurfaceTranslator.h"

#include "foundation/signals/Signal.h"
#include "rl/selection/SelectionHighlight.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::physics {
class IPhysics;
}
namespace vistrel::control {
class CameraControl;
}
namespace vistrel::renderer::world {
class Camera;
}
namespace vistrel::renderer::input {
struct InputEvent;
class InputMapping;
class MousePointerControl;
} // namespace vistrel::renderer::input
namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderablesManager;
}

namespace vistrel::renderer::editing::selection {

class SurfaceDraggableAuxRenderable;

class AreaSelectionInteraction : public rl::selection::SelectionHighlight::IDataProvider {
public:
    enum class AreaType { Rectangle = 0, Circle = 1 };
    enum class SelectionStep { PlacingStart = 0, PlacingEnd = 1, Complete = 2, Dragging = 3 };
    // The pointer's look it asks for: the usual one, hidden while a handle stands under it, the
    // not-allowed cursor while it is over no surface.
    enum class MouseCursorState { Default = 0, Hidden = 1, NotAllowed = 2 };
    static constexpr std::wstring_view NotAllowedCursor = L"Vistrel/NotAllowed.cur";

    // `input`: whose pointer it asks for its looks (none: it asks nothing).
    AreaSelectionInteraction(const physics::IPhysics& physics, rl::auxrenderables::AuxRenderablesManager& aux,
                             const control::CameraControl& cameraControl, float widthFactor,
                             std::shared_ptr<input::InputMapping> input = nullptr);
    ~AreaSelectionInteraction() override;
    AreaSelectionInteraction(const AreaSelectionInteraction&) = delete;
    AreaSelectionInteraction& operator=(const AreaSelectionInteraction&) = delete;

    void startSelection(AreaType type);
    void handleMouseClick(const input::InputEvent& event);
    void handleMouseMove(const input::InputEvent& event);
    // A left release: ends a handle's drag.
    void handleMouseRelease();
    void update(const world::Camera& camera);
    void updateRectangleWidth(float widthFactor);

    // None before a selection started; else the area between the handles as they stand.
    AreaSelectionPtr getAreaSelection() const;
    SelectionStep getStep() const noexcept { return m_step; }
    const std::shared_ptr<AreaRenderableBase>& getAreaRenderable() const noexcept { return m_area; }
    glm::vec3 getHandlePosition(size_t index) const;
    MouseCursorState getMouseCursorState() const noexcept { return m_cursorState; }
    void setMouseCursorState(MouseCursorState state);

    const rl::selection::SelectionHighlight::ModelEffects& getModelsWithEffects() const override { return m_models; }
    const rl::selection::SelectionHighlight::AuxRenderableEffects& getAuxRenderablesWithEffects() const override
    {
        return m_auxEffects;
    }

    lsignal::signal<void()> areaSelectionChangedSignal;
    lsignal::signal<void(bool)> areaSelectionStateSignal;

private:
    struct Handle {
        std::shared_ptr<SurfaceDraggableAuxRenderable> renderable;
        glm::vec3 dragStart{0.0f};
        bool onSurface = false;
    };

    // The translucent sphere that shows how deep the pointer's surface lies, hidden.
    std::shared_ptr<rl::auxrenderables::AuxRenderable> createDepthVisualizationRenderable() const;
    // One of the area's two handles, hidden, its four drag signals connected to the functions.
    std::shared_ptr<SurfaceDraggableAuxRenderable>
    createHandleRenderable(std::function<void(const glm::vec3&)> onSurface,
                           std::function<void(const glm::vec2&)> offSurface, std::function<void()> dragStart,
                           std::function<void(bool)> dragEnd) const;
    void moveHandle(Handle& handle, const glm::vec3& position);
    void onHandleDragStart(size_t index);
    void onHandleDraggedOnSurface(size_t index);
    void onHandleDraggedOffSurface(size_t index);
    void onHandleDragEnd(size_t index, bool released);
    void emitThrottled(bool changed);

    const physics::IPhysics& m_physics;
    rl::auxrenderables::AuxRenderablesManager& m_aux;
    const control::CameraControl& m_cameraControl;
    std::shared_ptr<input::InputMapping> m_input;
    std::shared_ptr<input::MousePointerControl> m_pointerControl;
    MouseCursorState m_cursorState = MouseCursorState::Default;
    detail::MouseToSurfaceTranslator m_translator;
    bool m_pointerInside = false;
    glm::vec2 m_pointer{0.0f};
    SelectionStep m_step = SelectionStep::PlacingStart;
    std::array<Handle, 2> m_handles;
    int m_activeHandle = -1;
    // 0 not yet known, 1 on a surface, 2 off every surface.
    int m_surfaceHitState = 0;
    AreaType m_type = AreaType::Rectangle;
    float m_width = 0.2f;
    int m_draggedHandle = -1;
    std::shared_ptr<rl::auxrenderables::AuxRenderable> m_depthSphere;
    std::shared_ptr<AreaRenderableBase> m_area;
    std::optional<std::chrono::steady_clock::time_point> m_lastEmission;
    bool m_changePending = false;
    rl::selection::SelectionHighlight::ModelEffects m_models;
    rl::selection::SelectionHighlight::AuxRenderableEffects m_auxEffects;
};

} // namespace vistrel::renderer::editing::selection
