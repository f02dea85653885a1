// The tests' looks at the screen: a window is in sight where the screen shows its own pixels, and
// not where another window stands over it, however long the look waits; the screen's pixels where
// a window lies are those of whatever stands there. On an X server of the test's own, without a
// window manager, so that nothing else stands over the windows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

#include "OwnDisplay.h"
#include "XWindow.h"

namespace {

using Vistrel::testing::XWindow;
using namespace std::chrono_literals;

// A mapped window of one colour (0xRRGGBB) at a place of the screen, drawn by the server.
class PlainWindow {
public:
    PlainWindow(xcb_connection_t* connection, std::uint32_t colour, int x, int y, int width, int height)
        : m_connection(connection)
        , m_window(xcb_generate_id(connection))
    {
        xcb_screen_t const* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        std::uint32_t const values[] = {colour, XCB_BACKING_STORE_WHEN_MAPPED};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BACKING_STORE, values);
        xcb_map_window(connection, m_window);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    std::uint32_t id() const { return m_window; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
};

struct Look {
    char const* name;
    bool covered; // a blue window stands over the red one's middle
    XWindow::Area part; // where the red window is looked at
    bool inSight; // what the look finds
    XWindow::Pixel atMiddle; // the screen's pixel at the red window's middle
};

class XWindowLooks : public ::testing::TestWithParam<Look> {};

TEST_P(XWindowLooks, FindTheWindowInSightOnlyWhereNothingStandsOverIt)
{
    Look const look = GetParam();
    vistrel::testing::OwnDisplay display;
    if (!display.start(false)) {
        GTEST_SKIP() << "Xvfb did not start";
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    PlainWindow const red(connection, 0xff0000, 100, 100, 200, 100);
    std::optional<PlainWindow> blue;
    if (look.covered) {
        blue.emplace(connection, 0x0000ff, 150, 120, 100, 60);
    }
    XWindow const window(red.id());
    ASSERT_TRUE(window.waitForViewable(true));
    // A covered part stays covered: the look ends at its bound.
    EXPECT_EQ(window.waitUntilInSight(look.part, look.inSight ? XWindow::SettleBound : 1s), look.inSight);
    XWindow::Pixel middle;
    EXPECT_TRUE(window.waitForShownPixels(
        [&](std::vector<XWindow::Pixel> const& shown, int width) {
            middle = shown[static_cast<std::size_t>(50 * width + 100)];
            return middle.r == look.atMiddle.r && middle.g == look.atMiddle.g && middle.b == look.atMiddle.b;
        },
        5s))
        << middle.r << "," << middle.g << "," << middle.b;
    xcb_disconnect(connection);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, XWindowLooks,
    ::testing::Values(Look{"Uncovered", false, XWindow::Area{}, true, XWindow::Pixel{255, 0, 0}},
                      Look{"CoveredWhole", true, XWindow::Area{}, false, XWindow::Pixel{0, 0, 255}},
                      Look{"CoveredMiddle", true, XWindow::Area{90, 40, 20, 20}, false, XWindow::Pixel{0, 0, 255}},
                      Look{"CoveredElsewhere", true, XWindow::Area{0, 0, 20, 20}, true, XWindow::Pixel{0, 0, 255}}),
    [](::testing::TestParamInfo<Look> const& info) { return info.param.name; });

} // namespace
