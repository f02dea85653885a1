/*
 * Hands out square pieces of texture layers and takes them back, keeping free space and holdings
 * in step under one lock. A maplet leaves the free list in acquireIndex, which does not enter it
 * in the holdings, so recording the new holder is up to the caller. Holdings then move from state
 * to state, and space given up by a discarded one becomes free again only in doHousekeeping, which
 * also rebuilds larger blocks. Until that has run, a large request can fail although enough small
 * pieces are free.
 */
#include "rl/gi/maplets/MapletArrayState.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vistrel::renderer::rl::gi::maplets {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace

// ---- Runs of free indices ----------------------------------------------------------------------

bool MapletArrayState::FreeListEntry::Precedes(MapletIndex before, MapletIndex after) noexcept
{
    // Runs never mix levels, because first and last alone must describe everything between them.
    if (before.level() != after.level()) {
        return false;
    }
    // The test against layer 0 keeps a wrapped unsigned sum from passing as a neighbour.
    if (after.level() == 0) {
        return after.layer() != 0 && before.layer() + 1 == after.layer();
    }
    // Consecutive positions are not enough: 3 and 4 follow each other, but 3 >> 2 is 0 and 4 >> 2
    // is 1, so they belong to different parents and stay in separate runs.
    return before.layer() == after.layer() && after.position() != 0 && before.position() + 1 == after.position()
           && (before.position() >> 2) == (after.position() >> 2);
}

bool MapletArrayState::FreeListEntry::mergeToBeginning(MapletIndex index) noexcept
{
    if (!Precedes(index, first)) {
        return false;
    }
    first = index;
    return true;
}

bool MapletArrayState::FreeListEntry::mergeToEnd(MapletIndex index) noexcept
{
    if (!Precedes(last, index)) {
        return false;
    }
    last = index;
    return true;
}

bool MapletArrayState::FreeListEntry::mergeToBeginning(const FreeListEntry& other) noexcept
{
    if (!Precedes(other.last, first)) {
        return false;
    }
    first = other.first;
    return true;
}

bool MapletArrayState::FreeListEntry::mergeToEnd(const FreeListEntry& other) noexcept
{
    if (!Precedes(last, other.first)) {
        return false;
    }
    last = other.last;
    return true;
}

bool MapletArrayState::FreeListEntry::merge(MapletIndex index) noexcept
{
    return mergeToBeginning(index) || mergeToEnd(index);
}

// Keeps the list sorted and its runs as long as Precedes allows. The range must not overlap a run
// that is already free, since nothing here checks for it and the same maplet could then be handed
// out twice.
void MapletArrayState::FreeList::addRange(MapletIndex first, MapletIndex last)
{
    for (size_t k = 0; k < size(); ++k) {
        FreeListEntry& entry = (*this)[k];
        // The run before this one was already tried in the previous round, so only joining to the
        // front of this run, or a new entry ahead of it, is left.
        if (first < entry.first) {
            if (FreeListEntry::Precedes(last, entry.first)) {
                entry.first = first;
            } else {
                insert(begin() + std::ptrdiff_t(k), FreeListEntry{first, last});
            }
            return;
        }
        if (FreeListEntry::Precedes(entry.last, first)) {
            entry.last = last;
            // The new range may close the gap to the next run: with layers 0-2 and 4-6 free,
            // adding layer 3 first gives 0-3 and then one run 0-6.
            if (k + 1 < size() && FreeListEntry::Precedes(entry.last, (*this)[k + 1].first)) {
                entry.last = (*this)[k + 1].last;
                erase(begin() + std::ptrdiff_t(k + 1));
            }
            return;
        }
    }
    push_back(FreeListEntry{first, last});
}

// Each round turns one complete sibling group into its parent and starts over, since the erase and
// insert move entries and the new parent may complete a group of its own. Freed space can so climb
// from level 2 to level 1 to level 0 in one call.
void MapletArrayState::FreeList::collapseToLargerBlocksWherePossible()
{
    bool collapsed = true;
    while (collapsed) {
        collapsed = false;
        for (size_t k = 0; k < size(); ++k) {
            const MapletIndex parent = MapletIndex::Collapse((*this)[k].first, (*this)[k].last);
            if (parent.isValid()) {
                erase(begin() + std::ptrdiff_t(k));
                addRange(parent, parent);
                collapsed = true;
                break;
            }
        }
    }
}

// ---- The state ---------------------------------------------------------------------------------

MapletArrayState::MapletArrayState(std::string name)
    : m_name(std::move(name))
{
    m_occupied.max_load_factor(1.0f);
}

// The members are assigned in the body, not in an initializer list, so that the source is locked
// before it is read.
MapletArrayState::MapletArrayState(const MapletArrayState& other)
{
    const Lock lock(other.m_mutex);
    m_freeList = other.m_freeList;
    m_occupied = other.m_occupied;
    m_occupied.max_load_factor(other.m_occupied.max_load_factor());
    m_name = other.m_name;
}

MapletArrayState& MapletArrayState::operator=(const MapletArrayState& other)
{
    if (this == &other) {
        return *this;
    }
    const Lock own(m_mutex);
    const Lock lock(other.m_mutex);
    m_freeList = other.m_freeList;
    m_occupied = other.m_occupied;
    m_occupied.max_load_factor(other.m_occupied.max_load_factor());
    m_name = other.m_name;
    return *this;
}

void MapletArrayState::init(int layerCount)
{
    const Lock lock(m_mutex);
    m_freeList.clear();
    m_occupied.clear();
    // With no layers the free list stays empty and acquireIndex returns an invalid index.
    if (layerCount > 0) {
        m_freeList.push_back(FreeListEntry{MapletIndex(0, 0, 0), MapletIndex(uint32_t(layerCount - 1), 0, 0)});
    }
}

MapletIndex MapletArrayState::acquireIndex(MapletSizeLevel level)
{
    const Lock lock(m_mutex);
    if (level < 0 || level > SmallestMapletLevel) {
        return MapletIndex::Invalid();
    }
    const uint32_t wanted = uint32_t(level);
    std::ptrdiff_t chosen = -1;
    std::ptrdiff_t candidate = -1;
    for (size_t k = 0; k < m_freeList.size(); ++k) {
        const uint32_t entryLevel = m_freeList[k].first.level();
        if (entryLevel == wanted) {
            chosen = std::ptrdiff_t(k);
            break;
        }
        // A higher level number is a smaller maplet, so this finds the closest larger size and
        // leaves bigger blocks whole. The strict comparison keeps the earliest run among equals.
        if (entryLevel < wanted && (candidate < 0 || entryLevel > m_freeList[size_t(candidate)].first.level())) {
            candidate = std::ptrdiff_t(k);
        }
    }
    if (chosen < 0) {
        chosen = candidate;
    }
    // Nothing free is large enough, so an idle holder of exactly this level that nobody requests
    // gives up its maplet. Larger idle maplets are not split. Clearing the holder's index stops
    // two holdings from sharing one maplet; the entry itself stays in the map until housekeeping.
    if (chosen < 0) {
        for (auto& [hash, entry] : m_occupied) {
            if (entry.state == OccupancyState::Idle && entry.requestedLevel == -1 && entry.index.isValid()
                && entry.index.level() == wanted) {
                const MapletIndex taken = entry.index;
                entry.index = MapletIndex::Invalid();
                entry.state = OccupancyState::Reclaimed;
                return taken;
            }
        }
        return MapletIndex::Invalid();
    }
    FreeListEntry& entry = m_freeList[size_t(chosen)];
    MapletIndex result = entry.first;
    // The run is shrunk before the split below, because addRange may insert into the same vector
    // and leave `entry` dangling.
    if (entry.first == entry.last) {
        m_freeList.erase(m_freeList.begin() + chosen);
    } else {
        entry.first.advance();
    }
    // Each step keeps the first child and frees its three siblings. Getting level 2 from a whole
    // layer frees three maplets of level 1 and three of level 2: 3/4 + 3/16 of the layer, with
    // 1/16 returned.
    while (result.level() < wanted) {
        const auto [firstChild, lastChild] = result.subdivide();
        result = firstChild;
        MapletIndex second = firstChild;
        second.advance();
        m_freeList.addRange(second, lastChild);
    }
    return result;
}

void MapletArrayState::transitionToUse()
{
    const Lock lock(m_mutex);
    for (auto& [hash, entry] : m_occupied) {
        if (entry.state == OccupancyState::Scheduled) {
            entry.state = OccupancyState::InUse;
        }
    }
    // Running after the first loop, this also catches holdings that were Scheduled a moment ago:
    // one with requestedLevel -1 goes straight on to Idle and can be reclaimed.
    for (auto& [hash, entry] : m_occupied) {
        if (entry.state == OccupancyState::InUse && entry.requestedLevel == -1) {
            entry.state = OccupancyState::Idle;
        }
    }
}

// Erases without giving an index back, so these entries must not own a maplet; it would be lost to
// the free list until the next init.
void MapletArrayState::removeOutOfMemoryEntries()
{
    const Lock lock(m_mutex);
    std::erase_if(m_occupied, [](const auto& item) { return item.second.state == OccupancyState::OutOfMemory; });
}

// Joins the indices into runs but does not form parents; that waits for doHousekeeping. The
// holdings are not touched, so no entry may still own these maplets.
void MapletArrayState::addFreeIndices(const std::vector<MapletIndex>& indices)
{
    const Lock lock(m_mutex);
    for (const MapletIndex& index : indices) {
        m_freeList.addRange(index, index);
    }
}

void MapletArrayState::doHousekeeping()
{
    const Lock lock(m_mutex);
    for (auto it = m_occupied.begin(); it != m_occupied.end();) {
        if (it->second.state == OccupancyState::Discarded) {
            if (it->second.index.isValid()) {
                m_freeList.addRange(it->second.index, it->second.index);
            }
            it = m_occupied.erase(it);
        } else if (it->second.state == OccupancyState::Reclaimed) {
            // The maplet already belongs to whoever acquired it, so only the entry goes; freeing
            // an index here would hand it out a second time.
            it = m_occupied.erase(it);
        } else {
            ++it;
        }
    }
    // Comes last so that maplets freed above count: a discarded fourth sibling completes its group
    // in this same call.
    m_freeList.collapseToLargerBlocksWherePossible();
}

size_t MapletArrayState::numOccupiedEntries() const
{
    const Lock lock(m_mutex);
    return m_occupied.size();
}

size_t MapletArrayState::numOccupiedEntriesInUse() const
{
    const Lock lock(m_mutex);
    return size_t(std::count_if(m_occupied.begin(), m_occupied.end(),
                                [](const auto& item) { return item.second.state == OccupancyState::InUse; }));
}

size_t MapletArrayState::numLayersInUse() const
{
    const Lock lock(m_mutex);
    // Several maplets can lie in one layer, so a set counts each layer once.
    std::set<uint32_t> layers;
    for (const auto& [hash, entry] : m_occupied) {
        if (entry.state == OccupancyState::InUse && entry.index.isValid()) {
            layers.insert(entry.index.layer());
        }
    }
    return layers.size();
}

float MapletArrayState::completelyOccupiedLayers(bool includeIdle, bool includeScheduled) const
{
    const Lock lock(m_mutex);
    float layers = 0.0f;
    for (const auto& [hash, entry] : m_occupied) {
        const bool counted = entry.state == OccupancyState::InUse
                             || (includeIdle && entry.state == OccupancyState::Idle)
                             || (includeScheduled && entry.state == OccupancyState::Scheduled);
        if (counted) {
            // One holding of level 1 and two of level 2 give 0.25 + 2 * 0.0625 = 0.375 layers. A
            // currentLevel still at -1 is clamped to 0 and counts as a full layer.
            layers += 1.0f / std::pow(4.0f, float(std::max(0, entry.currentLevel)));
        }
    }
    return layers;
}

} // namespace vistrel::renderer::rl::gi::maplets
