/*
 * Mouse handlers queue events under a mutex, and `updateInput` later replays them in arrival order
 * into the renderables manager. Each update swaps the queue out, refreshes what is hovered, hands
 * the events on, then stores the hover state and the screen rectangles of the clickable
 * renderables. The next presses are tested against those two results, so a press is judged by the
 * state of the last finished update. `m_pendingPresses` counts the queued presses that passed this
 * test and are not yet handed on.
 */
#include "rl/auxrenderables/AuxRenderablesInput.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "rl/auxrenderables/AuxRenderableData.h"

#include "control/camera/Camera.h"
#include "foundation/math/Aabb.h"
#include "input/InputEvent.h"

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <any>
#include <limits>
#include <utility>

namespace vistrel::renderer::rl::auxrenderables {

namespace {

// `any_cast` matches only the exact stored type, so axis data isn't found by asking for its base
// and needs its own attempt first. Null when the event holds neither type.
const input::MouseEventData* mouseData(const input::InputEvent& event)
{
    if (const auto* axis = std::any_cast<input::MouseAxisEventData>(&event.data)) {
        return axis;
    }
    return std::any_cast<input::MouseEventData>(&event.data);
}

constexpr size_t MaxQueuedEvents = 256;

} // namespace

AuxRenderablesInput::AuxRenderablesInput(AuxRenderablesManager& manager)
    : m_manager(manager)
{
}

// The caller holds `m_mutex`. True only when a new event now stands at the back of the queue;
// false without mouse data or when a move was merged.
bool AuxRenderablesInput::push(Event::Kind kind, const input::InputEvent& event)
{
    const input::MouseEventData* data = mouseData(event);
    if (data == nullptr) {
        return false;
    }
    glm::vec2 delta(0.0f);
    if (const auto* axis = std::any_cast<input::MouseAxisEventData>(&event.data)) {
        delta = axis->axis;
    }
    // Successive moves become one: deltas (3, 0) and (2, 1) leave (5, 1) at the latest position.
    // Any other event between them keeps them apart, so a drag stays on its side of a press or
    // release.
    if (kind == Event::Kind::Move && !m_events.empty() && m_events.back().kind == Event::Kind::Move) {
        m_events.back().position = data->position;
        m_events.back().delta += delta;
        return false;
    }
    // While no update takes them (input blocked) the oldest go first.
    if (m_events.size() >= MaxQueuedEvents) {
        // A dropped press never reaches `updateInput`, which would otherwise take it off the
        // count.
        if (m_events.front().pending) {
            --m_pendingPresses;
        }
        m_events.erase(m_events.begin());
    }
    m_events.push_back({kind, data->position, delta});
    return true;
}

void AuxRenderablesInput::pushPress(const input::InputEvent& event)
{
    if (!push(Event::Kind::Down, event)) {
        return;
    }
    const glm::vec2 at = m_events.back().position;
    // Rectangles hold their low corner in xy and high corner in zw, edges included.
    const bool overTarget = std::any_of(m_pressTargets.begin(), m_pressTargets.end(), [&at](const glm::vec4& r) {
        return at.x >= r.x && at.y >= r.y && at.x <= r.z && at.y <= r.w;
    });
    if (m_hovering.load() || overTarget) {
        m_events.back().pending = true;
        ++m_pendingPresses;
    }
}

// Bounds each clickable renderable by projecting the eight corners of its box to image
// coordinates, 0 to 1 with y downwards: clip (0.5, 0.5) at w = 1 gives (0.75, 0.25).
std::vector<glm::vec4> AuxRenderablesInput::pressTargets(const world::Camera& camera) const
{
    std::vector<glm::vec4> targets;
    const glm::mat4 viewProjection = camera.getUnjitteredViewProjectionMat4();
    for (const AuxRenderablePtr& renderable : m_manager.getRenderables()) {
        if (!renderable->isVisible() || !renderable->isClickable() || renderable->isToBeRemoved()
            || !renderable->getData() || !renderable->getData()->hasGeometry()) {
            continue;
        }
        const Aabb box = renderable->getData()->getAabb();
        const glm::mat4 model = renderable->getXForm().getMat4();
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        bool behind = false;
        for (int corner = 0; corner < 8 && !behind; ++corner) {
            // The bits of `corner` choose the side per axis: 5 takes maximum x, minimum y, maximum
            // z.
            const glm::vec3 local((corner & 1) ? box.getMax().x : box.getMin().x,
                                  (corner & 2) ? box.getMax().y : box.getMin().y,
                                  (corner & 4) ? box.getMax().z : box.getMin().z);
            const glm::vec4 clip = viewProjection * model * glm::vec4(local, 1.0f);
            // Written negated so that a NaN counts as behind too.
            behind = !(clip.w > 1e-6f);
            const glm::vec2 uv(0.5f + 0.5f * clip.x / clip.w, 0.5f - 0.5f * clip.y / clip.w);
            low = glm::min(low, uv);
            high = glm::max(high, uv);
        }
        if (behind) {
            // A corner at or behind the eye has no usable projection, so the whole image becomes
            // the one target.
            return {glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)};
        }
        // The renderables may turn and grow a little with the next frame's camera.
        constexpr float Margin = 0.02f;
        // An extent of 0.40 to 0.50 becomes 0.38 to 0.52.
        targets.emplace_back(low - Margin, high + Margin);
    }
    return targets;
}

void AuxRenderablesInput::handleMouseMove(const input::InputEvent& event)
{
    std::lock_guard lock(m_mutex);
    // Kept apart from the queue, so leaving still clears the hover when a full queue drops the
    // event.
    m_inside = event.action != input::InputAction::Leave;
    if (m_inside) {
        push(Event::Kind::Move, event);
    } else if (m_events.size() < MaxQueuedEvents) {
        // A leave carries no position.
        m_events.push_back({Event::Kind::Leave, glm::vec2(0.0f), glm::vec2(0.0f)});
    }
}

void AuxRenderablesInput::handleMouseDown(const input::InputEvent& event, const world::Camera& /*camera*/)
{
    std::lock_guard lock(m_mutex);
    m_buttonHeld = true;
    pushPress(event);
}

void AuxRenderablesInput::handleMouseDoubleClick(const input::InputEvent& event, const world::Camera& /*camera*/)
{
    std::lock_guard lock(m_mutex);
    // The second press of a double click, unless the host has told of that press already.
    if (!std::exchange(m_buttonHeld, true)) {
        // Down, Up, DoubleClick queues a second press here; Down, Up, Down, DoubleClick does not,
        // as the button is already held.
        pushPress(event);
    }
}

void AuxRenderablesInput::handleMouseRelease(const input::InputEvent& event, const world::Camera& /*camera*/)
{
    std::lock_guard lock(m_mutex);
    m_buttonHeld = false;
    push(Event::Kind::Up, event);
}

void AuxRenderablesInput::handleMouseClick(const input::InputEvent& event, const world::Camera& /*camera*/)
{
    std::lock_guard lock(m_mutex);
    push(Event::Kind::Click, event);
}

void AuxRenderablesInput::updateInput(const glm::vec2& pointer, const world::Camera& camera, input::MouseLockUser lock)
{
    std::vector<Event> events;
    bool inside = false;
    {
        std::lock_guard guard(m_mutex);
        // Taking the whole queue at once lets the handlers go on queueing while the manager runs
        // without the lock.
        events.swap(m_events);
        inside = m_inside;
    }
    // Outside the window or held by the camera's navigation, the pointer is over nothing; held by
    // a drag, it stays over the renderable whose click has started.
    const AuxRenderablePtr& hovered = m_manager.getHovered();
    if (!inside || lock == input::MouseLockUser::Console) {
        m_manager.mouseLeft();
    } else if (lock == input::MouseLockUser::None || !hovered || !hovered->isClickStarted()) {
        m_manager.mouseMoved(camera, pointer);
    }
    int handedOn = 0;
    for (const Event& event : events) {
        handedOn += event.pending ? 1 : 0;
        switch (event.kind) {
        case Event::Kind::Down:
            m_manager.mouseDown(camera, event.position);
            break;
        case Event::Kind::Move:
            m_manager.mouseDragged(event.delta, event.position);
            break;
        case Event::Kind::Up:
            m_manager.mouseUp();
            break;
        case Event::Kind::Click:
            m_manager.mouseClicked(camera, event.position);
            break;
        case Event::Kind::Leave:
            m_manager.mouseLeftWindow();
            break;
        }
    }
    m_hovering = m_manager.getHovered() != nullptr;
    // Subtracted, not zeroed: if two were handed on while a third arrived, one stays counted for
    // the next update.
    m_pendingPresses -= handedOn;
    // Projected before locking, so the handlers wait only for the swap.
    std::vector<glm::vec4> targets = pressTargets(camera);
    std::lock_guard guard(m_mutex);
    m_pressTargets.swap(targets);
}

} // namespace vistrel::renderer::rl::auxrenderables
