#pragma once

// The cache proper: every covered instance id maps to its entry (ids that differ only in the
// reserved word are one key). Adding an entry with an id already cached throws
// std::runtime_error("Can not add to BVHCache: meshlet already has an entry."), keeping the ids
// inserted before it; invalidating an id that has no entry changes nothing.

#include "rl/bvh/nextgen/BVHCacheBase.h"

#include <map>

namespace vistrel::renderer::rl::bvh::nextgen {

class BVHCache : public BVHCacheBase {
public:
    void checkCache(const std::vector<BvhMeshletInstance>& instances, std::vector<std::shared_ptr<BVHCacheEntry>>& hits,
                    std::vector<BvhMeshletInstance>& misses) override;
    void addToCache(const std::shared_ptr<BVHCacheEntry>& entry) override;
    void invalidateEntry(const MeshletInstanceId& id) override;

    std::size_t getCachedIdCount() const noexcept { return m_entries.size(); }

private:
    std::map<MeshletInstanceId, std::shared_ptr<BVHCacheEntry>> m_entries;
};

} // namespace vistrel::renderer::rl::bvh::nextgen
