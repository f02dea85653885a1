#pragma once

// The curves of a video path. Spline<glm::vec3> is the camera positions' curve: a chain of cubic
// segments through the control points but the first and the last (which only shape the ends),
// addressed by a spline coordinate (integer part the segment, fraction the parameter inside it)
// and, once measured, by arc length. MonotoneHermiteSpline<double> is a monotone piecewise-cubic
// Hermite interpolant (Fritsch-Carlson) over increasing knots, for the curves over time.
// Nothing here throws; degenerate input gives defined values. Values, not shared.

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vistrel::math {

enum class Easing : int32_t { None = 0, InOut = 1 };
enum class SplineInterpolation : int32_t { CatmullRom = 0, NonUniformCatmullRom = 1 };

// A Catmull-Rom segment from p1 (t = 0) to p2 (t = 1) whose knot spacing follows the chord
// lengths between the four points.
glm::vec3 nonuniformCatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                               float t);

template <typename T>
class Spline;

template <>
class Spline<glm::vec3> {
public:
    using Function =
        std::function<glm::vec3(const glm::vec3&, const glm::vec3&, const glm::vec3&, const glm::vec3&, float)>;

    Spline() = default;
    Spline(const std::vector<glm::vec3>& points, float minSegmentLength);

    void addControlPoints(const std::vector<glm::vec3>& points);
    // Only the function changes: the lengths stay those measured with the previous one.
    void setInterpolationFunction(SplineInterpolation kind);
    void calculateSegmentLengths();
    float calculateSegmentLength(size_t segment) const;

    glm::vec3 getValueFromSplineCoordinateOffsetSpace(float coordinate) const;
    // The coordinate at an arc length from the start (to 1e-4).
    float getSplineCoordinate(float distance) const;
    // The coordinate of the curve point nearest to a world point, from `start` on.
    float getNearestSplineCoordinate(const glm::vec3& point, float start) const;
    float getDistanceFromSplineCoordinate(float coordinate) const;
    // count + 1 world points along the segment; empty for no or an empty segment.
    std::vector<glm::vec3> generateSegmentPoints(int segment, int count) const;

    size_t getSegmentCount() const noexcept { return m_segments.size(); }
    size_t getControlPointCount() const noexcept { return m_controlPoints.size(); }
    const std::vector<float>& getSegmentLengths() const noexcept { return m_segmentLengths; }
    float getTotalLength() const noexcept { return m_totalLength; }
    const glm::vec3& getOffset() const noexcept { return m_offset; }
    // The world point at a coordinate.
    glm::vec3 getValue(float coordinate) const
    {
        return getValueFromSplineCoordinateOffsetSpace(coordinate) + m_offset;
    }

private:
    float m_minSegmentLength = 0.0f;
    std::vector<std::array<uint64_t, 4>> m_segments;
    std::vector<glm::vec3> m_controlPoints;
    std::vector<float> m_segmentLengths;
    float m_totalLength = 0.0f;
    glm::vec3 m_offset{0.0f};
    Function m_interpolationFunction = nonuniformCatmullRom;
};

template <typename T>
class MonotoneHermiteSpline;

template <>
class MonotoneHermiteSpline<double> {
public:
    MonotoneHermiteSpline() = default;
    MonotoneHermiteSpline(const std::vector<double>& knots, const std::vector<double>& values, Easing easing,
                          double tolerance);

    // The knots without those closer than the tolerance to the last one kept.
    static std::vector<double> collapseKnots(const std::vector<double>& knots, double tolerance);
    static std::vector<double> collapseValues(const std::vector<double>& knots, const std::vector<double>& values,
                                              double tolerance);
    static std::vector<double> computeTangents(const std::vector<double>& knots, const std::vector<double>& values,
                                               Easing easing);

    double evaluate(double x) const;
    // The knot-axis position whose value is y, for increasing values (to 1e-4).
    double reverseEvaluate_monotonicIncreasing(double y) const;

    const std::vector<double>& getKnots() const noexcept { return m_knots; }
    const std::vector<double>& getValues() const noexcept { return m_values; }
    const std::vector<double>& getTangents() const noexcept { return m_tangents; }

private:
    std::vector<double> m_knots;
    std::vector<double> m_values;
    std::vector<double> m_tangents;
};

} // namespace vistrel::math
