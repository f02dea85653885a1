// The studio's side windows as a person meets them, across the real processes on the studio's
// desktop under openbox with the host's window open: the materials, lights and general settings
// windows opened from the host's toolbar come up beside the main window (to its right when the
// screen has room), wholly on the screen and clear of the main window's title bar, where the render
// view's middle stays in sight on the screen, also with the main window maximised; the materials window, dragged by its title bar elsewhere, opens there again,
// also at the next start. Closing the host's window with a change not saved, while the materials
// and general settings windows are open and the materials window, moved over the host's, has the
// keyboard, brings the host's question whether to save in front of them, wholly in sight; "No"
// ends the host, and the studio with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopWindows.h"
#include "StudioInHost.h"
#include "XWindow.h"

namespace Vistrel::apptests::sidewindows {

using testing::ClickHostButton;
using testing::CommandOutput;
using testing::HostWindowOf;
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

// The shown window of that exact title; 0 when none showed. Only for the host's own dialogs: other
// products on the same display show studio windows of the same titles.
std::uint32_t ShownWindowNamed(std::string const& title)
{
    std::vector<unsigned long> const found =
        vistrel::testing::FindWindows({"--onlyvisible", "--name", "^" + title + "$"});
    return found.empty() ? 0 : static_cast<std::uint32_t>(found.front());
}

// This product's shown studio window of that exact title (of its studio's process, as the window
// says: other products on the same display show windows of the same titles); 0 when none showed.
std::uint32_t ShownStudioWindowNamed(StudioInHost const& product, std::string const& title)
{
    std::vector<unsigned long> const found = vistrel::testing::FindWindows(
        {"--all", "--onlyvisible", "--pid", std::to_string(product.studioPid()), "--name", "^" + title + "$"});
    return found.empty() ? 0 : static_cast<std::uint32_t>(found.front());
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
    std::uint32_t const window = ShownStudioWindowNamed(product, "Vistrel Material Editor");
    if (window == 0 || !XWindow(window).waitForViewable(true)) {
        ADD_FAILURE() << "no materials window showed" << product.logs();
        return 0;
    }
    return window;
}

// Whether the screen shows the window's own pixels within `part` (in the window's coordinates;
// the whole window when empty), once they and whatever might cover them have come to rest.
bool InSight(std::uint32_t window, Area part = {})
{
    return XWindow(window).waitUntilInSight(XWindow::Area{part.x, part.y, part.width, part.height});
}

// The window dragged by its title bar by (dx, dy), as a person moves a window, in small steps.
void DragTitleBar(std::uint32_t window, int dx, int dy)
{
    Area const frame = AreaOf(XWindow(window).parent());
    int const grabX = frame.x + frame.width / 3;
    int const grabY = frame.y + (AreaOf(window).y - frame.y) / 2;
    std::ostringstream drag;
    drag << "xdotool mousemove " << grabX << ' ' << grabY << " mousedown 1";
    for (int step = 1; step <= 10; ++step) {
        drag << " mousemove " << grabX + dx * step / 10 << ' ' << grabY + dy * step / 10 << " sleep 0.05";
    }
    drag << " mouseup 1";
    std::string ignored;
    EXPECT_TRUE(CommandOutput(drag.str(), ignored));
}

// The side window's frame stands wholly on the screen and clear of the main window's title bar
// (with its close button). The window manager frames and places the window after it is shown (on
// a loaded machine the frame first stood elsewhere): the place is read once the frame is there.
void ExpectWhollyOnTheScreenClearOfTheTitleBar(std::uint32_t main, std::uint32_t side)
{
    XWindow const window(side);
    Area const screen = AreaOf(window.root());
    Area const mainFrame = AreaOf(XWindow(main).parent());
    Area const titleBar{mainFrame.x, mainFrame.y, mainFrame.width, AreaOf(main).y - mainFrame.y};
    auto const placed = [&] {
        Area const frame = AreaOf(window.parent());
        bool const onScreen = frame.x >= 0 && frame.y >= 0 && frame.right() <= screen.width + 2
                              && frame.y + frame.height <= screen.height + 2;
        // Within the 2 pixels a frame's border may differ by between a maximised window and others.
        bool const clear = frame.right() <= titleBar.x + 2 || frame.x + 2 >= titleBar.right()
                           || frame.y + frame.height <= titleBar.y + 2 || frame.y + 2 >= titleBar.y + titleBar.height;
        return onScreen && clear;
    };
    Area const frame = AreaOf(window.parent());
    EXPECT_TRUE(XWindow(window.parent()).waitUntil(placed, XWindow::SettleBound))
        << "frame " << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height << " on a screen of "
        << screen.width << "x" << screen.height << ", the main window's title bar " << titleBar.x << "," << titleBar.y
        << " " << titleBar.width << "x" << titleBar.height;
}

// The side window, just opened, stands beside the main window's frame when the screen has room
// for it there (to the right first), wholly on the screen and clear of the main window's title
// bar; and the screen shows the render view's middle.
void ExpectBesideTheMainWindow(StudioInHost const& product, std::uint32_t side)
{
    auto const main = static_cast<std::uint32_t>(WindowOf(product, "Main window"));
    auto const render = static_cast<std::uint32_t>(WindowOf(product, "Render window"));
    ASSERT_NE(main, 0u);
    ASSERT_NE(render, 0u);
    XWindow const window(side);
    Area const screen = AreaOf(window.root());
    Area const mainFrame = AreaOf(XWindow(main).parent());
    bool roomToTheRight = false;
    auto const besideTheMainWindow = [&] {
        Area const frame = AreaOf(window.parent());
        roomToTheRight = mainFrame.right() + frame.width <= screen.width;
        return !roomToTheRight || (std::abs(frame.x - mainFrame.right()) <= 2 && frame.y <= mainFrame.y + 2);
    };
    EXPECT_TRUE(XWindow(window.parent()).waitUntil(besideTheMainWindow, XWindow::SettleBound))
        << "to the main window's right, level with its top or higher";
    ExpectWhollyOnTheScreenClearOfTheTitleBar(main, side);
    Area const frame = AreaOf(window.parent());
    Area const view = AreaOf(render);
    EXPECT_FALSE(frame.holds(view.x + view.width / 2, view.y + view.height / 2));
    EXPECT_TRUE(InSight(render, Area{view.width / 2 - 8, view.height / 2 - 8, 16, 16}))
        << "the screen shows something else at the view's middle";
}

// The window, just shown, comes to stand at `place`'s top-left corner (within 2 pixels): the
// window manager frames and places it after it is shown.
void ExpectPlacedAt(std::uint32_t window, Area place)
{
    Area at;
    EXPECT_TRUE(XWindow(XWindow(window).parent())
                    .waitUntil(
                        [&] {
                            at = AreaOf(window);
                            return std::abs(at.x - place.x) <= 2 && std::abs(at.y - place.y) <= 2;
                        },
                        XWindow::SettleBound))
        << "at " << at.x << "," << at.y << ", not " << place.x << "," << place.y;
}

// The lights window, narrow enough to stand to the main window's right, and the general settings,
// which are not: each opened from the host's toolbar and closed again.
TEST(StudioSideWindowsInHost, TheLightsAndSettingsWindowsOpenBesideTheRenderView)
{
    ProductWithHostWindow product;
    ASSERT_TRUE(product.ready()) << product.logs();
    struct Side {
        char const* command;
        char const* title;
    };
    for (Side const side : {Side{"OpenCustomObjectsWindowCommand", "Vistrel Lights"},
                            Side{"OpenGeneralSettingsCommand", "General Settings"}}) {
        SCOPED_TRACE(side.title);
        ASSERT_TRUE(ClickHostButton(product, side.command));
        std::uint32_t const window = ShownStudioWindowNamed(product, side.title);
        ASSERT_NE(window, 0u);
        ExpectBesideTheMainWindow(product, window);
        ASSERT_TRUE(XWindow(window).requestClose());
        ASSERT_TRUE(XWindow(window).waitForViewable(false));
    }
}

// The main window maximised with a double click on its title bar, as a person does: the visual
// settings, sized by their layout only when first shown, open wholly on the screen, clear of the
// main window's title bar and its buttons.
TEST(StudioSideWindowsInHost, WithTheMainWindowMaximisedTheVisualSettingsOpenWhollyOnTheScreen)
{
    ProductWithHostWindow product;
    ASSERT_TRUE(product.ready()) << product.logs();
    auto const main = static_cast<std::uint32_t>(WindowOf(product, "Main window"));
    ASSERT_NE(main, 0u);
    XWindow const mainWindow(main);
    Area const screen = AreaOf(mainWindow.root());
    Area const before = AreaOf(mainWindow.parent());
    std::ostringstream doubleClick;
    doubleClick << "xdotool mousemove " << before.x + before.width / 3 << ' '
                << before.y + (AreaOf(main).y - before.y) / 2 << " click --repeat 2 --delay 100 1";
    std::string ignored;
    ASSERT_TRUE(CommandOutput(doubleClick.str(), ignored));
    ASSERT_TRUE(XWindow(mainWindow.parent()).waitUntil([&] {
        Area const frame = AreaOf(mainWindow.parent());
        return frame.width >= screen.width - 2 && frame.height >= screen.height - 40;
    })) << "the main window did not maximise";

    // The toolbar's button, as a person clicks it (the host's window is behind the main window).
    ASSERT_EQ(product.studio("click MainView/visualSettingsButton"), "OK");
    std::uint32_t const window = ShownStudioWindowNamed(product, "Visual Settings");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(XWindow(window).waitForViewable(true));
    ExpectWhollyOnTheScreenClearOfTheTitleBar(main, window);
}

TEST(StudioSideWindowsInHost, TheMaterialsWindowOpensBesideTheRenderViewAndThenWhereThePersonLeftIt)
{
    int movedX = 0;
    int movedY = 0;
    {
        ProductWithHostWindow product;
        ASSERT_TRUE(product.ready()) << product.logs();
        std::uint32_t const materials = OpenMaterials(product);
        ASSERT_NE(materials, 0u);
        ExpectBesideTheMainWindow(product, materials);
        XWindow const window(materials);

        // Dragged by its title bar to the left and down, as a person moves a window.
        Area const before = AreaOf(materials);
        DragTitleBar(materials, -300, 50);
        // Where it was left: once the window manager has taken the button's release.
        ASSERT_TRUE(XWindow::waitForPointerReleased()) << "the drag did not end";
        ASSERT_TRUE(window.waitUntil([&] {
            Area const now = AreaOf(materials);
            return now.x <= before.x - 250 && now.y >= before.y + 40;
        })) << "the drag did not move the window";
        Area const left = AreaOf(materials);
        // Closed with its close button and opened again from the toolbar: where it was left.
        ASSERT_TRUE(window.requestClose());
        ASSERT_TRUE(window.waitForViewable(false));
        std::uint32_t const again = OpenMaterials(product);
        ASSERT_NE(again, 0u);
        ExpectPlacedAt(again, left);
        movedX = left.x;
        movedY = left.y;
    }

    // The next start in the same home: there again.
    ProductWithHostWindow product;
    ASSERT_TRUE(product.ready()) << product.logs();
    std::uint32_t const materials = OpenMaterials(product);
    ASSERT_NE(materials, 0u);
    ExpectPlacedAt(materials, Area{movedX, movedY, 0, 0});
}

TEST(StudioSideWindowsInHost, ClosingTheHostAsksAboveTheStudiosWindowsAndNoEndsBoth)
{
    ProductWithHostWindow product;
    ASSERT_TRUE(product.ready()) << product.logs();
    auto const host = static_cast<std::uint32_t>(HostWindowOf(product));
    ASSERT_NE(host, 0u);
    std::uint32_t const materials = OpenMaterials(product);
    ASSERT_NE(materials, 0u);
    ASSERT_TRUE(ClickHostButton(product, "OpenGeneralSettingsCommand"));
    std::uint32_t const settings = ShownStudioWindowNamed(product, "General Settings");
    ASSERT_NE(settings, 0u);

    // A change not saved: the block's colour, chosen in the materials window.
    ASSERT_EQ(product.studio("click-text MaterialsView/materialsList Block"), "OK");
    ASSERT_TRUE(product.shows("MaterialsView/albedoColor"));
    ASSERT_EQ(product.studio("click MaterialsView/albedoColor"), "OK");
    ASSERT_TRUE(product.shows("CustomColorDialog/htmlField"));
    ASSERT_EQ(product.studio("type CustomColorDialog/htmlField #0a141e"), "OK");
    // A click beside the colour's popup closes it and chooses the colour. On a loaded machine the
    // popup did not always take the first click (it stayed open, the colour not chosen): the click is
    // made again while the popup still shows, as a person clicks again.
    bool const closed = [&] {
        for (int click = 0; click < 5; ++click) {
            if (product.studio("click MaterialsView/materialsList") != "OK") {
                return false;
            }
            if (product.studioUntil(
                    "visible CustomColorDialog", [](std::string const& a) { return a == "OK 0"; },
                    std::chrono::seconds(10))) {
                return true;
            }
        }
        return false;
    }();
    ASSERT_TRUE(closed) << "the colour's popup stayed open" << product.logs();
    ASSERT_EQ(product.host("wait-colour Block 10 20 30"), "COLOUR 10 20 30");

    // The person has moved the materials window over the host's window, where the host asks, and
    // it has the keyboard; the host's window is closed by its close button.
    Area const hostArea = AreaOf(host);
    Area const frame = AreaOf(XWindow(materials).parent());
    DragTitleBar(materials, hostArea.x + hostArea.width / 3 - frame.x, hostArea.y - frame.y);
    ASSERT_TRUE(XWindow(materials).waitUntil([&] {
        Area const now = AreaOf(materials);
        return now.x < hostArea.x + hostArea.width / 2 && now.y < hostArea.y + hostArea.height / 2;
    })) << "the drag did not move the window over the host's";
    ASSERT_TRUE(product.takesKeys("MaterialsView/materialsList"));
    ASSERT_TRUE(XWindow(host).requestClose());
    std::uint32_t const question = ShownWindowNamed("Save Changes");
    ASSERT_NE(question, 0u) << "the host did not ask" << product.logs();
    ASSERT_TRUE(InSight(question)) << "a window covers the host's question";

    // A click on "No", the middle of its three buttons along its foot: the host ends without
    // saving, and the studio with it. A click the question did not take (it may come before its
    // buttons take the pointer on a loaded machine) is made again while the question still shows,
    // as a person clicks again; the host's answer is awaited a while after each.
    std::string ended;
    for (int click = 0; click < 5 && ended != "ENDED"; ++click) {
        if (click > 0 && !XWindow(question).viewable()) {
            ended = product.host("");
            break;
        }
        Area const asking = AreaOf(question);
        std::string ignored;
        ASSERT_TRUE(CommandOutput("xdotool mousemove " + std::to_string(asking.x + asking.width / 2) + " "
                                      + std::to_string(asking.y + asking.height - 22) + " click 1",
                                  ignored));
        ended = product.host("", std::chrono::seconds(20));
    }
    EXPECT_EQ(ended, "ENDED") << "the host did not end" << product.logs();
    EXPECT_TRUE(XWindow(materials).waitForViewable(false)) << "the studio's window stayed";
}

} // namespace Vistrel::apptests::sidewindows
