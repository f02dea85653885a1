// Where a side window opens beside the main window, for the screens and main windows a person
// has: wholly on the screen, the main window's title bar (with its close button) clear, and as
// little of the main window hidden as the screen allows.
#include <gtest/gtest.h>

#include <QRect>

#include <ostream>

#include "gui/SideWindowPlace.h"

namespace Vistrel::guitests::sidewindowplace {

constexpr int TitleBar = 24;

// A main window's frame with its own area below a title bar.
struct MainWindow {
    QRect frame;
    QRect area() const { return frame.adjusted(0, TitleBar, 0, 0); }
};

struct PlaceCase {
    char const* name;
    QRect screen;
    MainWindow main;
    QSize side;
    // Where the side window's frame is expected; (-1, -1) where only the rules below are checked.
    QPoint expected;
};

void PrintTo(PlaceCase const& c, std::ostream* out)
{
    *out << c.name;
}

class SideWindowPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SideWindowPlace, OpensWhollyOnTheScreenClearOfTheTitleBarHidingTheLeast)
{
    PlaceCase const& c = GetParam();
    QPoint const at = Gui::SideWindowFramePlace(c.screen, c.main.frame, c.main.area(), c.side);
    QRect const placed(at, c.side);
    if (c.side.width() <= c.screen.width() && c.side.height() <= c.screen.height()) {
        EXPECT_TRUE(c.screen.contains(placed)) << placed.x() << "," << placed.y();
    }
    QRect const titleBar(c.main.frame.topLeft(), QSize(c.main.frame.width(), TitleBar));
    if (c.side.height() <= c.screen.height() - TitleBar) {
        EXPECT_FALSE(placed.intersects(titleBar)) << placed.x() << "," << placed.y();
    }
    if (c.expected != QPoint(-1, -1)) {
        EXPECT_EQ(at, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SideWindowPlace,
    ::testing::Values(
        // Room to the right: beside the main window, level with its top.
        PlaceCase{"RoomToTheRight", {0, 0, 1920, 1080}, {{100, 50, 1000, 700}}, {400, 600}, {1100, 50}},
        // No room to the right but to the left.
        PlaceCase{"RoomToTheLeft", {0, 0, 1920, 1080}, {{700, 50, 1100, 700}}, {500, 600}, {200, 50}},
        // Neither side has room, below has: under the main window.
        PlaceCase{"RoomBelow", {0, 0, 1920, 1080}, {{300, 0, 1400, 500}}, {600, 500}, {1100, 500}},
        // No room anywhere beside it: in a corner below the title bar, where it hides the least.
        PlaceCase{"NoRoomBesideIt", {0, 0, 1920, 1080}, {{200, 100, 1600, 900}}, {500, 700}, {-1, -1}},
        // Maximised: the lower right corner, clear of the close button and the toolbar under it.
        PlaceCase{"MaximisedMainWindow", {0, 0, 1920, 1080}, {{0, 0, 1920, 1080}}, {700, 900}, {1220, 156}},
        // A screen that starts right of another one, with a panel at its top.
        PlaceCase{"SecondScreen", {1920, 30, 1280, 994}, {{1920, 30, 1280, 994}}, {420, 800}, {2780, 200}},
        // Taller than the screen: on the screen's top edge, as much of it shown as fits.
        PlaceCase{"TallerThanTheScreen", {0, 0, 1280, 720}, {{0, 0, 1280, 720}}, {400, 900}, {880, 0}}),
    [](::testing::TestParamInfo<PlaceCase> const& info) { return std::string(info.param.name); });

// With no room beside the main window the window takes the corner that hides the least of it, the
// lower of two that hide as much (the main window's toolbar stays in sight).
TEST(SideWindowPlace, WithoutRoomBesideTheMainWindowTheCornerHidingTheLeastIsTaken)
{
    QRect const screen(0, 0, 1920, 1080);
    // The main window reaches the screen's bottom and right but leaves a strip at the left.
    MainWindow const main{{300, 100, 1620, 980}};
    QSize const side(500, 700);
    QPoint const at = Gui::SideWindowFramePlace(screen, main.frame, main.area(), side);
    EXPECT_EQ(at, QPoint(0, 356));
}

} // namespace Vistrel::guitests::sidewindowplace
