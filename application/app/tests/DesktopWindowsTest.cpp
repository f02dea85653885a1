// The tests' bounded ways of bringing a window to the front and finding a shown one, on an X
// server of the test's own under openbox: a window shown behind another comes to the front and
// takes the keyboard; one that the window manager never makes active ends the wait at its bound
// with a failure that names it. xdotool's own wait (windowactivate --sync) answers success for both
// of those: after 15 s for a shown window that refuses the keyboard, at once for a withdrawn one.
// The test's own X server starts at its bound when the desktop tool it asks hangs or finds nothing,
// and says so naming the display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "DesktopWindows.h"
#include "OwnDisplay.h"
#include "TestEnvironment.h"
#include "XWindow.h"

namespace {

using namespace std::chrono_literals;

// A window of this test's own with a title, shown (mapped) or withdrawn, taking the keyboard or
// refusing it (its hints say it takes no input, and it offers no other way to focus it).
class TitledWindow {
public:
    TitledWindow(xcb_connection_t* connection, std::string const& title, bool shown, bool takesKeys = true)
        : m_window(xcb_generate_id(connection))
    {
        xcb_screen_t const* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 100, 100, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        if (!takesKeys) {
            // WM_HINTS: flags (InputHint), input (false), and the seven fields it leaves unset.
            std::uint32_t const hints[9] = {1, 0};
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                                9, hints);
        }
        if (shown) {
            xcb_map_window(connection, m_window);
        }
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    std::uint32_t id() const { return m_window; }

private:
    xcb_window_t m_window;
};

struct Front {
    char const* name;
    bool shown;
    bool takesKeys;
    std::chrono::milliseconds bound;
    bool comesToTheFront;
};

// The case's name in a failure's message.
void PrintTo(Front const& front, std::ostream* out)
{
    *out << front.name;
}

class DesktopWindows : public ::testing::TestWithParam<Front> {};

TEST_P(DesktopWindows, BringAWindowToTheFrontOrFailNamingItAtTheBound)
{
    Front const front = GetParam();
    vistrel::testing::OwnDisplay display;
    if (!display.start() || !Vistrel::testing::XWindow::displayIsManaged()) {
        GTEST_SKIP() << "no X server of the test's own under openbox";
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    std::string const title = std::string("Front ") + front.name;
    TitledWindow const window(connection, title, front.shown, front.takesKeys);
    // Shown after it, in front of it: the window manager makes the later one active.
    TitledWindow const other(connection, "In front", true);
    if (front.shown) {
        ASSERT_TRUE(
            Vistrel::testing::XWindow(window.id()).waitForViewable(true, Vistrel::testing::XWindow::SettleBound))
            << "the window manager did not show the window";
    }

    std::vector<unsigned long> const found =
        vistrel::testing::FindWindows({"--onlyvisible", "--name", "^" + title + "$"}, front.bound);
    EXPECT_EQ(found, front.shown ? std::vector<unsigned long>{window.id()} : std::vector<unsigned long>{});

    auto const start = std::chrono::steady_clock::now();
    ::testing::AssertionResult const result = vistrel::testing::BringToFront(window.id(), front.bound);
    ASSERT_EQ(static_cast<bool>(result), front.comesToTheFront) << result.message();
    if (front.comesToTheFront) {
        // The keyboard's focus is the window's, as after a person's click on it.
        xcb_get_input_focus_reply_t* focus =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->focus, window.id());
        std::free(focus);
    } else {
        EXPECT_GE(std::chrono::steady_clock::now() - start, front.bound) << "gave up before its bound";
        char id[32];
        std::snprintf(id, sizeof id, "0x%x", window.id());
        EXPECT_NE(std::string(result.message()).find(std::string("window ") + id + " \"" + title + "\" active within"),
                  std::string::npos)
            << result.message();
    }
    xcb_disconnect(connection);
}

// A desktop program that the wait for openbox on a new display asks, standing in for one that
// answers nothing for ever (as on an X server that does not answer) or finds no window: the start
// ends at its bound and says what openbox did not do, naming the display.
struct StandIn {
    char const* name;
    char const* program; // the one it stands in for
    char const* body; // its shell script
    char const* said; // what the start says, before " on display :N"
};

void PrintTo(StandIn const& standIn, std::ostream* out)
{
    *out << standIn.name;
}

class OwnDisplayStart : public ::testing::TestWithParam<StandIn> {};

TEST_P(OwnDisplayStart, EndsAtItsBoundSayingWhatOpenboxDidNotDoOnWhichDisplay)
{
    StandIn const standIn = GetParam();
    std::filesystem::path const tools = vistrel::testing::runRoot() / (std::string("stand-in-") + standIn.name);
    std::filesystem::create_directories(tools);
    std::filesystem::path const program = tools / standIn.program;
    std::ofstream(program) << "#!/bin/sh\n" << standIn.body << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::string const path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (tools.string() + ":" + path).c_str(), 1);
    vistrel::testing::OwnDisplay display;
    ::testing::internal::CaptureStderr();
    auto const began = std::chrono::steady_clock::now();
    bool const started = display.start(true, 2s);
    auto const took = std::chrono::steady_clock::now() - began;
    std::string const said = ::testing::internal::GetCapturedStderr();
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(started) << "the server started, managed or not";
    EXPECT_LT(took, 10s) << "the start keeps to its bound";
    std::string const displayName = std::getenv("DISPLAY");
    EXPECT_NE(said.find(std::string(standIn.said) + " on display " + displayName), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, OwnDisplayStart,
    ::testing::Values(StandIn{"HangingCheck", "xprop", "exec sleep 600", "openbox named no check window"},
                      StandIn{"ProbeNeverFound", "xdotool", "exit 1", "openbox showed no probe window"}),
    [](::testing::TestParamInfo<StandIn> const& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Windows, DesktopWindows,
    ::testing::Values(Front{"ShownBehindAnother", true, true, vistrel::testing::DesktopWaitBound, true},
                      Front{"RefusingTheKeyboard", true, false, 3s, false}, Front{"Withdrawn", false, true, 3s, false}),
    [](::testing::TestParamInfo<Front> const& info) { return info.param.name; });

} // namespace
