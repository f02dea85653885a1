// The maplet array's allocator (sorted runs of free maplets, split on demand, collapsed by
// housekeeping) on one random trace of mixed-size allocations and frees over 64 layers, beside a
// plain buddy allocator over the same quadtree (one set of free blocks per level, a freed block
// merged with its three siblings at once) on the same trace. Both report the share of requests
// they could not serve.

#include "rl/gi/maplets/MapletArrayState.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace vistrel::renderer::rl::gi::maplets;

constexpr uint32_t Layers = 64;
constexpr size_t TraceLength = 100000;

// A step of the trace: an allocation of a level, or the free of the n-th held block (modulo).
struct Step {
    bool allocate = true;
    int level = 0;
    uint32_t pick = 0;
};

const std::vector<Step>& trace()
{
    static const std::vector<Step> steps = [] {
        std::vector<Step> made(TraceLength);
        std::mt19937 random(7);
        for (Step& step : made) {
            step.allocate = random() % 100 < 55;
            // Small maplets are the common request.
            const uint32_t r = random() % 100;
            step.level = r < 2 ? 0 : r < 8 ? 1 : r < 25 ? 2 : r < 55 ? 3 : 4;
            step.pick = random();
        }
        return made;
    }();
    return steps;
}

// Blocks of the quadtree as (layer, level, position), the buddy allocator's own free sets.
class BuddyAllocator {
public:
    BuddyAllocator()
    {
        for (uint32_t layer = 0; layer < Layers; ++layer) {
            m_free[0].insert(MapletIndex(layer, 0, 0).value);
        }
    }
    MapletIndex acquire(int level)
    {
        int from = level;
        while (from >= 0 && m_free[size_t(from)].empty()) {
            --from;
        }
        if (from < 0) {
            return MapletIndex::Invalid();
        }
        MapletIndex block(*m_free[size_t(from)].begin());
        m_free[size_t(from)].erase(m_free[size_t(from)].begin());
        while (int(block.level()) < level) {
            const MapletIndex child(block.layer(), block.level() + 1, block.position() * 4);
            for (uint32_t sibling = 1; sibling < 4; ++sibling) {
                m_free[child.level()].insert(
                    MapletIndex(child.layer(), child.level(), child.position() + sibling).value);
            }
            block = child;
        }
        return block;
    }
    void release(MapletIndex block)
    {
        while (block.level() > 0) {
            const uint32_t first = block.position() & ~3u;
            std::set<uint32_t>& level = m_free[block.level()];
            bool all = true;
            for (uint32_t sibling = 0; sibling < 4 && all; ++sibling) {
                const MapletIndex other(block.layer(), block.level(), first + sibling);
                all = other == block || level.count(other.value) != 0;
            }
            if (!all) {
                break;
            }
            for (uint32_t sibling = 0; sibling < 4; ++sibling) {
                level.erase(MapletIndex(block.layer(), block.level(), first + sibling).value);
            }
            block = MapletIndex(block.layer(), block.level() - 1, first >> 2);
        }
        m_free[block.level()].insert(block.value);
    }

private:
    std::array<std::set<uint32_t>, 5> m_free;
};

template <typename Acquire, typename Release>
void replay(benchmark::State& state, Acquire acquire, Release release, const std::function<void()>& restart)
{
    int64_t refused = 0;
    int64_t requests = 0;
    for (auto _ : state) {
        restart();
        std::vector<MapletIndex> held;
        held.reserve(TraceLength);
        for (const Step& step : trace()) {
            if (step.allocate || held.empty()) {
                ++requests;
                const MapletIndex index = acquire(step.level);
                if (index.isValid()) {
                    held.push_back(index);
                } else {
                    ++refused;
                }
            } else {
                const size_t which = step.pick % held.size();
                release(held[which]);
                held[which] = held.back();
                held.pop_back();
            }
        }
        benchmark::DoNotOptimize(held.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(TraceLength));
    state.counters["refused"] = double(refused) / double(std::max<int64_t>(requests, 1));
}

void BM_MapletArrayState(benchmark::State& state)
{
    MapletArrayState array("Lightmap");
    uint32_t frees = 0;
    replay(
        state, [&array](int level) { return array.acquireIndex(level); },
        [&array, &frees](MapletIndex index) {
            array.addFreeIndices({index});
            // Housekeeping runs once per processing call in the maintainer: here every 64 frees.
            if (++frees % 64 == 0) {
                array.doHousekeeping();
            }
        },
        [&array] { array.init(int(Layers)); });
}
BENCHMARK(BM_MapletArrayState)->Unit(benchmark::kMillisecond);

void BM_PlainBuddyAllocator(benchmark::State& state)
{
    BuddyAllocator buddy;
    replay(
        state, [&buddy](int level) { return buddy.acquire(level); },
        [&buddy](MapletIndex index) { buddy.release(index); }, [&buddy] { buddy = BuddyAllocator(); });
}
BENCHMARK(BM_PlainBuddyAllocator)->Unit(benchmark::kMillisecond);

} // namespace
