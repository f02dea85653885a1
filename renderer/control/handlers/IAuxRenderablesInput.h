#pragma once

// The auxiliary objects drawn over the scene (gizmos, annotations, icons) as the world input
// handler sees them: pointer events with the viewer's camera, and one update per input update
// with the latest pointer position and the pointer's lock state. Render window threads as the
// bindings that call it (events on the application's thread, updates on the render thread).

#include "input/MousePointerControl.h"

#include <glm/vec2.hpp>

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::input {

struct InputEvent;

class IAuxRenderablesInput {
public:
    virtual ~IAuxRenderablesInput() = default;
    // Pointer movement and leave events.
    virtual void handleMouseMove(const InputEvent& event) = 0;
    virtual void handleMouseDown(const InputEvent& event, const world::Camera& camera) = 0;
    virtual void handleMouseDoubleClick(const InputEvent& event, const world::Camera& camera) = 0;
    // Releases inside and outside the window.
    virtual void handleMouseRelease(const InputEvent& event, const world::Camera& camera) = 0;
    virtual void handleMouseClick(const InputEvent& event, const world::Camera& camera) = 0;
    virtual void updateInput(const glm::vec2& pointer, const world::Camera& camera, MouseLockUser lock) = 0;
    // Whether a left press over an object that may take it has come and not yet reached the
    // objects (at the next update): until then the pointer's moves are theirs, not the viewer's.
    // Any thread.
    virtual bool isPressPending() const { return false; }
};

} // namespace vistrel::renderer::input
