// The render view's picture as a person sets it up in the whole product (the stand-in host with
// the real plug-in and VistrelStudio, driven through the studio's test automation socket with
// real Qt input events): the exposure slider of the visual settings brightens and darkens the
// picture with automatic exposure on, and again after it was switched off; walking, switched on
// by the Space key or the render view's context menu (real X input on the studio's window, under
// a window manager), brings the viewer down onto the ground, from the plain start too, and after
// an orthographic view chosen in the tool bar's projection menu and left again, up onto it from
// under it; a long right drag orbits with the sky kept above the ground; the console key opens
// and closes the console every time, Escape closes it, and help lists what one can type.
#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DesktopWindows.h"
#include "StudioInHost.h"
#include "XWindow.h"

namespace Vistrel::apptests::viewerinhost {

using namespace std::chrono_literals;
using testing::MeanBrightness;
using testing::StartAtHostView;
using testing::StudioInHost;

class Product : private testing::SmallRenderView, public StudioInHost {
public:
    Product()
        : StudioInHost(StudioInHost::Sun::Day)
    {
    }
};

bool Shows(StudioInHost& product, std::string const& path, std::chrono::milliseconds timeout = testing::UntilDecided)
{
    return product.studioUntil(
        "visible " + path, [](std::string const& answer) { return answer == "OK 1"; }, timeout);
}

// Pictures of the render view as it shows on the screen, a few frames after a change.
constexpr int QuickFrames = 4;

TEST(StudioViewerInHost, TheExposureSliderBrightensThePictureWithAutomaticExposureOnAndOff)
{
    Product product;
    ASSERT_TRUE(product.ready()) << product.logs();
    ASSERT_EQ(product.studio("click MainView/visualSettingsButton"), "OK");
    ASSERT_TRUE(Shows(product, "VisualSettingsView/mainExposure"));
    std::string const slider = "VisualSettingsView/mainExposure/valueSlider";
    auto const brightnessAt = [&](char const* end, std::string const& name) {
        EXPECT_EQ(product.studio("keys " + slider + " " + end), "OK");
        QImage const picture = product.capture(name, QuickFrames);
        EXPECT_FALSE(picture.isNull()) << product.logs();
        return picture.isNull() ? 0.0 : MeanBrightness(picture);
    };
    // Automatic exposure on (the default): the slider sets how bright the metered picture shows.
    double const autoDark = brightnessAt("Home", "autodark");
    double const autoBright = brightnessAt("End", "autobright");
    EXPECT_GT(autoBright, autoDark + 20.0);
    // Off: the camera's own exposure, which the slider sets too.
    ASSERT_EQ(product.studio("click VisualSettingsView/mainAutoExposure"), "OK");
    double const manualDark = brightnessAt("Home", "manualdark");
    double const manualBright = brightnessAt("End", "manualbright");
    EXPECT_GT(manualBright, manualDark + 20.0);
    EXPECT_GT(manualBright, 60.0) << "not dark whatever is set";
}

// Whether a pixel shows the block's red.
bool BlockRed(int r, int g, int b)
{
    return r > 120 && g * 2 < r && b * 2 < r;
}

// The rows (top first) of a picture `height` rows high that show the red block, `red(x, y)`
// telling a pixel of its `width`: the first and the last; -1 when none.
template <typename Red>
std::pair<int, int> RedRowsWhere(int width, int height, Red const& red)
{
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (red(x, y)) {
                rows = {rows.first < 0 ? y : rows.first, y};
                break;
            }
        }
    }
    return rows;
}

std::pair<int, int> RedRows(QImage const& picture)
{
    return RedRowsWhere(picture.width(), picture.height(), [&](int x, int y) {
        QColor const pixel = picture.pixelColor(x, y);
        return BlockRed(pixel.red(), pixel.green(), pixel.blue());
    });
}

// The same of a window's pixels.
std::pair<int, int> RedRows(std::vector<testing::XWindow::Pixel> const& pixels, int width)
{
    int const height = width > 0 ? static_cast<int>(pixels.size()) / width : 0;
    return RedRowsWhere(width, height, [&](int x, int y) {
        testing::XWindow::Pixel const& pixel = pixels[static_cast<std::size_t>(y * width + x)];
        return BlockRed(pixel.r, pixel.g, pixel.b);
    });
}

// Pictures of the render view as it shows on the screen, named after the test and counted.
class Pictures {
public:
    Pictures(StudioInHost& product, std::string name)
        : m_product(product)
        , m_name(std::move(name))
    {
    }

    QImage next()
    {
        m_last = m_product.capture(m_name + std::to_string(m_shot++), QuickFrames);
        return m_last;
    }

    // Pictures until one satisfies the test with the one before it (or many pictures came); the
    // last. Each picture converges over some frames, so a loaded machine takes as many pictures as
    // a quiet one for what the frames bring.
    template <typename Test>
    QImage until(Test const& test)
    {
        for (int shots = 0; shots < 200; ++shots) {
            QImage const before = m_last;
            next();
            if (m_last.isNull() || (!before.isNull() && test(m_last, before))) {
                break;
            }
        }
        return m_last;
    }

private:
    StudioInHost& m_product;
    std::string m_name;
    int m_shot = 0;
    QImage m_last;
};

// The view 10 m above the ground looking level at the block 23 m ahead, as a scene of the host's
// that a person walks from with one of the studio's controls for walking (real X input on the
// studio's main window, raised and focused by the window manager): the viewer comes down and
// stands with its eyes between the ground and the block's top (2 m), so the block crosses the
// level middle of the picture, with the sky above and the lit ground below.
struct WalkControl {
    char const* name;
    // xdotool's commands once the main window is active and the pointer rests in the render view.
    char const* input;
    // The keys that choose the entry of the context menu the input opens; none for no menu.
    char const* menuKeys;
};

// The control's name in a failure's message.
void PrintTo(WalkControl const& control, std::ostream* out)
{
    *out << control.name;
}

class Walking : public ::testing::TestWithParam<WalkControl> {};

TEST_P(Walking, FromAViewHighAboveBringsTheViewerDownOntoTheGround)
{
    // The fixture's X server is the test's own: the pointer, the focus and the context menu's
    // keyboard are nobody else's (the tests beside this one open menus too).
    Product product;
    unsigned long render = 0;
    unsigned long main = 0;
    ASSERT_NO_FATAL_FAILURE(StartAtHostView(product, "0 -900 400 0 0 400", render, main));

    auto const standing = [](QImage const& seen) {
        auto const [top, bottom] = RedRows(seen);
        return top >= 0 && top < seen.height() / 2 && bottom > seen.height() / 2;
    };
    Pictures pictures(product, "walk");
    // The camera has come to the view high above once the sky shows above and the picture rests:
    // the block lies below the picture, nowhere near its middle.
    auto const skyAbove = [](QImage const& seen) {
        testing::MeanColour const sky = testing::MeanColourOf(seen, 0.0, 0.0, 1.0, 0.15);
        return sky.b > sky.r + 10.0;
    };
    QImage const high = pictures.until([&](QImage const& seen, QImage const& before) {
        return skyAbove(seen) && RedRows(before) == RedRows(seen)
               && std::abs(MeanBrightness(before) - MeanBrightness(seen)) < 1.0;
    });
    ASSERT_FALSE(high.isNull()) << product.logs();
    ASSERT_TRUE(skyAbove(high) && !standing(high)) << "the camera did not come to the view high above";

    // The pointer comes into the render view and rests there.
    std::string const point = "xdotool mousemove --window " + std::to_string(render) + " 100 80 mousemove --window "
                              + std::to_string(render) + " 110 90";
    std::string const command = std::string("xdotool ") + GetParam().input;
    // The X window under the pointer.
    auto const underPointer = [] {
        std::string text;
        testing::CommandOutput("xdotool getmouselocation --shell", text);
        std::size_t const at = text.find("WINDOW=");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    auto const unchanged = [&](QImage const& seen) {
        return RedRows(seen) == RedRows(high) && std::abs(MeanBrightness(seen) - MeanBrightness(high)) < 1.0;
    };
    bool moved = false;
    int menusMissed = 0;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
        ASSERT_TRUE(vistrel::testing::BringToFront(main));
        ASSERT_EQ(std::system(point.c_str()), 0) << point;
        std::string const view = underPointer();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        if (GetParam().menuKeys != nullptr) {
            // The menu takes the keys once it is on the screen: the studio shows it, and it opens
            // with its corner at the pointer, so the window under the pointer becomes the menu's.
            if (!Shows(product, "renderViewMenu", 30s)) {
                // A click that opened no menu within 30 s (seen once on two loaded cores): the
                // pointer comes into the view again and clicks again, as a person would.
                ++menusMissed;
                continue;
            }
            auto const until = std::chrono::steady_clock::now() + 30s;
            while (underPointer() == view && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(50ms);
            }
            std::string const keys = std::string("xdotool key ") + GetParam().menuKeys;
            ASSERT_EQ(std::system(keys.c_str()), 0) << keys;
        }
        for (int frame = 0; frame < 5 && !moved; ++frame) {
            QImage const seen = pictures.next();
            ASSERT_FALSE(seen.isNull()) << product.logs();
            moved = !unchanged(seen);
        }
    }
    ASSERT_TRUE(moved) << "the viewer did not move; clicks that opened no context menu: " << menusMissed;
    QImage const picture = pictures.until([&](QImage const& seen, QImage const&) { return standing(seen); });
    ASSERT_FALSE(picture.isNull()) << product.logs();
    EXPECT_TRUE(standing(picture)) << "red rows " << RedRows(picture).first << " to " << RedRows(picture).second;
    EXPECT_TRUE(skyAbove(picture)) << "the sky above";
    testing::MeanColour const ground = testing::MeanColourOf(picture, 0.0, 0.85, 1.0, 1.0);
    EXPECT_LT(std::abs(ground.b - ground.r), 20.0) << "the grey ground below";
    EXPECT_GT(ground.r, 60.0) << "the lit ground below, not the dark under it";
}

// The views panel took the keys with the click on its view: a click into the render view gives
// them back to it, as a person does before Space. The context menu opens where the pointer rests
// after coming into the view; its entry is the third from the bottom (above "Screenshot" and
// "Help").
INSTANTIATE_TEST_SUITE_P(StudioViewerInHost, Walking,
                         ::testing::Values(WalkControl{"SpaceKey", "click 1 key space", nullptr},
                                           WalkControl{"ContextMenu", "click 3", "Up Up Up Return"}),
                         [](::testing::TestParamInfo<WalkControl> const& info) { return info.param.name; });

// A person looks up at the block from eye height, chooses the orthographic projection in the
// tool bar's menu and then the perspective one again, and walks (Space): the orthographic view
// backs the viewer along its view out of the scene, under the ground face; the perspective one
// stands it where it stood, with the sky above and the lit ground below, and walking keeps it on
// the ground.
TEST(StudioViewerInHost, WalkingAfterAnOrthographicViewStandsOnTheGround)
{
    Product product;
    unsigned long render = 0;
    unsigned long main = 0;
    ASSERT_NO_FATAL_FAILURE(StartAtHostView(product, "0 -900 67 0 0 200", render, main));

    auto const onTheGround = [](QImage const& seen) {
        testing::MeanColour const sky = testing::MeanColourOf(seen, 0.0, 0.0, 1.0, 0.15);
        testing::MeanColour const ground = testing::MeanColourOf(seen, 0.0, 0.85, 1.0, 1.0);
        return sky.b > sky.r + 10.0 && std::abs(ground.b - ground.r) < 20.0 && ground.r > 60.0;
    };
    auto const same = [](QImage const& a, QImage const& b) {
        return RedRows(a) == RedRows(b) && std::abs(MeanBrightness(a) - MeanBrightness(b)) < 1.0;
    };
    Pictures pictures(product, "ortho");
    QImage const standing = pictures.until(
        [&](QImage const& seen, QImage const& before) { return onTheGround(seen) && same(seen, before); });
    ASSERT_FALSE(standing.isNull()) << product.logs();
    ASSERT_TRUE(onTheGround(standing)) << "the view from eye height";

    QImage shown = standing;
    for (char const* projection : {"Orthographic", "Perspective"}) {
        ASSERT_EQ(product.studio("click-to-open MainView/projectionMenu/combinedPopup"), "OK");
        ASSERT_TRUE(product.studioUntil(std::string("menu ") + projection, [](std::string const& answer) {
            return answer == "OK";
        })) << projection;
        // The view changes with the projection and then rests.
        QImage const before = shown;
        pictures.until([&](QImage const& seen, QImage const&) { return !same(seen, before); });
        shown = pictures.until([&](QImage const& seen, QImage const& previous) { return same(seen, previous); });
        ASSERT_FALSE(shown.isNull()) << product.logs();
        ASSERT_FALSE(same(shown, before)) << projection << " did not change the view";
    }
    EXPECT_TRUE(onTheGround(shown)) << "back in perspective the viewer is lost out of the scene";

    std::string const walk = "xdotool mousemove --window " + std::to_string(render) + " 100 80 click 1 key space";
    ASSERT_TRUE(vistrel::testing::BringToFront(main));
    ASSERT_EQ(std::system(walk.c_str()), 0) << walk;
    QImage const walked = pictures.until([&](QImage const& seen, QImage const&) { return onTheGround(seen); });
    ASSERT_FALSE(walked.isNull()) << product.logs();
    EXPECT_TRUE(onTheGround(walked)) << "not standing on the ground";
}

// Pictures with the sky above and the ground below, or with no sky at all (looking down), or the
// other way round: the ground above the sky, as from under the ground.
bool SkyAtTheTop(QImage const& seen)
{
    testing::MeanColour const top = testing::MeanColourOf(seen, 0.0, 0.0, 1.0, 0.15);
    return top.b > top.r + 10.0;
}

bool SkyAtTheBottom(QImage const& seen)
{
    testing::MeanColour const bottom = testing::MeanColourOf(seen, 0.0, 0.85, 1.0, 1.0);
    return bottom.b > bottom.r + 10.0;
}

// The button (1 left, 3 right) held in the render view at (x, y) and the pointer moved `steps`
// times by (dx, dy) pixels, as a person's long drag (the view's pointer lock brings it back).
void Drag(unsigned long main, unsigned long render, int button, int x, int y, int steps, int dx, int dy)
{
    std::string const held = std::to_string(button);
    std::string command = "xdotool mousemove --window " + std::to_string(render) + " " + std::to_string(x) + " "
                          + std::to_string(y) + " mousedown " + held;
    for (int step = 0; step < steps; ++step) {
        command += " mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy) + " sleep 0.02";
    }
    command += " mouseup " + held;
    ASSERT_TRUE(vistrel::testing::BringToFront(main));
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Whether two pictures are within a level of each other's mean brightness.
bool SameBrightness(QImage const& a, QImage const& b)
{
    return std::abs(MeanBrightness(a) - MeanBrightness(b)) < 1.0;
}

// The middle of the block's columns in the picture; -1 when it shows nowhere.
double RedMiddle(QImage const& picture)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            QColor const pixel = picture.pixelColor(x, y);
            if (BlockRed(pixel.red(), pixel.green(), pixel.blue())) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? -1.0 : (first + last) / 2.0;
}

// A drag of the left button turns the view in proportion to the distance the pointer moved, and
// gently: the block seen ahead moves across the picture about as far as the pointer moved, not
// further, and twice as far for a drag twice as long.
TEST(StudioViewerInHost, ALeftDragTurnsTheViewGentlyInProportionToTheDrag)
{
    Product product;
    unsigned long render = 0;
    unsigned long main = 0;
    // At eye height 23 m before the block, looking level at it.
    ASSERT_NO_FATAL_FAILURE(StartAtHostView(product, "0 -900 67 0 0 67", render, main));
    int windowWidth = 0;
    int windowHeight = 0;
    ASSERT_FALSE(testing::XWindow(static_cast<std::uint32_t>(render)).pixels(windowWidth, windowHeight).empty());
    auto const same = [](QImage const& a, QImage const& b) {
        return RedRows(a) == RedRows(b) && std::abs(RedMiddle(a) - RedMiddle(b)) < 0.5
               && std::abs(MeanBrightness(a) - MeanBrightness(b)) < 1.0;
    };
    Pictures pictures(product, "look");
    auto const rested = [&] {
        return pictures.until([&](QImage const& seen, QImage const& before) { return same(seen, before); });
    };
    QImage const start = pictures.until([&](QImage const& seen, QImage const& before) {
        return SkyAtTheTop(seen) && RedMiddle(seen) >= 0.0 && same(seen, before);
    });
    ASSERT_GE(RedMiddle(start), 0.0) << "the block ahead";
    // Window pixels a pixel of the pictures spans.
    double const scale = double(windowWidth) / start.width();

    // To the right: the view turns right, the block moves left.
    ASSERT_NO_FATAL_FAILURE(Drag(main, render, 1, 300, 300, 15, 5, 0));
    QImage const shorter = rested();
    ASSERT_GE(RedMiddle(shorter), 0.0) << product.logs();
    ASSERT_NO_FATAL_FAILURE(Drag(main, render, 1, 300, 300, 30, 5, 0));
    QImage const longer = rested();
    ASSERT_GE(RedMiddle(longer), 0.0) << product.logs();
    double const first = (RedMiddle(start) - RedMiddle(shorter)) * scale;
    double const second = (RedMiddle(shorter) - RedMiddle(longer)) * scale;
    EXPECT_GT(first, 0.0) << "the 75 pixel drag turned the view";
    EXPECT_NEAR(second, 2.0 * first, 0.25 * 2.0 * first) << "the 150 pixel drag turns twice as far";
    EXPECT_LT(second, 1.2 * 150.0) << "the picture ran ahead of the pointer";
    EXPECT_GT(second, 0.5 * 150.0) << "the picture lagged far behind the pointer";
}

// Walking from the host's own view at the start, without any view chosen before: the view 35 m
// above the ground looking steeply down at the block. Space (a real key press in the studio's
// window) brings the viewer down onto the ground, not under it: the lit grey ground fills the
// picture. Looked up to the horizon with a drag of the left button, the sky stands above the
// ground and the block on it; W (held) walks towards the block over the ground.
TEST(StudioViewerInHost, WalkingFromThePlainStartStandsOnTheGroundAndWalksOverIt)
{
    Product product;
    ASSERT_TRUE(product.ready()) << product.logs();
    unsigned long const render = WindowOf(product, "Render window");
    unsigned long const main = WindowOf(product, "Main window");
    ASSERT_NE(render, 0ul) << product.logs();
    auto const same = [](QImage const& a, QImage const& b) {
        return RedRows(a) == RedRows(b) && std::abs(MeanBrightness(a) - MeanBrightness(b)) < 1.0;
    };
    auto const litGround = [](QImage const& seen, double top) {
        testing::MeanColour const ground = testing::MeanColourOf(seen, 0.0, top, 1.0, 1.0);
        return std::abs(ground.b - ground.r) < 20.0 && ground.r > 60.0;
    };
    Pictures pictures(product, "plain");
    QImage const start = pictures.until(
        [&](QImage const& seen, QImage const& before) { return RedRows(seen).first >= 0 && same(seen, before); });
    ASSERT_GE(RedRows(start).first, 0) << "the block seen from high above";

    std::string const walk = "xdotool mousemove --window " + std::to_string(render) + " 100 80 click 1 key space";
    ASSERT_TRUE(vistrel::testing::BringToFront(main));
    ASSERT_EQ(std::system(walk.c_str()), 0) << walk;
    QImage const standing = pictures.until(
        [&](QImage const& seen, QImage const& before) { return !same(seen, start) && same(seen, before); });
    ASSERT_FALSE(standing.isNull()) << product.logs();
    EXPECT_FALSE(same(standing, start)) << "Space did not walk";
    EXPECT_TRUE(litGround(standing, 0.0)) << "not on the lit ground";
    EXPECT_FALSE(SkyAtTheBottom(standing)) << "under the ground";

    // Some 60 degrees up, about to the horizon.
    ASSERT_NO_FATAL_FAILURE(Drag(main, render, 1, 400, 400, 85, 0, -10));
    QImage const level = pictures.until([&](QImage const& seen, QImage const& before) { return same(seen, before); });
    ASSERT_FALSE(level.isNull()) << product.logs();
    EXPECT_TRUE(SkyAtTheTop(level)) << "the sky above";
    EXPECT_TRUE(litGround(level, 0.85)) << "the lit ground below";
    auto const [top, bottom] = RedRows(level);
    ASSERT_GE(top, 0) << "the block ahead";

    // The walk is watched in the window, which shows every frame: a picture taken meanwhile holds
    // the viewer for its frames, so walking from picture to picture took some ninety of them. W is
    // let go once the block shows taller by what the picture's test asks, and one row more.
    testing::XWindow const view(static_cast<std::uint32_t>(render));
    auto const shown = view.waitForResting(
        [](std::vector<testing::XWindow::Pixel> const& pixels, int w) { return RedRows(pixels, w); });
    ASSERT_TRUE(shown.has_value()) << "the window did not come to rest" << product.logs();
    auto const [shownTop, shownBottom] = *shown;
    ASSERT_GE(shownTop, 0) << "the block ahead in the window";
    double const growth = ((bottom - top) * 3 / 2 + 3.0) / std::max(1, bottom - top);
    ASSERT_TRUE(vistrel::testing::BringToFront(main));
    std::string const forward = "xdotool keydown w";
    ASSERT_EQ(std::system(forward.c_str()), 0) << forward;
    bool const walked = view.waitForPixels([&](std::vector<testing::XWindow::Pixel> const& pixels, int w) {
        auto const [nearTop, nearBottom] = RedRows(pixels, w);
        return nearTop >= 0 && nearBottom - nearTop > growth * (shownBottom - shownTop);
    });
    ASSERT_EQ(std::system("xdotool keyup w"), 0);
    EXPECT_TRUE(walked) << "the studio ended while walking" << product.logs();
    QImage const nearer = pictures.next();
    ASSERT_FALSE(nearer.isNull()) << product.logs();
    EXPECT_GT(RedRows(nearer).second - RedRows(nearer).first, (bottom - top) * 3 / 2 + 2) << "W walked nearer";
    EXPECT_TRUE(SkyAtTheTop(nearer)) << "the sky above";
    EXPECT_TRUE(litGround(nearer, 0.85)) << "the lit ground below, not the green of its under side";
}

// A long drag with the right button, as a person orbits the view round the point under the
// pointer: downwards, which swings the viewer up over the point, and then upwards, which swings
// it down towards the ground. The orbit keeps the viewer above the ground and the view short of
// looking straight down: the sky, where it shows, shows above the ground, never below it.
TEST(StudioViewerInHost, ALongRightDragOrbitsTheViewWithTheSkyAboveTheGround)
{
    Product product;
    unsigned long render = 0;
    unsigned long main = 0;
    // 5 m up, 23 m before the block, looking down at its foot.
    ASSERT_NO_FATAL_FAILURE(StartAtHostView(product, "0 -900 200 0 0 0", render, main));
    auto const same = [](QImage const& a, QImage const& b) {
        return RedRows(a) == RedRows(b) && std::abs(MeanBrightness(a) - MeanBrightness(b)) < 1.0;
    };
    Pictures pictures(product, "orbit");
    QImage const start = pictures.until([&](QImage const& seen, QImage const& before) {
        return SkyAtTheTop(seen) && RedRows(seen).first >= 0 && same(seen, before);
    });
    ASSERT_TRUE(SkyAtTheTop(start) && !SkyAtTheBottom(start)) << "the view from above with the sky at the top";

    // Downwards from the ground before the block, some 1500 pixels: over the top of that point,
    // looking down on it from high above.
    ASSERT_NO_FATAL_FAILURE(Drag(main, render, 3, 400, 420, 150, 0, 10));
    QImage const down = pictures.until([&](QImage const& seen, QImage const& before) { return same(seen, before); });
    ASSERT_FALSE(down.isNull()) << product.logs();
    EXPECT_FALSE(same(down, start)) << "the drag orbited the view";
    EXPECT_FALSE(SkyAtTheBottom(down)) << "the sky below: the view turned over";
    testing::MeanColour const ground = testing::MeanColourOf(down, 0.0, 0.4, 1.0, 0.6);
    EXPECT_LT(std::abs(ground.b - ground.r), 20.0) << "looking down on the grey ground";

    // Upwards twice as far from the middle of the ground below: the viewer swings back and on
    // down towards the ground, far more than takes it there.
    ASSERT_NO_FATAL_FAILURE(Drag(main, render, 3, 400, 280, 300, 0, -10));
    QImage const up = pictures.until([&](QImage const& seen, QImage const& before) { return same(seen, before); });
    ASSERT_FALSE(up.isNull()) << product.logs();
    EXPECT_FALSE(same(up, down)) << "the drag orbited the view";
    EXPECT_FALSE(SkyAtTheBottom(up)) << "the sky below: the viewer swung under the ground";
    EXPECT_TRUE(SkyAtTheTop(up)) << "the sky above the ground";
}

// A right drag that starts on the sky, where the pointer's ray hits nothing, turns the view as
// one that starts on the ground does (about the ray's point nearest the scene's middle): sideways,
// the block moves across the picture.
TEST(StudioViewerInHost, ARightDragStartingOnTheSkyTurnsTheView)
{
    Product product;
    unsigned long render = 0;
    unsigned long main = 0;
    // 5 m up, 23 m before the block, looking down at its foot.
    ASSERT_NO_FATAL_FAILURE(StartAtHostView(product, "0 -900 200 0 0 0", render, main));
    // Two pictures alike: the block's rows and the brightness.
    auto const same = [](QImage const& a, QImage const& b) { return RedRows(a) == RedRows(b) && SameBrightness(a, b); };
    Pictures pictures(product, "skydrag");
    QImage const start = pictures.until([&](QImage const& seen, QImage const& before) {
        return SkyAtTheTop(seen) && RedMiddle(seen) >= 0.0 && same(seen, before);
    });
    ASSERT_TRUE(SkyAtTheTop(start) && RedMiddle(start) >= 0.0) << "the block below the sky";

    // From the sky near the view's top edge, 300 pixels to the right.
    ASSERT_NO_FATAL_FAILURE(Drag(main, render, 3, 200, 4, 30, 10, 0));
    QImage const turned = pictures.until([&](QImage const& seen, QImage const& before) { return same(seen, before); });
    ASSERT_FALSE(turned.isNull()) << product.logs();
    EXPECT_GT(std::abs(RedMiddle(turned) - RedMiddle(start)), 5.0) << "the drag from the sky did not turn the view";
    EXPECT_TRUE(SkyAtTheTop(turned)) << "the sky above the ground";
}

// Within the fractions of the render view's width and height: whether the console's dark red
// panel covers it (it darkens and reddens whatever lies under it, sky or grey ground: red well
// above blue, where the scene alone keeps them within a few levels), and the share of light
// pixels there (the console's text).
struct ConsoleRegion {
    bool panel = false;
    double text = 0.0;
};

ConsoleRegion ConsoleRegionOf(std::vector<testing::XWindow::Pixel> const& pixels, int width, double left, double right,
                              double top, double bottom)
{
    int const height = width > 0 ? static_cast<int>(pixels.size()) / width : 0;
    double redOverBlue = 0.0;
    long light = 0;
    long count = 0;
    for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height); ++y) {
        for (int x = static_cast<int>(left * width); x < static_cast<int>(right * width); ++x) {
            testing::XWindow::Pixel const& p = pixels[static_cast<std::size_t>(y * width + x)];
            redOverBlue += p.r - p.b;
            light += p.r + p.g + p.b > 3 * 170 ? 1 : 0;
            ++count;
        }
    }
    return count == 0 ? ConsoleRegion{} : ConsoleRegion{redOverBlue / count > 14.0, double(light) / count};
}

// The top left corner of the view shows the console's panel, or not.
auto ConsoleShown(bool shown)
{
    return [shown](std::vector<testing::XWindow::Pixel> const& pixels, int width) {
        return ConsoleRegionOf(pixels, width, 0.0, 0.2, 0.0, 0.2).panel == shown;
    };
}

// How often the renderer has come to rest on a converged picture (its log's line for it).
std::size_t Rests()
{
    std::string const log = testing::RendererLog();
    std::size_t count = 0;
    for (std::size_t at = log.find("----- View at rest"); at != std::string::npos;
         at = log.find("----- View at rest", at + 1)) {
        ++count;
    }
    return count;
}

// Waits until the renderer has come to rest more often than `before`; false once the studio's
// window is gone.
bool WaitForRest(std::size_t before, testing::XWindow const& view)
{
    while (Rests() <= before) {
        if (!view.exists()) {
            return false;
        }
        // The renderer's log sends no event.
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// The key left of 1 (X key code 49, whatever a layout prints on it) pressed again and again with
// the studio's main window active, as a person opens and closes the console: each press opens or
// closes it, as the screen shows (a closed console's panel stayed on the screen, the view resting
// on its last picture). Escape closes it too; "help" typed into it fills it with what one can
// type.
TEST(StudioViewerInHost, TheConsoleKeyOpensAndClosesTheConsoleEveryTimeAndEscapeClosesIt)
{
    // The eye adapts within a second: the view rests that much after its picture has converged,
    // where the default's seven seconds made up most of the test's time.
    testing::AddLaterStartLine("r_exposureAdaptionSpeed 8");
    StudioInHost product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();
    unsigned long const render = WindowOf(product, "Render window");
    unsigned long const main = WindowOf(product, "Main window");
    ASSERT_NE(render, 0ul) << product.logs();
    testing::XWindow const view(static_cast<std::uint32_t>(render));
    ASSERT_TRUE(view.waitForPixels(ConsoleShown(false))) << "the view without the console first";
    ASSERT_TRUE(vistrel::testing::BringToFront(main));
    std::string const focus = "xdotool mousemove --window " + std::to_string(render) + " 300 200 click 1";
    ASSERT_EQ(std::system(focus.c_str()), 0) << focus;
    auto const press = [](char const* keys) {
        std::string const command = std::string("xdotool key --clearmodifiers ") + keys;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    };
    // Each press that opens the console comes once the view rests on its picture, as after a
    // person has looked at it a while: the press that closes it follows at once, while nothing
    // else changes.
    std::size_t restsBeforeClosing = 0;
    for (int time = 1; time <= 15; ++time) {
        bool const opens = time % 2 == 1;
        if (opens && time > 1) {
            ASSERT_TRUE(WaitForRest(restsBeforeClosing, view)) << "the view did not rest before press " << time;
        }
        if (!opens) {
            restsBeforeClosing = Rests();
        }
        press("grave");
        ASSERT_TRUE(view.waitForPixels(ConsoleShown(opens)))
            << "press " << time << (opens ? " did not open the console" : " did not close the console");
    }
    // Open after the fifteenth press: Escape closes it, and leaves a closed one closed.
    press("Escape");
    ASSERT_TRUE(view.waitForPixels(ConsoleShown(false))) << "Escape did not close the console";
    press("grave");
    ASSERT_TRUE(view.waitForPixels(ConsoleShown(true))) << "the console key after Escape";

    // The lines of the start are short ("name value"); help's name each command and variable with
    // what it does, lines that reach across the right half of the panel.
    std::optional<double> const before =
        view.waitForResting([](std::vector<testing::XWindow::Pixel> const& pixels, int w) {
            return ConsoleRegionOf(pixels, w, 0.5, 0.95, 0.02, 0.38).text;
        });
    ASSERT_TRUE(before.has_value()) << "the console did not come to rest";
    press("h e l p Return");
    EXPECT_TRUE(view.waitForPixels([&before](std::vector<testing::XWindow::Pixel> const& pixels, int w) {
        return ConsoleRegionOf(pixels, w, 0.5, 0.95, 0.02, 0.38).text > *before + 0.01;
    })) << "help listed nothing; light share before "
        << *before;
}

} // namespace Vistrel::apptests::viewerinhost
