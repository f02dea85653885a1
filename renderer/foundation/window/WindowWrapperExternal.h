#pragma once

// The render window inside a window that the application owns and hands in at start: the
// surface and size come from the window arguments, the caption and mouse lock go back to the
// application through their callbacks. The application's event loop runs the window; through
// the xcb connection the application hands in for presenting, the wrapper also asks the server
// for the window's exposure events (each client chooses the events it gets), so that a window
// uncovered is presented again.

#include "foundation/window/ExternalWindowArguments.h"
#include "foundation/window/WindowPlacement.h"
#include "foundation/window/WindowWrapper.h"

class FilesystemBase;

class WindowWrapperExternal final : public WindowWrapper {
public:
    // `arguments` must outlive the wrapper (the engine owns them); null arguments give a window
    // without surface, of size 0.
    WindowWrapperExternal(const ExternalWindowArguments* arguments, CVarRegistry* registry, CommandPoster poster,
                          const FilesystemBase* filesystem);
    // Saves the window's content size and position for the next start.
    ~WindowWrapperExternal() override;

    void setWindowCaption(const std::wstring& caption) override;
    // Takes the exposure events that came through the presenting connection.
    void processWindowMessages() override;
    // With an xcb connection the exposure events tell; a headless surface (no window) shows
    // nothing that could be lost.
    bool reportsLostImage() const noexcept override { return m_exposureEvents || !m_surface.isValid(); }
    // The application owns the close button; nothing to do.
    void setCloseButtonState(bool enabled) override;
    // The application resizes its window and tells the renderer; the new size is taken over.
    void updateWindowSizeForRenderResolution(const glm::ivec2& size) override;

    const ExternalWindowArguments* getArguments() const noexcept { return m_arguments; }

    // The content size and position saved for the application's window (defaults when none).
    static WindowPlacement GetContentResolutionAndPosition(const FilesystemBase& filesystem);

private:
    const ExternalWindowArguments* m_arguments;
    const FilesystemBase* m_filesystem;
    // An xcb window, whose exposure events are asked for (at the first messages' turn).
    bool m_exposureEvents = false;
    bool m_exposureAsked = false;
};
