// The render view's picture as a person sets it up in the whole product (the stand-in host with
// the real plug-in and VistrelStudio, driven through the studio's test automation socket with
// real Qt input events): the exposure slider of the visual settings brightens and darkens the
// picture with automatic exposure on, and again after it was switched off.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "StudioInHost.h"

namespace Vistrel::apptests::viewerinhost {

using namespace std::chrono_literals;
using testing::MeanBrightness;
using testing::StudioInHost;

class SmallRenderView {
public:
    SmallRenderView() { testing::UseSmallRenderView(); }
};

class Product : private SmallRenderView, public StudioInHost {
public:
    Product()
        : StudioInHost(StudioInHost::Sun::Day)
    {
    }
};

bool Shows(StudioInHost& product, std::string const& path)
{
    return product.studioUntil("visible " + path, [](std::string const& answer) { return answer == "OK 1"; });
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

} // namespace Vistrel::apptests::viewerinhost
