// The render window under an X server: VistrelStudio, started by the plug-in peer, opens its main
// view on the peer's command, and the renderer presents into the window's X window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>

#include "ChildProcess.h"
#include "StudioProcess.h"
#include "TestEnvironment.h"
#include "XWindow.h"

using namespace std::chrono_literals;
using Vistrel::testing::ChildProcess;
using Vistrel::testing::XWindow;
using Pixel = XWindow::Pixel;

TEST(RenderWindow, TheRendererPresentsIntoTheMainViewsXWindow)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    ChildProcess peer(
        (vistrel::testing::binaryDir() / "tests" / "app_plugin_peer").string(),
        {"launch",
         (vistrel::testing::binaryDir() / "VistrelStudio.app" / "Contents" / "MacOS" / "VistrelStudio").string()},
        {{"QT_QPA_PLATFORM", "xcb"}, {"VISTREL_LOG_TERMINAL_LEVEL", "2"}});
    ASSERT_TRUE(peer.readLineStartingWith("APP_PID ", 10s));
    peer.writeLine("send WindowManagement::openMainView -");
    std::regex const presents(R"(Render window (\d+) presents)");
    std::uint32_t window = 0;
    for (auto line = peer.readLine(120s); line; line = peer.readLine(120s)) {
        std::smatch match;
        if (std::regex_search(*line, match, presents)) {
            window = static_cast<std::uint32_t>(std::stoul(match[1]));
            break;
        }
    }
    ASSERT_NE(window, 0u) << "the main view never presented";

    // Inside the main window, which maps it; the renderer's next frame fills it again.
    ASSERT_TRUE(XWindow(window).waitForViewable(true, 30s));
    EXPECT_TRUE(XWindow(window).waitForPixels(
        [](std::vector<Pixel> const& seen, int) { return seen.front().r < seen.front().b; }, 30s));
    int width = 0, height = 0;
    std::vector<Pixel> const pixels = XWindow(window).pixels(width, height);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
    ASSERT_GT(width, 0);
    // The renderer's frame of an empty world: the sky at the top of the window, nothing of the
    // flat light grey an unpainted Qt window shows (the haze at the horizon may be as light, but
    // it is never a neutral grey).
    Pixel const first = pixels.front();
    EXPECT_LT(first.r, first.b) << "sky: " << first.r << "," << first.g << "," << first.b;
    std::size_t const light = static_cast<std::size_t>(std::count_if(
        pixels.begin(), pixels.end(), [](Pixel const& p) { return p.r > 200 && p.r == p.g && p.g == p.b; }));
    EXPECT_EQ(light, 0u);

    Vistrel::testing::CloseStudio(peer);
}
