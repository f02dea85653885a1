// The studio's side windows as a person meets them, across the real processes on the studio's
// desktop under openbox with the host's window open: the materials window opened from the host's
// toolbar comes up beside the main window (to its right when the screen has room, else against the
// screen's right edge), where the render view's middle stays in sight on the screen; dragged by its
// title bar elsewhere, it opens there again, also at the next start.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "StudioInHost.h"
#include "XWindow.h"

namespace Vistrel::apptests::sidewindows {

using testing::ClickHostButton;
using testing::CommandOutput;
using testing::StudioInHost;
using testing::WindowOf;
using testing::XWindow;

class ProductWithHostWindow : private testing::SmallRenderView, public StudioInHost {
public:
    ProductWithHostWindow()
        : StudioInHost(Sun::Day, {{"VISTREL_HOST_WINDOW", "1"}})
    {
    }
};

struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    bool holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// Where the X window stands on the screen, as xwininfo tells it (xdotool's places of a framed
// window are off by the frame).
Area AreaOf(std::uint32_t window)
{
    std::string info;
    Area area;
    if (!CommandOutput("xwininfo -id " + std::to_string(window), info)) {
        return area;
    }
    std::map<std::string, int*> const fields{{"Absolute upper-left X:", &area.x},
                                             {"Absolute upper-left Y:", &area.y},
                                             {"Width:", &area.width},
                                             {"Height:", &area.height}};
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        for (auto const& [name, field] : fields) {
            if (std::size_t const at = line.find(name); at != std::string::npos) {
                *field = std::atoi(line.c_str() + at + name.size());
            }
        }
    }
    return area;
}

// The materials window, opened from the host's toolbar as a person clicks its button; 0 (a failure
// recorded) when it did not show.
std::uint32_t OpenMaterials(StudioInHost& product)
{
    if (!ClickHostButton(product, "OpenMaterialEditorCommand")
        || !product.studioUntil("visible MaterialsView", [](std::string const& a) { return a == "OK 1"; })) {
        ADD_FAILURE() << "the materials window did not open" << product.logs();
        return 0;
    }
    std::string found;
    CommandOutput("xdotool search --sync --onlyvisible --name '^Vistrel Material Editor'", found);
    auto const window = static_cast<std::uint32_t>(std::strtoul(found.c_str(), nullptr, 10));
    if (window == 0 || !XWindow(window).waitForViewable(true)) {
        ADD_FAILURE() << "no materials window showed" << product.logs();
        return 0;
    }
    return window;
}

// The mean colour of a square of pixels around (x, y) of a picture `width` wide.
XWindow::Pixel MeanAround(std::vector<XWindow::Pixel> const& pixels, int width, int x, int y)
{
    XWindow::Pixel mean;
    int count = 0;
    for (int row = y - 4; row <= y + 4; ++row) {
        for (int column = x - 4; column <= x + 4; ++column) {
            std::size_t const at =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
            if (row >= 0 && column >= 0 && column < width && at < pixels.size()) {
                mean.r += pixels[at].r;
                mean.g += pixels[at].g;
                mean.b += pixels[at].b;
                ++count;
            }
        }
    }
    return count == 0 ? mean : XWindow::Pixel{mean.r / count, mean.g / count, mean.b / count};
}

// Whether the screen shows the render view's own pixels at its middle (nothing stands over it),
// once the view's middle has come to rest (two looks in a row agree).
bool MiddleOfTheViewInSight(std::uint32_t render)
{
    XWindow const view(render);
    Area const area = AreaOf(render);
    auto const close = [](XWindow::Pixel a, XWindow::Pixel b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 12;
    };
    std::optional<XWindow::Pixel> last;
    XWindow::Pixel middle;
    int width = 0;
    if (!view.waitForPixels([&](std::vector<XWindow::Pixel> const& own, int ownWidth) {
            width = ownWidth;
            middle = MeanAround(own, width, width / 2, static_cast<int>(own.size()) / width / 2);
            bool const rests = last && close(*last, middle);
            last = middle;
            return rests;
        })) {
        return false;
    }
    int screenWidth = 0, screenHeight = 0;
    std::vector<XWindow::Pixel> const shown = XWindow(view.root()).pixels(screenWidth, screenHeight);
    return !shown.empty()
           && close(middle, MeanAround(shown, screenWidth, area.x + width / 2, area.y + area.height / 2));
}

TEST(StudioSideWindowsInHost, TheMaterialsWindowOpensBesideTheRenderViewAndThenWhereThePersonLeftIt)
{
    int movedX = 0;
    int movedY = 0;
    {
        ProductWithHostWindow product;
        ASSERT_TRUE(product.ready()) << product.logs();
        auto const main = static_cast<std::uint32_t>(WindowOf(product, "Main window"));
        auto const render = static_cast<std::uint32_t>(WindowOf(product, "Render window"));
        ASSERT_NE(main, 0u);
        ASSERT_NE(render, 0u);
        std::uint32_t const materials = OpenMaterials(product);
        ASSERT_NE(materials, 0u);

        // Beside the main window's frame, or at the screen's right edge when the screen has no
        // room to its right; level with the main window's top or higher, wholly on the screen.
        XWindow const window(materials);
        Area const screen = AreaOf(window.root());
        Area const mainFrame = AreaOf(XWindow(main).parent());
        Area const frame = AreaOf(window.parent());
        if (mainFrame.right() + frame.width <= screen.width) {
            EXPECT_NEAR(frame.x, mainFrame.right(), 2) << "to the main window's right";
        } else {
            EXPECT_NEAR(frame.right(), screen.width, 2) << "against the screen's right edge";
        }
        EXPECT_LE(frame.y, mainFrame.y + 2);
        EXPECT_GE(frame.y, 0);
        EXPECT_LE(frame.y + frame.height, screen.height + 2);
        Area const view = AreaOf(render);
        EXPECT_FALSE(frame.holds(view.x + view.width / 2, view.y + view.height / 2));
        EXPECT_TRUE(MiddleOfTheViewInSight(render)) << "the screen shows something else at the view's middle";

        // Dragged by its title bar to the left and down, as a person moves a window.
        int const grabX = frame.x + frame.width / 3;
        int const grabY = frame.y + (AreaOf(materials).y - frame.y) / 2;
        std::ostringstream drag;
        drag << "xdotool mousemove " << grabX << ' ' << grabY << " mousedown 1";
        for (int step = 1; step <= 10; ++step) {
            drag << " mousemove " << grabX - 30 * step << ' ' << grabY + 5 * step << " sleep 0.05";
        }
        drag << " mouseup 1";
        Area const before = AreaOf(materials);
        std::string ignored;
        ASSERT_TRUE(CommandOutput(drag.str(), ignored));
        ASSERT_TRUE(window.waitUntil([&] {
            Area const now = AreaOf(materials);
            return now.x <= before.x - 250 && now.y >= before.y + 40;
        })) << "the drag did not move the window";
        // Closed with its close button and opened again from the toolbar: where it was left.
        Area const left = AreaOf(materials);
        ASSERT_TRUE(window.requestClose());
        ASSERT_TRUE(window.waitForViewable(false));
        std::uint32_t const again = OpenMaterials(product);
        ASSERT_NE(again, 0u);
        Area const reopened = AreaOf(again);
        EXPECT_NEAR(reopened.x, left.x, 2);
        EXPECT_NEAR(reopened.y, left.y, 2);
        movedX = left.x;
        movedY = left.y;
    }

    // The next start in the same home: there again.
    ProductWithHostWindow product;
    ASSERT_TRUE(product.ready()) << product.logs();
    std::uint32_t const materials = OpenMaterials(product);
    ASSERT_NE(materials, 0u);
    Area const opened = AreaOf(materials);
    EXPECT_NEAR(opened.x, movedX, 2);
    EXPECT_NEAR(opened.y, movedY, 2);
}

} // namespace Vistrel::apptests::sidewindows
