#pragma once

// One run of faces of one material inside a meshlet's index list: its first index, its index
// count (3 per face) and the material with its draw types.

#include "world/models/IndexCollector.h"

#include <cstdint>

namespace vistrel::renderer::rl {

struct IndexCollectorBase {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    MaterialIdIndex material;

    bool operator==(const IndexCollectorBase& other) const noexcept = default;
};

} // namespace vistrel::renderer::rl
