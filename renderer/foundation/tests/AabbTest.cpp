/*
 * Pins down the behaviour of the axis-aligned box and of the oriented box, which is such a box
 * placed by a matrix. Tables of named cases drive the parts with many edge cases: invalid boxes,
 * largest axis, ray hits and the overlap of rotated cubes. Exact comparison is used where the
 * values are representable or must be passed through unchanged, and a tolerance where rotation or
 * roots round the result. Touching counts as overlapping for both kinds of box.
 */
#include "foundation/math/Aabb.h"
#include "foundation/math/BoundingBox.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// The inverted bounds let growth start without a special case: the minimum of FLT_MAX and the
// first point is that point, and likewise for the maximum.
TEST(AabbTest, DefaultBoxIsEmptyAndInvalid)
{
    Aabb box;
    EXPECT_FALSE(box.isValid());
    EXPECT_EQ(box.getMin(), glm::vec3(FLT_MAX));
    EXPECT_EQ(box.getMax(), glm::vec3(-FLT_MAX));
}

// The name becomes the suffix of the generated test, so it must be unique in its table and made of
// letters, digits or underscores.
struct InvalidBoxCase {
    const char* name;
    Aabb box;
};

class InvalidAabbTest : public ::testing::TestWithParam<InvalidBoxCase> {};

// Measures of an invalid box must be exactly zero rather than computed from its bounds, which for
// the empty box would overflow to minus infinity.
TEST_P(InvalidAabbTest, HasZeroMeasuresAndAddsNothing)
{
    const Aabb& box = GetParam().box;
    EXPECT_FALSE(box.isValid());
    EXPECT_EQ(box.getDimensions(), glm::vec3(0.0f));
    EXPECT_EQ(box.getHalfDimensions(), glm::vec3(0.0f));
    EXPECT_EQ(box.getCenter(), glm::vec3(0.0f));
    EXPECT_EQ(box.getSurfaceArea(), 0.0f);
    EXPECT_EQ(box.getVolume(), 0.0f);
    EXPECT_EQ(box.getRadiusMax(), 0.0f);
    EXPECT_EQ(box.getLargestDimension(), 0.0f);
    EXPECT_EQ(box.maxDim(), 0);

    Aabb grown(glm::vec3(0.0f), glm::vec3(1.0f));
    // Merging the raw bounds of the "Infinite" row would drag the minimum x to minus infinity, so
    // the unit box staying unchanged shows that validity is checked first.
    grown.addBox(box);
    EXPECT_EQ(grown, Aabb(glm::vec3(0.0f), glm::vec3(1.0f)));

    float tMin = 0.0f;
    float tMax = 100.0f;
    // The ray runs along the diagonal through the unit cube. It would cross the raw bounds of the
    // "Infinite" row between t = 5 and 6, so there the miss comes from the validity check and not
    // from the geometry.
    EXPECT_FALSE(box.rayIntersection(glm::vec3(-5.0f), glm::vec3(1.0f), tMin, tMax));
}

// One bad component is enough to make a box invalid: "Inverted" is reversed in y only (2 above 1),
// and "NaN" spoils just the maximum x.
INSTANTIATE_TEST_SUITE_P(
    Boxes, InvalidAabbTest,
    ::testing::Values(InvalidBoxCase{"Empty", Aabb()},
                      InvalidBoxCase{"Inverted", Aabb(glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(1.0f, 1.0f, 1.0f))},
                      InvalidBoxCase{"Infinite", Aabb(glm::vec3(-kInf, 0.0f, 0.0f), glm::vec3(1.0f))},
                      InvalidBoxCase{"NaN", Aabb(glm::vec3(0.0f), glm::vec3(kNan, 1.0f, 1.0f))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AabbTest, AddingGrowsToEncloseAndUnionIgnoresEmptyBoxes)
{
    Aabb box;
    box.addPoint(glm::vec3(1.0f, 2.0f, 3.0f));
    // A box around a single point is valid although its dimensions are zero; zero size alone does
    // not mean empty.
    EXPECT_TRUE(box.isValid());
    EXPECT_EQ(box.getDimensions(), glm::vec3(0.0f));
    box.addBox(Aabb(glm::vec3(-1.0f), glm::vec3(0.0f)));
    EXPECT_EQ(box, Aabb(glm::vec3(-1.0f), glm::vec3(1.0f, 2.0f, 3.0f)));

    EXPECT_EQ(Aabb(Aabb(), box), box);
    EXPECT_FALSE(Aabb(Aabb(), Aabb()).isValid());

    // Adding a vector moves the box and does not grow it: both corners shift by 1.
    box += glm::vec3(1.0f);
    EXPECT_EQ(box, Aabb(glm::vec3(0.0f), glm::vec3(2.0f, 3.0f, 4.0f)));
}

TEST(AabbTest, BoxOfIndexedPositionsSkipsIndicesOutOfRange)
{
    const std::vector<glm::vec3> positions = {glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(5.0f)};
    // Index 7 has no position among the three. The first range covers 0, 1 and 7 and so encloses
    // two points. The second runs past the end of the list and is cut there, leaving only position
    // 2. A range that starts beyond the list gives an empty box.
    const std::vector<std::uint32_t> indices = {0, 1, 7, 2};
    EXPECT_EQ(Aabb(positions, indices, 0, 3), Aabb(glm::vec3(0.0f), glm::vec3(1.0f)));
    EXPECT_EQ(Aabb(positions, indices, 2, 100), Aabb(glm::vec3(5.0f), glm::vec3(5.0f)));
    EXPECT_FALSE(Aabb(positions, indices, 10, 1).isValid());
}

TEST(AabbTest, MeasuresOfAValidBox)
{
    // The sides are 2, 3 and 1, so the faces measure 6, 3 and 2 and the surface is 22. The radius
    // is half the diagonal, the root of 4 + 9 + 1 halved.
    const Aabb box(glm::vec3(-1.0f, 0.0f, 2.0f), glm::vec3(1.0f, 3.0f, 3.0f));
    EXPECT_EQ(box.getDimensions(), glm::vec3(2.0f, 3.0f, 1.0f));
    EXPECT_EQ(box.getCenter(), glm::vec3(0.0f, 1.5f, 2.5f));
    EXPECT_FLOAT_EQ(box.getSurfaceArea(), 2.0f * (6.0f + 3.0f + 2.0f));
    EXPECT_FLOAT_EQ(box.getVolume(), 6.0f);
    EXPECT_FLOAT_EQ(box.getLargestArea(), 6.0f);
    EXPECT_FLOAT_EQ(box.getRadiusMax(), std::sqrt(14.0f) * 0.5f);
    // The expected cube is centred on the origin and not on the box's own centre (0, 1.5, 2.5).
    EXPECT_EQ(box.getBillboardBoundingBox(), Aabb(glm::vec3(-3.0f), glm::vec3(3.0f)));
}

struct MaxDimCase {
    glm::vec3 dimensions;
    int axis;
};

class AabbMaxDimTest : public ::testing::TestWithParam<MaxDimCase> {};

TEST_P(AabbMaxDimTest, PicksTheLargestAxisPreferringTheLowerOnTies)
{
    const Aabb box(glm::vec3(0.0f), GetParam().dimensions);
    EXPECT_EQ(box.maxDim(), GetParam().axis);
}

// The tie rows fix the order: {1, 2, 2} answers 1 and {2, 1, 2} answers 0. The last row is a valid
// point box, which answers 0 as an invalid one does.
INSTANTIATE_TEST_SUITE_P(Table, AabbMaxDimTest,
                         ::testing::Values(MaxDimCase{{3, 1, 2}, 0}, MaxDimCase{{1, 3, 2}, 1}, MaxDimCase{{1, 2, 3}, 2},
                                           MaxDimCase{{2, 2, 2}, 0}, MaxDimCase{{1, 2, 2}, 1}, MaxDimCase{{2, 1, 2}, 0},
                                           MaxDimCase{{0, 0, 0}, 0}));

TEST(AabbTest, CornersFollowTheIndexBitsAndTheBoxIndicesFaceOutwards)
{
    const Aabb box(glm::vec3(0.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    // Bits 0, 1 and 2 of a corner's number choose the maximum in x, y and z. Corner 6 is binary
    // 110, so it has the minimum x and the maximum y and z: (0, 2, 3).
    const auto points = box.getPoints();
    EXPECT_EQ(points[0], box.getMin());
    EXPECT_EQ(points[7], box.getMax());
    EXPECT_EQ(points[1], glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(points[6], glm::vec3(0.0f, 2.0f, 3.0f));

    const auto& indices = Aabb::GetIndices();
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const glm::vec3 a = points[indices[t]];
        const glm::vec3 b = points[indices[t + 1]];
        const glm::vec3 c = points[indices[t + 2]];
        // The cross product follows the winding, and the vector from the box centre to the
        // triangle's centroid points outwards since the box is convex. A positive dot product
        // therefore means counter-clockwise as seen from outside; a degenerate triangle gives 0
        // and fails.
        const glm::vec3 normal = glm::cross(b - a, c - a);
        const glm::vec3 outward = (a + b + c) / 3.0f - box.getCenter();
        EXPECT_GT(glm::dot(normal, outward), 0.0f) << "triangle " << t / 3;
    }
}

TEST(AabbTest, IntersectionAddsTheToleranceOnce)
{
    const Aabb a(glm::vec3(0.0f), glm::vec3(1.0f));
    const Aabb b(glm::vec3(1.5f, 0.0f, 0.0f), glm::vec3(2.5f, 1.0f, 1.0f));
    EXPECT_FALSE(a.aabbIntersection(b, glm::vec3(0.0f)));
    // The gap in x is 0.5. A tolerance of 0.4 applied to both boxes would add up to 0.8 and bridge
    // it, so the miss shows that it is applied once. Exactly 0.5 makes the boxes touch, which
    // counts.
    EXPECT_FALSE(a.aabbIntersection(b, glm::vec3(0.4f)));
    EXPECT_TRUE(a.aabbIntersection(b, glm::vec3(0.5f, 0.0f, 0.0f)));
    EXPECT_TRUE(a.aabbIntersection(Aabb(glm::vec3(1.0f), glm::vec3(2.0f)), glm::vec3(0.0f)));
    // An invalid box is a point at the origin.
    EXPECT_TRUE(a.aabbIntersection(Aabb(), glm::vec3(0.0f)));
    // This box begins at x = 1.5 and so does not contain the origin, whereas `a` has it as a
    // corner.
    EXPECT_FALSE(b.aabbIntersection(Aabb(), glm::vec3(0.0f)));
}

TEST(AabbTest, SupportClosestPointAndDistance)
{
    const Aabb box(glm::vec3(-1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    // The support point takes the maximum on axes where the direction is positive and the minimum
    // where it is negative.
    EXPECT_EQ(box.findSupport(glm::vec3(1.0f, -1.0f, 0.5f)), glm::vec3(1.0f, -1.0f, 3.0f));
    // The answer is the point clamped to the box and need not be a corner: y = 0 lies between the
    // bounds and is kept.
    EXPECT_EQ(box.getClosestVertex(glm::vec3(5.0f, 0.0f, -4.0f)), glm::vec3(1.0f, 0.0f, -1.0f));
    EXPECT_FLOAT_EQ(box.getDistance(glm::vec3(4.0f, 0.0f, 0.0f)), 3.0f);
    EXPECT_EQ(box.getDistance(glm::vec3(0.0f)), 0.0f);
    // The inside test allows a small margin: 0.0009 beyond the face still passes, 0.002 does not.
    EXPECT_TRUE(box.isInside(glm::vec3(1.0009f, 0.0f, 0.0f)));
    EXPECT_FALSE(box.isInside(glm::vec3(1.002f, 0.0f, 0.0f)));
}

struct RayCase {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float tMin;
    float tMax;
    bool hit;
    float expectedMin;
    float expectedMax;
};

class AabbRayTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(AabbRayTest, NarrowsTheIntervalToThePartInsideOnAHit)
{
    const RayCase& c = GetParam();
    const Aabb box(glm::vec3(0.0f), glm::vec3(2.0f));
    float tMin = c.tMin;
    float tMax = c.tMax;
    EXPECT_EQ(box.rayIntersection(c.origin, c.direction, tMin, tMax), c.hit);
    // The interval is checked on misses too, where the expected values equal the given ones: a
    // caller's interval must survive a miss untouched.
    EXPECT_FLOAT_EQ(tMin, c.expectedMin);
    EXPECT_FLOAT_EQ(tMax, c.expectedMax);
}

// The box spans 0 to 2. From x = -1 the ray enters at t = 1 and leaves at 3; from x = 5 going
// backwards the near face is x = 2, giving 3 and 5. "ParallelOnTheFace" guards the case where a
// plain slab division would be 0 / 0. In "Diagonal" the direction is not normalised, so t counts
// multiples of it.
INSTANTIATE_TEST_SUITE_P(
    Table, AabbRayTest,
    ::testing::Values(RayCase{"ThroughTheBox", {-1, 1, 1}, {1, 0, 0}, 0, 100, true, 1, 3},
                      RayCase{"BackwardsAxis", {5, 1, 1}, {-1, 0, 0}, 0, 100, true, 3, 5},
                      RayCase{"StartsInside", {1, 1, 1}, {0, 1, 0}, 0, 100, true, 0, 1},
                      RayCase{"IntervalEndsBeforeTheBox", {-1, 1, 1}, {1, 0, 0}, 0, 0.5f, false, 0, 0.5f},
                      RayCase{"IntervalCutsInside", {-1, 1, 1}, {1, 0, 0}, 1.5f, 2, true, 1.5f, 2},
                      RayCase{"ParallelOutsideSlab", {-1, 3, 1}, {1, 0, 0}, 0, 100, false, 0, 100},
                      RayCase{"ParallelOnTheFace", {-1, 2, 1}, {1, 0, 0}, 0, 100, true, 1, 3},
                      RayCase{"PointingAway", {-1, 1, 1}, {-1, 0, 0}, 0, 100, false, 0, 100},
                      RayCase{"Diagonal", {-1, -1, -1}, {1, 1, 1}, 0, 100, true, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AabbTest, TransformedBoxEnclosesTheTransformedCorners)
{
    const Aabb box(glm::vec3(-1.0f), glm::vec3(1.0f));
    // The cube is turned first and moved after. At 45 degrees its half width in x is cos + sin,
    // the root of 2, while y is unaffected by a turn about that axis.
    const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 0.0f)), glm::radians(45.0f),
                                    glm::vec3(0.0f, 1.0f, 0.0f));
    const Aabb transformed = m * box;
    EXPECT_NEAR(transformed.getMin().x, 10.0f - std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(transformed.getMax().x, 10.0f + std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(transformed.getMax().y, 1.0f, 1e-5f);
    EXPECT_FALSE((m * Aabb()).isValid());
}

class BoundingBoxTest : public ::testing::Test {
protected:
    static BoundingBox unitCubeAt(const glm::vec3& position, float yawDegrees = 0.0f, float scale = 1.0f)
    {
        // Each call multiplies on the right, so a point is scaled first, then turned, then moved.
        // In another order the scale or the turn would also change the position.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
        m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
        m = glm::scale(m, glm::vec3(scale));
        return BoundingBox(Aabb(glm::vec3(-0.5f), glm::vec3(0.5f)), m);
    }
};

TEST_F(BoundingBoxTest, DefaultIsEmpty)
{
    BoundingBox box;
    EXPECT_FALSE(box.isValid());
    EXPECT_FALSE(box.getTransformedAabb().isValid());
    // The cube contains the origin, yet there is no hit: unlike the axis-aligned test above, an
    // empty box does not count as a point at the origin here.
    EXPECT_FALSE(box.intersection(unitCubeAt(glm::vec3(0.0f))));
}

TEST_F(BoundingBoxTest, PointsCentreAndInsideFollowTheMatrix)
{
    // A turn by 90 degrees maps the cube onto itself, so with side 2 it spans x from 4 to 6. That
    // puts 5.9 inside and 6.1 outside, and leaves 9 - 6 = 3 as the distance, doubled to 6 by the x
    // scale of 2.
    const BoundingBox box = unitCubeAt(glm::vec3(5.0f, 0.0f, 0.0f), 90.0f, 2.0f);
    EXPECT_NEAR(glm::length(box.getCenterInWorldCoordinates() - glm::vec3(5.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_TRUE(box.isInside(glm::vec3(5.9f, 0.9f, 0.9f)));
    EXPECT_FALSE(box.isInside(glm::vec3(6.1f, 0.0f, 0.0f)));
    EXPECT_NEAR(box.getScaledDistance(glm::vec3(9.0f, 0.0f, 0.0f), glm::vec3(1.0f)), 3.0f, 1e-5f);
    EXPECT_NEAR(box.getScaledDistance(glm::vec3(9.0f, 0.0f, 0.0f), glm::vec3(2.0f, 1.0f, 1.0f)), 6.0f, 1e-5f);
    EXPECT_EQ(box.getScaledDistance(glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f)), 0.0f);
    EXPECT_NEAR(box.getSurfaceArea(), 24.0f, 1e-4f);
    EXPECT_NEAR(box.getVolume(), 8.0f, 1e-4f);
    // The radius is half the side; half the diagonal would be about 1.73.
    EXPECT_NEAR(box.getMaxRadiusScaled(), 1.0f, 1e-5f);
}

struct ObbCase {
    const char* name;
    glm::vec3 position;
    float yaw;
    bool overlaps;
};

// Takes the parameter interface alone because `BoundingBoxTest` already derives from
// `::testing::Test`, which `TestWithParam` would bring in a second time.
class BoundingBoxIntersectionTest : public BoundingBoxTest, public ::testing::WithParamInterface<ObbCase> {};

TEST_P(BoundingBoxIntersectionTest, SeparatingAxisTest)
{
    const ObbCase& c = GetParam();
    const BoundingBox a = unitCubeAt(glm::vec3(0.0f));
    const BoundingBox b = unitCubeAt(c.position, c.yaw);
    const auto result = a.intersection(b);
    EXPECT_EQ(static_cast<bool>(result), c.overlaps);
    // Swapping the boxes must not change the answer.
    EXPECT_EQ(static_cast<bool>(b.intersection(a)), c.overlaps);
    EXPECT_GE(result.second, 0.0f);
    if (!c.overlaps) {
        EXPECT_EQ(a.intersectionDepth(b), 0.0f);
    }
}

// In "RotatedCornerNearButApart" the centres lie 1.70 apart along the diagonal, while the half
// widths there are 0.71 and 0.5, so only an oriented axis separates the cubes.
// "RotatedCornerInside" overlaps just because of its turn: its corner reaches back to x = 0.39,
// where an unturned cube would begin at 0.6.
INSTANTIATE_TEST_SUITE_P(Table, BoundingBoxIntersectionTest,
                         ::testing::Values(ObbCase{"Same", {0, 0, 0}, 0, true}, ObbCase{"Touching", {1, 0, 0}, 0, true},
                                           ObbCase{"Apart", {1.01f, 0, 0}, 0, false},
                                           // The world boxes of these overlap, the oriented boxes do not.
                                           ObbCase{"RotatedCornerNearButApart", {1.2f, 0, 1.2f}, 45, false},
                                           ObbCase{"RotatedCornerInside", {1.1f, 0, 0}, 45, true},
                                           ObbCase{"FarAway", {0, 5, 0}, 30, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoundingBoxTest, DepthGrowsWithOverlap)
{
    const BoundingBox a = unitCubeAt(glm::vec3(0.0f));
    // The depth is the smallest overlap over the axes: centres 0.75 apart leave 1 - 0.75 = 0.25 in
    // x, while y and z overlap fully.
    EXPECT_NEAR(a.intersectionDepth(unitCubeAt(glm::vec3(0.75f, 0.0f, 0.0f))), 0.25f, 1e-5f);
    EXPECT_NEAR(a.intersectionDepth(unitCubeAt(glm::vec3(0.5f, 0.0f, 0.0f))), 0.5f, 1e-5f);
}

} // namespace
