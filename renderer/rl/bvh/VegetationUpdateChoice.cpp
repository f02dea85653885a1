/*
 * Fills one shared list in up to three passes: frustum-visible candidates among the nearest,
 * relevant ones among the nearest, then a walk in index order. The passes share a flag per
 * candidate, so an index taken early is stepped over later. The cursor belongs to the caller and
 * carries the walk's position from one call to the next.
 */
#include "rl/bvh/VegetationUpdateChoice.h"

#include <algorithm>
#include <numeric>

namespace vistrel::renderer::rl::bvh {

namespace {

// Takes candidates of `order` that `passes` until `total` are taken in all.
template <typename Test>
void takeNearest(const std::vector<VegetationCandidate>& candidates, const std::vector<size_t>& order, size_t total,
                 std::vector<size_t>& taken, std::vector<bool>& isTaken, Test passes)
{
    // `total` counts what earlier passes took too, so a pass may add nothing.
    for (size_t index : order) {
        if (taken.size() >= total) {
            return;
        }
        if (!isTaken[index] && !candidates[index].skipped && passes(candidates[index])) {
            taken.push_back(index);
            isTaken[index] = true;
        }
    }
}

} // namespace

std::vector<size_t> ChooseVegetationUpdates(const std::vector<VegetationCandidate>& candidates, int limit,
                                            size_t& cursor)
{
    const size_t count = candidates.size();
    std::vector<size_t> taken;
    std::vector<bool> isTaken(count, false);
    if (count == 0) {
        cursor = 0;
        return taken;
    }
    const bool unlimited = limit < 0;
    if (!unlimited && size_t(limit) < count) {
        const size_t wanted = size_t(limit);
        std::vector<size_t> order(count);
        std::iota(order.begin(), order.end(), size_t{0});
        // Only the nearest `wanted` are sorted. With a limit of 16 and 100 candidates, the frustum
        // pass takes up to 2, the relevance pass fills up to 4 in all, and at least 12 places
        // remain for the walk.
        std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(wanted), order.end(),
                          [&candidates](size_t a, size_t b) {
                              return candidates[a].distanceSquared < candidates[b].distanceSquared;
                          });
        order.resize(wanted);
        if (wanted >= 8) {
            takeNearest(candidates, order, wanted / 8, taken, isTaken,
                        [](const VegetationCandidate& candidate) { return candidate.inFrustum; });
        }
        takeNearest(candidates, order, wanted / 4, taken, isTaken,
                    [](const VegetationCandidate& candidate) { return candidate.relevant; });
    }
    // The walk: every relevant one from the start, or on from the cursor up to the limit.
    size_t at = unlimited ? 0 : cursor % count;
    for (; at < count; ++at) {
        if (!unlimited && taken.size() >= size_t(limit)) {
            break;
        }
        if (!isTaken[at] && !candidates[at].skipped && candidates[at].relevant) {
            taken.push_back(at);
            isTaken[at] = true;
        }
    }
    // The walk does not wrap: with 10 candidates and the cursor at 7 it visits 7 to 9 at most, and
    // the next call starts at 0.
    cursor = at >= count ? 0 : at;
    return taken;
}

} // namespace vistrel::renderer::rl::bvh
