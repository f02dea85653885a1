// The curves of a video path: the camera positions' curve through its control points, measured
// and addressed by arc length, its empty segments skipped; and the monotone curves over time with
// their collapsed knots, tangents and reverse evaluation.

#include "capture/videopath/Spline.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace vistrel::math::spline_test {

using Curve = Spline<glm::vec3>;
using TimeCurve = MonotoneHermiteSpline<double>;

TEST(PathSplines, TwoPointsTenApartMakeAStraightSegmentOfLengthTen)
{
    const glm::vec3 a(1.0f, 2.0f, 3.0f);
    const glm::vec3 b(11.0f, 2.0f, 3.0f);
    const Curve curve({a, a, b, b}, 0.01f);
    ASSERT_EQ(curve.getSegmentCount(), 1u);
    EXPECT_NEAR(curve.getTotalLength(), 10.0f, 1e-3f);
    for (const float s : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        const glm::vec3 p = curve.getValue(s);
        EXPECT_NEAR(p.y, 2.0f, 1e-4f);
        EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    }
    EXPECT_NEAR(curve.getValue(0.0f).x, 1.0f, 1e-4f);
    EXPECT_NEAR(curve.getValue(1.0f).x, 11.0f, 1e-4f);
    // By arc length: 2.5 units along lies at x = 3.5.
    EXPECT_NEAR(curve.getValue(curve.getSplineCoordinate(2.5f)).x, 3.5f, 1e-3f);
    EXPECT_EQ(curve.getSplineCoordinate(-1.0f), 0.0f);
    EXPECT_EQ(curve.getSplineCoordinate(curve.getTotalLength() + 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.getDistanceFromSplineCoordinate(1.0f), curve.getTotalLength());
    EXPECT_NEAR(curve.getDistanceFromSplineCoordinate(curve.getSplineCoordinate(7.0f)), 7.0f, 1e-2f);

    const std::vector<glm::vec3> points = curve.generateSegmentPoints(0, 4);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_NEAR(glm::length(points.front() - a), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(points.back() - b), 0.0f, 1e-4f);
    EXPECT_TRUE(curve.generateSegmentPoints(1, 4).empty());
}

TEST(PathSplines, EmptySegmentsAreSkippedAndNeverLandedIn)
{
    const glm::vec3 a(0.0f);
    const glm::vec3 b(10.0f, 0.0f, 0.0f);
    const glm::vec3 c(10.0f, 0.0f, 10.0f);
    // b twice: the middle segment has no length.
    const Curve curve({a - (b - a), a, b, b, c, c + (c - b)}, 0.01f);
    ASSERT_EQ(curve.getSegmentCount(), 3u);
    EXPECT_EQ(curve.getSegmentLengths()[1], 0.0f);
    EXPECT_NEAR(glm::length(curve.getValue(1.5f) - b), 0.0f, 1e-4f) << "the start of the empty segment";
    for (const float distance : {9.99f, 10.0f, 10.01f, 15.0f}) {
        const float s = curve.getSplineCoordinate(distance);
        EXPECT_FALSE(s > 1.0f + 1e-3f && s < 2.0f - 1e-3f) << distance << " landed inside at " << s;
    }
    // A chord of 0.005 is below the minimum length.
    const Curve tiny({a, a, glm::vec3(0.005f, 0, 0), glm::vec3(0.005f, 0, 0)}, 0.01f);
    EXPECT_EQ(tiny.getSegmentLengths().at(0), 0.0f);
    EXPECT_GE(curve.getNearestSplineCoordinate(a, 1.5f), 1.5f);
    EXPECT_NEAR(curve.getNearestSplineCoordinate(c, 0.0f), 3.0f, 1e-3f);
}

TEST(PathSplines, FewerThanFourPointsEvaluateToTheOriginAndCoordinateZero)
{
    const Curve curve({glm::vec3(1.0f), glm::vec3(2.0f)}, 0.01f);
    EXPECT_EQ(curve.getSegmentCount(), 0u);
    EXPECT_EQ(curve.getValueFromSplineCoordinateOffsetSpace(0.5f), glm::vec3(0.0f));
    EXPECT_EQ(curve.getSplineCoordinate(3.0f), 0.0f);
    EXPECT_EQ(curve.getNearestSplineCoordinate(glm::vec3(5.0f), 0.0f), 0.0f);
}

TEST(PathSplines, TheUniformFunctionPassesTheSamePointsWithTheLengthsKept)
{
    const std::vector<glm::vec3> points = {glm::vec3(-5, 0, 0), glm::vec3(0), glm::vec3(5, 0, 1), glm::vec3(9, 0, 7),
                                           glm::vec3(12, 0, 9)};
    Curve curve(points, 0.01f);
    const std::vector<float> lengths = curve.getSegmentLengths();
    const glm::vec3 middle = curve.getValue(0.5f);
    curve.setInterpolationFunction(SplineInterpolation::CatmullRom);
    EXPECT_EQ(curve.getSegmentLengths(), lengths);
    EXPECT_NEAR(glm::length(curve.getValue(1.0f) - points[2]), 0.0f, 1e-4f);
    EXPECT_GT(glm::length(curve.getValue(0.5f) - middle), 1e-4f) << "another curve between them";
}

TEST(PathSplines, KnotsCloserThanTheToleranceCollapse)
{
    EXPECT_EQ(TimeCurve::collapseKnots({0.0, 0.005, 1.0}, 0.01), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(TimeCurve::collapseValues({0.0, 0.005, 1.0}, {0.0, 5.0, 10.0}, 0.01), (std::vector<double>{0.0, 10.0}));
    EXPECT_EQ(TimeCurve::collapseKnots({0.0, 0.006, 0.012}, 0.01), (std::vector<double>{0.0, 0.012}));
    EXPECT_EQ(TimeCurve::collapseKnots({3.0}, 0.01), (std::vector<double>{3.0}));
}

TEST(PathSplines, TangentsStayMonotoneAndEaseAtTheEnds)
{
    const std::vector<double> flat = TimeCurve::computeTangents({0, 1, 2, 3}, {0, 1, 1, 2}, Easing::None);
    EXPECT_EQ(flat[1], 0.0);
    EXPECT_EQ(flat[2], 0.0);
    const std::vector<double> eased = TimeCurve::computeTangents({0, 1, 2, 3}, {0, 1, 2, 3}, Easing::InOut);
    EXPECT_EQ(eased.front(), 0.0);
    EXPECT_EQ(eased.back(), 0.0);
    EXPECT_EQ(TimeCurve::computeTangents({}, {}, Easing::None).size(), 0u);
    EXPECT_EQ(TimeCurve::computeTangents({1}, {2}, Easing::None), std::vector<double>{0.0});

    const TimeCurve curve({0, 2, 5, 10}, {0, 1, 8, 9}, Easing::InOut, 0.01);
    double last = -1.0;
    for (double x = 0.0; x <= 10.0; x += 0.05) {
        const double value = curve.evaluate(x);
        EXPECT_GE(value, last - 1e-12) << "monotone at " << x;
        last = value;
    }
    EXPECT_DOUBLE_EQ(curve.evaluate(-3.0), 0.0);
    EXPECT_DOUBLE_EQ(curve.evaluate(5.0), 8.0);
    EXPECT_DOUBLE_EQ(curve.evaluate(20.0), 9.0);
    EXPECT_NEAR(curve.evaluate(curve.reverseEvaluate_monotonicIncreasing(4.0)), 4.0, 1e-3);
    EXPECT_DOUBLE_EQ(curve.reverseEvaluate_monotonicIncreasing(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(curve.reverseEvaluate_monotonicIncreasing(100.0), 10.0);
    EXPECT_EQ(TimeCurve().evaluate(1.0), 0.0);
}

} // namespace vistrel::math::spline_test
