#pragma once

// What the in-viewport UI needs of the services above the render layer: the renderer's command
// queue (the settings menu writes its console variables through queued commands) and the
// capture controller's state (the main menu hides while a capture runs). The render window
// implements both over its command handler and capture controller. Render thread only.

#include "foundation/signals/Signal.h"

#include <functional>
#include <memory>

namespace vistrel::renderer::rl::gui::noesis {

class GuiCommandQueue {
public:
    virtual ~GuiCommandQueue() = default;
    // Appends the function to command queue 0; it runs in the render window's next queue run.
    virtual void enqueueLambda(const std::function<void()>& function) = 0;
};

// Commands of an owner that may go before its commands run (the settings menu closes with the
// UI while its writes wait in the queue): a command whose queue is gone is dropped unrun.
class GuardedCommandQueue final : public GuiCommandQueue {
public:
    explicit GuardedCommandQueue(GuiCommandQueue& inner)
        : m_inner(inner)
        , m_alive(std::make_shared<char>())
    {
    }
    GuardedCommandQueue(const GuardedCommandQueue&) = delete;
    GuardedCommandQueue& operator=(const GuardedCommandQueue&) = delete;
    void enqueueLambda(const std::function<void()>& function) override
    {
        std::weak_ptr<char> alive = m_alive;
        m_inner.enqueueLambda([alive, function] {
            if (!alive.expired()) {
                function();
            }
        });
    }

private:
    GuiCommandQueue& m_inner;
    std::shared_ptr<char> m_alive;
};

class GuiCaptureState {
public:
    virtual ~GuiCaptureState() = default;
    virtual bool isCaptureActive() const = 0;
    virtual lsignal::signal<void()>& getOnCaptureStarted() = 0;
    virtual lsignal::signal<void()>& getOnCaptureFinished() = 0;
};

} // namespace vistrel::renderer::rl::gui::noesis
