#pragma once

// The handles of moving one placeholder: three arrows along the world axes (red X, green Y,
// blue Z) and a green ring about the vertical axis for turning it, all at the gizmo's position
// and of a constant size on screen. A press on a handle starts the drag: the other handles hide
// until the drag ends, and each move of the pointer is passed on through `onDrag`. Render
// thread only.

#include "editing/placeholder/EditingGizmo.h"
#include "foundation/signals/SignalContainer.h"

#include <glm/vec3.hpp>

#include <array>
#include <memory>

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
class AuxRenderablesManager;
} // namespace vistrel::renderer::rl::auxrenderables

namespace vistrel::renderer::editing::placeholder {

class GizmoHandle;

class TranslationGizmo : public EditingGizmo, public SignalContainer {
public:
    enum class Handle { None = 0, AxisX = 2, AxisY = 3, AxisZ = 4, Rotation = 5 };
    // Pixels of the image's height that a handle's span of -1 to 1 covers.
    static constexpr float HandleScreenSize = 100.0f;

    explicit TranslationGizmo(rl::auxrenderables::AuxRenderablesManager& manager);
    ~TranslationGizmo() override;

    // Adds the handles to the manager.
    void show() const;
    void showAllHandles() const;
    void hideHandle(Handle handle) const;
    // The handle whose click has started, else `None`.
    Handle getClickedHandle() const;
    // The arrow's unit axis (zero for the ring or none).
    static glm::vec3 axisOf(Handle handle) noexcept;
    const std::shared_ptr<GizmoHandle>& getHandle(Handle handle) const;

    void cancelDragging() override;
    void setGizmoXForm(const XForm& xform) override;
    const XForm& getGizmoXForm() const noexcept { return gizmoXForm; }
    // From the grabbed point of an arrow to the gizmo's origin, at the press.
    const glm::vec3& getDragOffset() const noexcept { return dragOffset; }

private:
    void pressed(Handle handle, const glm::vec3& hit);

    rl::auxrenderables::AuxRenderablesManager& m_manager;
    XForm gizmoXForm;
    // X, Y, Z arrows, then the ring.
    std::array<std::shared_ptr<GizmoHandle>, 4> m_handles;
    glm::vec3 dragOffset{0.0f};
};

} // namespace vistrel::renderer::editing::placeholder
