#pragma once

// The edit of one placed placeholder through a gizmo: a drag starts with the gizmo's drag
// start, follows its steps (the derived cursor moves the placeholder's renderable) and ends with
// the release of the left button (confirmed) or with `cancel` (the given transform restored).
// Each start, confirmation and cancellation is reported through the status function with the
// instance's short id and number. Render thread only.

#include "api/public/VistrelPlaceholderTypes.h"
#include "editing/placeholder/EditingGizmo.h"
#include "foundation/math/XForm.h"
#include "foundation/signals/SignalContainer.h"
#include "world/entities/EntityId.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
}
namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::editing::placeholder {

class PlaceholderEditingCursor : public SignalContainer {
public:
    using StatusFunction = std::function<void(unsigned int, unsigned int, PlaceholderTransformOperationChange)>;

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

protected:
    void report(PlaceholderTransformOperationChange change) const;

    std::shared_ptr<rl::auxrenderables::AuxRenderable> placeholder;
    world::EntityId entityId;
    std::chrono::system_clock::time_point lastTransformedCallbackTime{};
    XForm startXForm;
    std::shared_ptr<EditingGizmo> gizmo;
    std::optional<XForm> lastXForm;
    StatusFunction statusCallback;
};

} // namespace vistrel::renderer::editing::placeholder
