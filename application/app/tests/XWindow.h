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
    // A rectangle in the window's own coordinates; an empty one (as `Area{}` is) stands for the
    // whole window.
    struct Area {
        int x, y, width, height;
    };
    // How long a look at the screen waits for the window and what covers it to come to rest: a
    // window that stays covered fails the look at this bound instead of at the test's time limit.
    static constexpr std::chrono::seconds SettleBound{60};

    explicit XWindow(std::uint32_t window);
    ~XWindow();
    XWindow(XWindow const&) = delete;
    XWindow& operator=(XWindow const&) = delete;

    // The pixels row by row (24-bit true colour under Xvfb); empty when the window cannot be read.
    std::vector<Pixel> pixels(int& width, int& height) const;
    // The pixels within `area` row by row as the window holds them (its own, also where another
    // window covers it) or, with `onScreen`, as the screen shows them where the window lies at that
    // moment; empty when the window cannot be read or the area reaches beyond the window or screen.
    std::vector<Pixel> pixelsWithin(Area area, bool onScreen) const;
    // Waits until the screen shows the window's own pixels within `area` (nothing stands over it
    // there): the window's pixels have come to rest (two looks in a row agree) and the screen's,
    // read right after, agree with them. Looks every 50 ms; false at `timeout` or once the window
    // is gone.
    bool waitUntilInSight(Area area = {}, std::chrono::milliseconds timeout = SettleBound) const;
    // Waits until the screen's pixels where the window lies (its whole area, as pixelsWithin reads
    // them on the screen) satisfy the test, looking every 50 ms; false at the time-out or once the
    // window is gone.
    template <typename Test>
    bool waitForShownPixels(Test test, std::chrono::milliseconds timeout = SettleBound) const
    {
        return waitForLook([this](int& width, int& height) { return shownPixels(width, height); }, test, timeout);
    }
    // The window's size; false when it does not exist.
    bool size(int& width, int& height) const;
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
        return waitForLook([this](int& width, int& height) { return pixels(width, height); }, test, timeout);
    }
    // What `measure` (given the pixels and their width) makes of the window's pixels once they have
    // come to rest as it sees them: two looks in a row give the same value. Nothing at the
    // time-out or once the window is gone.
    template <typename Measure>
    auto waitForResting(Measure measure, std::chrono::milliseconds timeout = SettleBound) const
        -> std::optional<decltype(measure(std::vector<Pixel>{}, 0))>
    {
        std::optional<decltype(measure(std::vector<Pixel>{}, 0))> last;
        bool const rests = waitForPixels(
            [&](std::vector<Pixel> const& seen, int width) {
                auto now = measure(seen, width);
                bool const same = last && *last == now;
                last = std::move(now);
                return same;
            },
            timeout);
        return rests ? last : std::nullopt;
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

    // Waits until no program holds the pointer grabbed (as a window manager does while a person
    // drags a window's frame, until it has taken the button's release), looking every 50 ms;
    // false at the time-out.
    static bool waitForPointerReleased(std::chrono::milliseconds timeout = SettleBound);

    // The shown windows that no window manager frames (pop-up menus, tool tips), top first.
    static std::vector<std::uint32_t> shownPopups();

private:
    // Looks at the pixels (`look` gives them with their width and height) until they satisfy the
    // test, every 50 ms; false at the time-out or once the window is gone (its program ended).
    template <typename Look, typename Test>
    bool waitForLook(Look look, Test test, std::chrono::milliseconds timeout) const
    {
        auto const until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int width = 0, height = 0;
            std::vector<Pixel> const seen = look(width, height);
            if (!seen.empty() && test(seen, width)) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= until || (seen.empty() && !exists())) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // The screen's pixels over the whole window where it lies now, with the window's size.
    std::vector<Pixel> shownPixels(int& width, int& height) const;
    // The drawable's pixels within the rectangle, row by row; empty when it cannot be read.
    std::vector<Pixel> imageOf(std::uint32_t drawable, Area area) const;
    // Takes the window's events that came; whether there were any.
    bool takeEvents() const;
    // Waits up to the time left for an event of the window (at once when one came already); false
    // when the time is up.
    bool waitForEvent(std::chrono::steady_clock::time_point until) const;

    std::uint32_t m_window;
    xcb_connection_t* m_connection;
};

} // namespace Vistrel::testing
