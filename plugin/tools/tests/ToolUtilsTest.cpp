// The light tools' shared geometry: the square handle hit test, the closest point of an axis to
// the pick ray, the point lists the tools draw, default targets and extents boxes.
#include "BoundingBox.h"
#include "ToolUtils.h"

#include "RubyTestSupport.h"

#include "TopView.h"
#include "rubyimpl/Sketchup.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace ToolUtilsTests {

using namespace Vistrel::Sketchup;
using namespace Vistrel::Sketchup::Plugin;
using namespace Vistrel::Sketchup::Plugin::Tools;

using FlatView = ToolTesting::TopView;

void expectNear(const glm::dvec3& expected, const glm::dvec3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-9);
    EXPECT_NEAR(expected.y, actual.y, 1e-9);
    EXPECT_NEAR(expected.z, actual.z, 1e-9);
}

TEST(ToolUtils, AHandleIsHitWithinFivePixelsOnEachAxis)
{
    FlatView view;
    const struct {
        glm::dvec3 handle;
        bool near;
    } cases[] = {
        {{55, 55, 0}, true},    {{45, 45, 7}, true},     {{55.5, 50, 0}, false},
        {{50, 44.5, 0}, false}, {{54.9, 54.9, 0}, true}, // a square, not a circle
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.near, ToolUtils::IsNearPoint(view, 50, 50, c.handle)) << c.handle.x << "," << c.handle.y;
        EXPECT_EQ(c.near, ToolUtils::IsNearPoint(ToolActions::ViewMouseInteraction{view, 50, 50, 0}, c.handle));
    }
}

TEST(ToolUtils, TheClosestPointOfAnAxisToThePickRay)
{
    // A ray straight down through (3, 4) and the x axis: the foot lies at x = 3.
    const ToolUtils::Line ray{{3, 4, 10}, {0, 0, -1}};
    expectNear({3, 0, 0}, ToolUtils::GetLotfusspunkt(ray, {0, 0, 0}, {1, 0, 0}));
    // A skew axis through (0, 0, 2) along y.
    expectNear({0, 4, 2}, ToolUtils::GetLotfusspunkt(ray, {0, 0, 2}, {0, 5, 2}));
    // An axis parallel to the ray has no closest point: the first point stands for it.
    expectNear({1, 1, 0}, ToolUtils::GetLotfusspunkt(ray, {1, 1, 0}, {1, 1, 5}));
    expectNear({1, 1, 0}, ToolUtils::GetLotfusspunkt(ray, {1, 1, 0}, {1, 1, 0}));
}

TEST(ToolUtils, ConeFanAndFrustumsHaveTheirCornersInOrder)
{
    const auto fan = ToolUtils::CreateConeTriangleFan(2, 3, 4);
    ASSERT_EQ(6u, fan.size());
    const glm::dvec3 rim[] = {{0, 0, 0}, {3, 0, 2}, {0, 3, 2}, {-3, 0, 2}, {0, -3, 2}, {3, 0, 2}};
    for (std::size_t i = 0; i < fan.size(); ++i) {
        expectNear(rim[i], fan[i]);
    }
    EXPECT_EQ(fan[1], fan[5]) << "the fan closes exactly";
    EXPECT_TRUE(ToolUtils::CreateConeTriangleFan(2, 3, 0).empty());

    const auto flat = ToolUtils::CreateFrustumTriangles(2, 4, 0);
    ASSERT_EQ(24u, flat.size());
    expectNear({-1, -2, 0}, flat[0]);
    expectNear({1, -2, 0}, flat[1]);
    {
        SCOPED_TRACE("corner 4 equals corner 0 at height 0");
        expectNear({-1, -2, 0}, flat[2]);
    }

    const auto tall = ToolUtils::CreateFrustumVertices(2, 4, 10, 10.0 * 3.141592653589793 / 180.0);
    ASSERT_EQ(8u, tall.size());
    const double t = 10 * std::tan(10.0 * 3.141592653589793 / 180.0);
    expectNear({1 + t, 2 + t, 10}, tall[7]);
    expectNear({-1 - t, 2 + t, 10}, tall[6]);
    const auto triangles = ToolUtils::CreateFrustumTriangles(2, 4, 10);
    {
        SCOPED_TRACE("triangle (3, 7, 5)");
        expectNear(tall[7], triangles[10]);
    }

    const auto line = ToolUtils::CreateFrustumPolyLine(2, 4, 10);
    ASSERT_EQ(18u, line.size());
    expectNear(tall[2], line[1]);
    expectNear(tall[1], line[17]);

    const auto conical = ToolUtils::CreateConicalFrustumTriangles(10, 1);
    ASSERT_EQ(96u, conical.size());
    expectNear({1, 0, 0}, conical[0]);
    expectNear({1 + 10 * std::sin(10.0 * 3.141592653589793 / 180.0), 0, 10}, conical[2]);
    {
        SCOPED_TRACE("the last triangle closes the ring");
        expectNear({1, 0, 0}, conical[94 - 1]);
    }

    EXPECT_EQ(6u, ToolUtils::CreateEastWestScrollIcon().size());
}

TEST(ToolUtils, AnglesBetweenVectors)
{
    EXPECT_NEAR(3.141592653589793 / 2, ToolUtils::GetAngleBetween({1, 0, 0}, {0, 5, 0}), 1e-12);
    EXPECT_NEAR(0.0, ToolUtils::GetAngleBetween({2, 2, 0}, {1, 1, 0}), 1e-7);
    EXPECT_TRUE(std::isnan(ToolUtils::GetAngleBetween({0, 0, 0}, {1, 0, 0})));
}

TEST(ToolUtils, TheDefaultTargetIsTheHostsRayHitOrAHundredUnitsAlong)
{
    SketchupApi::RubyImpl::Sketchup host;
    Testing::Eval(R"(
      $floor_model = Sketchup.new_model('Floor', '')
      $floor_model.entities.add_face([-100, -100, 0], [100, -100, 0], [100, 100, 0], [-100, 100, 0])
    )");
    const auto model = host.ActiveModel();
    ASSERT_TRUE(model);
    expectNear({0, 0, 0}, ToolUtils::GetTargetFromDirection(*model, {0, 0, 50}, {0, 0, -1}));
    expectNear({0, 0, 150}, ToolUtils::GetTargetFromDirection(*model, {0, 0, 50}, {0, 0, 1}));
    {
        SCOPED_TRACE("the direction is not normalised");
        expectNear({0, 0, 250}, ToolUtils::GetTargetFromDirection(*model, {0, 0, 50}, {0, 0, 2}));
    }
    Testing::Eval("$floor_model.close");
}

TEST(ToolBoundingBox, GrowsByPointsAndBoxesAndMovesWithTheWholeMatrix)
{
    BoundingBox box;
    box.Add(std::vector<glm::dvec3>{});
    EXPECT_FALSE(box.isValid);
    box.Add(std::unique_ptr<BoundingBox>());
    box.Add(std::make_unique<BoundingBox>());
    EXPECT_FALSE(box.isValid) << "absent and invalid boxes add nothing";
    box.Translate(glm::dmat4(2.0));
    EXPECT_FALSE(box.isValid);

    box.Add(std::vector<glm::dvec3>{{1, 2, 3}, {-1, 0, 5}});
    ASSERT_TRUE(box.isValid);
    EXPECT_EQ(glm::dvec3(-1, 0, 3), box.min);
    EXPECT_EQ(glm::dvec3(1, 2, 5), box.max);
    auto other = std::make_unique<BoundingBox>();
    other->Add(glm::dvec3(10, -10, 4));
    box.Add(other);
    EXPECT_EQ(glm::dvec3(-1, -10, 3), box.min);
    EXPECT_EQ(glm::dvec3(10, 2, 5), box.max);

    BoundingBox wide;
    wide.Add(std::vector<glm::dvec3>{{0, 0, 0}, {4, 1, 1}});
    wide.Translate(glm::rotate(glm::dmat4(1.0), 3.141592653589793 / 2, glm::dvec3(0, 0, 1)));
    EXPECT_NEAR(1.0, wide.max.x - wide.min.x, 1e-12);
    EXPECT_NEAR(4.0, wide.max.y - wide.min.y, 1e-12);
}

} // namespace ToolUtilsTests
