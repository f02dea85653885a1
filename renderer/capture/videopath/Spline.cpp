/*
 * Holds two curves: one through points in space, and one that maps a number to a number without
 * overshooting. In the spatial curve the integer part of a coordinate picks the segment and the
 * fraction the place in it; the first and last control points only shape the ends. Adding points
 * rebuilds the segments and then their lengths, and the conversions between distance and
 * coordinate rest on both. The scalar curve is prepared once in its constructor: near-equal knots
 * are merged, then tangents are computed and limited, and evaluation only reads them.
 */
#include "capture/videopath/Spline.h"

#include "foundation/Log.h"

#include <glm/geometric.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/spline.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vistrel::math {

namespace {

constexpr float Precision = 1e-4f;
constexpr int ChordsPerSegment = 128;
// 1/131072 of a segment, so 1024 of these steps make one chord of 1/128.
constexpr float FineStep = 7.6293945e-6f;
constexpr float UpperMargin = 1.1920929e-7f;
// Bounds the walk in getSplineCoordinate, which would otherwise rely on the curve adding length.
constexpr long MaxWalkSteps = 10000000;

// Shared by all splines: exchange lets only the first caller log, on whatever thread it runs.
std::atomic<bool> tooManyStepsReported{false};

glm::vec3 uniformCatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t)
{
    return glm::catmullRom(p0, p1, p2, p3, t);
}

} // namespace

glm::vec3 nonuniformCatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                               float t)
{
    // The chord lengths serve as the time between points, so unevenly spaced points do not pull
    // the curve into loops as easily as equal times would. dt1 has to be settled first, since the
    // other two may borrow it.
    float dt0 = glm::length(p1 - p0);
    float dt1 = glm::length(p2 - p1);
    float dt2 = glm::length(p3 - p2);
    // Coincident points: the spacing of the middle chord stands in.
    if (dt1 < Precision) {
        dt1 = 1.0f;
    }
    if (dt0 < Precision) {
        dt0 = dt1;
    }
    if (dt2 < Precision) {
        dt2 = dt1;
    }
    // Velocities at p1 and p2 per unit of chord length. They are multiplied by dt1 below because t
    // runs from 0 to 1 over the middle chord. For 0, 1, 3 on a line m1 is 1/1 - 3/3 + 2/2 = 1,
    // then 2, the full length of that chord.
    glm::vec3 m1 = (p1 - p0) / dt0 - (p2 - p0) / (dt0 + dt1) + (p2 - p1) / dt1;
    glm::vec3 m2 = (p2 - p1) / dt1 - (p3 - p1) / (dt1 + dt2) + (p3 - p2) / dt2;
    m1 *= dt1;
    m2 *= dt1;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The Hermite basis gives p1 at t = 0 and p2 at t = 1; p0 and p3 act through the tangents
    // alone.
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * p1 + (t3 - 2.0f * t2 + t) * m1 + (-2.0f * t3 + 3.0f * t2) * p2
           + (t3 - t2) * m2;
}

Spline<glm::vec3>::Spline(const std::vector<glm::vec3>& points, float minSegmentLength)
    : m_minSegmentLength(minSegmentLength)
{
    addControlPoints(points);
}

// Appends to the points already held and rebuilds everything. The stored points are relative to
// m_offset, so they are moved back first; mixing them with the new absolute points would tear the
// curve apart.
void Spline<glm::vec3>::addControlPoints(const std::vector<glm::vec3>& points)
{
    std::vector<glm::vec3> all = m_controlPoints;
    for (glm::vec3& point : all) {
        point += m_offset;
    }
    all.insert(all.end(), points.begin(), points.end());
    m_offset = glm::vec3(0.0f);
    // The point nearest the origin becomes the new offset. Being one of the points, it keeps the
    // stored numbers small for a path far from the origin, where float is coarse.
    float smallest = 0.0f;
    for (size_t i = 0; i < all.size(); ++i) {
        const float length = glm::length(all[i]);
        if (i == 0 || length < smallest) {
            smallest = length;
            m_offset = all[i];
        }
    }
    const size_t n = all.size();
    m_segments.clear();
    // Segment i joins points i + 1 and i + 2, so four points give the first segment and fewer give
    // none.
    if (n >= 4) {
        const size_t segments = n - 3;
        std::vector<bool> nonZero(segments);
        for (size_t i = 0; i < segments; ++i) {
            nonZero[i] = glm::length(all[i + 2] - all[i + 1]) > m_minSegmentLength;
        }
        for (size_t i = 0; i < segments; ++i) {
            // The outer points skip segments without length, since a neighbour that coincides with
            // an end would give no direction. For points A, B, C, C, D, E the segment from C to D
            // takes B as its previous point, index 1, and the segment from B to C takes D as its
            // next, index 4.
            uint64_t previous = i == 0 ? 0 : 1;
            for (size_t k = i; i != 0 && k-- > 0;) {
                if (nonZero[k]) {
                    previous = k + 1;
                    break;
                }
            }
            uint64_t next = n - 1;
            for (size_t m = i + 1; m < segments; ++m) {
                if (nonZero[m]) {
                    next = m + 2;
                    break;
                }
            }
            m_segments.push_back({previous, i + 1, i + 2, next});
        }
    }
    m_controlPoints.clear();
    for (const glm::vec3& point : all) {
        m_controlPoints.push_back(point - m_offset);
    }
    // Has to come last: measuring evaluates the curve from the new segments and the shifted
    // points.
    calculateSegmentLengths();
}

void Spline<glm::vec3>::setInterpolationFunction(SplineInterpolation kind)
{
    m_interpolationFunction = kind == SplineInterpolation::NonUniformCatmullRom ? Function(nonuniformCatmullRom)
                                                                                : Function(uniformCatmullRom);
}

void Spline<glm::vec3>::calculateSegmentLengths()
{
    if (m_controlPoints.size() < 4) {
        return;
    }
    m_totalLength = 0.0f;
    // The value 1 is a placeholder. Evaluation treats a segment of length 0 as a single point, so
    // zeros here would make every segment measure as 0.
    m_segmentLengths.assign(m_segments.size(), 1.0f);
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const float length = calculateSegmentLength(i);
        m_totalLength += length;
        m_segmentLengths[i] = length;
    }
}

float Spline<glm::vec3>::calculateSegmentLength(size_t segment) const
{
    const float s = static_cast<float>(segment);
    const glm::vec3 a = getValueFromSplineCoordinateOffsetSpace(s);
    const glm::vec3 b = getValueFromSplineCoordinateOffsetSpace(s + 1.0f);
    // Ends closer than the minimum make the whole segment count as 0, and evaluation then stays on
    // its first point.
    if (glm::length(b - a) < m_minSegmentLength) {
        return 0.0f;
    }
    float length = 0.0f;
    glm::vec3 last = a;
    // 127 chords here and the closing one in the return make 128.
    for (int k = 1; k < ChordsPerSegment; ++k) {
        const glm::vec3 point = getValueFromSplineCoordinateOffsetSpace(s + float(k) / float(ChordsPerSegment));
        length += glm::length(point - last);
        last = point;
    }
    return length + glm::length(b - last);
}

// The result is relative to m_offset. With six points there are three segments, and coordinate
// 2.25 lies a quarter into the last of them.
glm::vec3 Spline<glm::vec3>::getValueFromSplineCoordinateOffsetSpace(float coordinate) const
{
    const size_t n = m_controlPoints.size();
    if (n < 4 || m_segments.empty()) {
        return glm::vec3(0.0f);
    }
    // Not a number or far outside: the nearest end.
    if (!(coordinate >= 0.0f)) {
        coordinate = 0.0f;
    }
    const float segments = static_cast<float>(m_segments.size());
    if (coordinate >= segments) {
        // The curve ends at the last point but one.
        return m_controlPoints[n - 2];
    }
    const auto i = static_cast<size_t>(coordinate);
    if (i < m_segmentLengths.size() && m_segmentLengths[i] == 0.0f) {
        return m_controlPoints[i + 1];
    }
    const float t = std::clamp(coordinate - static_cast<float>(i), 0.0f, 1.0f);
    const std::array<uint64_t, 4>& s = m_segments[i];
    return m_interpolationFunction(m_controlPoints[s[0]], m_controlPoints[s[1]], m_controlPoints[s[2]],
                                   m_controlPoints[s[3]], t);
}

// Converts a length along the curve to a coordinate. The summed lengths give the segment; inside
// it the curve is walked chord by chord, because equal steps of the coordinate do not cover equal
// lengths.
float Spline<glm::vec3>::getSplineCoordinate(float distance) const
{
    if (m_controlPoints.size() < 4 || m_segments.empty()) {
        return 0.0f;
    }
    const size_t count = m_segments.size();
    // The end of the curve is the default. It serves distances at or past the total, and also a
    // distance that rounding leaves just behind the last sum.
    size_t d = count - 1;
    float e = 1.0f;
    if (!(distance >= 0.0f)) {
        d = 0;
        e = 0.0f;
    } else if (distance < m_totalLength) {
        float before = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            const float length = m_segmentLengths[i];
            // Segments without length are passed over, which also keeps the division defined.
            // Lengths 2, 0, 3 and a distance of 3.5 give d = 2 and e = 0.5.
            if (length > 0.0f && before + length > distance) {
                d = i;
                e = (distance - before) / length;
                break;
            }
            before += length;
        }
    }
    const float upper = static_cast<float>(count) + 1.0f - UpperMargin;
    // Close enough to the segment's end, the next whole coordinate is exact and saves the walk.
    if (std::fabs(e - 1.0f) < Precision) {
        return std::clamp(static_cast<float>(d + 1), 0.0f, upper);
    }
    const float base = static_cast<float>(d);
    float v = 0.0f;
    float remaining = m_segmentLengths[d] * e;
    // Estimates the share of the segment still ahead. It only chooses the step size; remaining,
    // the true length left, ends the walk.
    float fraction = e;
    glm::vec3 current = getValueFromSplineCoordinateOffsetSpace(base);
    if (remaining >= Precision) {
        for (long step = 0;; ++step) {
            if (step >= MaxWalkSteps) {
                if (!tooManyStepsReported.exchange(true)) {
                    PLOG_WARNING << "Too many loop iterations in getSplineCoordinate";
                }
                break;
            }
            glm::vec3 next;
            float chord = 0.0f;
            bool coarse = false;
            // Coarse steps are taken while more than an eighth seems left and the chord does not
            // overshoot. Otherwise the point is evaluated again one fine step ahead, so the target
            // is approached closely.
            if (fraction > 0.125f) {
                next = getValueFromSplineCoordinateOffsetSpace(base + v + 1.0f / ChordsPerSegment);
                chord = glm::length(next - current);
                coarse = chord < remaining;
            }
            if (coarse) {
                v += 1.0f / ChordsPerSegment;
                fraction -= 1.0f / ChordsPerSegment;
            } else {
                v += FineStep;
                fraction -= FineStep;
                next = getValueFromSplineCoordinateOffsetSpace(base + v);
                chord = glm::length(next - current);
            }
            remaining -= chord;
            current = next;
            // Past the end of the segment the walk stops even with length left, as chords can sum
            // to slightly less than the measured length.
            if (remaining < Precision || v > 1.0f) {
                break;
            }
        }
    }
    return std::clamp(base + v, 0.0f, upper);
}

// Tries 256 samples per segment from start to the end of the curve, so the answer is exact to the
// sample grid only and never lies before start. A start of 1.3 is rounded up to sample 333,
// coordinate 1.30078. Of equally near samples the first wins, which matters where a path crosses
// itself.
float Spline<glm::vec3>::getNearestSplineCoordinate(const glm::vec3& point, float start) const
{
    if (m_controlPoints.size() < 4 || m_segments.empty()) {
        return 0.0f;
    }
    const long last = 256L * static_cast<long>(m_segments.size());
    long first = std::isfinite(start) ? static_cast<long>(std::ceil(double(start) * 256.0)) : 0;
    first = std::clamp(first, 0L, last);
    float best = static_cast<float>(first) / 256.0f;
    // Negative means no sample has been measured yet.
    float bestDistance = -1.0f;
    for (long k = first; k <= last; ++k) {
        const float coordinate = static_cast<float>(k) / 256.0f;
        const float distance = glm::length(getValue(coordinate) - point);
        if (bestDistance < 0.0f || distance < bestDistance) {
            bestDistance = distance;
            best = coordinate;
        }
    }
    return std::clamp(best, 0.0f, static_cast<float>(m_segments.size()) + 1.0f - UpperMargin);
}

// Approximate inverse of getSplineCoordinate: this walk uses chords of 0.01, the stored lengths
// 1/128, so a round trip may differ slightly. For 2.255 it adds the lengths of segments 0 and 1,
// then 25 chords, then the short rest.
float Spline<glm::vec3>::getDistanceFromSplineCoordinate(float coordinate) const
{
    if (m_segments.empty()) {
        return 0.0f;
    }
    if (!(coordinate >= 0.0f)) {
        coordinate = 0.0f;
    }
    if (coordinate >= static_cast<float>(m_segments.size())) {
        return m_totalLength;
    }
    const auto d = static_cast<size_t>(coordinate);
    float sum = 0.0f;
    for (size_t i = 0; i < d; ++i) {
        sum += m_segmentLengths[i];
    }
    const float base = static_cast<float>(d);
    glm::vec3 current = getValueFromSplineCoordinateOffsetSpace(base);
    for (int j = 1; j <= 99 && base + 0.01f * float(j) <= coordinate; ++j) {
        const glm::vec3 next = getValueFromSplineCoordinateOffsetSpace(base + 0.01f * float(j));
        sum += glm::length(next - current);
        current = next;
    }
    return sum + glm::length(getValueFromSplineCoordinateOffsetSpace(coordinate) - current);
}

// Returns count + 1 points, both ends included, so adjoining segments repeat their common point. A
// segment without length yields nothing.
std::vector<glm::vec3> Spline<glm::vec3>::generateSegmentPoints(int segment, int count) const
{
    std::vector<glm::vec3> points;
    if (m_controlPoints.size() <= 3 || segment < 0 || static_cast<size_t>(segment) >= m_segments.size()
        || !(m_segmentLengths[static_cast<size_t>(segment)] > 0.0f) || count <= 0) {
        return points;
    }
    for (int j = 0; j <= count; ++j) {
        points.push_back(getValue(static_cast<float>(segment) + float(j) / float(count)));
    }
    return points;
}

// Both collapse functions get the original knots, so they drop the same entries. The tangents read
// m_knots and m_values, which must therefore be declared before m_tangents.
MonotoneHermiteSpline<double>::MonotoneHermiteSpline(const std::vector<double>& knots,
                                                     const std::vector<double>& values, Easing easing, double tolerance)
    : m_knots(collapseKnots(knots, tolerance))
    , m_values(collapseValues(knots, values, tolerance))
    , m_tangents(computeTangents(m_knots, m_values, easing))
{
}

// Compares with the last knot kept, not with the neighbour: at a tolerance of 0.1, the knots 0,
// 0.05, 0.12 become 0, 0.12. This keeps near-zero differences out of the divisions in
// computeTangents.
std::vector<double> MonotoneHermiteSpline<double>::collapseKnots(const std::vector<double>& knots, double tolerance)
{
    if (knots.size() < 2) {
        return knots;
    }
    std::vector<double> kept{knots[0]};
    for (size_t j = 1; j < knots.size(); ++j) {
        if (std::fabs(knots[j] - kept.back()) > tolerance) {
            kept.push_back(knots[j]);
        }
    }
    return kept;
}

// The test has to stay the same as in collapseKnots, or values would slip to other knots.
std::vector<double> MonotoneHermiteSpline<double>::collapseValues(const std::vector<double>& knots,
                                                                  const std::vector<double>& values, double tolerance)
{
    if (knots.size() < 2 || values.size() < 2) {
        return values;
    }
    std::vector<double> kept{values[0]};
    double last = knots[0];
    for (size_t j = 1; j < knots.size() && j < values.size(); ++j) {
        if (std::fabs(knots[j] - last) > tolerance) {
            kept.push_back(values[j]);
            last = knots[j];
        }
    }
    return kept;
}

std::vector<double> MonotoneHermiteSpline<double>::computeTangents(const std::vector<double>& knots,
                                                                   const std::vector<double>& values, Easing easing)
{
    const size_t n = std::min(knots.size(), values.size());
    if (n == 0) {
        return {};
    }
    if (n == 1) {
        return {0.0};
    }
    std::vector<double> secants(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        secants[i] = (values[i + 1] - values[i]) / (knots[i + 1] - knots[i]);
    }
    std::vector<double> tangents(n);
    // InOut starts and ends at rest; otherwise the curve leaves and arrives with the slope of its
    // outermost interval.
    tangents[0] = easing == Easing::InOut ? 0.0 : secants[0];
    tangents[n - 1] = easing == Easing::InOut ? 0.0 : secants[n - 2];
    for (size_t i = 1; i + 1 < n; ++i) {
        const double a = secants[i - 1];
        const double b = secants[i];
        // Where the slope changes sign the knot is a peak or a valley, and a flat tangent keeps
        // the curve from passing beyond it.
        tangents[i] = (a != 0.0 && b != 0.0 && (a < 0.0) != (b < 0.0)) ? 0.0 : (a + b) / 2.0;
    }
    // Limits the tangents so that each interval stays monotone, in the manner of Fritsch and
    // Carlson. A flat interval gets flat ends. Too steep a pair is scaled back to radius 3: with
    // delta 1, alpha 4 and beta 3, tau is 3 / 5 and the tangents become 2.4 and 1.8.
    for (size_t i = 0; i + 1 < n; ++i) {
        const double delta = secants[i];
        if (std::fabs(delta) < 2.220446049250313e-16) {
            tangents[i] = 0.0;
            tangents[i + 1] = 0.0;
            continue;
        }
        const double alpha = tangents[i] / delta;
        const double beta = tangents[i + 1] / delta;
        const double c = 2.0 * alpha + beta - 3.0;
        const double d = alpha + 2.0 * beta - 3.0;
        if (c > 0.0 && d > 0.0 && alpha - c * c / (3.0 * (alpha + beta - 2.0)) < 0.0
            && alpha * alpha + beta * beta > 9.0) {
            const double tau = 3.0 / std::sqrt(alpha * alpha + beta * beta);
            tangents[i] = tau * alpha * delta;
            tangents[i + 1] = tau * beta * delta;
        }
    }
    return tangents;
}

double MonotoneHermiteSpline<double>::evaluate(double x) const
{
    const size_t n = std::min({m_knots.size(), m_values.size(), m_tangents.size()});
    if (n == 0) {
        return 0.0;
    }
    if (std::isnan(x)) {
        x = m_knots[0];
    }
    // Outside the knots the curve holds its first or last value.
    x = std::clamp(x, m_knots[0], m_knots[n - 1]);
    size_t i = n;
    for (size_t k = n; k-- > 0;) {
        if (m_knots[k] > x) {
            i = k;
        } else {
            break;
        }
    }
    if (i >= n) {
        return m_values[n - 1];
    }
    if (i == 0) {
        return m_values[0];
    }
    // Tangents are slopes per unit of x while s runs from 0 to 1, hence the factor h on both in
    // the return.
    const double h = m_knots[i] - m_knots[i - 1];
    const double s = (x - m_knots[i - 1]) / h;
    if (s == 0.0) {
        return m_values[i - 1];
    }
    const double s2 = s * s;
    const double s3 = s2 * s;
    return (2.0 * s3 - 3.0 * s2 + 1.0) * m_values[i - 1] + (s3 - 2.0 * s2 + s) * h * m_tangents[i - 1]
           + (-2.0 * s3 + 3.0 * s2) * m_values[i] + (s3 - s2) * h * m_tangents[i];
}

// Finds x for a value by bisection, which needs values that never fall. Values outside the range
// give the nearest end, and one that is not a number gives the first knot.
double MonotoneHermiteSpline<double>::reverseEvaluate_monotonicIncreasing(double y) const
{
    if (m_knots.empty()) {
        return 0.0;
    }
    const double a = m_knots.front();
    const double b = m_knots.back();
    const double fa = evaluate(a);
    const double fb = evaluate(b);
    if (!(y > fa)) {
        return a;
    }
    if (y > fb) {
        return b;
    }
    if (b - a <= 1e-6 || fb - fa <= Precision) {
        return a;
    }
    double lo = a;
    double hi = b;
    double flo = fa;
    double fhi = fb;
    // flo < y <= fhi holds throughout. The search stops as soon as either the interval or its rise
    // in value is small enough, so on a steep stretch x decides and on a flat one the value.
    while (true) {
        const double mid = (lo + hi) / 2.0;
        // At very large knots no double may lie between lo and hi any more; without this the loop
        // would not end.
        if (mid == lo || mid == hi) {
            break;
        }
        const double fm = evaluate(std::clamp(mid, a, b));
        if (y > fm) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
            fhi = fm;
        }
        if (hi - lo <= 1e-6 || fhi - flo <= Precision) {
            break;
        }
    }
    return lo;
}

} // namespace vistrel::math
