// The reduced web-quality renderer in the whole product: with sys_gpu 6 in the user's start-up
// file, the studio started by the stand-in host draws the host's model through the web renderer,
// and its pictures (taken by the capture of the render view) show the model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "StudioInHost.h"

namespace Vistrel::apptests::webpathinhost {

using testing::MeanColourOf;
using testing::StudioInHost;

// The small render view, and the web path asked for before the render window is built (added to
// the user's pre-start file, which the renderer reads after its own).
class WebPathStartUp {
public:
    WebPathStartUp()
    {
        testing::UseSmallRenderView();
        std::filesystem::path const data = std::filesystem::path(std::getenv("HOME")) / ".local" / "share" / "Vistrel";
        std::ofstream(data / "userPre.cfg", std::ios::app) << "sys_gpu 6\n";
    }
    ~WebPathStartUp()
    {
        std::error_code error;
        std::filesystem::remove(
            std::filesystem::path(std::getenv("HOME")) / ".local" / "share" / "Vistrel" / "userPre.cfg", error);
    }
    WebPathStartUp(WebPathStartUp const&) = delete;
    WebPathStartUp& operator=(WebPathStartUp const&) = delete;
};

class WebProduct : private WebPathStartUp, public StudioInHost {
public:
    WebProduct()
        : StudioInHost(Sun::Day)
    {
    }
};

TEST(StudioWebPathInHost, TheWebRendererDrawsTheHostsModel)
{
    WebProduct product;
    ASSERT_TRUE(product.ready()) << product.logs();
    QImage const picture = product.capture("web", 4);
    std::string const log = testing::RendererLog();
    ASSERT_FALSE(picture.isNull()) << product.logs() << "---- renderer's log\n" << log;
    // The window was built with the web renderer, which asks for the lowest detail level.
    EXPECT_NE(log.find("sys_spec > 0 currently not supported for RendererWeb"), std::string::npos) << log;
    // The red block in the middle of the view, on the grey ground that fills its lower corners.
    testing::MeanColour const block = MeanColourOf(picture, 0.47, 0.42, 0.53, 0.5);
    EXPECT_GT(block.r - block.b, 20.0) << block.r << " " << block.g << " " << block.b;
    testing::MeanColour const ground = MeanColourOf(picture, 0.02, 0.85, 0.15, 0.98);
    EXPECT_LT(std::abs(ground.r - ground.b), 20.0) << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_GT(ground.g, 20.0) << "lit ground, not an empty picture";
}

} // namespace Vistrel::apptests::webpathinhost
