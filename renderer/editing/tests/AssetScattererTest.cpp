// Scattering's plain parts: the grid's points and its spacing widened to stay below the limit,
// the random points cut at the limit, and the assets handed out in turn without overlapping.

#include "editing/placement/AssetScatterer.h"
#include "editing/selection/AreaSelectionRectangle.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace vistrel::renderer::editing::placement {
namespace scatterertest {

// A strip 10 m long along +Z and 3 m wide.
std::shared_ptr<selection::AreaSelectionRectangle> strip()
{
    return selection::AreaSelectionRectangle::fromPoints(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f), 0.1f);
}

TEST(AssetScatterer, ARegularGridLiesOnWholeStepsAndWidensItsSpacingBelowTheLimit)
{
    std::mt19937 random(1);
    ScatterParameters grid;
    grid.distribution = GridParameters{0.5f, 0.0f, glm::vec3(0.0f), {}};
    const std::vector<glm::vec2> points = AssetScatterer::candidatePositionsInSelection(random, grid, *strip(), 10000);
    // u from -1.5 to 1.5 (7 columns), v from 0 to 10 (21 rows).
    ASSERT_EQ(points.size(), 7u * 21u);
    for (const glm::vec2& p : points) {
        EXPECT_FLOAT_EQ(std::remainder(p.x, 0.5f), 0.0f);
        EXPECT_FLOAT_EQ(std::remainder(p.y, 0.5f), 0.0f);
    }
    const std::vector<glm::vec2> limited = AssetScatterer::candidatePositionsInSelection(random, grid, *strip(), 20);
    EXPECT_LE(limited.size(), 20u);
    EXPECT_GT(limited.size(), 0u);
    EXPECT_TRUE(AssetScatterer::candidatePositionsInSelection(random, grid, *strip(), 0).empty())
        << "no limit, no points";

    ScatterParameters many;
    many.operationType = 1;
    many.distribution = RandomParameters{1000.0f};
    EXPECT_EQ(AssetScatterer::candidatePositionsInSelection(random, many, *strip(), 50).size(), 50u)
        << "cut at the limit";
    ScatterParameters unknown;
    unknown.operationType = 7;
    EXPECT_TRUE(AssetScatterer::candidatePositionsInSelection(random, unknown, *strip(), 50).empty());
}

TEST(AssetScatterer, AssetsTakeTurnsAndNeverOverlap)
{
    // A line of candidates 0.25 m apart; assets 1 m and 0.5 m wide.
    std::vector<AssetScatterer::CandidateAsset> candidates(40);
    for (size_t i = 0; i < candidates.size(); ++i) {
        candidates[i].position = glm::vec3(0.25f * float(i), 0.0f, 0.0f);
        candidates[i].transform = glm::translate(glm::mat4(1.0f), candidates[i].position);
    }
    const std::vector<world::EntityId> ids{world::EntityId(world::EntityIDType::Api, 5, 0),
                                           world::EntityId(world::EntityIDType::Api, 6, 0)};
    const std::vector<Aabb> boxes{Aabb(glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(0.5f, 1.0f, 0.5f)),
                                  Aabb(glm::vec3(-0.25f, 0.0f, -0.25f), glm::vec3(0.25f, 1.0f, 0.25f))};
    std::mt19937 random(3);
    AssetScatterer::placeNonOverlappingAssetsInSequence(random, candidates, ids, boxes, 0.0f);
    std::vector<const AssetScatterer::CandidateAsset*> used;
    size_t first = 0;
    for (const auto& c : candidates) {
        if (c.assetIndex != size_t(-1)) {
            used.push_back(&c);
            first += c.assetIndex == 0 ? 1 : 0;
            EXPECT_FALSE(c.invalid);
        }
    }
    ASSERT_GE(used.size(), 4u);
    EXPECT_GE(first, 1u) << "both assets are placed";
    EXPECT_LT(first, used.size());
    for (size_t i = 0; i < used.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(used[i]->boundingBox.intersection(used[j]->boundingBox)) << i << " and " << j;
        }
    }

    std::vector<AssetScatterer::CandidateAsset> none;
    AssetScatterer::placeNonOverlappingAssetsInSequence(random, none, ids, boxes, 0.0f);
    EXPECT_TRUE(none.empty()) << "no candidates place nothing";
}

} // namespace scatterertest
} // namespace vistrel::renderer::editing::placement
