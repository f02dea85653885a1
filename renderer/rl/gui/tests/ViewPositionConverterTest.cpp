// The headset carousel's placement of one thumbnail: the entry's place relative to the centre,
// wrapped around the carousel, and the scale, place, stacking order and opacity made from it;
// values of another kind leave the target as it was.

#include "rl/gui/kit/MatrixTransform.h"
#include "rl/gui/noesis/ViewPositionConverter.h"

#include <gtest/gtest.h>

namespace vistrel::renderer::rl::gui::viewpositiontests {

using namespace vistrel::renderer::rl::gui::noesis;
using Noesis::BaseComponent;
using Noesis::Ptr;

TEST(ViewPositionConverter, WrapsTheEntrysPlaceAroundTheCarouselOfFourOrMore)
{
    struct Case {
        int wrap;
        int entry;
        float scroll;
        float expected;
    };
    const Case cases[] = {{6, 0, 5.0f, 1.0f},  {6, 5, 0.0f, -1.0f}, {6, 3, 0.0f, 3.0f},  {6, 1, 0.5f, 0.5f},
                          {3, 0, 2.0f, -2.0f}, {0, 5, 0.0f, 5.0f},  {6, 0, 11.0f, 1.0f}, {6, 2, 14.0f, 0.0f}};
    for (const Case& c : cases) {
        const ViewPositionZIndexConverter converter(c.wrap);
        EXPECT_FLOAT_EQ(converter.RelativePosition(c.entry, c.scroll), c.expected)
            << c.wrap << " entries, entry " << c.entry << " at " << c.scroll;
    }
}

TEST(ViewPositionConverter, GivesTheThumbnailsScalePlaceOrderAndOpacity)
{
    struct Case {
        float position;
        float scale;
        float left;
        float top;
        int zIndex;
        float opacity;
    };
    const Case cases[] = {{0.0f, 1.0f, 134.0f, 11.5f, 0, 1.0f},
                          {1.0f, 148.04f / 224.0f, 313.68f, 39.98f, -1, 0.9375f},
                          {-1.0f, 148.04f / 224.0f, 30.28f, 39.98f, -1, 0.9375f},
                          {0.5f, -1.0f, -1.0f, -1.0f, -1, 1.0f}};
    ViewPositionLayoutConverter layout(6);
    ViewPositionZIndexConverter order(6);
    ViewPositionOpacityConverter opacity(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The entry number 0 and the scroll position −p put the entry at p.
        const Ptr<BaseComponent> entry = Noesis::Boxing::Box(0);
        const Ptr<BaseComponent> scroll = Noesis::Boxing::Box(-c.position);
        Ptr<BaseComponent> result;
        ASSERT_TRUE(layout.TryConvert(scroll, nullptr, entry, result));
        const auto* transform = dynamic_cast<Noesis::MatrixTransform*>(result.GetPtr());
        ASSERT_NE(transform, nullptr);
        if (c.scale > 0.0f) {
            EXPECT_NEAR(transform->GetMatrix().m11, c.scale, 1e-4f);
            EXPECT_EQ(transform->GetMatrix().m11, transform->GetMatrix().m22) << "scaled uniformly";
            EXPECT_EQ(transform->GetMatrix().m12, 0.0f);
            EXPECT_NEAR(transform->GetMatrix().offsetX, c.left, 0.01f);
            EXPECT_NEAR(transform->GetMatrix().offsetY, c.top, 0.01f);
        }
        ASSERT_TRUE(order.TryConvert(scroll, nullptr, entry, result));
        EXPECT_EQ(Noesis::Boxing::Unbox<int>(result), c.zIndex);
        ASSERT_TRUE(opacity.TryConvert(scroll, nullptr, entry, result));
        EXPECT_FLOAT_EQ(Noesis::Boxing::Unbox<float>(result), c.opacity);
    }
}

TEST(ViewPositionConverter, RefusesValuesAndParametersOfAnotherKind)
{
    ViewPositionOpacityConverter converter(6);
    const Ptr<BaseComponent> kept = Noesis::Boxing::Box(0.25f);
    const Ptr<BaseComponent> number = Noesis::Boxing::Box(1);
    const Ptr<BaseComponent> position = Noesis::Boxing::Box(1.0f);
    const Ptr<BaseComponent> wide = Noesis::Boxing::Box(1.0);
    const std::pair<BaseComponent*, BaseComponent*> wrong[] = {
        {position, nullptr}, {nullptr, number}, {wide, number}, {position, position}, {number, number}};
    for (const auto& [value, parameter] : wrong) {
        Ptr<BaseComponent> result = kept;
        EXPECT_FALSE(converter.TryConvert(value, nullptr, parameter, result));
        EXPECT_EQ(result.GetPtr(), kept.GetPtr()) << "the result is left alone";
    }
    Ptr<BaseComponent> back;
    EXPECT_FALSE(converter.TryConvertBack(position, nullptr, number, back));
}

} // namespace vistrel::renderer::rl::gui::viewpositiontests
