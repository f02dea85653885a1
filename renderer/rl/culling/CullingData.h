#pragma once

// What the culling manager keeps per registered culling id: the result sets of the last cull per
// draw type (the previous-phase and the new-phase results), the id's visibility texture from its
// last cull, and the draw types it was registered for, in registration order. N is the number
// of draw types (10 for scene ids, 5 for shadow ids).

#include "rl/culling/CullingDrawResources.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl {

template <typename T, std::size_t N>
struct CullingData {
    std::array<CullingDrawResources, N> previousResults{};
    std::array<CullingDrawResources, N> newResults{};
    std::shared_ptr<rhi::Texture2D> visibility;
    std::vector<T> drawTypes;
};

} // namespace vistrel::renderer::rl
