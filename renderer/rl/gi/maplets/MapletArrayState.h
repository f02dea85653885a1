#pragma once

// The bookkeeping of one maplet texture array: which maplets are free and which content holds
// which maplet, in what state.
// - The free space is a sorted list of runs of free indices (FreeList), as coarse as possible:
//   four free siblings merge back into their parent (housekeeping), whole free layers join into
//   runs of layers, and acquiring a small maplet splits the smallest larger free one. A run at
//   level 0 is a range of layers; at levels 1-4 it is 1 to 4 positions of one group of siblings.
// - The holdings are a map from content hash to OccupiedListEntry.
// Allocation prefers an exact free maplet (lowest layer first), then splitting the smallest larger
// free maplet, then the maplet of an idle holder of the same size (which becomes Reclaimed).
// Every operation locks the state's recursive mutex for its whole duration; a copy locks its
// source only and gets a mutex of its own (the maintainer copies the state at the start of each
// processing call and restores the copy when a GPU job is aborted).

#include "rl/gi/maplets/MapletIndex.h"

#include "rl/bvh/MeshletId.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::rl::bvh {
class BvhMeshletInstance;
}

namespace vistrel::renderer::rl::gi::maplets {

// The key of a maplet holding: a meshlet id (entity and meshlet number), compared and hashed as
// such. What a maintainer fills it with is its own choice (the lightmaps: the meshlet instance).
using ContentHash = bvh::MeshletId;
using ContentHashHasher = std::hash<bvh::MeshletId>;

class MapletArrayState {
public:
    enum class OccupancyState : uint32_t {
        New = 0,
        Idle = 1,
        InUse = 2,
        Scheduled = 3,
        NeedsUpdate = 4,
        Reclaimed = 5,
        Discarded = 6,
        OutOfMemory = 7,
    };

    struct FreeListEntry {
        MapletIndex first;
        MapletIndex last;

        // Whether `index` comes just before first (or just after last), inside one layer range
        // at level 0 or one group of four siblings above; on success the run takes it in.
        bool mergeToBeginning(MapletIndex index) noexcept;
        bool mergeToEnd(MapletIndex index) noexcept;
        bool mergeToBeginning(const FreeListEntry& other) noexcept;
        bool mergeToEnd(const FreeListEntry& other) noexcept;
        bool merge(MapletIndex index) noexcept;
        bool operator<(const FreeListEntry& other) const noexcept { return first < other.first; }
        bool operator==(const FreeListEntry& other) const noexcept = default;

        // The tests alone.
        static bool Precedes(MapletIndex before, MapletIndex after) noexcept;
    };

    class FreeList : public std::vector<FreeListEntry> {
    public:
        void add(MapletIndex index) { addRange(index, index); }
        void addRange(MapletIndex first, MapletIndex last);
        void collapseToLargerBlocksWherePossible();
    };

    struct OccupiedListEntry {
        ContentHash contentHash;
        int32_t currentLevel = -1;
        int32_t requestedLevel = -1;
        uint64_t lastSeenProcessCall = 0;
        MapletIndex index;
        OccupancyState state = OccupancyState::New;
        // The instance that last requested the holding (valid during one processing call).
        bvh::BvhMeshletInstance* instance = nullptr;
    };
    using OccupiedMap = std::unordered_map<ContentHash, OccupiedListEntry, ContentHashHasher>;

    explicit MapletArrayState(std::string name = {});
    MapletArrayState(const MapletArrayState& other);
    MapletArrayState& operator=(const MapletArrayState& other);

    // One free run of the layers 0 .. layerCount - 1; no holdings.
    void init(int layerCount);
    // A free maplet of exactly `level`, or an invalid index.
    MapletIndex acquireIndex(MapletSizeLevel level);
    // Scheduled holdings become InUse, then InUse ones nobody requested Idle.
    void transitionToUse();
    void removeOutOfMemoryEntries();
    void addFreeIndices(const std::vector<MapletIndex>& indices);
    // Discarded holdings give their maplets back and go, Reclaimed ones go; then the free list
    // collapses.
    void doHousekeeping();

    size_t numOccupiedEntries() const;
    size_t numOccupiedEntriesInUse() const;
    size_t numLayersInUse() const;
    // The layers the counted holdings fill (a holding of level L counts 1 / 4^L).
    float completelyOccupiedLayers(bool includeIdle, bool includeScheduled) const;

    // The maintainer walks and changes the holdings under the state's lock.
    std::recursive_mutex& mutex() const noexcept { return m_mutex; }
    OccupiedMap& occupied() noexcept { return m_occupied; }
    const OccupiedMap& occupied() const noexcept { return m_occupied; }
    const FreeList& freeList() const noexcept { return m_freeList; }
    FreeList& freeList() noexcept { return m_freeList; }
    const std::string& name() const noexcept { return m_name; }

private:
    FreeList m_freeList;
    std::string m_name;
    mutable std::recursive_mutex m_mutex;
    OccupiedMap m_occupied;
};

} // namespace vistrel::renderer::rl::gi::maplets
