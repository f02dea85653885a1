// The render view as a person switches it in the whole product (the stand-in host with the real
// plug-in and VistrelStudio, driven through the studio's test automation socket with real Qt
// input events, the render view read back as the X server shows it, under openbox): the tool
// bar's mini-map button shows the renderer's top-down picture of the model around the viewer in
// the view's lower left corner (on the desktop and on the web-quality renderer), and the M key
// takes it away again; an orthographic view shows the sky above the ground.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StudioInHost.h"
#include "XWindow.h"

namespace Vistrel::apptests::renderviewinhost {

using testing::StartAtHostView;
using testing::StudioInHost;
using testing::XWindow;

// A render view drawn at a fixed size that lavapipe renders in a few seconds, large enough for
// the in-viewport user interface's mini map (160 pixels and its margin); with `web`, drawn by the
// web-quality renderer (asked for in the pre-start file, read before the render window is built).
class MapSizedRenderView : private testing::RenderViewOfSize {
public:
    explicit MapSizedRenderView(bool web = false)
        : RenderViewOfSize(320, 224)
        , m_web(web)
    {
        if (m_web) {
            std::ofstream(preStart(), std::ios::app) << "sys_gpu 6\n";
        }
    }
    // The tests after this one start on the desktop renderer again.
    ~MapSizedRenderView()
    {
        if (m_web) {
            std::error_code error;
            std::filesystem::remove(preStart(), error);
        }
    }
    MapSizedRenderView(MapSizedRenderView const&) = delete;
    MapSizedRenderView& operator=(MapSizedRenderView const&) = delete;

private:
    static std::filesystem::path preStart()
    {
        return std::filesystem::path(std::getenv("HOME")) / ".local" / "share" / "Vistrel" / "userPre.cfg";
    }
    bool m_web;
};

class Product : private MapSizedRenderView, public StudioInHost {
public:
    explicit Product(bool web = false)
        : MapSizedRenderView(web)
        , StudioInHost(StudioInHost::Sun::Day)
    {
    }
};

// The block's red (200, 40, 40 in the host), lit from above or on its walls.
bool Red(XWindow::Pixel const& p)
{
    return p.r > 120 && p.g * 2 < p.r && p.b * 2 < p.r;
}

// The block's red as the map draws it: its roof, or its walls where the map cuts the block. Near
// the model the map looks down from the viewer's own eye height, and the viewer's eyes here are
// below the block's roof (at 67 inches, the roof at 80): the map drawn for the viewer at rest
// shows the walls as a dark red outline around the ground inside them; one drawn while the
// viewer still came down from the scene above shows the roof.
bool BlockInMap(XWindow::Pixel const& p)
{
    return p.r > 80 && p.g * 2 < p.r && p.b * 2 < p.r;
}

// The ground's grey (150 in the host) as the map draws it: neither dark nor coloured.
bool Grey(XWindow::Pixel const& p)
{
    return p.r > 110 && p.r < 200 && std::abs(p.r - p.g) < 12 && std::abs(p.r - p.b) < 12;
}

// How many pixels of the view's lower left corner, where the map shows, pass the test.
template <typename Test>
int CornerCount(std::vector<XWindow::Pixel> const& pixels, int width, Test test)
{
    int const height = static_cast<int>(pixels.size()) / width;
    int count = 0;
    for (int y = height - 200; y < height; ++y) {
        for (int x = 0; x < 200 && x < width; ++x) {
            count += y >= 0 && test(pixels[static_cast<std::size_t>(y * width + x)]) ? 1 : 0;
        }
    }
    return count;
}

// The viewer stands 5 m south of the block at eye height and looks south, away from it: the
// view shows the ground and the sky, the map around the viewer the block 5 m to its north. The
// ground is drawn into the map beside the block (each of the map's draws adds to the picture, not
// only its last one). On the desktop renderer and on the web-quality one.
class StudioRenderViewMiniMap : public ::testing::TestWithParam<bool> {};

TEST_P(StudioRenderViewMiniMap, TheMiniMapButtonShowsTheRenderersMapOfTheModelAndTheMKeyHidesIt)
{
    Product product(GetParam());
    unsigned long render = 0;
    unsigned long main = 0;
    ASSERT_NO_FATAL_FAILURE(StartAtHostView(product, "0 -200 67 0 -1000 67", render, main));
    ASSERT_EQ(product.studio("click MainView/viewManagementButton"), "OK") << "the views panel closes";
    XWindow const view(static_cast<std::uint32_t>(render));
    auto const red = [](std::vector<XWindow::Pixel> const& pixels, int width) {
        return CornerCount(pixels, width, Red);
    };
    ASSERT_TRUE(view.waitForPixels([&](auto const& pixels, int width) { return red(pixels, width) == 0; }))
        << "the block shows in the corner before the map";

    ASSERT_EQ(product.studio("click MainView/minimapButton"), "OK");
    // The walls' outline in the map at rest has some 55 such pixels, the roof some 200.
    EXPECT_TRUE(view.waitForPixels([&](auto const& pixels, int width) {
        return CornerCount(pixels, width, BlockInMap) > 20 && CornerCount(pixels, width, Grey) > 5000;
    })) << "the map shows no block on the ground";
    EXPECT_EQ(product.studio("property r_miniMap"), "OK 1");
    if (GetParam()) {
        EXPECT_NE(testing::RendererLog().find("currently not supported for RendererWeb"), std::string::npos)
            << "the window was built with the web renderer";
    }

    view.pressKey(58); // M, by its place on a US keyboard
    EXPECT_TRUE(view.waitForPixels([&](auto const& pixels, int width) {
        return CornerCount(pixels, width, BlockInMap) == 0;
    })) << "the M key left the map shown";
    EXPECT_EQ(product.studio("property r_miniMap"), "OK 0");
}

INSTANTIATE_TEST_SUITE_P(DesktopAndWeb, StudioRenderViewMiniMap, ::testing::Bool(),
                         [](::testing::TestParamInfo<bool> const& info) { return info.param ? "Web" : "Desktop"; });

// A person looks level across the ground from eye height, past the block, and chooses the
// orthographic projection in the tool bar's menu: the picture changes to the parallel view, and
// above the ground it shows the sky's blue as the perspective view did, not a white page.
TEST(StudioRenderViewInHost, AnOrthographicViewShowsTheSkyAboveTheGround)
{
    Product product;
    unsigned long render = 0;
    unsigned long main = 0;
    ASSERT_NO_FATAL_FAILURE(StartAtHostView(product, "600 -900 67 600 0 67", render, main));
    auto const skyAbove = [](QImage const& seen) {
        testing::MeanColour const sky = testing::MeanColourOf(seen, 0.0, 0.0, 1.0, 0.15);
        return sky.b > sky.r + 10.0;
    };
    // Pictures until one satisfies the test with the one before it (or none comes: the studio
    // ended); the last.
    int shot = 0;
    QImage last;
    auto const until = [&](auto const& test) {
        do {
            QImage const before = last;
            last = product.capture("view" + std::to_string(shot++), 4);
            if (!last.isNull() && !before.isNull() && test(last, before)) {
                break;
            }
        } while (!last.isNull());
        return last;
    };
    auto const same = [](QImage const& a, QImage const& b) {
        return std::abs(testing::MeanBrightness(a) - testing::MeanBrightness(b)) < 1.0;
    };
    QImage const perspective =
        until([&](QImage const& seen, QImage const& before) { return skyAbove(seen) && same(seen, before); });
    ASSERT_FALSE(perspective.isNull()) << product.logs();
    ASSERT_TRUE(skyAbove(perspective)) << "the perspective view shows the sky";

    ASSERT_EQ(product.studio("click-to-open MainView/projectionMenu/combinedPopup"), "OK");
    ASSERT_TRUE(product.studioUntil("menu Orthographic", [](std::string const& answer) { return answer == "OK"; }));
    ASSERT_TRUE(product.studioUntil("property r_projectionType", [](std::string const& a) { return a == "OK 1"; }));
    // The view changes with the projection and then rests.
    until([&](QImage const& seen, QImage const&) { return !same(seen, perspective); });
    QImage const orthographic = until(same);
    ASSERT_FALSE(orthographic.isNull()) << product.logs();
    ASSERT_FALSE(same(orthographic, perspective)) << "the projection did not change the view";
    EXPECT_TRUE(skyAbove(orthographic)) << "no sky above the ground in the orthographic view";
}

} // namespace Vistrel::apptests::renderviewinhost
