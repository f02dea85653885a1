// The host's section plane in the whole product (the stand-in host with the real plug-in and
// VistrelStudio, the render view's pictures taken by the studio's capture): a section plane a
// person puts through the red block cuts away the half of the block on the plane's back, the
// half its normal points to stays, and taking the plane away brings the whole block back.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "StudioInHost.h"

namespace Vistrel::apptests::sectionplaneinhost {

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

// The block's red (200, 40, 40 in the host, lit or in shade): nothing else in the host's view of
// the model is red.
bool Red(QRgb p)
{
    return qRed(p) > 60 && qGreen(p) * 2 < qRed(p) && qBlue(p) * 2 < qRed(p);
}

// The middle column of the block's red pixels; -1 when there are none.
int RedMiddle(QImage const& picture)
{
    long sum = 0;
    long count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (Red(picture.pixel(x, y))) {
                sum += x;
                ++count;
            }
        }
    }
    return count == 0 ? -1 : int(sum / count);
}

// The block's red pixels left and right of its middle column `middle` (the host's camera looks
// at it from the south: east, the host's +x, is to the right), the two columns beside the middle
// left out.
Halves RedHalves(QImage const& picture, int middle)
{
    Halves halves;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (Red(picture.pixel(x, y)) && (x < middle - 1 || x > middle + 1)) {
                (x < middle ? halves.left : halves.right) += 1;
            }
        }
    }
    return halves;
}

TEST(StudioSectionPlaneInHost, AHostSectionPlaneCutsTheBlockInTheRenderViewUntilItIsTakenAway)
{
    Product product;
    ASSERT_TRUE(product.ready()) << product.logs();
    // Pictures until one satisfies the test (or none comes: the studio ended); the last. The halves
    // are those of the whole block's picture (where the view shows it follows the studio's layout).
    int shot = 0;
    int middle = -1;
    bool placed = false;
    auto const until = [&](auto const& test) {
        QImage last;
        do {
            last = product.capture("view" + std::to_string(shot++), 4);
            if (!placed && !last.isNull()) {
                middle = RedMiddle(last);
            }
        } while (!last.isNull() && !test(RedHalves(last, middle)));
        placed = true;
        return last;
    };
    QImage const whole = until([](Halves const& h) { return h.left > 40 && h.right > 40; });
    ASSERT_FALSE(whole.isNull()) << product.logs();
    Halves const before = RedHalves(whole, middle);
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
        Halves const halves = RedHalves(cut, middle);
        EXPECT_LT(c.keepsRight ? halves.left : halves.right, 4) << "the half behind the plane is cut away";
        EXPECT_GT(c.keepsRight ? halves.right : halves.left, (c.keepsRight ? before.right : before.left) / 2)
            << "the half before the plane stays";
    }

    ASSERT_EQ(product.host("section-plane none"), "OK");
    QImage const again = until([&](Halves const& h) { return h.left > before.left / 2 && h.right > before.right / 2; });
    ASSERT_FALSE(again.isNull()) << product.logs();
    Halves const restored = RedHalves(again, middle);
    EXPECT_GT(restored.left, before.left / 2) << "the whole block again";
    EXPECT_GT(restored.right, before.right / 2);
}

} // namespace Vistrel::apptests::sectionplaneinhost
