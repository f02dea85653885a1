#pragma once

// The native window a Vulkan surface is made for. The macOS build hands a CAMetalLayer here;
// on Linux it is an X11 window, reached either through an xcb connection (the application's Qt
// window: VK_KHR_xcb_surface) or through an Xlib display (the renderer's own window:
// VK_KHR_xlib_surface). The connection stays owned by whoever opened it.

#include <cstdint>

struct NativeSurfaceHandle {
    enum class Kind : std::uint32_t {
        None = 0,
        // connection is an xcb_connection_t*, window an xcb_window_t.
        Xcb = 1,
        // connection is an Xlib Display*, window an X11 Window id.
        Xlib = 2,
    };

    Kind kind = Kind::None;
    void* connection = nullptr;
    std::uint32_t window = 0;

    bool isValid() const noexcept { return kind != Kind::None && connection != nullptr && window != 0; }
};
