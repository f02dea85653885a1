#pragma once

// The pointer's way to the auxiliary renderables: pointer moves, left presses (a double click's
// second press among them), releases and clicks are kept as they arrive (on whichever thread the bindings run) and handed to the manager
// at the next input update on the render thread, with the viewer's camera: hover first, then the
// presses, drags, releases and clicks in the order they came (consecutive moves as one). While
// another user holds the pointer locked nothing is hovered.

#include "control/handlers/IAuxRenderablesInput.h"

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
    };
    void push(Event::Kind kind, const input::InputEvent& event);

    std::vector<Event> m_events;
};

} // namespace vistrel::renderer::rl::auxrenderables
