// Overlay placement: points and rectangles anchored at the screen's edges, corners and centre.

#include "rl/overlay/AnchoredRect.h"

#include <gtest/gtest.h>

namespace vistrel::renderer::rl::overlay {
namespace {

constexpr glm::vec2 Screen{1000.0f, 500.0f};

void expectNear(const glm::vec2& actual, const glm::vec2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

TEST(AnchoredRect, PointsMoveInwardsFromTheirAnchor)
{
    expectNear(GetAnchoredPoint(AnchorPoint::TopRight, {10.0f, 20.0f}, Screen), {0.98f, 0.92f}, "top right");
    expectNear(GetAnchoredPoint(AnchorPoint::Center, {10.0f, 20.0f}, Screen), {0.02f, 0.08f}, "centre");
    expectNear(GetAnchoredPoint(AnchorPoint::Top, {10.0f, 20.0f}, Screen), {0.0f, 0.92f}, "top ignores x");
}

TEST(AnchoredRect, RectanglesKeepTheirPixelSizeAtTheAnchor)
{
    struct Case {
        const char* name;
        AnchorPoint anchor;
        glm::vec2 offset;
        glm::vec2 low;
        glm::vec2 high;
    };
    const Case cases[] = {
        {"bottom left", AnchorPoint::BottomLeft, {0.0f, 0.0f}, {-1.0f, -1.0f}, {-0.8f, -0.8f}},
        {"top ignores x", AnchorPoint::Top, {30.0f, 10.0f}, {-0.1f, 0.76f}, {0.1f, 0.96f}},
        {"left centred vertically", AnchorPoint::Left, {0.0f, 0.0f}, {-1.0f, -0.1f}, {-0.8f, 0.1f}},
        {"centre", AnchorPoint::Center, {0.0f, 0.0f}, {-0.1f, -0.1f}, {0.1f, 0.1f}},
        {"unknown anchor", AnchorPoint(9), {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const auto [low, high] = getAnchoredRect(c.anchor, c.offset, {100.0f, 50.0f}, Screen);
        expectNear(low, c.low, c.name);
        expectNear(high, c.high, c.name);
    }
}

} // namespace
} // namespace vistrel::renderer::rl::overlay
