#include "rl/overlay/AnchoredRect.h"

#include <glm/common.hpp>

namespace vistrel::renderer::rl::overlay {
namespace {

// The anchor's direction from the centre; (0, 0) for Center and for unknown values.
glm::vec2 anchorVector(AnchorPoint anchor)
{
    switch (anchor) {
    case AnchorPoint::Top:
        return {0.0f, 1.0f};
    case AnchorPoint::Bottom:
        return {0.0f, -1.0f};
    case AnchorPoint::Left:
        return {-1.0f, 0.0f};
    case AnchorPoint::Right:
        return {1.0f, 0.0f};
    case AnchorPoint::TopLeft:
        return {-1.0f, 1.0f};
    case AnchorPoint::TopRight:
        return {1.0f, 1.0f};
    case AnchorPoint::BottomLeft:
        return {-1.0f, -1.0f};
    case AnchorPoint::BottomRight:
        return {1.0f, -1.0f};
    case AnchorPoint::Center:
        break;
    }
    return {0.0f, 0.0f};
}

bool known(AnchorPoint anchor)
{
    return static_cast<uint32_t>(anchor) <= static_cast<uint32_t>(AnchorPoint::BottomRight);
}

} // namespace

glm::vec2 GetAnchoredPoint(AnchorPoint anchor, const glm::vec2& offset, const glm::vec2& screenSize)
{
    const glm::vec2 c = 2.0f * offset / screenSize;
    if (anchor == AnchorPoint::Center) {
        return c;
    }
    const glm::vec2 a = anchorVector(anchor);
    return a - c * a;
}

std::pair<glm::vec2, glm::vec2> getAnchoredRect(AnchorPoint anchor, const glm::vec2& offset, const glm::vec2& size,
                                                const glm::vec2& screenSize)
{
    if (anchor == AnchorPoint::Center) {
        return {(2.0f * offset - size) / screenSize, (2.0f * offset + size) / screenSize};
    }
    if (!known(anchor)) {
        return {glm::vec2(0.0f), glm::vec2(0.0f)};
    }
    const glm::vec2 a = anchorVector(anchor);
    const glm::vec2 c = 2.0f * offset / screenSize;
    const glm::vec2 q = 2.0f * (offset + size) / screenSize;
    glm::vec2 first = a * (1.0f - c);
    glm::vec2 second = a * (1.0f - q);
    if (a.x == 0.0f) {
        first.x = -size.x / screenSize.x;
        second.x = size.x / screenSize.x;
    }
    if (a.y == 0.0f) {
        first.y = -size.y / screenSize.y;
        second.y = size.y / screenSize.y;
    }
    return {glm::min(first, second), glm::max(first, second)};
}

} // namespace vistrel::renderer::rl::overlay
