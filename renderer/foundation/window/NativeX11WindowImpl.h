#pragma once

// The renderer's own top-level X11 window (the Linux counterpart of the macOS build's native
// window): one per process, opened by PrepareWindow on the application's main thread before the
// render thread starts, then pumped by the render thread. Xlib is put into its thread-safe mode
// before the first connection, so that the two threads may share it.
// No X11 header is needed to use this class.

#include "foundation/window/NativeSurfaceHandle.h"

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

class FilesystemBase;

class NativeX11WindowImpl {
public:
    // What processEvents() saw.
    struct Events {
        bool closeRequested = false;
        bool resized = false;
        // The server lost part of what the window showed (it was uncovered): it is to be
        // presented again.
        bool exposed = false;
        glm::ivec2 size{0, 0};
        // Focus changes in the order they came.
        std::vector<bool> focusChanges;
    };

    // Opens the window at the saved content size and position and handles its first events.
    // Does nothing when the window exists. Throws std::runtime_error "Could not open X display"
    // when there is no display.
    static void PrepareWindow(const FilesystemBase& filesystem);
    // The same at an explicit size and position.
    static void PrepareWindow(const glm::ivec2& size, const glm::ivec2& position);
    // Saves the placement (when given a file system), closes and releases the window if one exists.
    static void DestroyWindow(const FilesystemBase* filesystem = nullptr);
    // The prepared window, or null.
    static std::shared_ptr<NativeX11WindowImpl> GetWindow();

    ~NativeX11WindowImpl();
    NativeX11WindowImpl(const NativeX11WindowImpl&) = delete;
    NativeX11WindowImpl& operator=(const NativeX11WindowImpl&) = delete;

    NativeSurfaceHandle getSurface() const noexcept;
    glm::ivec2 getSize() const noexcept;
    glm::ivec2 getPosition() const;

    Events processEvents();
    void setCaption(const std::string& utf8Caption);
    void resize(const glm::ivec2& size);

private:
    struct Native;
    explicit NativeX11WindowImpl(std::unique_ptr<Native> native);

    std::unique_ptr<Native> m_native;
};
