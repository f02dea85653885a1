#pragma once

// Where the stored depths of the transparency layers live: all layers side by side in one 2D
// texture of c x r tiles, each tile the size of the render resolution. c = n / floor(sqrt(n)),
// r = ceil(n / c): 1 x 1 for one layer, 2 x 1, 3 x 1, 2 x 2, 2 x 3 (five), 3 x 2 (six). Layer k
// (0 the nearest) sits in column k % c, row k / c; the shaders use the same rule.

#include <glm/vec2.hpp>

namespace vistrel::renderer::rl::detail {

glm::uvec2 getLayerTileGrid(unsigned layers) noexcept;
glm::uvec2 getDepthTextureRes(glm::uvec2 resolution, unsigned layers) noexcept;

} // namespace vistrel::renderer::rl::detail
