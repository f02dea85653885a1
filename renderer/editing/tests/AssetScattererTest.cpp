// Scattering's plain parts: the grid's points and its spacing widened to stay below the limit,
// the random points cut at the limit, the assets handed out in turn without overlapping, the
// surfaces set aside for the scene test, and the grid that keeps the overlap tests near each
// placement.

#include "editing/placement/AssetScatterer.h"
#include "editing/selection/AreaSelectionRectangle.h"

#include "world/models/ModelEntity.h"
#include "world/models/ModelEntitySubPhysicsObject.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace vistrel::renderer::editing::placement {
namespace scatterertest {

// A strip 10 m long along +Z and 3 m wide.
std::shared_ptr<selection::AreaSelectionRectangle> strip()
{
    return selection::AreaSelectionRectangle::fromPoints(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f), 0.1f);
}

// The ground's plane: u along +X, v along +Z.
std::array<glm::vec3, 2> groundAxes()
{
    return {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
}

// Room for the 40 candidates 0.25 m apart, the last at u = 39 * 0.25 = 9.75, with half a metre
// either side of the line.
std::array<glm::vec2, 2> lineBounds()
{
    return {glm::vec2(0.0f, -0.5f), glm::vec2(10.0f, 0.5f)};
}

TEST(AssetScatterer, ARegularGridLiesOnWholeStepsAndWidensItsSpacingBelowTheLimit)
{
    std::mt19937 random(1);
    ScatterParameters grid;
    grid.distribution = GridParameters{0.5f, 0.0f, glm::vec3(0.0f), {}};
    const std::vector<glm::vec2> points = AssetScatterer::CandidatePositionsInSelection(random, grid, *strip(), 10000);
    // u from -1.5 to 1.5 (7 columns), v from 0 to 10 (21 rows).
    ASSERT_EQ(points.size(), 7u * 21u);
    // `std::remainder` measures to the nearest whole step, so a coordinate a hair below a step
    // gives almost 0 where `std::fmod` would give almost 0.5.
    for (const glm::vec2& p : points) {
        EXPECT_FLOAT_EQ(std::remainder(p.x, 0.5f), 0.0f);
        EXPECT_FLOAT_EQ(std::remainder(p.y, 0.5f), 0.0f);
    }
    // A spacing of 0.5 gives the 147 points above, so the limit of 20 has to take effect. The
    // second check rules out an empty answer, which would meet the limit too.
    const std::vector<glm::vec2> limited = AssetScatterer::CandidatePositionsInSelection(random, grid, *strip(), 20);
    EXPECT_LE(limited.size(), 20u);
    EXPECT_GT(limited.size(), 0u);
    EXPECT_TRUE(AssetScatterer::CandidatePositionsInSelection(random, grid, *strip(), 0).empty())
        << "no limit, no points";

    ScatterParameters many;
    many.operationType = 1;
    many.distribution = RandomParameters{1000.0f};
    // Exactly 50, not at most 50: more are asked for than the limit lets through.
    EXPECT_EQ(AssetScatterer::CandidatePositionsInSelection(random, many, *strip(), 50).size(), 50u)
        << "cut at the limit";
    ScatterParameters unknown;
    // An operation type without a way of its own gives no points instead of falling back to the
    // grid or the random one.
    unknown.operationType = 7;
    EXPECT_TRUE(AssetScatterer::CandidatePositionsInSelection(random, unknown, *strip(), 50).empty());
}

// Points in a grid's plane coordinates, about its origin: one point bounds itself.
TEST(AssetScatterer, ProjectedBoundsAreThePointsLeastAndGreatestPlaneCoordinates)
{
    const GridParameters grid{1.0f, 0.0f, glm::vec3(1.0f, 0.0f, 2.0f), groundAxes()};
    // Less the origin (1, 0, 2) the point is (2, 7, -1); along u and v that is (2, -1), and the
    // height of 7 drops out.
    const std::array<glm::vec2, 2> one = AssetScatterer::ProjectedBounds(grid, {glm::vec3(3.0f, 7.0f, 1.0f)});
    EXPECT_EQ(one[0], glm::vec2(2.0f, -1.0f));
    EXPECT_EQ(one[1], one[0]);
    // In the plane the points are (2, -1), (-2, 3) and (-1, 0). Least and greatest are taken for
    // each axis by itself, so the lower corner (-2, -1) is none of the points.
    const std::array<glm::vec2, 2> three = AssetScatterer::ProjectedBounds(
        grid, {glm::vec3(3.0f, 7.0f, 1.0f), glm::vec3(-1.0f, 0.0f, 5.0f), glm::vec3(0.0f, -4.0f, 2.0f)});
    EXPECT_EQ(three[0], glm::vec2(-2.0f, -1.0f));
    EXPECT_EQ(three[1], glm::vec2(2.0f, 3.0f));
}

TEST(AssetScatterer, AssetsTakeTurnsAndNeverOverlap)
{
    // A line of candidates 0.25 m apart; assets 1 m and 0.5 m wide.
    std::vector<AssetScatterer::CandidateAsset> candidates(40);
    // The step is smaller than either box is wide: two 0.5 m boxes need their centres 0.5 m apart,
    // so neighbouring candidates can never both be used.
    for (size_t i = 0; i < candidates.size(); ++i) {
        candidates[i].position = glm::vec3(0.25f * float(i), 0.0f, 0.0f);
        candidates[i].transform = glm::translate(glm::mat4(1.0f), candidates[i].position);
    }
    const std::vector<world::EntityId> ids{world::EntityId(world::EntityIDType::Api, 5, 0),
                                           world::EntityId(world::EntityIDType::Api, 6, 0)};
    const std::vector<Aabb> boxes{Aabb(glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(0.5f, 1.0f, 0.5f)),
                                  Aabb(glm::vec3(-0.25f, 0.0f, -0.25f), glm::vec3(0.25f, 1.0f, 0.25f))};
    std::mt19937 random(3);
    AssetScatterer::PlaceNonOverlappingAssetsInSequence(random, glm::vec3(0.0f), groundAxes(), lineBounds(), candidates,
                                                        ids, boxes, 0.0f);
    std::vector<const AssetScatterer::CandidateAsset*> used;
    size_t first = 0;
    for (const auto& c : candidates) {
        // The greatest `size_t` marks a candidate that got no asset.
        if (c.assetIndex != size_t(-1)) {
            used.push_back(&c);
            first += c.assetIndex == 0 ? 1 : 0;
            EXPECT_FALSE(c.invalid);
        }
    }
    ASSERT_GE(used.size(), 4u);
    // `first` counts the uses of asset 0: at least one, and fewer than all, means that both had
    // their turn.
    EXPECT_GE(first, 1u) << "both assets are placed";
    EXPECT_LT(first, used.size());
    for (size_t i = 0; i < used.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(used[i]->boundingBox.intersection(used[j]->boundingBox)) << i << " and " << j;
        }
    }

    std::vector<AssetScatterer::CandidateAsset> none;
    AssetScatterer::PlaceNonOverlappingAssetsInSequence(random, glm::vec3(0.0f), groundAxes(), lineBounds(), none, ids,
                                                        boxes, 0.0f);
    EXPECT_TRUE(none.empty()) << "no candidates place nothing";
}

TEST(AssetScatterer, PlacedAssetsOfAnySizeNeverOverlapAndNoneStandsOnAnother)
{
    // Candidates over a 20 m square, some beyond its bounds; a small and a large asset whose box
    // reaches over many cells of the grid, a tall thin one, and a long one beside its origin.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> along(-2.0f, 22.0f);
    std::vector<AssetScatterer::CandidateAsset> candidates(600);
    for (auto& c : candidates) {
        c.position = glm::vec3(along(random), 0.0f, along(random));
        // The draw from -2 to 22 serves here as a turn about the vertical in radians, so the boxes
        // stand at odd angles and comparing them along the axes alone would not do.
        c.transform = glm::rotate(glm::translate(glm::mat4(1.0f), c.position), along(random), glm::vec3(0, 1, 0));
    }
    const std::vector<world::EntityId> ids{
        world::EntityId(world::EntityIDType::Api, 5, 0), world::EntityId(world::EntityIDType::Api, 6, 0),
        world::EntityId(world::EntityIDType::Api, 7, 0), world::EntityId(world::EntityIDType::Api, 8, 0)};
    // The last box reaches from its origin to 6 m on one side only, so its position is a corner of
    // it and says little of where it lies.
    const std::vector<Aabb> boxes{Aabb(glm::vec3(-0.2f, 0.0f, -0.2f), glm::vec3(0.2f, 1.0f, 0.2f)),
                                  Aabb(glm::vec3(-3.0f, 0.0f, -1.5f), glm::vec3(3.0f, 2.0f, 1.5f)),
                                  Aabb(glm::vec3(-0.1f, 0.0f, -2.5f), glm::vec3(0.1f, 4.0f, 2.5f)),
                                  Aabb(glm::vec3(0.0f), glm::vec3(6.0f, 0.5f, 0.3f))};
    const std::array<glm::vec2, 2> square{glm::vec2(0.0f), glm::vec2(20.0f)};
    AssetScatterer::PlaceNonOverlappingAssetsInSequence(random, glm::vec3(0.0f), groundAxes(), square, candidates, ids,
                                                        boxes, 0.0f);
    std::vector<const AssetScatterer::CandidateAsset*> used;
    std::array<size_t, 4> perAsset{};
    for (const auto& c : candidates) {
        if (c.assetIndex != size_t(-1)) {
            used.push_back(&c);
            ++perAsset[c.assetIndex];
        }
    }
    for (size_t asset = 0; asset < perAsset.size(); ++asset) {
        // Without this the overlap checks would pass just as well if only the small asset were
        // ever placed.
        EXPECT_GT(perAsset[asset], 0u) << "asset " << asset << " is placed";
    }
    for (size_t i = 0; i < used.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(used[i]->boundingBox.intersection(used[j]->boundingBox)) << i << " and " << j;
            // Overlap is the same both ways and is asked once; one box holding the other's
            // position is not, so that is asked in both directions.
            EXPECT_FALSE(used[j]->boundingBox.isInside(used[i]->position)) << i << " stands in " << j;
            EXPECT_FALSE(used[i]->boundingBox.isInside(used[j]->position)) << j << " stands in " << i;
        }
    }
    for (const auto& c : candidates) {
        // Only candidates neither used nor ruled out are looked at: with the smallest box set down
        // on them they have to run into a placed one.
        if (c.assetIndex != size_t(-1) || c.invalid) {
            continue;
        }
        // Every candidate left free is either covered or too near a placed asset for any of them.
        const bool beside = std::any_of(used.begin(), used.end(), [&](const auto* p) {
            return BoundingBox(boxes[0], c.transform).intersection(p->boundingBox);
        });
        EXPECT_TRUE(beside) << "a free place was left for the smallest asset";
    }
}

TEST(Grid2D, PointsAreFiledByCellAndThoseOutsideTheBoundsInTheBorderCells)
{
    // 4 m by 2 m in cells of 1 m, the plane's origin at (10, 0, 0) and its bounds from (-2, -1).
    Grid2D<int> grid(glm::vec3(10.0f, 0.0f, 0.0f), groundAxes(), {glm::vec2(-2.0f, -1.0f), glm::vec2(2.0f, 1.0f)},
                     1.0f);
    ASSERT_EQ(grid.getColumns(), 4);
    ASSERT_EQ(grid.getRows(), 2);
    // A cell is the coordinate from the lower bound, rounded down: x = 9.5 is u = -0.5, 1.5 m in,
    // so column 1. The upper corner comes to 4 and 2, one past the last cell, and is held at (3,
    // 1). A value that is not a number spoils both axes, as it stays one even times 0, and has to
    // be caught before it becomes an index.
    const struct {
        const char* what;
        glm::vec3 point;
        glm::ivec2 cell;
    } cases[] = {
        {"the lower corner", glm::vec3(8.0f, 0.0f, -1.0f), glm::ivec2(0, 0)},
        {"inside", glm::vec3(9.5f, 3.0f, 0.5f), glm::ivec2(1, 1)},
        {"the upper corner", glm::vec3(12.0f, 0.0f, 1.0f), glm::ivec2(3, 1)},
        {"far below", glm::vec3(-50.0f, 0.0f, -50.0f), glm::ivec2(0, 0)},
        {"far beyond", glm::vec3(50.0f, 0.0f, 50.0f), glm::ivec2(3, 1)},
        {"not a number (on both axes)", glm::vec3(std::nanf(""), 0.0f, 0.0f), glm::ivec2(0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid.cellOf(c.point), c.cell) << c.what;
    }

    // A box over the cells of columns 1 to 2 of both rows, visited column by column.
    int value = 0;
    // One value at the centre of each cell, counted column by column: column c, row r holds 2 * c
    // + r.
    for (float x = 8.5f; x < 12.0f; x += 1.0f) {
        for (float z = -0.5f; z < 1.0f; z += 1.0f) {
            grid.insert(glm::vec3(x, 0.0f, z), value++);
        }
    }
    // u from -0.8 to 0.8 is 1.2 to 2.8 from the lower bound, columns 1 and 2; v from -0.8 to 0.8
    // is 0.2 to 1.8, rows 0 and 1. These cells hold 2, 3, 4 and 5.
    const BoundingBox box(Aabb(glm::vec3(9.2f, -1.0f, -0.8f), glm::vec3(10.8f, 1.0f, 0.8f)), glm::mat4(1.0f));
    const Grid2D<int>::Range range = grid.gridRangeForBoundingBox(box);
    const std::array<int, 4> corners{range.minColumn, range.minRow, range.maxColumn, range.maxRow};
    EXPECT_EQ(corners, (std::array<int, 4>{1, 0, 2, 1}));
    std::vector<int> seen;
    grid.iterate(box, [&seen](std::vector<int>& cell) {
        seen.insert(seen.end(), cell.begin(), cell.end());
        return true;
    });
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5}));
    seen.clear();
    // The visit may change the cell it is given and ends the walk by returning false: 2 leaves one
    // value seen and goes on, 3 makes two and stops, so the cells with 4 and 5 are neither seen
    // nor emptied.
    grid.iterate(box, [&seen](std::vector<int>& cell) {
        seen.insert(seen.end(), cell.begin(), cell.end());
        cell.clear();
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<int>{2, 3})) << "stops at the first false";
    seen.clear();
    grid.iterate(box, [&seen](std::vector<int>& cell) {
        seen.insert(seen.end(), cell.begin(), cell.end());
        return true;
    });
    EXPECT_EQ(seen, (std::vector<int>{4, 5})) << "a visit may empty its cell";
}

TEST(Grid2D, BoundsWithoutAreaOrAnUnusableCellSizeStillHoldEveryPoint)
{
    // A side of no length still gets one cell, and bounds or cell sizes that allow no count of
    // cells fall back to a single one.
    const struct {
        const char* what;
        std::array<glm::vec2, 2> bounds;
        float cellSize;
        int columns;
        int rows;
    } cases[] = {
        {"a line along u", {glm::vec2(0.0f), glm::vec2(5.0f, 0.0f)}, 1.0f, 5, 1},
        {"a point", {glm::vec2(3.0f), glm::vec2(3.0f)}, 0.5f, 1, 1},
        {"cell size 0", {glm::vec2(0.0f), glm::vec2(5.0f)}, 0.0f, 1, 1},
        {"cell size not a number", {glm::vec2(0.0f), glm::vec2(5.0f)}, std::nanf(""), 1, 1},
        {"infinite bounds", {glm::vec2(0.0f), glm::vec2(INFINITY)}, 1.0f, 1, 1},
        {"upside-down bounds", {glm::vec2(5.0f), glm::vec2(0.0f)}, 1.0f, 1, 1},
    };
    for (const auto& c : cases) {
        Grid2D<int> grid(glm::vec3(0.0f), groundAxes(), c.bounds, c.cellSize);
        EXPECT_EQ(grid.getColumns(), c.columns) << c.what;
        EXPECT_EQ(grid.getRows(), c.rows) << c.what;
        grid.insert(glm::vec3(1.0f, 0.0f, 7.0f), 1);
        grid.insert(glm::vec3(-4.0f, 0.0f, 0.0f), 2);
        std::vector<int> all;
        grid.iterate(BoundingBox(Aabb(glm::vec3(-100.0f), glm::vec3(100.0f)), glm::mat4(1.0f)),
                     [&all](std::vector<int>& cell) {
                         all.insert(all.end(), cell.begin(), cell.end());
                         return true;
                     });
        // The order depends on the cells: on the line along u the second value is held in column 0
        // and comes before the first, in column 1.
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, (std::vector<int>{1, 2})) << c.what;
    }

    // A long thin plane widens its cells rather than making millions of them.
    const Grid2D<int> thin(glm::vec3(0.0f), groundAxes(), {glm::vec2(0.0f), glm::vec2(1.0e9f, 1.0f)}, 0.001f);
    // Cells of 0.001 would make a million million columns by 1000 rows. The counts are turned into
    // doubles before they are multiplied, since the product of two ints could overflow.
    EXPECT_LE(double(thin.getColumns()) * double(thin.getRows()), Grid2D<int>::MaxCells);
}

// The triangle (0,0,0), (2,0,0), (0,2,0) seen along -Z: where the ray meets it, how far along and
// with which weights, and the rays that miss it.
TEST(AssetScatterer, ARayMeetsATriangleWithinTheDistanceInsideItsEdges)
{
    const glm::vec3 a(0.0f);
    const glm::vec3 b(2.0f, 0.0f, 0.0f);
    const glm::vec3 top(0.0f, 2.0f, 0.0f);
    const struct {
        const char* what;
        detail::Ray ray;
        float maxDistance;
        bool hits;
        // Distance, then the weights of the second and third corner: (0.5, 0.5, 0) is 0.25 * (2,
        // 0, 0) + 0.25 * (0, 2, 0). Inside means neither weight below 0 and a sum of at most 1;
        // past the long edge it is 0.75 + 0.75 = 1.5. A triangle is met from behind as well.
        glm::vec3 tuv;
    } cases[] = {
        {"inside", {{0.5f, 0.5f, 3.0f}, {0.0f, 0.0f, -1.0f}}, 10.0f, true, {3.0f, 0.25f, 0.25f}},
        {"on a corner", {{2.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}}, 10.0f, true, {1.0f, 1.0f, 0.0f}},
        {"from behind", {{0.5f, 0.5f, -2.0f}, {0.0f, 0.0f, 1.0f}}, 10.0f, true, {2.0f, 0.25f, 0.25f}},
        {"beyond the distance", {{0.5f, 0.5f, 3.0f}, {0.0f, 0.0f, -1.0f}}, 2.9f, false, {3.0f, 0.25f, 0.25f}},
        {"behind the origin", {{0.5f, 0.5f, -3.0f}, {0.0f, 0.0f, -1.0f}}, 10.0f, false, {-3.0f, 0.25f, 0.25f}},
        {"past the long edge", {{1.5f, 1.5f, 3.0f}, {0.0f, 0.0f, -1.0f}}, 10.0f, false, {3.0f, 0.75f, 0.75f}},
        {"left of it", {{-0.5f, 0.5f, 3.0f}, {0.0f, 0.0f, -1.0f}}, 10.0f, false, {3.0f, -0.25f, 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float t = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        // The three values are checked for misses too: once the ray's line crosses the triangle's
        // plane they are written whatever the result.
        EXPECT_EQ(detail::intersectTriangle(c.ray, a, b, top, c.maxDistance, t, u, v), c.hits);
        EXPECT_NEAR(t, c.tuv.x, 1e-5f);
        EXPECT_NEAR(u, c.tuv.y, 1e-5f);
        EXPECT_NEAR(v, c.tuv.z, 1e-5f);
    }
    // Parallel to the plane there is no one distance to work out, so the results stay at what the
    // caller put in; 7 makes that visible.
    float t = 7.0f;
    float u = 7.0f;
    float v = 7.0f;
    EXPECT_FALSE(detail::intersectTriangle({{5.0f, 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f}}, a, b, top, 10.0f, t, u, v))
        << "a ray in the triangle's plane";
    EXPECT_EQ(t, 7.0f) << "left as it was";
}

// The surfaces the assets landed on are the physics objects of those instances alone; an id that
// names no instance any more is passed over; enabling them again leaves none disabled.
TEST(AssetScatterer, TheSurfacesDisabledAreTheHostInstancesPhysicsObjects)
{
    const world::EntityId ground(world::EntityIDType::Api, 1, 1);
    const world::EntityId wall(world::EntityIDType::Api, 2, 1);
    const world::EntityId gone(world::EntityIDType::Api, 3, 1);
    world::ModelEntity groundEntity(ground);
    world::ModelEntity wallEntity(wall);
    const auto part = [](const world::ModelEntity& entity) {
        return std::make_shared<world::ModelEntitySubPhysicsObject>(physics::CollisionType::BUILDING, nullptr, entity);
    };
    const AssetScatterer::SurfaceObjects surfaces = {{ground, {part(groundEntity), part(groundEntity)}},
                                                     {wall, {part(wallEntity)}}};
    // `ground` is a key of `surfaces`, `gone` is not; `wall` is a key that no asset landed on.
    AssetScatterer::DisabledSurfaces disabled = AssetScatterer::disableSurfaceCollisions(surfaces, {ground, gone});
    EXPECT_EQ(disabled.size(), 2u);
    for (const auto& object : surfaces.at(ground)) {
        EXPECT_TRUE(disabled.contains(object.get()));
    }
    EXPECT_FALSE(disabled.contains(surfaces.at(wall).front().get())) << "what they did not land on still counts";
    AssetScatterer::enableSurfaceCollisions(disabled);
    EXPECT_TRUE(disabled.empty());
}

} // namespace scatterertest
} // namespace vistrel::renderer::editing::placement
