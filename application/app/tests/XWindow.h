#pragma once

// Another program's X window as a person and a window manager meet it, for tests under Xvfb: its
// pixels, caption and mapped state, the close request a window manager sends for its close
// button, and key presses by X key code. Waits wake on the window's events and end with what they
// wait for, with the window's end or at their time-out (by default UntilDecided).

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "UntilDecided.h"

struct xcb_connection_t;

namespace Vistrel::testing {

class XWindow {
public:
    struct Pixel {
        int r = 0, g = 0, b = 0;
    };

    explicit XWindow(std::uint32_t window);
    ~XWindow();
    XWindow(XWindow const&) = delete;
    XWindow& operator=(XWindow const&) = delete;

    // The pixels row by row (24-bit true colour under Xvfb); empty when the window cannot be read.
    std::vector<Pixel> pixels(int& width, int& height) const;
    std::string caption() const;
    bool exists() const;
    bool viewable() const;
    // Waits until the caption is `expected`; gives the last one seen.
    std::string waitForCaption(std::string const& expected, std::chrono::milliseconds timeout = UntilDecided) const;
    // Waits until `holds` gives true, asking it again after every event of the window, those that
    // its own questions to the server brought in included; false at the time-out.
    bool waitUntil(std::function<bool()> const& holds, std::chrono::milliseconds timeout = UntilDecided) const;
    // Waits until the window is viewable (shown) or not (hidden); gives whether it came to be (a
    // window that is gone is hidden).
    bool waitForViewable(bool shown, std::chrono::milliseconds timeout = UntilDecided) const;
    // Waits until the pixels satisfy the test, looking every 50 ms (drawing sends no event); false
    // at the time-out or once the window is gone (its program ended).
    template <typename Test>
    bool waitForPixels(Test test, std::chrono::milliseconds timeout = UntilDecided) const
    {
        auto const until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int width = 0, height = 0;
            std::vector<Pixel> const seen = pixels(width, height);
            if (!seen.empty() && test(seen, width)) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= until || (seen.empty() && !exists())) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // The window that holds this one in the X tree (0 for the root window); under a window
    // manager a top-level window's is the manager's frame.
    std::uint32_t parent() const;
    // The root window of the window's screen.
    std::uint32_t root() const;
    // The window's top-left corner on its screen; false when the window does not exist.
    bool screenPosition(int& x, int& y) const;
    // Whether a window manager manages the display in DISPLAY: the root window names its check
    // window.
    static bool displayIsManaged();
    // The window manager's request to close the window (WM_DELETE_WINDOW); whether the X server
    // took it.
    bool requestClose() const;
    // A press and a release of the key with this X key code.
    void pressKey(std::uint8_t keyCode) const;
    // Only the press (down) or only the release: a key held between them.
    void sendKey(std::uint8_t keyCode, bool down) const;

    // The shown windows that no window manager frames (pop-up menus, tool tips), top first.
    static std::vector<std::uint32_t> shownPopups();

private:
    // Takes the window's events that came; whether there were any.
    bool takeEvents() const;
    // Waits up to the time left for an event of the window (at once when one came already); false
    // when the time is up.
    bool waitForEvent(std::chrono::steady_clock::time_point until) const;

    std::uint32_t m_window;
    xcb_connection_t* m_connection;
};

} // namespace Vistrel::testing
