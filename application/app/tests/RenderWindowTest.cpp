// The render window on an X server as a person's desktop has it: VistrelStudio, started by the
// plug-in peer, opens its main view on the peer's command, the render window sits inside the main
// window, and the screen shows the renderer's frame there. Each case runs on an X server of its
// own, with openbox managing it (windows are framed, reparented and mapped by the manager) and
// without a window manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "ChildProcess.h"
#include "OwnDisplay.h"
#include "StudioProcess.h"
#include "TestEnvironment.h"
#include "XWindow.h"

using namespace std::chrono_literals;
using Vistrel::testing::ChildProcess;
using Vistrel::testing::XWindow;
using Pixel = XWindow::Pixel;

namespace {

// The X window the application names in its line "NAME N presents".
std::uint32_t presentedXWindow(ChildProcess& peer, std::string const& name)
{
    std::regex const presents(name + R"( (\d+) presents)");
    for (auto line = peer.readLine(); line; line = peer.readLine()) {
        std::smatch match;
        if (std::regex_search(*line, match, presents)) {
            return static_cast<std::uint32_t>(std::stoul(match[1]));
        }
    }
    return 0;
}

bool xWindowHolds(std::uint32_t ancestor, std::uint32_t window)
{
    for (std::uint32_t at = XWindow(window).parent(); at != 0; at = XWindow(at).parent()) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

// The flat light grey an unpainted Qt window shows.
bool unpaintedQtGrey(Pixel const& p)
{
    return p.r > 200 && p.r == p.g && p.g == p.b;
}

} // namespace

class RenderWindowOnADesktop : public ::testing::TestWithParam<bool> {};

TEST_P(RenderWindowOnADesktop, TheScreenShowsTheRenderersFrameInsideTheMainWindow)
{
    bool const managed = GetParam();
    vistrel::testing::OwnDisplay display;
    if (!display.start(managed)) {
        GTEST_SKIP() << "Xvfb did not start";
    }
    ChildProcess peer(
        (vistrel::testing::binaryDir() / "tests" / "app_plugin_peer").string(),
        {"launch",
         (vistrel::testing::binaryDir() / "VistrelStudio.app" / "Contents" / "MacOS" / "VistrelStudio").string()},
        {{"QT_QPA_PLATFORM", "xcb"}, {"VISTREL_LOG_TERMINAL_LEVEL", "2"}});
    ASSERT_TRUE(peer.readLineStartingWith("APP_PID ", 10s));
    peer.writeLine("send WindowManagement::openMainView -");
    std::uint32_t const render = presentedXWindow(peer, "Render window");
    ASSERT_NE(render, 0u) << "the main view never presented";
    std::uint32_t const main = presentedXWindow(peer, "Main window");
    ASSERT_NE(main, 0u) << "the main window never showed";

    ASSERT_EQ(XWindow::displayIsManaged(), managed) << "openbox did not take the display";
    // Inside the main window, which maps it; the main window itself in the manager's frame.
    EXPECT_TRUE(xWindowHolds(main, render)) << "the render window is not inside the main window";
    ASSERT_TRUE(XWindow(render).waitForViewable(true)) << "the render window is not shown";
    ASSERT_TRUE(XWindow(main).waitForViewable(true));
    if (managed) {
        EXPECT_NE(XWindow(main).parent(), XWindow(main).root()) << "the main window is not framed";
    }
    // The renderer's frame of an empty world: the sky at the top of the window.
    EXPECT_TRUE(XWindow(render).waitForPixels(
        [](std::vector<Pixel> const& seen, int) { return seen.front().r < seen.front().b; }));

    // What a person sees there: the screen's pixels where the render window lies show the
    // frame, nothing of the grey of an unpainted window (the haze at the horizon may be as
    // light, but it is never a neutral grey). The window manager frames and places the main
    // window after it maps it: the screen is looked at until it shows the frame there or the
    // look's bound passes, and the last look is the one reported.
    int width = 0;
    std::size_t grey = 0;
    std::size_t seen = 0;
    Pixel sky;
    bool const shows = XWindow(render).waitForShownPixels([&](std::vector<Pixel> const& shown, int shownWidth) {
        width = shownWidth;
        seen = shown.size();
        grey = static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(), unpaintedQtGrey));
        sky = shown[static_cast<std::size_t>(width / 2)];
        return grey == 0 && sky.r < sky.b;
    });
    EXPECT_TRUE(shows) << "the screen does not show the renderer's frame where the render window lies"
                       << (seen == 0 ? " (the window reaches beyond the screen)" : "");
    EXPECT_EQ(grey, 0u) << "of " << seen << " pixels";
    EXPECT_LT(sky.r, sky.b) << "sky: " << sky.r << "," << sky.g << "," << sky.b;

    Vistrel::testing::CloseStudio(peer);

    // A plain start reads every file of console commands it looks for (the installation carries
    // empty ones), expects the software device's fallback mode and loads no texture twice.
    std::ifstream log(std::filesystem::path(std::getenv("HOME")) / ".local" / "share" / "Vistrel" / "Logs"
                      / "VistrelRenderer.log");
    for (std::string line; std::getline(log, line);) {
        for (char const* warning :
             {"could not load config", "Unknown GPU vendor ID", "already loaded but without mipmaps"}) {
            EXPECT_EQ(line.find(warning), std::string::npos) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, RenderWindowOnADesktop, ::testing::Bool(),
                         [](::testing::TestParamInfo<bool> const& info) {
                             return info.param ? "WithOpenbox" : "WithoutAWindowManager";
                         });
