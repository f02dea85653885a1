#pragma once

// One cached piece of a hierarchy: the meshlet instances it covers, and whatever its creator
// keeps beside them (a derived entry). Shared between the cache and its creator.

#include "rl/bvh/MeshletId.h"

#include <vector>

namespace vistrel::renderer::rl::bvh::nextgen {

struct BVHCacheEntry {
    std::vector<MeshletInstanceId> meshletInstanceIds;

    virtual ~BVHCacheEntry() = default;
};

} // namespace vistrel::renderer::rl::bvh::nextgen
