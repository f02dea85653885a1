#pragma once

// "UiParams", the 144-byte block of "UI.glsl": the colour, four corners (x, y, 0, 0) in the order
// of a four-vertex strip (left top, left bottom, right top, right bottom) and their texture
// coordinates (u, v, 0, 0; v upwards).

#include <glm/vec4.hpp>

#include <array>

namespace vistrel::renderer::rl {

struct UiParams {
    glm::vec4 colour{0.0f};
    std::array<glm::vec4, 4> positions{};
    std::array<glm::vec4, 4> texCoords{};
};
static_assert(sizeof(UiParams) == 144);

} // namespace vistrel::renderer::rl
