#pragma once

// Lets the application react to the entity under the mouse. While `sel_sceneInteractionMode` is
// on, one ray at a time goes from the camera through the pointer; the model instance or auxiliary
// object it hits becomes the hovered entity, and the callbacks registered for a group and a set
// of event kinds hear when the pointer enters an entity, rests on it (0.501 s after entering),
// leaves it or clicks it. A registration for group 2147483647 hears every entity, any other one
// only the members of its group.
//
// Threads: the pointer handlers run where input is dispatched (the application's thread, under
// the render window's gui mutex), `update` and the registrations' effects on the render thread.
// One mutex guards the shared state; every callback is called from `update` on the render thread
// without that mutex held, so a callback may register callbacks and call the renderer's input
// functions. A click is therefore told at the frame after it arrives.

#include "editing/interaction/IAuxInteractionObjects.h"

#include "api/public/VistrelInteractionTypes.h"
#include "physics/RayTestResult.h"
#include "world/entities/EntityId.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::control {
class CameraControl;
}
namespace vistrel::physics {
class IPhysics;
}
namespace vistrel::renderer::world {
class EntityGroupManager;
}

namespace vistrel::renderer::input {

class InputMapping;
struct InputEvent;

class MouseInteractionHandler {
public:
    static constexpr std::int32_t AllGroups = 2147483647;
    static constexpr SceneEntityType ModelInstance = 0;
    static constexpr SceneEntityType AuxObject = 1;
    static constexpr EntityInteractionEventKind Enter = 1;
    static constexpr EntityInteractionEventKind Leave = 2;
    static constexpr EntityInteractionEventKind Click = 4;
    static constexpr EntityInteractionEventKind Rest = 8;
    static constexpr EntityInteractionEventKind LeaveFirst = 16;
    static constexpr std::chrono::microseconds RestDelay{501000};

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `auxObjects` may be null: then no hit counts as an auxiliary object. `clock` defaults to
    // the steady clock.
    MouseInteractionHandler(const CVarRegistry& registry, const control::CameraControl& cameraControl,
                            const physics::IPhysics& physics, const IAuxInteractionObjects* auxObjects,
                            const world::EntityGroupManager& groups, const std::shared_ptr<InputMapping>& input,
                            Clock clock = {});
    MouseInteractionHandler(const MouseInteractionHandler&) = delete;
    MouseInteractionHandler& operator=(const MouseInteractionHandler&) = delete;

    // One callback per (group, kinds); a null callback removes the registration.
    void setModelInteractionEventCallback(EntityInteractionCallback callback, std::int32_t group,
                                          EntityInteractionEventKind kinds);
    void setAuxInteractionEventCallback(EntityInteractionCallback callback, std::int32_t group,
                                        EntityInteractionEventKind kinds);

    // Render thread, once per frame after the physics step.
    void update();

    // Pointer movements and leaves, presses and clicks (bound by the input handler).
    void handleMouseMove(const InputEvent& event);
    void handleMousePress(const InputEvent& event);
    void handleMouseClick(const InputEvent& event);

    // The hovered entity's type and id, if any.
    std::optional<std::pair<SceneEntityType, world::EntityId>> getHovered() const;

private:
    struct GroupEvent {
        std::int32_t group;
        EntityInteractionEventKind kinds;
        bool operator==(const GroupEvent&) const = default;
    };
    struct GroupEventHash {
        std::size_t operator()(const GroupEvent& key) const noexcept;
    };
    using Callbacks = std::unordered_map<GroupEvent, EntityInteractionCallback, GroupEventHash>;

    // A model instance by its id, or an auxiliary object by its id and the object itself.
    struct Entity {
        SceneEntityType type = ModelInstance;
        world::EntityId id;
        std::shared_ptr<physics::IPhysicsWrappable> object;
        bool isSame(const Entity& other) const;
    };
    struct InteractionState {
        Entity entity;
        glm::vec3 hitPoint{0.0f};
        std::chrono::steady_clock::time_point enteredAt;
        bool restFired = false;
    };
    // One callback call, made after the mutex is let go.
    struct Call {
        EntityInteractionCallback callback;
        SceneEntityType type;
        world::EntityId id;
        EntityInteractionEventKind kind;
        std::optional<EntityMouseInteractionParams> params;
    };

    void raycastStep(std::vector<Call>& calls);
    void takeRayResult(const physics::RayTestResult& result, std::vector<Call>& calls);
    void updateInteractionState(const Entity& candidate, const glm::vec3& hitPoint, std::vector<Call>& calls);
    void leaveHovered(std::vector<Call>& calls);
    void notify(const Entity& entity, EntityInteractionEventKind kind,
                std::optional<EntityMouseInteractionParams> params, std::vector<Call>& calls) const;
    void notifyLeave(const Entity& entity, std::vector<Call>& calls) const;
    void notifyClickOnNothing(EntityMouseInteractionParams params, std::vector<Call>& calls) const;
    bool isInGroup(const Entity& entity, std::int32_t group) const;
    const Callbacks& callbacksOf(SceneEntityType type) const;

    const CVarRegistry& m_registry;
    const control::CameraControl& m_cameraControl;
    const physics::IPhysics& m_physics;
    const IAuxInteractionObjects* m_auxObjects;
    const world::EntityGroupManager& m_groups;
    std::weak_ptr<InputMapping> m_input;
    Clock m_clock;

    mutable std::mutex m_mutex;
    Callbacks m_auxCallbacks;
    Callbacks m_modelCallbacks;
    std::optional<std::future<physics::RayTestResult>> m_pendingRay;
    glm::vec2 m_mousePosition{0.0f};
    bool m_mouseActive = false;
    std::optional<InteractionState> m_hovered;
    std::optional<Entity> m_pressed;
    // Clicks that arrived since the last update, with their buttons, and the pressed entity each
    // one was made on.
    std::vector<std::pair<EntityMouseInteractionParams, std::optional<Entity>>> m_clicks;
};

} // namespace vistrel::renderer::input
