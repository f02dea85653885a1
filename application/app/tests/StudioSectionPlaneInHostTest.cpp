// The host's section plane in the whole product (the stand-in host with the real plug-in and
// VistrelStudio, the render view's pictures taken by the studio's capture): a section plane a
// person puts through the red block cuts away the half of the block on the plane's back, the
// half its normal points to stays, and taking the plane away brings the whole block back.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <string>

#include "StudioInHost.h"

namespace Vistrel::apptests::sectionplaneinhost {

using namespace std::chrono_literals;
using testing::StudioInHost;

// A render view large enough for each half of the block to cover many pixels.
class Product : private testing::RenderViewOfSize, public StudioInHost {
public:
    Product()
        : RenderViewOfSize(320, 224)
        , StudioInHost(StudioInHost::Sun::Day)
    {
    }
};

struct Halves {
    int left = 0;
    int right = 0;
};

// The block's red pixels (200, 40, 40 in the host, lit or in shade) left and right of the
// picture's middle column, in the middle of the picture where the host's view shows the block
// (the host's camera looks at it from the south: east, the host's +x, is to the right).
Halves RedHalves(QImage const& picture)
{
    Halves halves;
    int const width = picture.width();
    int const height = picture.height();
    for (int y = height * 3 / 10; y < height * 6 / 10; ++y) {
        for (int x = width * 35 / 100; x < width * 65 / 100; ++x) {
            QRgb const p = picture.pixel(x, y);
            bool const red = qRed(p) > 60 && qGreen(p) * 2 < qRed(p) && qBlue(p) * 2 < qRed(p);
            if (red && x != width / 2 && x != width / 2 - 1) {
                (x < width / 2 ? halves.left : halves.right) += 1;
            }
        }
    }
    return halves;
}

TEST(StudioSectionPlaneInHost, AHostSectionPlaneCutsTheBlockInTheRenderViewUntilItIsTakenAway)
{
    Product product;
    ASSERT_TRUE(product.ready()) << product.logs();
    // Pictures until one satisfies the test (or a minute passed); the last.
    int shot = 0;
    auto const until = [&](auto const& test) {
        QImage last;
        auto const end = std::chrono::steady_clock::now() + 60s;
        do {
            last = product.capture("view" + std::to_string(shot++), 4);
        } while (!last.isNull() && !test(RedHalves(last)) && std::chrono::steady_clock::now() < end);
        return last;
    };
    QImage const whole = until([](Halves const& h) { return h.left > 40 && h.right > 40; });
    ASSERT_FALSE(whole.isNull()) << product.logs();
    Halves const before = RedHalves(whole);
    ASSERT_GT(before.left, 40) << "the whole block before any plane";
    ASSERT_GT(before.right, 40);

    struct Case {
        std::string plane;
        bool keepsRight;
    };
    // Through the block's middle (x = 0), its normal east or west.
    for (Case const& c : {Case{"1 0 0 0", true}, Case{"-1 0 0 0", false}}) {
        SCOPED_TRACE(c.plane);
        ASSERT_EQ(product.host("section-plane " + c.plane), "OK");
        QImage const cut = until([&](Halves const& h) { return (c.keepsRight ? h.left : h.right) < 4; });
        ASSERT_FALSE(cut.isNull()) << product.logs();
        Halves const halves = RedHalves(cut);
        EXPECT_LT(c.keepsRight ? halves.left : halves.right, 4) << "the half behind the plane is cut away";
        EXPECT_GT(c.keepsRight ? halves.right : halves.left, (c.keepsRight ? before.right : before.left) / 2)
            << "the half before the plane stays";
    }

    ASSERT_EQ(product.host("section-plane none"), "OK");
    QImage const again = until([&](Halves const& h) { return h.left > before.left / 2 && h.right > before.right / 2; });
    ASSERT_FALSE(again.isNull()) << product.logs();
    Halves const restored = RedHalves(again);
    EXPECT_GT(restored.left, before.left / 2) << "the whole block again";
    EXPECT_GT(restored.right, before.right / 2);
}

} // namespace Vistrel::apptests::sectionplaneinhost
