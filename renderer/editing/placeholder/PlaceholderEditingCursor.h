#pragma once

// The edit of one placed placeholder through a gizmo: a drag starts with the gizmo's drag
// start, follows its steps (the derived cursor moves the placeholder's renderable) and ends with
// the release of the left button (confirmed) or with `cancel` (the given transform restored).
// Each start, confirmation and cancellation is reported through the status function with the
// instance's short id and number. During a drag the placeholder's body is out of the physics
// world, so that the drag's own rays pass through it, and the placeholder takes no clicks; both
// come back where the drag ended (also when the cursor goes in the middle of one). While a drag lasts the cursor holds the pointer
// (its lock, shape and visibility) through its pointer control, when it has one. Render thread
// only.

#include "api/public/VistrelPlaceholderTypes.h"
#include "editing/placeholder/EditingGizmo.h"
#include "foundation/math/XForm.h"
#include "foundation/signals/SignalContainer.h"
#include "input/MousePointerControl.h"
#include "world/entities/EntityId.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
class AuxRenderablesManager;
} // namespace vistrel::renderer::rl::auxrenderables
namespace vistrel::renderer::world {
class Camera;
}
namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer::editing::placeholder {

class PlaceholderEditingCursor : public SignalContainer {
public:
    using StatusFunction = std::function<void(unsigned int, unsigned int, PlaceholderTransformOperationChange)>;
    using TransformedFunction = std::function<void(unsigned int, unsigned int, const glm::mat4&)>;

    PlaceholderEditingCursor(const std::shared_ptr<rl::auxrenderables::AuxRenderable>& placeholder,
                             const world::EntityId& entityId, const std::shared_ptr<EditingGizmo>& gizmo,
                             StatusFunction status);
    ~PlaceholderEditingCursor() override;

    // The left button's release confirms a running drag.
    void handleMouseRelease(bool leftButton);
    virtual void updateInput(const world::Camera& camera);
    virtual void displayGizmo() const = 0;
    virtual void hideGizmo() const = 0;
    // A drag runs.
    bool getIsEditing() const;
    // Once a frame: the transform the drag has reached.
    void update();
    // Ends a running drag and puts the placeholder back to `restore`.
    void cancel(const XForm& restore);
    void stopAndConfirmEdit();

    const std::shared_ptr<rl::auxrenderables::AuxRenderable>& getPlaceholder() const noexcept { return placeholder; }
    const world::EntityId& getEntityId() const noexcept { return entityId; }
    const std::optional<XForm>& getLastXForm() const noexcept { return lastXForm; }
    // Where the placeholder's body is taken out of and put back into (null: it is left alone);
    // it must outlive the cursor.
    void setPhysicsOwner(rl::auxrenderables::AuxRenderablesManager* owner) noexcept { physicsOwner = owner; }
    // The name under which it asks for its pointer control.
    virtual std::string_view getName() const noexcept = 0;
    // Where its drags' pointer requests go (null: none are made).
    void setPointerControl(std::shared_ptr<input::MousePointerControl> control) noexcept
    {
        pointerControl = std::move(control);
    }
    const std::shared_ptr<input::MousePointerControl>& getPointerControl() const noexcept { return pointerControl; }

protected:
    void report(PlaceholderTransformOperationChange change) const;
    // For the drag: the pointer locked for `user`, showing `cursor` (none: hidden).
    void holdPointer(input::MouseLockUser user, std::optional<input::OsCursor> cursor) const;
    // Withdraws what the drag asked of the pointer.
    void releasePointer() const;
    // Whether a drag's transform is to be reported now: more than half a second after the drag
    // started or after the last report (which this then is).
    bool transformedReportDue();
    std::shared_ptr<rl::auxrenderables::AuxRenderable> placeholder;
    world::EntityId entityId;
    std::chrono::system_clock::time_point lastTransformedCallbackTime{};
    XForm startXForm;
    std::shared_ptr<EditingGizmo> gizmo;
    std::optional<XForm> lastXForm;
    StatusFunction statusCallback;

private:
    // Ends what a drag's start took: the placeholder's body comes back into the physics world
    // and it is clickable again.
    void giveBackPlaceholder();

    rl::auxrenderables::AuxRenderablesManager* physicsOwner = nullptr;
    // From a drag's start to its end: out of the physics world and not clickable.
    bool heldForDrag = false;
    std::shared_ptr<input::MousePointerControl> pointerControl;
};

} // namespace vistrel::renderer::editing::placeholder
