// The welcome window "How To Get Started" across the real processes, on the studio's desktop
// under openbox: the stand-in host starts the studio three times in one home, as a person starts
// it day after day. The window opens at each start until its "Don't show again" box is ticked:
// closed with its Close button it comes back at the next start; ticked with the keyboard and
// closed with Escape, the choice is kept in the general settings file when the studio ends, and
// the next start opens no such window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

#include "DesktopWindows.h"
#include "StudioInHost.h"
#include "Utilities/Path.h"
#include "XWindow.h"

namespace Vistrel::apptests::welcomeinhost {

using testing::CommandOutput;
using testing::StudioInHost;

// The product as a person starts it: the studio is not told that it runs under the tests, which
// keeps the welcome window shut for the other tests.
class PersonsStart : public StudioInHost {
public:
    PersonsStart()
        : StudioInHost((testing::UseSmallRenderView(), Sun::Day), {{"VISTREL_TEST_RUN_ROOT", ""}})
    {
    }
};

std::string GeneralSettingsFile()
{
    std::ifstream stream(Path::UserAppData() / "GeneralSettingsConfig.json");
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The white pixels of the welcome window's banner (its title's letters): those in its first 20
// columns, at the banner's left edge, and those beyond them.
struct BannerWhite {
    int edge = 0;
    int title = 0;
};

BannerWhite WhiteOfTheBanner(std::vector<testing::XWindow::Pixel> const& pixels, int width)
{
    int const bannerRows = 300;
    BannerWhite white;
    for (int y = 0; y < bannerRows && (y + 1) * width <= static_cast<int>(pixels.size()); ++y) {
        for (int x = 0; x < width; ++x) {
            testing::XWindow::Pixel const& p = pixels[static_cast<std::size_t>(y * width + x)];
            if (p.r > 230 && p.g > 230 && p.b > 230) {
                ++(x < 20 ? white.edge : white.title);
            }
        }
    }
    return white;
}

// How the person ends the welcome window at one start: a command of the studio's test channel,
// or (starting with "xdotool") real X input into the window once the window manager has
// activated it.
struct Closing {
    char const* name;
    char const* input;
};

TEST(StudioWelcomeInHost, TheWelcomeWindowOpensAtEachStartUntilDontShowAgainIsTicked)
{
    // The box first has the keyboard's focus: Space ticks it, Escape closes the window.
    for (Closing const& closing : {Closing{"Close button", "click FirstTips/closeButton"},
                                   Closing{"Space and Escape", "xdotool key space Escape"}}) {
        SCOPED_TRACE(closing.name);
        PersonsStart product;
        ASSERT_TRUE(product.ready()) << product.logs();
        ASSERT_EQ(product.studio("visible FirstTips"), "OK 1") << "shown once the studio has started";
        EXPECT_EQ(product.studio("text FirstTips"), "OK How To Get Started");
        EXPECT_EQ(product.studio("text FirstTips/dontShow"), "OK Don't show again");
        // The window manager has mapped it on the screen, a window of its own beside the main
        // window (none of the studio's windows is its parent) that holds up no other, whole on
        // the screen.
        // Of this studio's process: other products on the same display show the same window.
        std::vector<unsigned long> const windows = vistrel::testing::FindWindows(
            {"--all", "--onlyvisible", "--pid", std::to_string(product.studioPid()), "--name", "^How To Get Started$"});
        ASSERT_FALSE(windows.empty()) << "no window \"How To Get Started\" of the studio showed";
        std::string const window = std::to_string(windows.front());
        std::string transient;
        CommandOutput("xprop -id " + window + " WM_TRANSIENT_FOR", transient);
        EXPECT_EQ(transient.find("window id"), std::string::npos) << transient;
        std::string state;
        CommandOutput("xprop -id " + window + " _NET_WM_STATE", state);
        EXPECT_EQ(state.find("_NET_WM_STATE_MODAL"), std::string::npos) << "not modal: " << state;
        // Its size once the window manager has framed it and the studio has laid it out.
        testing::XWindow const shown(static_cast<std::uint32_t>(std::stoul(window)));
        int width = 0;
        int height = 0;
        EXPECT_TRUE(shown.waitUntil([&] { return shown.size(width, height) && width == 744 && height == 690; },
                                    testing::XWindow::SettleBound))
            << width << " x " << height;
        // Its banner's title, once drawn, stands in from the banner's edge, as the style sets it.
        BannerWhite white;
        EXPECT_TRUE(shown.waitForPixels([&white](auto const& pixels, int width) {
            white = WhiteOfTheBanner(pixels, width);
            return white.title > 500;
        }));
        EXPECT_EQ(white.edge, 0) << "white pixels of the title at the banner's left edge";

        std::string const input = closing.input;
        if (input.rfind("xdotool", 0) == 0) {
            ASSERT_TRUE(vistrel::testing::BringToFront(windows.front()));
            std::string ignored;
            ASSERT_TRUE(CommandOutput(input, ignored)) << input;
        } else {
            ASSERT_EQ(product.studio(input), "OK");
        }
        EXPECT_TRUE(product.studioUntil("visible FirstTips", [](std::string const& a) { return a == "OK 0"; }))
            << "closed";
        EXPECT_EQ(product.host("quit"), "ENDED");
    }
    // The studio ended and wrote the person's choice.
    EXPECT_NE(GeneralSettingsFile().find("\"ShowFirstTips\": false"), std::string::npos) << GeneralSettingsFile();

    PersonsStart product;
    ASSERT_TRUE(product.ready()) << product.logs();
    EXPECT_EQ(product.studio("visible FirstTips"), "OK 0") << "not shown again";
    EXPECT_EQ(product.studio("visible MainView"), "OK 1");
}

} // namespace Vistrel::apptests::welcomeinhost
