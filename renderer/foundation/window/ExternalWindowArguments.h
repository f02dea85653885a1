#pragma once

// The application's window as it is handed to the renderer when rendering into an external
// window: its surface, its content size and the five callbacks through which the renderer asks
// the application for window services. Every callback receives `context` first; a null callback
// is not called. Field order is that of the C interface's start call.

#include "foundation/window/NativeSurfaceHandle.h"

#include <string>

#include <glm/vec2.hpp>

struct ExternalWindowArguments {
    using SetMouseLockedFunction = void (*)(void* context, bool locked);
    using GetMouseLockedFunction = bool (*)(void* context);
    using GetDpiFunction = float (*)(void* context);
    using SetWindowCaptionFunction = void (*)(void* context, const wchar_t* text, unsigned long long length);
    using GetWindowContentPositionFunction = void (*)(void* context, int& x, int& y);

    // DPI assumed when the application gives no DPI callback.
    static constexpr float DEFAULT_DPI = 96.0f;

    void* context = nullptr;
    // The window to render into: a NativeSurfaceHandle* on this platform (the macOS build's
    // CAMetalLayer*). Owned by the application.
    void* metalLayer = nullptr;
    glm::ivec2 size{0, 0};
    SetMouseLockedFunction setMouseLocked = nullptr;
    GetMouseLockedFunction getMouseLocked = nullptr;
    GetDpiFunction getDpi = nullptr;
    SetWindowCaptionFunction setWindowCaption = nullptr;
    GetWindowContentPositionFunction getWindowContentPosition = nullptr;

    // The application's answer; false without the callback.
    bool getMouseLockMode() const;
    void setMouseLockMode(const bool& locked) const;
    // DEFAULT_DPI without the callback.
    float getDpiValue() const;
    void setCaption(const std::wstring& caption) const;
    // (0, 0) without the callback.
    glm::ivec2 getContentPosition() const;
    // The surface handed in, or null when metalLayer is null.
    const NativeSurfaceHandle* getSurface() const noexcept
    {
        return static_cast<const NativeSurfaceHandle*>(metalLayer);
    }
};
