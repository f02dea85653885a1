// The main window's close button while a capture runs, in the whole product (the stand-in host
// with the real plug-in and VistrelStudio, driven through the studio's test automation socket with
// real Qt input events, the close button's request sent as openbox sends it): the progress window
// of the capture blocks the main window, and the close button still asks whether to stop the
// capture and close or to keep it going, and does what the person chooses.
#include <gtest/gtest.h>

#include <chrono>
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

// A panorama (at its usual size, minutes of work here) started from the tool bar's panorama
// button: the first close request is answered with "Keep Going" and the panorama goes on under
// the shown main window; the second with "Stop and Close", and the panorama ends and the window
// closes.
TEST(StudioCaptureCloseInHost, TheCloseButtonDuringAPanoramaAsksAndDoesWhatThePersonChooses)
{
    Product product;
    ASSERT_TRUE(product.ready()) << product.logs();
    unsigned long const window = WindowOf(product, "Main window");
    ASSERT_NE(window, 0ul) << product.logs();
    XWindow const main(static_cast<std::uint32_t>(window));
    ASSERT_TRUE(main.waitForViewable(true));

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

} // namespace Vistrel::apptests::captureclose
