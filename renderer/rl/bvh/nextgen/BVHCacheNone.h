#pragma once

// The cache that caches nothing: every instance is a miss.

#include "rl/bvh/nextgen/BVHCacheBase.h"

namespace vistrel::renderer::rl::bvh::nextgen {

class BVHCacheNone : public BVHCacheBase {
public:
    // `misses` becomes a copy of `instances`; `hits` is left as it was.
    void checkCache(const std::vector<BvhMeshletInstance>& instances, std::vector<std::shared_ptr<BVHCacheEntry>>&,
                    std::vector<BvhMeshletInstance>& misses) override
    {
        if (&instances != &misses) {
            misses = instances;
        }
    }
    void addToCache(const std::shared_ptr<BVHCacheEntry>&) override {}
    void invalidateEntry(const MeshletInstanceId&) override {}
};

} // namespace vistrel::renderer::rl::bvh::nextgen
