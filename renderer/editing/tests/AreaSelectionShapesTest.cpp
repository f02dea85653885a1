// The drawn areas of multi placement: which points a strip and a disc hold (their edges
// included), how the strip's width follows its length and factor, the strip's slope and the
// disc's level, and their meshes; the triangles a picked surface is made of.

#include "editing/selection/AreaRenderableBase.h"
#include "editing/selection/AreaSelectionCircle.h"
#include "editing/selection/AreaSelectionRectangle.h"
#include "editing/selection/AreaSelectionSurface.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <stdexcept>

namespace vistrel::renderer::editing::selection {
namespace areashapestest {

// Takes projected areas only, since the cast gives null for another kind.
bool holds(const AreaSelectionPtr& area, const glm::vec3& point)
{
    return std::dynamic_pointer_cast<AreaSelectionProjected>(area)->isInside(point);
}

struct Case {
    const char* what;
    glm::vec3 point;
    bool inside;
};

TEST(AreaSelectionShapes, AStripHoldsThePointsBetweenItsEdges)
{
    // From the origin 10 m along +Z; factor 0.1: 3 m wide, 1.5 m either side.
    const auto strip = AreaSelectionRectangle::fromPoints(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f), 0.1f);
    // Least u, least v, greatest u, greatest v, in the strip's plane: u runs across it from the
    // middle line, v along it from the start. The width here is 3 times length times factor, 3 *
    // 10 * 0.1 = 3.
    const AreaSelection::Bounds bounds = strip->getProjectedBounds();
    EXPECT_FLOAT_EQ(bounds[0], -1.5f);
    EXPECT_FLOAT_EQ(bounds[1], 0.0f);
    EXPECT_FLOAT_EQ(bounds[2], 1.5f);
    EXPECT_FLOAT_EQ(bounds[3], 10.0f);
    // Three of the edges are tested both exactly on them and 0.1 m past them, so a comparison that
    // leaves out the edge fails as well as one that is too generous. Height is dropped: 7 m above
    // still counts as inside.
    const Case cases[] = {
        {"the middle", {0.0f, 0.0f, 5.0f}, true},
        {"on a side edge", {1.5f, 0.0f, 5.0f}, true},
        {"on the other side edge", {-1.5f, 0.0f, 5.0f}, true},
        {"on the start edge", {0.0f, 0.0f, 0.0f}, true},
        {"on the end edge", {0.0f, 0.0f, 10.0f}, true},
        {"above the middle (projected)", {0.0f, 7.0f, 5.0f}, true},
        {"beside it", {1.6f, 0.0f, 5.0f}, false},
        {"before its start", {0.0f, 0.0f, -0.1f}, false},
        {"past its end", {0.0f, 0.0f, 10.1f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strip->isInside(c.point), c.inside) << c.what;
    }
}

TEST(AreaSelectionShapes, AStripFollowsTheSlopeAndItsWidthTheLengthAndFactor)
{
    const glm::vec3 p0(0.0f);
    // A 3, 4, 5 triangle: the strip is 5 m long up the slope, its direction (3, 4, 0) / 5 = (0.6,
    // 0.8, 0), and (1.5, 2, 0) lies at half its length on the middle line.
    const glm::vec3 p1(3.0f, 4.0f, 0.0f);
    const auto sloped = AreaSelectionRectangle::fromPoints(p0, p1, 0.2f);
    glm::vec3 origin;
    glm::vec3 u;
    glm::vec3 v;
    sloped->getPlane(origin, u, v);
    EXPECT_NEAR(glm::length(v - glm::vec3(0.6f, 0.8f, 0.0f)), 0.0f, 1e-5f) << "along p0 to p1, with its slope";
    EXPECT_NEAR(u.y, 0.0f, 1e-6f) << "level across";
    EXPECT_FLOAT_EQ(sloped->getProjectedBounds()[3], 5.0f) << "the sloped length";
    EXPECT_TRUE(sloped->isInside(glm::vec3(1.5f, 2.0f, 0.0f)));

    const auto width = [](const glm::vec3& a, const glm::vec3& b, float factor) {
        const auto& c = AreaSelectionRectangle::shapeFromPoints(a, b, factor).corners;
        return glm::length(c[1] - c[0]);
    };
    const float base = width(glm::vec3(0.0f), glm::vec3(4.0f, 0.0f, 0.0f), 0.2f);
    // 3 * 4 * 0.2 = 2.4; doubling either the length or the factor must double it.
    EXPECT_NEAR(base, 2.4f, 1e-5f);
    EXPECT_NEAR(width(glm::vec3(0.0f), glm::vec3(4.0f, 0.0f, 0.0f), 0.4f), 2.0f * base, 1e-5f) << "twice the factor";
    EXPECT_NEAR(width(glm::vec3(0.0f), glm::vec3(8.0f, 0.0f, 0.0f), 0.2f), 2.0f * base, 1e-5f) << "twice the length";

    // Both points at one place: a strip of no width there, still with axes.
    const auto point = AreaSelectionRectangle::fromPoints(glm::vec3(1.0f), glm::vec3(1.0f), 0.2f);
    // No direction can be had from two equal points, and dividing by their zero distance would
    // leave axes that are not numbers. The point still lies in its own strip, and 0.1 m beside it
    // is already outside.
    EXPECT_TRUE(point->isInside(glm::vec3(1.0f)));
    EXPECT_FALSE(point->isInside(glm::vec3(1.1f, 1.0f, 1.0f)));
}

TEST(AreaSelectionShapes, ADiscLiesLevelAtTheHigherPointAndHoldsItsRim)
{
    const glm::vec3 centre(1.0f, 0.0f, 1.0f);
    // From the centre the rim point is 3 along x and 4 along z, so the radius is 5; the 2 m of
    // height between them are left out of it but set the level. The opposite rim point is (1 - 3,
    // 1 - 4) = (-2, -3), and x = 6.1 is 5.1 away.
    const glm::vec3 rim(4.0f, 2.0f, 5.0f);
    const auto disc = AreaSelectionCircle::fromPoints(centre, rim);
    EXPECT_FLOAT_EQ(disc->getRadius(), 5.0f) << "the horizontal distance";
    glm::vec3 origin;
    glm::vec3 u;
    glm::vec3 v;
    disc->getPlane(origin, u, v);
    EXPECT_FLOAT_EQ(origin.y, 2.0f) << "at the higher of the two points";
    EXPECT_FLOAT_EQ(u.y, 0.0f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    const Case cases[] = {
        {"the centre", centre, true},
        {"the rim point", rim, true},
        {"the rim opposite", {-2.0f, 0.0f, -3.0f}, true},
        {"just outside the rim", {6.1f, 0.0f, 1.0f}, false},
        {"far below the centre (projected)", {1.0f, -50.0f, 1.0f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(disc->isInside(c.point), c.inside) << c.what;
    }
    // Measured from the disc's centre, not from the world's origin: -5 to 5 although the centre
    // stands at x = 1.
    const AreaSelection::Bounds bounds = disc->getProjectedBounds();
    EXPECT_FLOAT_EQ(bounds[0], -5.0f);
    EXPECT_FLOAT_EQ(bounds[3], 5.0f);
}

TEST(AreaSelectionShapes, TheDrawnAreasAreTheShapesTheyStandFor)
{
    auto stripGeometry = std::make_shared<AreaRenderableRectangleGeometry>(0.1f);
    AreaRenderableRectangle strip(stripGeometry);
    strip.updateGeometry({glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f)});
    EXPECT_EQ(stripGeometry->getVertices().size(), 4u) << "one quad";
    EXPECT_NEAR(stripGeometry->getCorners()[0].x, 1.5f, 1e-5f);
    EXPECT_TRUE(holds(strip.getAreaSelection(), glm::vec3(1.4f, 0.0f, 9.0f)));
    // Takes the factor, not metres: 3 * 10 * 0.05 = 1.5 m wide, 0.75 m either side, so the point
    // 1.4 m out drops off while the two end points stay as given before.
    strip.updateWidth(0.05f);
    EXPECT_FALSE(holds(strip.getAreaSelection(), glm::vec3(1.4f, 0.0f, 9.0f))) << "narrower";

    auto discGeometry = std::make_shared<AreaRenderableCircleGeometry>();
    AreaRenderableCircle disc(discGeometry);
    disc.updateGeometry({glm::vec3(0.0f), glm::vec3(2.0f, 1.0f, 0.0f)});
    EXPECT_EQ(discGeometry->getIndices().size(), 72u * 3u) << "a fan of 72 triangles";
    EXPECT_TRUE(discGeometry->isConsistent());
    // The fan closes on its rim point and runs through the rim's height.
    EXPECT_NEAR(glm::length(discGeometry->getVertices().back() - glm::vec3(2.0f, 1.0f, 0.0f)), 0.0f, 1e-3f);
    EXPECT_TRUE(holds(disc.getAreaSelection(), glm::vec3(0.0f, 0.0f, 1.9f)));
}

TEST(AreaSelectionShapes, APickedSurfaceIsItsCollectorsTrianglesWhereTheInstanceStands)
{
    const world::EntityId id(world::EntityIDType::Api, 5, 0);
    auto model = std::make_shared<world::ModelData>(id);
    model->getVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    model->getIndices() = {0, 1, 2, 0, 2, 3};
    // Each collector covers a run of the index list, given by start and count: the second takes
    // entries 3 to 5, the vertices 0, 2 and 3. Vertex 2 then comes to 2 * (1, 0, 1) + (10, 2, 0) =
    // (12, 2, 2).
    model->getIndexCollectors().emplace_back(0, 3, id, id);
    model->getIndexCollectors().emplace_back(3, 3, id, id);
    auto entity = std::make_shared<world::ModelEntity>(world::EntityId(world::EntityIDType::Api, 5, 1));
    entity->setModelData(model);
    entity->setXForm(XForm(glm::mat3(2.0f), glm::vec3(10.0f, 2.0f, 0.0f)));

    std::vector<glm::vec3> corners;
    detail::getSelectedWorldSpaceTrianglesForModelEntity(entity, 1, corners);
    const std::vector<glm::vec3> second = {{10, 2, 0}, {12, 2, 2}, {10, 2, 2}};
    EXPECT_EQ(corners, second) << "the second collector's corners, scaled and moved with the instance";

    // Filled beforehand, so that a list cleared by the call would show as well as one added to.
    std::vector<glm::vec3> untouched = {glm::vec3(7.0f)};
    detail::getSelectedWorldSpaceTrianglesForModelEntity(nullptr, 0, untouched);
    EXPECT_EQ(untouched, std::vector<glm::vec3>{glm::vec3(7.0f)}) << "no entity, nothing written";

    EXPECT_THROW(detail::getSelectedWorldSpaceTrianglesForModelEntity(entity, 2, corners), std::out_of_range)
        << "a collector the model does not have";
    // Collectors reaching past the index list or indices past the vertices are refused, not read.
    model->getIndexCollectors().emplace_back(3, 6, id, id);
    // This collector asks for entries 3 to 8 of a list of 6.
    EXPECT_THROW(detail::getSelectedWorldSpaceTrianglesForModelEntity(entity, 2, corners), std::out_of_range);
    model->getIndices().back() = 9;
    // Collector 1 worked above; its last entry now names vertex 9 of 4.
    EXPECT_THROW(detail::getSelectedWorldSpaceTrianglesForModelEntity(entity, 1, corners), std::out_of_range);
}

} // namespace areashapestest
} // namespace vistrel::renderer::editing::selection
