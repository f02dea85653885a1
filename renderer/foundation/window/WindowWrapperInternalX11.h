#pragma once

// The renderer's own window on this platform (the macOS build's internal window): the window
// that NativeX11WindowImpl::PrepareWindow opened, pumped by the render loop. X11 has no per-
// window close button switch, so a disabled close button makes the wrapper ignore the window
// manager's close requests.

#include "foundation/window/WindowWrapper.h"

#include <memory>

class FilesystemBase;
class NativeX11WindowImpl;

class WindowWrapperInternalX11 final : public WindowWrapper {
public:
    // Takes the prepared window, or prepares one at the saved placement (defaults without a file
    // system). Throws std::runtime_error when no X display can be opened.
    WindowWrapperInternalX11(CVarRegistry* registry, CommandPoster poster, const FilesystemBase* filesystem);
    ~WindowWrapperInternalX11() override;

    // Opens the renderer's own window at the saved placement ahead of the render thread; run on
    // the application's main thread (NativeX11WindowImpl::PrepareWindow).
    static void PrepareWindow(const FilesystemBase& filesystem);

    void setWindowCaption(const std::wstring& caption) override;
    void processWindowMessages() override;
    // The server's exposure events tell.
    bool reportsLostImage() const noexcept override { return true; }
    void setCloseButtonState(bool enabled) override;
    void updateWindowSizeForRenderResolution(const glm::ivec2& size) override;

private:
    std::shared_ptr<NativeX11WindowImpl> m_window;
    std::atomic<bool> m_closeEnabled{true};
};
