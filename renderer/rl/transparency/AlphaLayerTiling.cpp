#include "rl/transparency/AlphaLayerTiling.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::detail {

glm::uvec2 getLayerTileGrid(unsigned layers) noexcept
{
    const unsigned n = std::max(layers, 1u);
    const unsigned columns = n / unsigned(std::floor(std::sqrt(double(n))));
    const unsigned rows = (n + columns - 1) / columns;
    return {columns, rows};
}

glm::uvec2 getDepthTextureRes(glm::uvec2 resolution, unsigned layers) noexcept
{
    return resolution * getLayerTileGrid(layers);
}

} // namespace vistrel::renderer::rl::detail
