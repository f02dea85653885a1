#pragma once

// A cache of hierarchy pieces keyed by meshlet instance. `checkCache` splits instances into the
// entries that cover some of them (each once) and copies of the rest; `addToCache` registers an
// entry under each id it covers; `invalidateEntry` drops an entry's whole group through any of
// its ids. One thread at a time, no locks.

#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/bvh/nextgen/BVHCacheEntry.h"

#include <memory>
#include <vector>

namespace vistrel::renderer::rl::bvh::nextgen {

class BVHCacheBase {
public:
    virtual ~BVHCacheBase() = default;
    virtual void checkCache(const std::vector<BvhMeshletInstance>& instances,
                            std::vector<std::shared_ptr<BVHCacheEntry>>& hits,
                            std::vector<BvhMeshletInstance>& misses) = 0;
    virtual void addToCache(const std::shared_ptr<BVHCacheEntry>& entry) = 0;
    virtual void invalidateEntry(const MeshletInstanceId& id) = 0;
};

} // namespace vistrel::renderer::rl::bvh::nextgen
