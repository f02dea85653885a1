#pragma once

// What the in-viewport UI needs of the services above the render layer: the renderer's command
// queue (the settings menu writes its console variables through queued commands) and the
// capture controller's state (the main menu hides while a capture runs). The render window
// implements both over its command handler and capture controller. Render thread only.

#include "foundation/signals/Signal.h"

#include <functional>

namespace vistrel::renderer::rl::gui::noesis {

class GuiCommandQueue {
public:
    virtual ~GuiCommandQueue() = default;
    // Appends the function to command queue 0; it runs in the render window's next queue run.
    virtual void enqueueLambda(const std::function<void()>& function) = 0;
};

class GuiCaptureState {
public:
    virtual ~GuiCaptureState() = default;
    virtual bool isCaptureActive() const = 0;
    virtual lsignal::signal<void()>& getOnCaptureStarted() = 0;
    virtual lsignal::signal<void()>& getOnCaptureFinished() = 0;
};

} // namespace vistrel::renderer::rl::gui::noesis
