#pragma once

// The pointer's way to the auxiliary renderables (the manager keeps one for the input handler's
// events, `AuxRenderablesManager::handleMouseDown` and the others): pointer moves, left presses (a double click's
// second press among them), releases and clicks are kept as they arrive (on whichever thread the bindings run) and handed to the manager
// at the next input update on the render thread, with the viewer's camera: hover first, then the
// presses, drags, releases and clicks in the order they came (consecutive moves as one). While
// another user holds the pointer locked nothing is hovered. A press over the renderable hovered
// at the last update, or within the screen bounds of a clickable renderable as the last update
// saw them (the pointer may have reached it since), is pending until the update that hands it on:
// the viewer's navigation leaves the pointer's moves to the renderables meanwhile, so that a
// quick drag on a gizmo's handle does not turn the viewer before the handle holds the pointer.

#include "control/handlers/IAuxRenderablesInput.h"

#include <glm/vec4.hpp>

#include <atomic>
#include <mutex>
#include <vector>

namespace vistrel::renderer::rl::auxrenderables {

class AuxRenderablesManager;

class AuxRenderablesInput : public input::IAuxRenderablesInput {
public:
    explicit AuxRenderablesInput(AuxRenderablesManager& manager);

    void handleMouseMove(const input::InputEvent& event) override;
    void handleMouseDown(const input::InputEvent& event, const world::Camera& camera) override;
    void handleMouseDoubleClick(const input::InputEvent& event, const world::Camera& camera) override;
    void handleMouseRelease(const input::InputEvent& event, const world::Camera& camera) override;
    void handleMouseClick(const input::InputEvent& event, const world::Camera& camera) override;
    void updateInput(const glm::vec2& pointer, const world::Camera& camera, input::MouseLockUser lock) override;
    bool isPressPending() const override { return m_pendingPresses.load() > 0; }

private:
    AuxRenderablesManager& m_manager;
    std::mutex m_mutex;
    bool m_inside = false;
    // A press came and no release since: a double click then is that press, not another one.
    bool m_buttonHeld = false;
    struct Event {
        enum class Kind { Down, Move, Up, Click, Leave } kind;
        glm::vec2 position{0.0f};
        glm::vec2 delta{0.0f};
        // A press counted in `m_pendingPresses`.
        bool pending = false;
    };
    // Whether a new event was queued (not merged into the last move, nor without position).
    bool push(Event::Kind kind, const input::InputEvent& event);
    // A press, pending when a renderable was hovered at the last update or the press lies within
    // a clickable renderable's screen bounds.
    void pushPress(const input::InputEvent& event);
    // The screen bounds (0 to 1 across the view, v downwards; min x, min y, max x, max y) of the
    // visible clickable renderables as they stand for `camera`, a little widened; the whole view
    // for one reaching behind the camera.
    std::vector<glm::vec4> pressTargets(const world::Camera& camera) const;

    std::vector<Event> m_events;
    // Under `m_mutex`: written by the updates, read where presses arrive.
    std::vector<glm::vec4> m_pressTargets;
    // Written by the updates, read where presses arrive.
    std::atomic<bool> m_hovering = false;
    std::atomic<int> m_pendingPresses = 0;
};

} // namespace vistrel::renderer::rl::auxrenderables
