#pragma once

// Moving the placeholders of one entity group together: a press on any of them starts a drag
// that moves all of them by the offset the pointer makes, across the level plane through the
// pressed point or (vertical direction) up and down on an upright plane turned toward the camera.
// The drag is reported through `dragSignal`: 0 at its start, 1 while it runs (at most every
// 300 ms, only when the offset changed), 2 at the release with the final offset or at a cancel
// with none, when the placeholders go back. Only the group's placeholders move and can be
// grabbed; its model instances stay. The world's placeholder instances are left to the
// application, which commits the reported offset. Members joining or leaving the group while it
// is moved are taken in or let go at the next frame. While a drag runs the pointer is held for
// it (`pointerControl`, locked as a placeholder's translation, shown), so the viewer's navigation
// leaves it alone; over a member it shows the cursor of the direction (an open hand across the
// level plane, the hand up and down).
//
// Threads: render thread (the pointer's input under the render window's gui mutex there; the
// group's changes, which its listener hears, are made there too).

#include "api/public/VistrelPlaceholderTypes.h"
#include "foundation/math/XForm.h"
#include "foundation/signals/Signal.h"
#include "world/entities/EntityId.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::control {
class CameraControl;
}
namespace vistrel::renderer::world {
class Camera;
class EntityGroupManager;
} // namespace vistrel::renderer::world
namespace vistrel::renderer::input {
struct InputEvent;
class MousePointerControl;
} // namespace vistrel::renderer::input
namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
}

namespace vistrel::renderer::editing::site {

class GroupTransformationGroupChangeListener;

class GroupTransformation {
public:
    enum class InteractionStep { None = 0, Horizontal = 1, Vertical = 2 };
    // The drawn renderable of a placeholder instance; null without one.
    using RenderableLookup = std::function<std::shared_ptr<rl::auxrenderables::AuxRenderable>(const world::EntityId&)>;

    // Takes in the group's placeholders and listens to the group's changes until it goes;
    // `groups` must outlive it. `pointerControl` (may be null): the pointer's say acquired
    // under "GroupTransformation".
    GroupTransformation(int groupId, world::EntityGroupManager& groups, RenderableLookup renderables,
                        const control::CameraControl& cameraControl,
                        std::shared_ptr<input::MousePointerControl> pointerControl = nullptr);
    ~GroupTransformation();
    GroupTransformation(const GroupTransformation&) = delete;
    GroupTransformation& operator=(const GroupTransformation&) = delete;

    // 0 across the level plane, 1 up and down; any other is logged and taken as level.
    static InteractionStep InteractionStepFromDirection(GroupTranslationDirection direction);
    // The cursor over a member for `direction`: 0 the open hand's file, 1 the hand.
    static constexpr std::wstring_view OpenHandCursor = L"Vistrel\\Standard\\icons\\openHand.cur";
    void setMouseCursorForDirection(GroupTranslationDirection direction) const;

    int getGroupId() const noexcept { return m_groupId; }
    bool isDragging() const noexcept { return m_step != InteractionStep::None; }
    void handleMouseMove(const input::InputEvent& event);
    void handleMouseRelease();
    void update(const world::Camera& camera);
    void updatePrePhysics();
    void setTranslationDirection(GroupTranslationDirection direction);
    void cancelDragging();

    // ---- The members ----
    // A placeholder instance that is (now) in the group and drawn gets the drag's handlers (a
    // member whose renderable was built anew gets them on the new one); told by the group's
    // listener and, at the next frame, for instances the world adds.
    void placeholderInstanceAdded(const world::EntityId& id);
    // The instance's renderable loses the handlers and stops moving with the group.
    void placeholderInstanceRemoved(const world::EntityId& id);
    // Makes the renderable clickable and connects the drag's mouse-down, mouse-over and
    // mouse-out handlers to it; a renderable that has them keeps its one set.
    void registerMouseEventHandlers(const std::shared_ptr<rl::auxrenderables::AuxRenderable>& renderable);
    // The members' transforms as the drag begins.
    void saveInitialPlaceholderPositions();
    // Each member at its initial transform moved by the drag's offset.
    void updateGroupPlaceholderPositions();
    // Each member back at its initial transform.
    void restoreInitialPlaceholderPositions();

    // (state, offset) on the render thread.
    lsignal::signal<void(GroupDragState, const glm::vec3&)> dragSignal;

private:
    // Takes in the group's drawn placeholders that have no handlers yet and lets go of those that
    // left the group or whose renderable went or was built anew.
    void syncMembers();
    void startDrag(const std::shared_ptr<rl::auxrenderables::AuxRenderable>& pressed, const glm::vec3& hit);
    void placeMembers(const glm::vec3& offset);
    // Gives back the lock and the visibility asked for the drag, and lets the press go.
    void releasePointer();

    int m_groupId;
    world::EntityGroupManager& m_groups;
    RenderableLookup m_renderables;
    const control::CameraControl& m_cameraControl;
    std::shared_ptr<input::MousePointerControl> m_pointerControl;
    std::shared_ptr<GroupTransformationGroupChangeListener> m_listener;
    // The members taken in, by instance, and the handlers connected per renderable.
    std::unordered_map<world::EntityId, std::shared_ptr<rl::auxrenderables::AuxRenderable>> m_members;
    std::unordered_map<std::shared_ptr<rl::auxrenderables::AuxRenderable>, std::unique_ptr<lsignal::slot>> m_handlers;
    // The member whose press started the drag, while it runs.
    std::shared_ptr<rl::auxrenderables::AuxRenderable> m_pressedRenderable;
    GroupTranslationDirection m_direction = 0;
    InteractionStep m_step = InteractionStep::None;
    glm::vec3 m_dragStart{0.0f};
    glm::vec3 m_planeHit{0.0f};
    glm::vec2 m_pointer{0.0f};
    bool m_pointerMoved = false;
    bool m_translationChanged = false;
    bool m_restorePending = false;
    std::unordered_map<world::EntityId, XForm> m_initialTransforms;
    glm::vec3 m_baseOffset{0.0f};
    glm::vec3 m_offset{0.0f};
    std::optional<std::chrono::steady_clock::time_point> m_lastReport;
};

} // namespace vistrel::renderer::editing::site
