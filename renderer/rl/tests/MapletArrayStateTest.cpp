// Maplet indices and the maplet array's bookkeeping: the index word and its arithmetic (levels,
// advancing, children and parents, the Morton position, texture-coordinate mapping, order and
// text), the free list's runs and their merging, allocation by exact size, by splitting and by
// reclaiming an idle holder, housekeeping, the fill queries, and a long random trace of
// allocations and frees in which no two maplets ever overlap, the free runs and the held maplets
// always tile the array exactly, and freeing everything gives back one run of whole layers.

#include "rl/gi/maplets/MapletArrayState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

namespace vistrel::renderer::rl::gi::maplets {
namespace mapletstatetest {

using State = MapletArrayState;
using Occupancy = MapletArrayState::OccupancyState;
using Entry = MapletArrayState::FreeListEntry;

// The arguments run layer, level, position, whereas the packed word keeps the position below the
// level.
MapletIndex at(uint32_t layer, uint32_t level, uint32_t position)
{
    return MapletIndex(layer, level, position);
}

// ---- Indices -------------------------------------------------------------------------------

TEST(MapletIndex, TheWordHoldsLayerPositionAndLevel)
{
    // The layer fills bits 0 to 15, the position bits 16 to 23 and the level starts at bit 24, so
    // layer 3, level 2, position 13 gives 0x020D0003.
    const MapletIndex index = at(3, 2, 13);
    EXPECT_EQ(index.value, 3u | (13u << 16) | (2u << 24));
    EXPECT_EQ(toString(index), "3/2.13");
    EXPECT_EQ(toString(MapletIndex::Invalid()), "65535/255.255");
    EXPECT_FALSE(MapletIndex::Invalid().isValid());
    std::ostringstream text;
    // The stream operator writes a placeholder where toString spells out the raw fields. The layer
    // 0xFFFF alone makes an index invalid, even with an ordinary level and position.
    text << index << " " << MapletIndex::Invalid() << " " << at(0xFFFF, 1, 2);
    EXPECT_EQ(text.str(), "3/2.13 <invalid> <invalid>");
    for (int level = 0; level <= SmallestMapletLevel; ++level) {
        // Each level cuts a maplet into four, so a layer holds 4^level of them: 16 at level 2 and
        // 256 at level 4, whose positions 0 to 255 just fit their eight bits.
        EXPECT_EQ(MapletIndex::NumLevelIndices(level), 1u << (2 * level));
        // 65534 is the highest layer that is not the invalid marker. Bit 31 is the top bit of the
        // level field, so it would take a level of 128 or more to set it.
        EXPECT_EQ(at(65534, uint32_t(level), 255).value & 0x80000000u, 0u) << "bit 31 stays free";
    }
}

TEST(MapletIndex, AdvancingStepsLayersAtLevelZeroAndPositionsAbove)
{
    MapletIndex layer = at(4, 0, 0);
    EXPECT_TRUE(layer.advance());
    EXPECT_EQ(layer, at(5, 0, 0));
    MapletIndex inside = at(1, 2, 14);
    EXPECT_TRUE(inside.advance());
    EXPECT_EQ(inside, at(1, 2, 15));
    // Level 2 has the positions 0 to 15, so 16 is already outside the layer. A refused advance
    // must leave the index as it was.
    MapletIndex beyond = at(1, 2, 16);
    EXPECT_FALSE(beyond.advance());
    EXPECT_EQ(beyond, at(1, 2, 16));
}

TEST(MapletIndex, ChildrenParentsAndPositions)
{
    // The children of position p are 4p to 4p + 3, returned as first and last: 2 gives 8 to 11.
    EXPECT_EQ(at(7, 1, 2).subdivide(), std::make_pair(at(7, 2, 8), at(7, 2, 11)));
    EXPECT_EQ(MapletIndex::Collapse(at(7, 2, 8), at(7, 2, 11)), at(7, 1, 2));
    // 9 to 12 is also four long, but it straddles the groups 8 to 11 and 12 to 15, which have
    // different parents.
    EXPECT_FALSE(MapletIndex::Collapse(at(7, 2, 9), at(7, 2, 12)).isValid()) << "not one group";
    EXPECT_FALSE(MapletIndex::Collapse(at(7, 0, 0), at(7, 0, 0)).isValid()) << "layers have no parent";
    EXPECT_FALSE(MapletIndex::Collapse(at(7, 2, 8), at(8, 2, 11)).isValid()) << "two layers";
    // The position interleaves the coordinates, x in the even bits and y in the odd ones: 182 is
    // 10110110 in binary, which gives x = 0110 = 6 and y = 1101 = 13.
    EXPECT_EQ(at(0, 4, 182).intraLevelPos(), glm::ivec2(6, 13));
    EXPECT_EQ(at(9, 0, 0).getUvScalingAndTranslation(), std::make_pair(glm::vec2(1.0f), glm::vec2(0.0f)));
    // Position 3 lies at (1, 1) of the 4 x 4 grid of level 2, so both the scale and the shift are
    // a quarter.
    EXPECT_EQ(at(9, 2, 3).getUvScalingAndTranslation(), std::make_pair(glm::vec2(0.25f), glm::vec2(0.25f)));
}

TEST(MapletIndex, OrderIsLayerThenLevelThenPosition)
{
    // Comparing the packed words would fail here: the level and position sit above the layer, so
    // 0x04C80001 is the larger number although its layer is the lower.
    EXPECT_LT(at(1, 4, 200), at(2, 0, 0));
    EXPECT_LT(at(1, 1, 3), at(1, 2, 0));
    EXPECT_LT(at(1, 2, 3), at(1, 2, 4));
    EXPECT_FALSE(at(1, 2, 4) < at(1, 2, 4));
}

TEST(MapletIndex, TypeErasedValuesAreEqualOnlyAsEqualUnsignedWords)
{
    EXPECT_TRUE(std::any(uint32_t(5)) == std::any(uint32_t(5)));
    EXPECT_TRUE(std::any(uint32_t(5)) != std::any(uint32_t(6)));
    // Two empty values differ, as do two equal values of another type, so a value held in std::any
    // need not equal its own copy.
    EXPECT_TRUE(std::any() != std::any());
    EXPECT_TRUE(std::any(5) != std::any(5)) << "a signed int is another type";
    EXPECT_TRUE(std::any(uint32_t(5)) != std::any(5));
}

// ---- Free list -----------------------------------------------------------------------------

TEST(MapletFreeList, RunsGrowOnlyInsideOneGroupOfSiblingsOrAcrossLayers)
{
    State::FreeList list;
    list.addRange(at(4, 2, 0), at(4, 2, 2));
    // Position 3 completes the group 0 to 3. Adding alone keeps it as a run of level 2 and does
    // not turn it into the parent.
    list.add(at(4, 2, 3));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (Entry{at(4, 2, 0), at(4, 2, 3)}));
    // Position 4 follows 3 directly, yet it has another parent. Keeping runs within one group lets
    // a full run collapse into a single maplet.
    list.add(at(4, 2, 4));
    EXPECT_EQ(list.size(), 2u) << "position 4 starts another group";

    State::FreeList layers;
    layers.addRange(at(0, 0, 0), at(4, 0, 0));
    for (uint32_t layer : {5u, 6u, 7u}) {
        layers.add(at(layer, 0, 0));
    }
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0], (Entry{at(0, 0, 0), at(7, 0, 0)}));
    // Layer 9 leaves a gap after 7, and layer 8 then touches a run on both sides, so the insertion
    // has to merge forwards as well as backwards.
    layers.add(at(9, 0, 0));
    layers.add(at(8, 0, 0));
    EXPECT_EQ(layers.size(), 1u) << "a layer between two runs joins them";
    EXPECT_EQ(layers[0].last, at(9, 0, 0));
}

// ---- Array state ---------------------------------------------------------------------------

TEST(MapletArrayState, AFreshArrayIsOneRunOfLayers)
{
    State state("Lightmap");
    // Both ends of a run are inclusive, so three layers are the run from 0 to 2.
    state.init(3);
    ASSERT_EQ(state.freeList().size(), 1u);
    EXPECT_EQ(state.freeList()[0], (Entry{at(0, 0, 0), at(2, 0, 0)}));
    EXPECT_EQ(state.acquireIndex(0), at(0, 0, 0));
    EXPECT_EQ(state.freeList()[0], (Entry{at(1, 0, 0), at(2, 0, 0)}));
}

TEST(MapletArrayState, SmallMapletsSplitTheFirstLayerAndFreedOnesCollapseBack)
{
    State state("Lightmap");
    state.init(2);
    // Only whole layers are free, so layer 0 is split into four of level 1 and the first of these
    // into four of level 2. The first small one is handed out, and positions 1 to 3 of both levels
    // remain free.
    EXPECT_EQ(state.acquireIndex(2), at(0, 2, 0));
    const std::vector<Entry> split = {
        {at(0, 1, 1), at(0, 1, 3)}, {at(0, 2, 1), at(0, 2, 3)}, {at(1, 0, 0), at(1, 0, 0)}};
    EXPECT_EQ(std::vector<Entry>(state.freeList().begin(), state.freeList().end()), split);

    // Acquiring from a copy leaves the original with a single held maplet, so that freeing it
    // below can restore the whole array.
    State copy = state;
    EXPECT_EQ(copy.acquireIndex(2), at(0, 2, 1)) << "the exact size comes first";

    state.addFreeIndices({at(0, 2, 0)});
    // The merging cascades: level 2 positions 0 to 3 become position 0 of level 1, that completes
    // layer 0, and layer 0 joins layer 1.
    state.doHousekeeping();
    ASSERT_EQ(state.freeList().size(), 1u);
    EXPECT_EQ(state.freeList()[0], (Entry{at(0, 0, 0), at(1, 0, 0)}));
}

TEST(MapletArrayState, AFullArrayReclaimsOnlyAnIdleHolderOfTheSameSize)
{
    State state("Lightmap");
    // With no layers nothing is free, so a valid index can come only from the idle holder.
    state.init(0);
    State::OccupiedListEntry idle;
    idle.contentHash = ContentHash{world::EntityId(), 7};
    idle.currentLevel = 3;
    idle.index = at(0, 3, 5);
    idle.state = Occupancy::Idle;
    state.occupied()[idle.contentHash] = idle;
    // The idle maplet is of level 3, too small for level 2, and the refused request leaves its
    // holder untouched for the next one.
    EXPECT_FALSE(state.acquireIndex(2).isValid());
    EXPECT_EQ(state.acquireIndex(3), at(0, 3, 5));
    // The maplet now belongs to the caller. The entry loses its index but stays in the map until
    // housekeeping erases it.
    EXPECT_EQ(state.occupied().at(idle.contentHash).state, Occupancy::Reclaimed);
    EXPECT_FALSE(state.occupied().at(idle.contentHash).index.isValid());
    state.doHousekeeping();
    EXPECT_EQ(state.numOccupiedEntries(), 0u);
}

TEST(MapletArrayState, HoldingsMoveThroughTheirStatesAndCountTheirLayers)
{
    State state("Lightmap");
    state.init(4);
    // Writes the entry straight into the map without acquiring its maplet, so the free list is
    // unaffected. The number must differ between calls because it is part of the key.
    const auto hold = [&state](uint32_t number, MapletIndex index, Occupancy occupancy, int32_t requested) {
        State::OccupiedListEntry entry;
        entry.contentHash = ContentHash{world::EntityId(), number};
        entry.currentLevel = int32_t(index.level());
        entry.requestedLevel = requested;
        entry.index = index;
        entry.state = occupancy;
        state.occupied()[entry.contentHash] = entry;
    };
    hold(1, at(0, 0, 0), Occupancy::InUse, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        hold(2 + i, at(1, 1, i), Occupancy::Scheduled, 1);
    }
    // A requested level of -1 stands for no request, which turns this holding idle at the
    // transition below.
    hold(9, at(2, 2, 0), Occupancy::InUse, -1);
    hold(10, MapletIndex::Invalid(), Occupancy::OutOfMemory, 2);
    hold(11, at(3, 1, 0), Occupancy::Discarded, 1);
    // One whole layer, four scheduled quarters and one sixteenth make 2.0625. The discarded
    // quarter and the entry without a maplet add nothing.
    EXPECT_FLOAT_EQ(state.completelyOccupiedLayers(false, true), 2.0f + 1.0f / 16.0f);
    state.transitionToUse();
    // The four scheduled holdings join entry 1 in use, while entry 9 drops out.
    EXPECT_EQ(state.numOccupiedEntriesInUse(), 5u);
    EXPECT_EQ(state.occupied().at(ContentHash{world::EntityId(), 9}).state, Occupancy::Idle);
    EXPECT_EQ(state.numLayersInUse(), 2u);
    EXPECT_FLOAT_EQ(state.completelyOccupiedLayers(false, false), 2.0f);
    // The first flag adds the idle sixteenth to the two layers in use.
    EXPECT_FLOAT_EQ(state.completelyOccupiedLayers(true, false), 2.0f + 1.0f / 16.0f);
    state.removeOutOfMemoryEntries();
    EXPECT_EQ(state.occupied().count(ContentHash{world::EntityId(), 10}), 0u);
    const size_t freeBefore = state.freeList().size();
    state.doHousekeeping();
    EXPECT_EQ(state.occupied().count(ContentHash{world::EntityId(), 11}), 0u) << "a discarded holding goes";
    EXPECT_GE(state.freeList().size(), freeBefore) << "and gives its maplet back";
}

// The cells of the level-4 grid (16 x 16 a layer) a maplet covers.
std::vector<uint32_t> cellsOf(MapletIndex index)
{
    // A maplet is 16 cells wide at level 0, 4 at level 2 and 1 at level 4. A finer level would
    // give 0 and cover no cell.
    const uint32_t edge = 16u >> index.level();
    const glm::ivec2 origin = index.intraLevelPos() * int(edge);
    std::vector<uint32_t> cells;
    for (uint32_t y = 0; y < edge; ++y) {
        for (uint32_t x = 0; x < edge; ++x) {
            // For layer 1, level 2, position 3 the origin is (4, 4), so the first cell is 256 + 4
            // * 16 + 4 = 324.
            cells.push_back(index.layer() * 256 + (uint32_t(origin.y) + y) * 16 + uint32_t(origin.x) + x);
        }
    }
    return cells;
}

// Every cell covered exactly once by a free run or a held maplet; false names the first fault.
::testing::AssertionResult tilesExactly(const State& state, const std::vector<MapletIndex>& held, uint32_t layers)
{
    std::vector<int> cover(layers * 256, 0);
    const auto mark = [&cover](MapletIndex index) {
        for (uint32_t cell : cellsOf(index)) {
            // Keeps an index of a layer past the end from writing outside the array.
            if (cell < cover.size()) {
                ++cover[cell];
            }
        }
    };
    for (const MapletIndex& index : held) {
        mark(index);
    }
    for (const Entry& run : state.freeList()) {
        MapletIndex index = run.first;
        // The first maplet is marked before the loop, so a run whose ends are equal counts once.
        mark(index);
        while (!(index == run.last)) {
            // A run whose last index cannot be reached by stepping, such as one of another level,
            // fails here instead of looping on.
            if (!index.advance() || run.last < index) {
                return ::testing::AssertionFailure() << "run " << run.first << ".." << run.last << " does not step";
            }
            mark(index);
        }
    }
    for (size_t cell = 0; cell < cover.size(); ++cell) {
        // A count of 0 is a maplet lost by the bookkeeping, and 2 or more is an overlap.
        if (cover[cell] != 1) {
            return ::testing::AssertionFailure() << "cell " << cell << " covered " << cover[cell] << " times";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(MapletArrayState, RandomAllocationsNeverOverlapAndFreeingAllGivesTheArrayBack)
{
    constexpr uint32_t Layers = 3;
    State state("Lightmap");
    state.init(int(Layers));
    // The fixed seed repeats the same sequence of draws on each run, so a failing step can be
    // reproduced.
    std::mt19937 random(1234);
    std::vector<MapletIndex> held;
    int refused = 0;
    for (int step = 0; step < 4000; ++step) {
        // Slightly more allocations than frees let the array fill up, and an empty list forces an
        // allocation since there is nothing to free.
        const bool allocate = held.empty() || random() % 100 < 55;
        if (allocate) {
            // Levels 0 to 4, the finest being one cell of the grid that cellsOf counts in.
            const MapletIndex index = state.acquireIndex(MapletSizeLevel(random() % 5));
            // No entry is ever put in the occupied map here, so a request that the free runs
            // cannot meet has no idle holder to fall back on.
            if (!index.isValid()) {
                ++refused;
                continue;
            }
            held.push_back(index);
        } else {
            const size_t which = random() % held.size();
            state.addFreeIndices({held[which]});
            held.erase(held.begin() + std::ptrdiff_t(which));
            // Housekeeping follows only about a quarter of the frees, so allocations also meet a
            // list that has not been tidied.
            if (random() % 4 == 0) {
                state.doHousekeeping();
            }
        }
        if (step % 50 == 0) {
            ASSERT_TRUE(tilesExactly(state, held, Layers)) << "step " << step;
        }
    }
    EXPECT_GT(refused, 0) << "the trace filled the array at times";
    ASSERT_TRUE(tilesExactly(state, held, Layers));
    // Freeing in shuffled order keeps the final merge from depending on neighbours arriving in
    // sequence.
    std::shuffle(held.begin(), held.end(), random);
    state.addFreeIndices(held);
    held.clear();
    state.doHousekeeping();
    ASSERT_EQ(state.freeList().size(), 1u);
    EXPECT_EQ(state.freeList()[0], (Entry{at(0, 0, 0), at(Layers - 1, 0, 0)}));
}

} // namespace mapletstatetest
} // namespace vistrel::renderer::rl::gi::maplets
