#pragma once

// The render window's native window, as the render loop and the Vulkan surface provider see it:
// the surface handle, the content size, the focus flag, the console-variable registry, and the
// handlers for closing and resizing. Kinds: WindowWrapperExternal (a window the application owns)
// and WindowWrapperInternalX11 (the renderer's own window).
//
// Threads: the render thread reads size and focus every frame and pumps the window's messages;
// focusChanged() may come from any thread and is applied on the render thread through the
// command poster given at construction.

#include "foundation/signals/Signal.h"
#include "foundation/window/NativeSurfaceHandle.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}
using vistrel::renderer::CVarRegistry;

namespace vistrel::renderer::input {
class InputBase;
}

class WindowWrapper {
public:
    // Runs a function later on the render thread (the engine's command queue).
    using CommandPoster = std::function<void(std::function<void()>)>;
    using ClosedHandler = std::function<void()>;
    using ResizedHandler = std::function<void(int width, int height)>;

    // Without a poster, focus changes are applied at once on the calling thread.
    WindowWrapper(CVarRegistry* registry, CommandPoster poster);
    virtual ~WindowWrapper();

    WindowWrapper(const WindowWrapper&) = delete;
    WindowWrapper& operator=(const WindowWrapper&) = delete;

    // The surface the Vulkan surface provider creates its surface for; the address stays valid
    // as long as the wrapper.
    const NativeSurfaceHandle& getNativeSurfaceHandle() const noexcept { return m_surface; }
    const NativeSurfaceHandle* getNativeWindowHandleRef() const noexcept { return &m_surface; }

    // Content size in points.
    int getWidth() const noexcept { return m_width.load(); }
    int getHeight() const noexcept { return m_height.load(); }
    glm::ivec2 getContentSize() const noexcept { return glm::ivec2(getWidth(), getHeight()); }
    bool hasFocus() const noexcept { return m_hasFocus.load(); }
    // The registry of the engine the window belongs to (the surface provider reads
    // r_rendererScaleFactor from it); may be null in tests.
    CVarRegistry* getCVarRegistry() const noexcept { return m_registry; }

    void registerOnWindowClosedHandler(ClosedHandler handler);
    void registerOnWindowResizedHandler(ResizedHandler handler);

    // Posts a command that stores the flag and then fires the focus signal with it.
    void focusChanged(bool focused);
    lsignal::signal<void(bool)>& getFocusChangedSignal() noexcept { return m_focusChangedSignal; }

    // "Vistrel", or "Vistrel - " followed by the extra text when it is not empty.
    virtual std::wstring createCaptionString(const std::wstring& extra) const;
    virtual void setWindowCaption(const std::wstring& caption) = 0;
    // Handles the window system's pending messages; called by the render loop every frame.
    virtual void processWindowMessages() = 0;
    // Whether the window's close request is honoured.
    virtual void setCloseButtonState(bool enabled) = 0;
    // The render resolution changed to this size: the window follows where it can.
    virtual void updateWindowSizeForRenderResolution(const glm::ivec2& size) = 0;
    // Whether the window tells when the window system lost what it showed (an uncovered part
    // to be drawn again); one that does not is presented again now and then while its view rests.
    virtual bool reportsLostImage() const noexcept { return false; }
    // Whether the window system lost what the window showed since the last imageShown().
    bool hasLostImage() const noexcept { return m_imageLost.load(); }
    // The window's image was presented whole.
    void imageShown() noexcept { m_imageLost = false; }
    // The in-viewport user interface captured or released the mouse.
    virtual void OnMouseCaptured();
    virtual void OnMouseCaptureLost();

    void setInput(std::weak_ptr<vistrel::renderer::input::InputBase> input);
    std::weak_ptr<vistrel::renderer::input::InputBase> getInput() const;

protected:
    // Stores the size and calls the resize handlers when it changed.
    void setContentSize(int width, int height);
    void notifyClosed();
    void noteImageLost() noexcept { m_imageLost = true; }

    NativeSurfaceHandle m_surface;

private:
    CVarRegistry* m_registry;
    CommandPoster m_poster;
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    std::atomic<bool> m_hasFocus{true};
    std::atomic<bool> m_imageLost{false};
    lsignal::signal<void(bool)> m_focusChangedSignal;
    // Guards the handler lists and the input.
    mutable std::mutex m_handlersMutex;
    std::vector<ClosedHandler> m_closedHandlers;
    std::vector<ResizedHandler> m_resizedHandlers;
    std::weak_ptr<vistrel::renderer::input::InputBase> m_input;
    // Keeps focus commands that run after the wrapper is gone from touching it.
    std::shared_ptr<WindowWrapper*> m_self;
};
