/*
 * Turns pointer input and ray answers into a list of callback calls, once per frame. The pointer
 * handlers only store what happened: the position, the pressed entity and the queued clicks.
 * `update` converts the queued clicks first and then advances the ray, whose answer may change the
 * hovered entity and add leave, enter or rest calls. The private helpers that take `calls` rely on
 * the mutex being held and only append to the list. A press copies the entity that earlier rays
 * found, so a click sends no ray of its own.
 */
#include "editing/interaction/MouseInteractionHandler.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "input/InputEvent.h"
#include "input/InputMapping.h"
#include "physics/IPhysics.h"
#include "physics/WrappedRigidBody.h"
#include "world/groups/EntityGroupManager.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntitySubPhysicsObject.h"

#include <any>

namespace vistrel::renderer::input {

namespace {

constexpr float RayLength = 100000.0f;

// Each button is one bit: left 1, middle 2, right 4. Any other code gives 0, and its click is
// still queued and told.
EntityMouseInteractionParams buttonOf(std::uint16_t code)
{
    switch (code) {
    case MouseCode::Left:
        return {1};
    case MouseCode::Middle:
        return {2};
    case MouseCode::Right:
        return {4};
    default:
        return {0};
    }
}

} // namespace

// Both fields enter the hash, as both count for equality: group 5 with kinds 1 and group 5 with
// kinds 3 are two registrations.
std::size_t MouseInteractionHandler::GroupEventHash::operator()(const GroupEvent& key) const noexcept
{
    const std::size_t group = std::hash<std::int32_t>()(key.group);
    return group ^ (std::hash<std::uint32_t>()(key.kinds) + 0x9e3779b9u + (group << 6) + (group >> 2));
}

// Models are compared by id because their candidates carry a null `object`, which would make any
// two of them equal. Auxiliary objects are compared by the object's pointer, so two objects under
// one id count as different entities.
bool MouseInteractionHandler::Entity::isSame(const Entity& other) const
{
    if (type != other.type) {
        return false;
    }
    return type == ModelInstance ? id == other.id : object == other.object;
}

// The references and `auxObjects` are kept, not copied, and must outlive the handler. The input
// mapping is held weakly. An empty `clock` is replaced here because calling an empty std::function
// throws.
MouseInteractionHandler::MouseInteractionHandler(const CVarRegistry& registry,
                                                 const control::CameraControl& cameraControl,
                                                 const physics::IPhysics& physics,
                                                 const IAuxInteractionObjects* auxObjects,
                                                 const world::EntityGroupManager& groups,
                                                 const std::shared_ptr<InputMapping>& input, Clock clock)
    : m_registry(registry)
    , m_cameraControl(cameraControl)
    , m_physics(physics)
    , m_auxObjects(auxObjects)
    , m_groups(groups)
    , m_input(input)
    , m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

// ---- Registrations --------------------------------------------------------------------------

void MouseInteractionHandler::setModelInteractionEventCallback(EntityInteractionCallback callback, std::int32_t group,
                                                               EntityInteractionEventKind kinds)
{
    std::lock_guard lock(m_mutex);
    // The key is the exact pair: a registration made with kinds 5 is not removed by a null
    // callback with kinds 1. Setting the same pair again replaces its callback.
    if (callback == nullptr) {
        m_modelCallbacks.erase({group, kinds});
    } else {
        m_modelCallbacks[{group, kinds}] = callback;
    }
}

void MouseInteractionHandler::setAuxInteractionEventCallback(EntityInteractionCallback callback, std::int32_t group,
                                                             EntityInteractionEventKind kinds)
{
    // Auxiliary objects have their own map, so the same group and kinds can be registered once
    // here and once for models.
    std::lock_guard lock(m_mutex);
    if (callback == nullptr) {
        m_auxCallbacks.erase({group, kinds});
    } else {
        m_auxCallbacks[{group, kinds}] = callback;
    }
}

// Returns a reference into the guarded maps, so the caller must hold the mutex for as long as it
// uses it.
const MouseInteractionHandler::Callbacks& MouseInteractionHandler::callbacksOf(SceneEntityType type) const
{
    return type == ModelInstance ? m_modelCallbacks : m_auxCallbacks;
}

std::optional<std::pair<SceneEntityType, world::EntityId>> MouseInteractionHandler::getHovered() const
{
    std::lock_guard lock(m_mutex);
    if (!m_hovered) {
        return std::nullopt;
    }
    return std::pair{m_hovered->entity.type, m_hovered->entity.id};
}

// ---- Notifications --------------------------------------------------------------------------

bool MouseInteractionHandler::isInGroup(const Entity& entity, std::int32_t group) const
{
    // Answered before the group manager is asked, so this registration also hears entities that
    // belong to no group.
    if (group == AllGroups) {
        return true;
    }
    return entity.type == ModelInstance ? m_groups.isModelInstanceInGroup(entity.id, group)
                                        : m_groups.isAuxInstanceInGroup(entity.id, group);
}

void MouseInteractionHandler::notify(const Entity& entity, EntityInteractionEventKind kind,
                                     std::optional<EntityMouseInteractionParams> params, std::vector<Call>& calls) const
{
    for (const auto& [key, callback] : callbacksOf(entity.type)) {
        // `kinds` is a mask and `kind` a single bit: a registration with kinds 5 hears Enter (5 &
        // 1) and Click (5 & 4) but not Rest (5 & 8 is 0). The callback is given the single kind,
        // not its mask.
        if ((key.kinds & kind) != 0 && isInGroup(entity, key.group)) {
            calls.push_back({callback, entity.type, entity.id, kind, params});
        }
    }
}

void MouseInteractionHandler::notifyLeave(const Entity& entity, std::vector<Call>& calls) const
{
    for (const auto& [key, callback] : callbacksOf(entity.type)) {
        if (!isInGroup(entity, key.group)) {
            continue;
        }
        // The order holds within one registration: kinds 18 gets LeaveFirst (16) and then Leave
        // (2). Another registration's Leave may still come before this one's LeaveFirst, since the
        // map has no set order.
        for (const EntityInteractionEventKind kind : {LeaveFirst, Leave}) {
            if ((key.kinds & kind) != 0) {
                calls.push_back({callback, entity.type, entity.id, kind, std::nullopt});
            }
        }
    }
}

void MouseInteractionHandler::notifyClickOnNothing(EntityMouseInteractionParams params, std::vector<Call>& calls) const
{
    // Every registration hears a click on nothing, whatever its group and kinds.
    for (const SceneEntityType type : {ModelInstance, AuxObject}) {
        for (const auto& [key, callback] : callbacksOf(type)) {
            // The id is a default one and the type only tells which map the registration is in. A
            // callback registered under three keys is called three times.
            calls.push_back({callback, type, world::EntityId(), Click, params});
        }
    }
}

void MouseInteractionHandler::leaveHovered(std::vector<Call>& calls)
{
    if (m_hovered) {
        // The calls are built before the reset because they read the hovered entity. With nothing
        // hovered this does nothing, so one hover is left only once.
        notifyLeave(m_hovered->entity, calls);
        m_hovered.reset();
    }
}

// ---- Per frame ------------------------------------------------------------------------------

void MouseInteractionHandler::update()
{
    std::vector<Call> calls;
    {
        std::lock_guard lock(m_mutex);
        if (!m_registry.sel_sceneInteractionMode.value) {
            // Out of the mode nothing is told; clicks made meanwhile are forgotten.
            m_clicks.clear();
            return;
        }
        // Clicks come before the ray step, so a click on an entity that the pointer leaves in this
        // frame is told before its leave.
        for (const auto& [params, pressed] : m_clicks) {
            if (pressed) {
                notify(*pressed, Click, params, calls);
            } else {
                notifyClickOnNothing(params, calls);
            }
        }
        m_clicks.clear();
        if (m_mouseActive) {
            raycastStep(calls);
        } else {
            leaveHovered(calls);
        }
    }
    for (Call& call : calls) {
        // The pointer leads into the local list and is valid only during the callback. It is null
        // for every kind but Click. The list is already fixed here, so a callback that removes a
        // registration does not take back its calls of this frame.
        EntityMouseInteractionParams* params = call.params ? &*call.params : nullptr;
        call.callback(call.type, call.id.getShortId(), call.id.getInstanceId(), call.kind, params);
    }
}

void MouseInteractionHandler::raycastStep(std::vector<Call>& calls)
{
    const std::shared_ptr<InputMapping> input = m_input.lock();
    // An input mapping that is gone is treated like a locked mouse: nothing can be hovered.
    if (!input || input->getMouseLockMode() != MouseLockUser::None) {
        leaveHovered(calls);
        return;
    }
    // A new ray starts only when the last one has been taken, so a slow physics worker delays the
    // hover instead of piling up rays.
    if (!m_pendingRay) {
        const world::Camera& camera = m_cameraControl.getCurrentMainCamera();
        glm::vec3 origin(0.0f);
        glm::vec3 direction(0.0f);
        if (!camera.getRayOriginAndDirection(
                m_cameraControl.performActiveScreenCoordinatesTransformation(m_mousePosition), origin, direction)) {
            return;
        }
        m_pendingRay = m_physics.rayTestAsync(origin, origin + direction * RayLength, physics::CollisionType::ALL,
                                              ~physics::CollisionType::SPECTATOR);
    }
    // The zero wait only polls, so the render thread is not held up. `valid` is asked first
    // because waiting on an invalid future is undefined; such a future is dropped, and the next
    // step can start a new ray.
    if (!m_pendingRay->valid() || m_pendingRay->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (!m_pendingRay->valid()) {
            m_pendingRay.reset();
        }
        return;
    }
    physics::RayTestResult result;
    try {
        result = m_pendingRay->get();
    } catch (const std::exception&) {
        // The physics worker went away: the ray counts as a miss.
    }
    m_pendingRay.reset();
    takeRayResult(result, calls);
}

void MouseInteractionHandler::takeRayResult(const physics::RayTestResult& result, std::vector<Call>& calls)
{
    // Only a miss ends the hover without a successor. A hit with no wrapped object, or with one
    // that is neither auxiliary nor a model's, leaves the hovered entity as it is.
    if (!result.hit) {
        leaveHovered(calls);
        return;
    }
    const std::shared_ptr<physics::IPhysicsWrappable> object = physics::getWrapped(result);
    if (!object) {
        return;
    }
    // Auxiliary objects are asked first, so an object they claim is not looked at as a model.
    if (m_auxObjects != nullptr) {
        if (const std::optional<world::EntityId> aux = m_auxObjects->getEntityIdForAuxRenderable(object)) {
            updateInteractionState(Entity{AuxObject, *aux, object}, result.position, calls);
            return;
        }
    }
    if (const auto model = std::dynamic_pointer_cast<world::ModelEntitySubPhysicsObject>(object)) {
        // The hit body is not stored: several bodies of one model share its id and count as one
        // hover.
        updateInteractionState(Entity{ModelInstance, model->getModelEntity().getEntityId(), nullptr}, result.position,
                               calls);
    }
}

void MouseInteractionHandler::updateInteractionState(const Entity& candidate, const glm::vec3& hitPoint,
                                                     std::vector<Call>& calls)
{
    const std::chrono::steady_clock::time_point now = m_clock();
    if (m_hovered && m_hovered->entity.isSame(candidate)) {
        m_hovered->hitPoint = hitPoint;
        // Rest counts the time since entering, not how long the pointer stood still, and is
        // checked only when a ray hits the same entity again. Entered at 0 ms, an answer at 500 ms
        // fires nothing and one at 510 ms fires it; `restFired` then holds it back until the next
        // enter.
        if (!m_hovered->restFired && now - m_hovered->enteredAt >= RestDelay) {
            notify(m_hovered->entity, Rest, std::nullopt, calls);
            m_hovered->restFired = true;
        }
        return;
    }
    // The old entity must be left before the state is overwritten, which also puts its leave calls
    // ahead of the new Enter.
    leaveHovered(calls);
    m_hovered = InteractionState{candidate, hitPoint, now, false};
    notify(candidate, Enter, std::nullopt, calls);
}

// ---- Pointer --------------------------------------------------------------------------------

void MouseInteractionHandler::handleMouseMove(const InputEvent& event)
{
    std::lock_guard lock(m_mutex);
    if (event.action == InputAction::Axis) {
        // An axis event must carry MouseAxisEventData; the reference form of any_cast throws on
        // anything else.
        m_mousePosition = std::any_cast<const MouseAxisEventData&>(event.data).position;
        m_mouseActive = true;
    } else if (event.action == InputAction::Leave) {
        m_mouseActive = false;
        m_mousePosition = glm::vec2(0.0f);
        // A click that arrives after the pointer left, with no new press, is thus a click on
        // nothing.
        m_pressed.reset();
    }
}

void MouseInteractionHandler::handleMousePress(const InputEvent&)
{
    std::lock_guard lock(m_mutex);
    // A press on nothing forgets an earlier press, so its click is a click on nothing.
    if (m_hovered) {
        // A copy, since the hover can change before the button is released: the click belongs to
        // the entity pressed, even if the pointer has moved off it.
        m_pressed = m_hovered->entity;
    } else {
        m_pressed.reset();
    }
}

void MouseInteractionHandler::handleMouseClick(const InputEvent& event)
{
    std::lock_guard lock(m_mutex);
    // The pressed entity is copied and not cleared, so a later press cannot change a queued click,
    // and a second click without a new press tells the same entity.
    m_clicks.emplace_back(buttonOf(event.code), m_pressed);
}

} // namespace vistrel::renderer::input
