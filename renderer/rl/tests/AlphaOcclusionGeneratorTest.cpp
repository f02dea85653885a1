// Where the occlusion of transparent and water objects is sampled, and how the sample points are
// cut into GPU jobs: the visibility test, triangle and box sampling, the choice of sampling per
// entity, resampling as the camera approaches, and the batches within the budget.
#include "rl/gi/AlphaOcclusionGenerator.h"

#include "cvars/CVarRegistry.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cfloat>
#include <numeric>

namespace vistrel::renderer::rl::gi::alpha_occlusion_generator_test {

using Generator = AlphaOcclusionGenerator;
using SamplePoint = Generator::SamplePoint;

// The ray count sits in the top 8 bits of the packed word, so (4u << 24) + 9u yields 4. The word
// is unsigned, so the shift brings in zeros and needs no mask.
std::uint32_t raysOf(const SamplePoint& point)
{
    return point.entityIndexAndRays >> 24;
}

// Keeps the bits below the ray count: (4u << 24) + 9u yields 9. The index is the entity's position
// in the list passed to the generator, not its id.
std::uint32_t entityOf(const SamplePoint& point)
{
    return point.entityIndexAndRays & Generator::EntityIndexMask;
}

// One square collector: `side` wide in x and y at height `z`, starting at `corner`.
struct Square {
    // Set on both the front and the back of the collector, so a square never mixes two draw types.
    rhi::DrawType drawType;
    float side;
    float z = 0.0f;
    glm::vec2 corner{0.0f};
};

// Packs all squares into one shared vertex and index array, with one collector per square covering
// its own six indices. The second square, for example, has base 4, firstIndex 6 and indices 4, 5,
// 6, 4, 6, 7.
std::shared_ptr<world::ModelData> squaresModel(const std::vector<Square>& squares)
{
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 7, 0));
    for (const Square& square : squares) {
        // Must be read before the four corners are appended, because the indices below are offsets
        // from the square's first vertex.
        const auto base = static_cast<std::uint32_t>(model->getVertices().size());
        const glm::vec3 o(square.corner, square.z);
        const float s = square.side;
        model->getVertices().insert(model->getVertices().end(),
                                    {o, o + glm::vec3(s, 0, 0), o + glm::vec3(s, s, 0), o + glm::vec3(0, s, 0)});
        IndexCollector collector;
        // Taken before this square's indices are appended, so that it points at the first of them.
        collector.firstIndex = static_cast<std::uint32_t>(model->getIndices().size());
        collector.indexCount = 6;
        collector.front.drawType = square.drawType;
        collector.back.drawType = square.drawType;
        // Two triangles that share a diagonal, each side * side / 2 in area: a side of 2 gives
        // area 2 per triangle. Both wind counter-clockwise seen from +z, so their normals lie
        // along z.
        model->getIndices().insert(model->getIndices().end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        // Reads the vertices and indices just added, so it has to follow both insertions.
        collector.bounds = Aabb(model->getVertices(), model->getIndices(), collector.firstIndex, 6);
        model->getIndexCollectors().push_back(collector);
    }
    // Runs after the last square, so that the model's box spans all of them. The tests below
    // depend on that box being flat or having volume.
    model->updateBounds();
    return model;
}

// Makes a new entity on each call, so no camera position from an earlier case can suppress its
// sampling.
std::shared_ptr<world::ModelEntity> place(const std::shared_ptr<world::ModelData>& model, const glm::vec3& at)
{
    auto entity = std::make_shared<world::ModelEntity>(world::EntityId(world::EntityIDType::Api, 7, 1));
    entity->setModelData(model);
    entity->setTranslation(at);
    return entity;
}

TEST(AlphaOcclusionGenerator, OnlyTransparentAndWaterObjectsNearOrLargeInViewNeedTheirOcclusion)
{
    using rhi::DrawType;
    // The camera stands at the origin. The angles in the labels are 2 * radius / distance, and the
    // limit lies somewhere between 0.02 and 0.04. The rows 4 away cover only 0.005 radians and are
    // still required, so being near is enough on its own.
    const struct {
        const char* what;
        DrawType type;
        float distance;
        float radius;
        bool required;
    } cases[] = {
        {"transparent, 4 away", DrawType::TRANSPARENT_DRAW, 4.0f, 0.01f, true},
        {"water, 4 away", DrawType::WATER_DRAW, 4.0f, 0.01f, true},
        {"opaque, however near", DrawType::OPAQUE_DRAW_STD, 1.0f, 10.0f, false},
        {"emissive, however near", DrawType::EMISSIVE_DRAW, 1.0f, 10.0f, false},
        {"radius 1 at 100 (0.02 radians)", DrawType::TRANSPARENT_DRAW, 100.0f, 1.0f, false},
        {"radius 2 at 100 (0.04 radians)", DrawType::TRANSPARENT_DRAW, 100.0f, 2.0f, true},
        {"water, radius 2 at 100", DrawType::WATER_DRAW, 100.0f, 2.0f, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Generator::RequiresObjectOcclusion(c.type, glm::vec3(c.distance, 0, 0), c.radius, glm::vec3(0.0f)),
                  c.required)
            << c.what;
    }
}

// A split turns one triangle into four of a quarter of the area and goes on while a part is larger
// than 0.25. Area 2 goes to 0.5, then 0.125: two splits, 16 points. Area 100 would still have
// parts of about 0.39 after four splits, but stops there at 4^4 = 256.
TEST(AlphaOcclusionGenerator, LargeTrianglesAreSplitIntoEqualPartsUpToFourLevelsDeep)
{
    const struct {
        const char* what;
        glm::vec2 legs; // of a right triangle: area legs.x * legs.y / 2
        std::size_t points;
    } cases[] = {
        {"area 0.125", {0.5f, 0.5f}, 1},
        {"area exactly 0.25", {1.0f, 0.5f}, 1},
        {"area 0.5: one split", {1.0f, 1.0f}, 4},
        {"area 2: two splits", {2.0f, 2.0f}, 16},
        {"area 100: the deepest split", {10.0f, 20.0f}, 256},
        {"area 10000: no deeper", {100.0f, 200.0f}, 256},
    };
    for (const auto& c : cases) {
        // A corner away from the origin, so that points computed without the triangle's own
        // position would fail the inside test. All three corners share one z, which the points
        // must keep exactly.
        const glm::vec3 a(1, 2, 3);
        const glm::vec3 b = a + glm::vec3(c.legs.x, 0, 0);
        const glm::vec3 d = a + glm::vec3(0, c.legs.y, 0);
        std::vector<SamplePoint> points;
        Generator::GenerateSamplePointsForTriangle(a, b, d, 12, 0, 5, points);
        // Ends the test on a mismatch, which also keeps the mean below from being divided by zero.
        ASSERT_EQ(points.size(), c.points) << c.what;
        glm::vec3 mean(0.0f);
        for (const SamplePoint& point : points) {
            EXPECT_EQ(raysOf(point), 12u) << c.what;
            EXPECT_EQ(entityOf(point), 5u) << c.what;
            // Dividing by the legs maps the triangle to the unit right triangle, where inside
            // means x > 0, y > 0 and x + y < 1. The comparisons are strict: a point on an edge or
            // corner fails.
            const glm::vec2 local = glm::vec2(point.position - a) / c.legs;
            EXPECT_TRUE(local.x > 0 && local.y > 0 && local.x + local.y < 1 && point.position.z == a.z)
                << c.what << ": inside the triangle";
            mean += point.position;
        }
        // Equal parts: their centroids average to the triangle's.
        const glm::vec3 centroid = (a + b + d) / 3.0f;
        // The tolerance grows with the triangle, since float rounding does too: 0.0005 for a leg
        // of 0.5, 0.2 for a leg of 200.
        EXPECT_LT(glm::distance(mean / float(points.size()), centroid), 1e-3f * c.legs.y) << c.what;
    }
}

TEST(AlphaOcclusionGenerator, ABoxIsSampledByFiveHundredTwelveHaltonPointsInsideIt)
{
    // The sides differ (4, 1 and 2), so swapped axes would show. The point (1/2, 1/3, 1/5) lands
    // at -1 + 4/2 = 1, 0 + 1/3 and 2 + 2/5 = 2.4.
    const Aabb box(glm::vec3(-1, 0, 2), glm::vec3(3, 1, 4));
    std::vector<SamplePoint> points;
    Generator::GenerateSamplePointsInsideAABB(box, 4, 9, points);
    ASSERT_EQ(points.size(), 512u);
    EXPECT_EQ(points[0].position, box.getMin()) << "the sequence starts at 0";
    EXPECT_LT(glm::distance(points[1].position, glm::vec3(1.0f, 1.0f / 3.0f, 2.4f)), 1e-6f)
        << "(1/2, 1/3, 1/5) of the box";
    for (const SamplePoint& point : points) {
        EXPECT_EQ(point.entityIndexAndRays, (4u << 24) + 9u);
        // The bounds are inclusive because the first point lies exactly on the minimum corner.
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(point.position, box.getMin()))
                    && glm::all(glm::lessThanEqual(point.position, box.getMax())));
    }
}

TEST(AlphaOcclusionGenerator, EachEntityIsSampledByItsTrianglesItsBoxOrOnePoint)
{
    using rhi::DrawType;
    CVarRegistry registry;
    // Three different values, so the ray count found in a point tells which of the three ways of
    // sampling produced it.
    registry.r_alphaOcclusionPointRays.value = 7;
    registry.r_alphaOcclusionSurfaceRays.value = 11;
    registry.r_alphaOcclusionAABBRays.value = 3;
    const glm::vec3 at(10.0f, 0.0f, 0.0f);
    // The rows also fix which rule wins. The 0.1 square is as flat as the large one but gets a
    // single point, so smallness comes before flatness. The water square sends the whole entity to
    // box sampling, although the same glass without it is sampled by triangles.
    const struct {
        const char* what;
        std::vector<Square> squares;
        std::size_t points;
        std::uint32_t rays;
    } cases[] = {
        {"opaque only", {{DrawType::OPAQUE_DRAW_STD, 2.0f}}, 0, 0},
        {"a small glass: one point", {{DrawType::TRANSPARENT_DRAW, 0.1f}}, 1, 7},
        {"a flat glass (no volume): its box", {{DrawType::TRANSPARENT_DRAW, 2.0f}}, 512, 3},
        // Two 2 x 2 squares 2 apart: 8 in volume; each of their four triangles of area 2 gives
        // 16 points.
        {"two glass squares around a volume: their triangles",
         {{DrawType::TRANSPARENT_DRAW, 2.0f, 0.0f}, {DrawType::TRANSPARENT_DRAW, 2.0f, 2.0f}},
         64,
         11},
        {"with water beside them: their box",
         {{DrawType::TRANSPARENT_DRAW, 2.0f, 0.0f},
          {DrawType::TRANSPARENT_DRAW, 2.0f, 2.0f},
          {DrawType::WATER_DRAW, 0.1f, 1.0f}},
         512,
         3},
        {"water alone, small: one point", {{DrawType::WATER_DRAW, 0.1f}}, 1, 7},
    };
    for (const auto& c : cases) {
        const auto entity = place(squaresModel(c.squares), at);
        // The null entry must be skipped yet still count as a place in the list, which is why the
        // points below carry index 1. The camera is 3 away, near enough for the small squares to
        // qualify.
        const auto points = Generator::GenerateSamplePoints(registry, {nullptr, entity}, at + glm::vec3(0, 0, 3));
        ASSERT_EQ(points->size(), c.points) << c.what;
        // The box in world space, around x = 10. Points left in model space would lie near the
        // origin and fail.
        const Aabb placed = entity->getBoundingBox().getTransformedAabb();
        for (const SamplePoint& point : *points) {
            EXPECT_EQ(raysOf(point), c.rays) << c.what;
            EXPECT_EQ(entityOf(point), 1u) << c.what << ": its place in the list";
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(point.position, placed.getMin() - 1e-5f))
                        && glm::all(glm::lessThanEqual(point.position, placed.getMax() + 1e-5f)))
                << c.what << ": where the entity stands";
        }
        // Also holds for the opaque entity, which gave no points: the camera's place is recorded
        // whether or not anything was sampled.
        EXPECT_EQ(entity->getOcclusionSamplePoint(), at + glm::vec3(0, 0, 3)) << c.what << ": sampled from there";
    }
}

// Points that stand for a face carry its normal, so that their rays count the hemisphere before
// it: a triangle's points its normal, a flat box's its thin axis; a single point, and the box of a
// model with water, none (their rays count the whole sphere).
TEST(AlphaOcclusionGenerator, PointsOnAFaceCarryItsNormal)
{
    using rhi::DrawType;
    CVarRegistry registry;
    const glm::vec3 up(0.0f, 0.0f, 1.0f);
    const struct {
        const char* what;
        std::vector<Square> squares;
        // The expected normal up to sign; the zero vector stands for no face.
        glm::vec3 face;
    } cases[] = {
        {"a small glass: one point", {{DrawType::TRANSPARENT_DRAW, 0.1f}}, glm::vec3(0.0f)},
        {"a flat glass: its box", {{DrawType::TRANSPARENT_DRAW, 2.0f}}, up},
        {"two glass squares around a volume: their triangles",
         {{DrawType::TRANSPARENT_DRAW, 2.0f, 0.0f}, {DrawType::TRANSPARENT_DRAW, 2.0f, 2.0f}},
         up},
        {"flat water: its box", {{DrawType::WATER_DRAW, 2.0f}}, glm::vec3(0.0f)},
        {"glass beside water: their box",
         {{DrawType::TRANSPARENT_DRAW, 2.0f, 0.0f}, {DrawType::WATER_DRAW, 2.0f, 2.0f}},
         glm::vec3(0.0f)},
    };
    for (const auto& c : cases) {
        const auto entity = place(squaresModel(c.squares), glm::vec3(0.0f));
        std::vector<glm::vec3> faces;
        // The optional last argument is filled in parallel with the points: entry i is the normal
        // of point i.
        const auto points = Generator::GenerateSamplePoints(registry, {entity}, glm::vec3(0, 0, 3), &faces);
        ASSERT_FALSE(points->empty()) << c.what;
        ASSERT_EQ(faces.size(), points->size()) << c.what;
        for (const glm::vec3& face : faces) {
            // Either side: the shader takes the more open one.
            EXPECT_NEAR(std::abs(glm::dot(face, c.face)), glm::dot(c.face, c.face), 1e-5f) << c.what;
            // Needed beside the dot product. Where no face is expected that product is 0 for any
            // vector, so only the length shows a stray normal; where one is expected, the length
            // rules out an added sideways part.
            EXPECT_NEAR(glm::length(face), glm::length(c.face), 1e-5f) << c.what;
        }
    }
}

// Size is judged per collector here. The two large squares give 4 triangles * 16 = 64 points and
// the small one adds 1. Sampled by its two triangles, the small square would give 2 points and a
// total of 66.
TEST(AlphaOcclusionGenerator, AMixedModelSamplesItsSmallGlassByAPointAndItsLargeGlassByTriangles)
{
    CVarRegistry registry;
    // Models made from raw data keep no collector boxes: theirs come from their triangles.
    for (const bool keptBoxes : {true, false}) {
        const auto model = squaresModel({{rhi::DrawType::TRANSPARENT_DRAW, 2.0f, 0.0f},
                                         {rhi::DrawType::TRANSPARENT_DRAW, 2.0f, 2.0f},
                                         {rhi::DrawType::TRANSPARENT_DRAW, 0.2f, 1.0f, {0.5f, 0.5f}},
                                         {rhi::DrawType::OPAQUE_DRAW_STD, 2.0f, 1.0f}});
        if (!keptBoxes) {
            for (IndexCollector& collector : model->getIndexCollectors()) {
                // Clears only the collectors' boxes. The model's own bounds, computed in
                // squaresModel, stay as they were.
                collector.bounds = Aabb();
            }
        }
        const auto entity = place(model, glm::vec3(0.0f));
        const auto points = Generator::GenerateSamplePoints(registry, {entity}, glm::vec3(1, 1, 4));
        ASSERT_EQ(points->size(), 65u) << keptBoxes
                                       << ": 16 per large triangle, one for the small square, none for the opaque one";
        const auto small = std::count_if(points->begin(), points->end(), [](const SamplePoint& point) {
            // The corner at 0.5 plus half the side of 0.2 gives 0.6. The large glass squares lie
            // at z = 0 and z = 2, so none of their points can match at z = 1.
            return glm::distance(point.position, glm::vec3(0.6f, 0.6f, 1.0f)) < 1e-5f;
        });
        EXPECT_EQ(small, 1) << keptBoxes << ": the small square's centre";
    }
}

TEST(AlphaOcclusionGenerator, AnEntityIsSampledAgainOnlyOnceTheCameraCameCloser)
{
    CVarRegistry registry;
    const auto entity = place(squaresModel({{rhi::DrawType::TRANSPARENT_DRAW, 0.1f}}), glm::vec3(0.0f));
    // The steps run in order on one entity and depend on each other, because each call compares
    // the camera with the place recorded earlier. (0, 0, 3) and (3, 0, 0) are both 3 from the
    // entity's translation, and equal distance does not count as closer.
    const struct {
        const char* what;
        glm::vec3 camera;
        std::size_t points;
    } steps[] = {
        {"never sampled", {0, 0, 3}, 1}, {"the same place", {0, 0, 3}, 0}, {"as far, elsewhere", {3, 0, 0}, 0},
        {"farther", {0, 0, 4}, 0},       {"closer", {0, 0, 2}, 1},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(Generator::GenerateSamplePoints(registry, {entity}, step.camera)->size(), step.points) << step.what;
    }
    // Too small in view from afar: nothing sampled, but the camera's place is recorded.
    const auto far = place(squaresModel({{rhi::DrawType::TRANSPARENT_DRAW, 0.1f}}), glm::vec3(0.0f));
    // At 1000 away, a square of side 0.1 covers about 0.0001 radians, far below the limit.
    EXPECT_TRUE(Generator::GenerateSamplePoints(registry, {far}, glm::vec3(0, 0, 1000))->empty());
    EXPECT_EQ(far->getOcclusionSamplePoint(), glm::vec3(0, 0, 1000));
    EXPECT_EQ(Generator::GenerateSamplePoints(registry, {far}, glm::vec3(0, 0, 3))->size(), 1u) << "closer now";
    // The last sampling was from 2 away, so a camera at 3 would be skipped as farther. Moving the
    // recorded place out to FLT_MAX makes the camera count as closer again.
    entity->setOcclusionSamplePoint(glm::vec3(FLT_MAX));
    EXPECT_EQ(Generator::GenerateSamplePoints(registry, {entity}, glm::vec3(0, 0, 3))->size(), 1u)
        << "forgotten: sampled again";
}

TEST(AlphaOcclusionGenerator, RayCountsAboveTheirEightBitsAreClampedNotWrapped)
{
    CVarRegistry registry;
    // 512 needs ten bits. Shifted by 24 unclamped, it would leave the 32-bit word entirely and
    // read back as 0 rays.
    registry.r_alphaOcclusionPointRays.value = 512;
    const auto entity = place(squaresModel({{rhi::DrawType::TRANSPARENT_DRAW, 0.1f}}), glm::vec3(0.0f));
    const auto points = Generator::GenerateSamplePoints(registry, {nullptr, nullptr, entity}, glm::vec3(0, 0, 1));
    ASSERT_EQ(points->size(), 1u);
    EXPECT_EQ(raysOf((*points)[0]), 255u);
    // Two null entries come first, so the index is 2; the oversized ray count must not spill into
    // it.
    EXPECT_EQ(entityOf((*points)[0]), 2u);
}

TEST(AlphaOcclusionGenerator, AnIndexRunPastTheMeshStopsThereWithoutReadingBeyondIt)
{
    const std::vector<glm::vec3> positions = {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}};
    const struct {
        const char* what;
        std::vector<unsigned> indices;
        // What the collector claims, set independently of how many indices exist. With 3 indices
        // and a count of 9, one triangle is sampled. Index 3 with only three positions drops the
        // second triangle but keeps the first. The triangle's area of 0.005 means one point each.
        std::uint32_t count;
        std::size_t points;
    } cases[] = {
        {"one triangle", {0, 1, 2}, 3, 1},
        {"a count past the indices", {0, 1, 2}, 9, 1},
        {"an index past the positions", {0, 1, 2, 0, 1, 3}, 6, 1},
    };
    for (const auto& c : cases) {
        IndexCollector collector;
        collector.indexCount = c.count;
        std::vector<SamplePoint> points;
        Generator::GenerateSamplePointsForIndexCollector(positions, c.indices, 0, collector, 1, glm::mat4(1.0f),
                                                         points);
        EXPECT_EQ(points.size(), c.points) << c.what;
    }
}

// Builds points that differ only in their entity. All positions are zero, as the grouping tests
// below look only at the packed word.
std::vector<SamplePoint> pointsOf(const std::vector<std::uint32_t>& entities, std::uint32_t rays)
{
    std::vector<SamplePoint> points;
    for (std::uint32_t entity : entities) {
        points.push_back({glm::vec3(0.0f), Generator::PackPoint(rays, entity)});
    }
    return points;
}

TEST(AlphaOcclusionGenerator, ConsecutivePointsOfOneEntityMakeOneRun)
{
    const auto runs = Generator::MakeEntityRuns(pointsOf({3, 3, 1, 1, 1, 3}, 1));
    ASSERT_EQ(runs.size(), 3u);
    // Each row is entity, first point, point count. Entity 3 appears twice because its points are
    // not adjacent: runs are never merged across another entity, so the order of the points is
    // kept.
    const std::uint32_t expected[3][3] = {{3, 0, 2}, {1, 2, 3}, {3, 5, 1}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].entityIndex, expected[i][0]) << i;
        EXPECT_EQ(runs[i].firstPoint, expected[i][1]) << i;
        EXPECT_EQ(runs[i].pointCount, expected[i][2]) << i;
        EXPECT_EQ(runs[i].unused, 0u) << i;
    }
    EXPECT_TRUE(Generator::MakeEntityRuns({}).empty());
}

TEST(AlphaOcclusionGenerator, JobsTakePointsWhileTheirTimeFitsTheBudgetButAtLeastTenThousandRays)
{
    using std::chrono::microseconds;
    // 700 points of 32 rays are 22400 rays in all, enough for two full jobs of the minimum size
    // and a remainder.
    const auto points = pointsOf(std::vector<std::uint32_t>(700, 0), 32);
    // A zero time per ray means nothing was measured, and with a budget all points go into one
    // job. A zero budget falls back to the minimum, measured or not. In the last row 20 ms / 0.01
    // ms allows only 2000 rays, so the 10000 minimum wins and the job runs over its budget.
    const struct {
        const char* what;
        float msPerRay;
        microseconds budget;
        std::vector<std::uint32_t> pointCounts;
    } cases[] = {
        {"no timing yet: one job", 0.0f, microseconds(375), {700}},
        // 313 x 32 = 10016 is the first count of at least 10000 rays.
        {"no budget: 10000 rays a job", 0.0f, microseconds(0), {313, 313, 74}},
        {"no budget, measured", 1.0f, microseconds(0), {313, 313, 74}},
        // 20 ms at 0.001 ms a ray: 20000 rays, 625 points.
        {"a budget above 10000 rays", 0.001f, microseconds(20000), {625, 75}},
        {"a budget below 10000 rays", 0.01f, microseconds(20000), {313, 313, 74}},
    };
    for (const auto& c : cases) {
        const auto batches = Generator::MakeBatches(points, c.msPerRay, c.budget);
        std::vector<std::uint32_t> counts;
        std::uint32_t next = 0;
        for (const Generator::Batch& batch : batches) {
            // Each batch must start where the previous one ended, so no point is skipped or traced
            // twice. The expected counts add up to 700, so none is left over either.
            EXPECT_EQ(batch.firstPoint, next) << c.what;
            EXPECT_EQ(batch.rayCount, 32u * batch.pointCount) << c.what;
            next += batch.pointCount;
            counts.push_back(batch.pointCount);
        }
        EXPECT_EQ(counts, c.pointCounts) << c.what;
    }
    // No points give no batches, rather than one empty job.
    EXPECT_TRUE(Generator::MakeBatches({}, 1.0f, microseconds(1)).empty());
}

} // namespace vistrel::renderer::rl::gi::alpha_occlusion_generator_test
