#pragma once

// The placeholder editing layer as the world input handler sees it: pointer events with the
// viewer's camera and one update per input update. Threads as for the bindings that call it.

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::input {

struct InputEvent;

class IPlaceholderInput {
public:
    virtual ~IPlaceholderInput() = default;
    virtual void updateInput(const world::Camera& camera) = 0;
    // Pointer movement and leave events.
    virtual void handleMouseMove(const InputEvent& event) = 0;
    // Releases inside and outside the window.
    virtual void handleMouseRelease(const InputEvent& event, const world::Camera& camera) = 0;
    virtual void handleMouseClick(const InputEvent& event, const world::Camera& camera) = 0;
};

} // namespace vistrel::renderer::input
