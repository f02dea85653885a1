// Which copies of animated vegetation a frame sways under a limit: the nearest that the camera
// sees, the nearest that matter, then a round-robin walk on from where the last frame stopped.

#include "rl/bvh/VegetationUpdateChoice.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::bvh {
namespace {

// `count` candidates, the last one nearest (candidate i at distance count - i).
std::vector<VegetationCandidate> candidatesNearestLast(size_t count)
{
    std::vector<VegetationCandidate> candidates(count);
    for (size_t i = 0; i < count; ++i) {
        candidates[i].distanceSquared = float(count - i);
    }
    return candidates;
}

std::vector<size_t> range(size_t first, size_t end)
{
    std::vector<size_t> values(end - first);
    std::iota(values.begin(), values.end(), first);
    return values;
}

std::vector<size_t> joined(std::vector<size_t> a, const std::vector<size_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(VegetationUpdateChoice, TheNearestThenTheWalkFromTheCursorUpToTheLimit)
{
    struct Case {
        const char* name;
        int limit;
        size_t cursor;
        // Candidates left out of the frustum, made irrelevant or skipped.
        std::vector<size_t> outOfView;
        std::vector<size_t> irrelevant;
        std::vector<size_t> skipped;
        std::vector<size_t> chosen;
        size_t cursorAfter;
    };
    const std::vector<Case> cases = {
        {"5 of 40: no frustum pass, the nearest relevant one, then the walk", 5, 0, {}, {}, {}, {39, 0, 1, 2, 3}, 4},
        {"16 of 40: two seen, two more near, then the walk",
         16,
         0,
         {},
         {},
         {},
         joined({39, 38, 37, 36}, range(0, 12)),
         12},
        {"16 of 40, the nearest unseen: the frustum pass passes it, the nearness pass takes it",
         16,
         0,
         {39},
         {},
         {},
         joined({38, 37, 39, 36}, range(0, 12)),
         12},
        {"16 of 40, the nearest irrelevant: only the frustum pass takes it; the walk skips the others",
         16,
         0,
         {},
         {39, 2},
         {},
         joined({39, 38, 37, 36}, joined({0, 1}, range(3, 13))),
         13},
        {"50 of 40: no nearest passes, the walk from the cursor to the end", 50, 30, {}, {}, {}, range(30, 40), 0},
        {"unlimited: every relevant one from the start", -1, 17, {}, {5}, {}, joined(range(0, 5), range(6, 40)), 0},
        {"a cursor past the end is taken modulo the count", 3, 41, {}, {}, {}, {1, 2, 3}, 4},
        {"the walk reaches the end short of the limit", 5, 38, {}, {}, {}, {39, 38}, 0},
        {"skipped ones are never chosen", 5, 0, {}, {}, {39, 0, 1}, {38, 2, 3, 4, 5}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VegetationCandidate> candidates = candidatesNearestLast(40);
        for (size_t i : c.outOfView) {
            candidates[i].inFrustum = false;
        }
        for (size_t i : c.irrelevant) {
            candidates[i].relevant = false;
        }
        for (size_t i : c.skipped) {
            candidates[i].skipped = true;
        }
        size_t cursor = c.cursor;
        EXPECT_EQ(ChooseVegetationUpdates(candidates, c.limit, cursor), c.chosen);
        EXPECT_EQ(cursor, c.cursorAfter);
    }
}

TEST(VegetationUpdateChoice, SuccessiveFramesReachEveryCopyInTurn)
{
    const std::vector<VegetationCandidate> candidates = candidatesNearestLast(10);
    size_t cursor = 0;
    std::vector<size_t> walked;
    for (int frame = 0; frame < 5; ++frame) {
        for (size_t chosen : ChooseVegetationUpdates(candidates, 3, cursor)) {
            walked.push_back(chosen);
        }
    }
    // A limit of 3 takes no nearest pass (3 / 4 is 0): the walk alone, three a frame, from where
    // it stopped; the frame that reaches the end takes what is left, the next starts again.
    EXPECT_EQ(walked, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}));
    size_t none = 7;
    EXPECT_TRUE(ChooseVegetationUpdates({}, 5, none).empty());
    EXPECT_EQ(none, 0u);
}

} // namespace
} // namespace vistrel::renderer::rl::bvh
