#pragma once

// What the editing gizmos share: their handles, registered with the auxiliary renderables while
// shown. A press on a handle starts the drag (the other handles hide until it ends, unless the
// gizmo keeps them, and `onDragStart` is emitted); each move of the pointer while it is pressed is passed on through `onDrag`. The
// handles stand at the gizmo's position. Render thread only.

#include "editing/placeholder/EditingGizmo.h"
#include "editing/placeholder/GizmoHandle.h"
#include "foundation/signals/SignalContainer.h"

#include "foundation/math/Color.h"
#include "rhi/RenderTarget.h"

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class GPUResourceAllocatorUser;
}

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
class AuxRenderableData;
class AuxRenderablesManager;
} // namespace vistrel::renderer::rl::auxrenderables

namespace vistrel::renderer::editing::placeholder {

class AngleDisplayRenderable;

class HandleGizmo : public EditingGizmo, public SignalContainer {
public:
    // Pixels of the image's height that twice the angle display's side covers (the handles'
    // sizes are their kinds').
    static constexpr float AngleDisplayScreenSize = 450.0f;
    // The side of the square target the angle display's pie is drawn into.
    static constexpr unsigned AngleTargetSize = 256;

    explicit HandleGizmo(rl::auxrenderables::AuxRenderablesManager& manager);
    ~HandleGizmo() override;

    // Adds the handles to the manager.
    void show() const;
    // Hides the angle display (the handles stay until the gizmo goes).
    void hide() const { hideAngleDisplay(); }
    void showAllHandles() const;
    // Hides every handle but `kept`.
    void hideHandlesExceptThis(const std::shared_ptr<rl::auxrenderables::AuxRenderable>& kept) const;
    void cancelDragging() override;
    void setGizmoXForm(const XForm& xform) override;
    const XForm& getGizmoXForm() const noexcept { return gizmoXForm; }
    // From the grabbed point of a handle to the gizmo's origin, at the press.
    const glm::vec3& getDragOffset() const noexcept { return dragOffset; }

    // The unit X, Y or Z axis for 0, 1 or 2; zero for any other.
    static glm::vec3 unitAxis(int index) noexcept;

    // The angle display of a ring's drag (gizmos that enable it): a translucent pie in `pie`'s
    // colour, drawn into the gizmo's angle target, on a square at the gizmo's position turned by
    // `orientation` from the XZ plane, showing 0 at first.
    void showAngleDisplay(const glm::mat3& orientation, const Color& pie);
    // Adds the turn to the shown angle (degrees, whole turns dropped, keeping its sign) and
    // redraws the pie in `pie`'s colour into the angle target (when the manager has a GPU).
    void addCurrentRotatedAngle(float radians, const Color& pie);
    void hideAngleDisplay() const;
    float getCurrentRotatedAngle() const noexcept { return currentRotatedAngle; }
    // Null unless enabled.
    const std::shared_ptr<AngleDisplayRenderable>& getAngleDisplay() const noexcept { return angleDisplay; }
    // Empty unless enabled with a GPU.
    const rhi::RenderTarget& getAngleRenderTarget() const noexcept { return angleRenderTarget; }

protected:
    // Makes the angle display and, when the manager has a GPU, its target "RotationAngle",
    // accounted under `allocatorUser`.
    void enableAngleDisplay(const char* allocatorUser);
    // Renderable data shaped as the gizmo model `modelFile` (GizmoModelFiles.h), read once per
    // manager; a model that is missing or unreadable gives data that draws nothing (reported
    // once by the manager).
    std::shared_ptr<rl::auxrenderables::AuxRenderableData> loadModel(const char* modelFile) const;
    // Handles in the order `clickedSlot` and `hideSlot` number them.
    void addHandle(std::shared_ptr<GizmoHandle> handle);
    // The slot of the handle whose click has started; -1 for none.
    int clickedSlot() const;
    void hideSlot(size_t slot) const;
    const std::shared_ptr<GizmoHandle>& handleAt(size_t slot) const { return m_handles.at(slot); }
    size_t handleCount() const noexcept { return m_handles.size(); }

    // Whether the other handles hide while one is dragged.
    bool hideOthersWhileDragging = true;

private:
    void pressed(size_t slot, const glm::vec3& hit);

    rl::auxrenderables::AuxRenderablesManager& m_manager;
    XForm gizmoXForm;
    std::vector<std::shared_ptr<GizmoHandle>> m_handles;
    glm::vec3 dragOffset{0.0f};
    void drawAngle(const Color& pie) const;

    std::unique_ptr<rhi::GPUResourceAllocatorUser> m_allocatorUser;
    rhi::RenderTarget angleRenderTarget;
    std::shared_ptr<AngleDisplayRenderable> angleDisplay;
    float currentRotatedAngle = 0.0f;
};

} // namespace vistrel::renderer::editing::placeholder
