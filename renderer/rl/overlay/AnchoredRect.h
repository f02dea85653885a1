#pragma once

// Where overlay pictures sit on the screen: a point or a rectangle of a pixel size placed at an
// edge, a corner or the centre, in normalised device coordinates with y up ((-1, -1) the bottom
// left). Offsets and sizes are in pixels of a screen of `screenSize` pixels. Pure functions.

#include <glm/vec2.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace vistrel::renderer::rl::overlay {

enum class AnchorPoint : uint32_t {
    Center = 0,
    Top = 1,
    Bottom = 2,
    Left = 3,
    Right = 4,
    TopLeft = 5,
    TopRight = 6,
    BottomLeft = 7,
    BottomRight = 8,
};

// The point `offset` pixels from the anchor towards the inside of the screen (from the centre
// for Center).
glm::vec2 GetAnchoredPoint(AnchorPoint anchor, const glm::vec2& offset, const glm::vec2& screenSize);

// A rectangle of `size` pixels at the anchor, `offset` pixels inside, as (min, max). Top and
// Bottom centre it horizontally, Left and Right vertically; an unknown anchor gives the empty
// rectangle at the centre.
std::pair<glm::vec2, glm::vec2> getAnchoredRect(AnchorPoint anchor, const glm::vec2& offset, const glm::vec2& size,
                                                const glm::vec2& screenSize);

struct WeightedAnchorPoint {
    AnchorPoint anchor = AnchorPoint::Center;
    double weight = 1.0;
};

// The weighted mean of the anchored rectangles of `size` at each anchor; with no anchors the
// Center rectangle of `offset`.
std::pair<glm::vec2, glm::vec2> getWeightedAnchoredRect(const std::vector<WeightedAnchorPoint>& anchors,
                                                        const glm::vec2& offset, const glm::vec2& size,
                                                        const glm::vec2& screenSize);

// A rectangle of `size` pixels symmetric about the screen's centre: at its own size for Center,
// reaching out towards the anchor's edges otherwise (Top and Bottom keep the picture's width,
// Left and Right its height).
std::pair<glm::vec2, glm::vec2> getCenteredRect(AnchorPoint anchor, const glm::vec2& size, const glm::vec2& screenSize);

} // namespace vistrel::renderer::rl::overlay
