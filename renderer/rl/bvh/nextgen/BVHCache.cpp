/*
 * Keeps one map from covered instance ids to shared entries, so an entry covering five meshlets
 * sits under five keys. A lookup splits instances into found entries and misses; the caller can
 * build entries for the misses and register them. Invalidation reads the entry's own id list to
 * find its other keys, so that list must stay unchanged while the entry is cached.
 */
#include "rl/bvh/nextgen/BVHCache.h"

#include "foundation/Log.h"

#include <algorithm>
#include <stdexcept>

namespace vistrel::renderer::rl::bvh::nextgen {

void BVHCache::checkCache(const std::vector<BvhMeshletInstance>& instances,
                          std::vector<std::shared_ptr<BVHCacheEntry>>& hits, std::vector<BvhMeshletInstance>& misses)
{
    hits.clear();
    misses.clear();
    for (const BvhMeshletInstance& instance : instances) {
        const auto found = m_entries.find(instance.id);
        if (found != m_entries.end()) {
            hits.push_back(found->second);
        } else {
            misses.push_back(instance);
        }
    }
    // Neighbouring meshlets often share an entry, and unique only removes adjacent repeats, so
    // equal pointers are brought together first. The hits therefore come out in address order, not
    // input order.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.get() < b.get(); });
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
}

void BVHCache::addToCache(const std::shared_ptr<BVHCacheEntry>& entry)
{
    for (const MeshletInstanceId& id : entry->meshletInstanceIds) {
        // An id listed twice within one entry fails here too.
        if (!m_entries.emplace(id, entry).second) {
            static constexpr const char* message = "Can not add to BVHCache: meshlet already has an entry.";
            PLOG_ERROR << message;
            throw std::runtime_error(message);
        }
    }
}

void BVHCache::invalidateEntry(const MeshletInstanceId& id)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) {
        return;
    }
    // Keep the entry alive while its ids are erased (the map holds the last share, perhaps).
    const std::shared_ptr<BVHCacheEntry> entry = found->second;
    for (const MeshletInstanceId& covered : entry->meshletInstanceIds) {
        m_entries.erase(covered);
    }
}

} // namespace vistrel::renderer::rl::bvh::nextgen
