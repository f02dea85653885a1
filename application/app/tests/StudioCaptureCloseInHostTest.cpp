// The main window's close button while a capture runs, in the whole product (the stand-in host
// with the real plug-in and VistrelStudio, driven through the studio's test automation socket with
// real Qt input events, the close button's request sent as openbox sends it): the progress window
// of the capture blocks the main window, and the close button still asks whether to stop the
// capture and close or to keep it going, and does what the person chooses; without a capture it
// closes the window at once, and the window manager's taking down of the window's frame meanwhile
// puts no X error on the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "StudioInHost.h"
#include "XWindow.h"

namespace Vistrel::apptests::captureclose {

using namespace std::chrono_literals;
using testing::StudioInHost;
using testing::WindowOf;
using testing::XWindow;

class Product : private testing::SmallRenderView, public StudioInHost {
public:
    Product()
        : StudioInHost(StudioInHost::Sun::Day)
    {
    }
};

bool Shows(StudioInHost& product, std::string const& path, bool shown = true)
{
    std::string const expected = shown ? "OK 1" : "OK 0";
    return product.studioUntil("visible " + path, [&](std::string const& answer) { return answer == expected; });
}

// The product's main window once it is shown; 0 (a failure recorded) when it did not show.
std::uint32_t ShownMainWindow(StudioInHost const& product)
{
    if (!product.ready()) {
        ADD_FAILURE() << "the product did not start" << product.logs();
        return 0;
    }
    auto const window = static_cast<std::uint32_t>(WindowOf(product, "Main window"));
    if (window == 0 || !XWindow(window).waitForViewable(true)) {
        ADD_FAILURE() << "no main window showed" << product.logs();
        return 0;
    }
    return window;
}

// A panorama (at its usual size, minutes of work here) started from the tool bar's panorama
// button: the first close request is answered with "Keep Going" and the panorama goes on under
// the shown main window; the second with "Stop and Close", and the panorama ends and the window
// closes.
TEST(StudioCaptureCloseInHost, TheCloseButtonDuringAPanoramaAsksAndDoesWhatThePersonChooses)
{
    Product product;
    std::uint32_t const window = ShownMainWindow(product);
    ASSERT_NE(window, 0u);
    XWindow const main(window);

    ASSERT_EQ(product.studio("click MainView/panoramaSelection/SelectionDropDownViewButton"), "OK");
    ASSERT_TRUE(Shows(product, "ProgressDialog")) << "the panorama's progress" << product.logs();

    ASSERT_TRUE(main.requestClose());
    ASSERT_TRUE(Shows(product, "MessageBox")) << "no question came" << product.logs();
    EXPECT_EQ(product.studio("click-text MessageBox Keep Going"), "OK");
    ASSERT_TRUE(Shows(product, "MessageBox", false));
    EXPECT_TRUE(main.viewable()) << "kept going, the window stays";
    EXPECT_EQ(product.studio("visible ProgressDialog"), "OK 1") << "and so does the panorama";

    ASSERT_TRUE(main.requestClose());
    ASSERT_TRUE(Shows(product, "MessageBox")) << "no question came the second time" << product.logs();
    EXPECT_EQ(product.studio("click-text MessageBox Stop and Close"), "OK");
    EXPECT_TRUE(main.waitForViewable(false)) << "the window did not close" << product.logs();
    EXPECT_TRUE(Shows(product, "ProgressDialog", false)) << "the panorama did not stop" << product.logs();
    EXPECT_NE(product.logs().find("The capture is stopped for the main window to close"), std::string::npos);
}

// The close button without a capture: the window closes, and until the run has ended the studio
// tells of no X error (Qt asks where the window stands in its frame while openbox takes the frame
// down, which printed a BadWindow error at each close). At the next start the window opens where
// it was, its title bar on the screen (it crept up by its title bar at each start).
TEST(StudioCaptureCloseInHost, TheCloseButtonClosesTheWindowWithoutAnXErrorAndItOpensThereAgain)
{
    int left = 0;
    int top = 0;
    {
        Product product;
        std::uint32_t const window = ShownMainWindow(product);
        ASSERT_NE(window, 0u);
        XWindow const main(window);
        ASSERT_TRUE(main.screenPosition(left, top));
        ASSERT_TRUE(main.requestClose());
        EXPECT_TRUE(main.waitForViewable(false)) << "the window did not close" << product.logs();
        EXPECT_EQ(product.host("quit"), "ENDED");
        std::string const logs = product.logs();
        EXPECT_EQ(logs.find("XCB error"), std::string::npos) << logs;
    }
    Product product;
    std::uint32_t const window = ShownMainWindow(product);
    ASSERT_NE(window, 0u);
    XWindow const main(window);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(main.screenPosition(x, y));
    EXPECT_EQ(x, left);
    EXPECT_EQ(y, top);
    XWindow const frame(main.parent());
    int frameLeft = 0;
    int frameTop = 0;
    ASSERT_TRUE(frame.screenPosition(frameLeft, frameTop));
    EXPECT_GE(frameTop, 0) << "the title bar above the screen";
}

} // namespace Vistrel::apptests::captureclose
