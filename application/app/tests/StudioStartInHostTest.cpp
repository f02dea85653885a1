// The picture a person sees when the whole product starts (the stand-in host with the real plug-in
// starts VistrelStudio, whose render view is read back through its test automation socket): the
// host's camera, with the host's field of view, however the studio's and the host's turns fall.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <map>
#include <string>

#include "StudioInHost.h"

namespace Vistrel::apptests::startinhost {

using testing::StudioInHost;

// The share of the picture's width that the red block takes (200, 40, 40 in the host): from its
// leftmost to its rightmost red pixel in any row.
double BlockWidth(QImage const& picture)
{
    int left = picture.width();
    int right = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            QColor const pixel = picture.pixelColor(x, y);
            if (pixel.red() - std::max(pixel.green(), pixel.blue()) > 80) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < left ? 0.0 : double(right - left + 1) / picture.width();
}

// The host's camera looks down at the block from 900 inches south and 1400 up, with its field of
// view of 35 degrees in height: the block's near top edge takes 8.5 % of the render view's width
// (drawn 160 pixels wide). Under the default preset's 90 degrees across it would take 3.8 %.
constexpr double HostViewBlockWidth = 0.085;
constexpr double PresetViewBlockWidth = 0.038;
// The frames a picture converges over: enough for the block's red to stand out of the ground.
constexpr int PictureFrames = 4;

// The whole product with the small render view; with `tickBetweenMessages`, on a host whose next
// tick always comes between two of the studio's messages (as on a loaded machine it may).
class Product : private testing::SmallRenderView, public StudioInHost {
public:
    explicit Product(bool tickBetweenMessages)
        : StudioInHost(Sun::Day, tickBetweenMessages
                                     ? std::map<std::string, std::string>{{"STUDIO_HOST_TICK_BETWEEN_MESSAGES", "1"}}
                                     : std::map<std::string, std::string>{})
    {
    }
};

// The plug-in asks the studio for a default preset as it reports the host's model, and names the
// preset back to it unless the studio names it first. Usually the studio's naming comes first;
// when the host's tick comes between the studio's preset and its naming, the plug-in's naming
// reaches the studio after the host's camera that followed the first world, and the studio
// applies the preset once more. Either way the picture shows the host's camera.
TEST(StudioStartInHost, TheStartShowsTheHostsCameraWhicheverNamesTheDefaultPresetFirst)
{
    struct Start {
        char const* what;
        bool tickBetweenMessages;
        // The last naming of the default preset, in the studio's log.
        char const* lastNaming;
    };
    for (Start const& start : {Start{"the studio names it first", false, "Send: ViewManagementPLUGIN::syncPreset"},
                               Start{"the host's tick first: the plug-in names it back", true,
                                     "Received: ViewManagementVISTREL::syncPreset"}}) {
        SCOPED_TRACE(start.what);
        Product product(start.tickBetweenMessages);
        ASSERT_TRUE(product.ready()) << product.logs();
        ASSERT_EQ(product.host(std::string("wait-log ") + start.lastNaming), "OK") << product.logs();

        // The studio takes the plug-in's messages between its pictures: pictures are taken until
        // one shows the host's view, and the one after it shows it as well.
        auto const hostView = [](QImage const& picture) {
            return BlockWidth(picture) > (HostViewBlockWidth + PresetViewBlockWidth) / 2;
        };
        QImage picture;
        for (int i = 0; i < 20 && !hostView(picture); ++i) {
            picture = product.capture("start" + std::to_string(i), PictureFrames);
            ASSERT_FALSE(picture.isNull()) << product.logs();
        }
        EXPECT_NEAR(BlockWidth(picture), HostViewBlockWidth, 0.02) << product.logs();
        QImage const later = product.capture("later", PictureFrames);
        ASSERT_FALSE(later.isNull());
        EXPECT_NEAR(BlockWidth(later), HostViewBlockWidth, 0.02) << "the view stays the host's";
    }
}

} // namespace Vistrel::apptests::startinhost
