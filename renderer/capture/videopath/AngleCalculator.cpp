/*
 * Turns the view directions of key frames into yaw and pitch values that splines can run through
 * without a jump where the yaw wraps. The constructor takes the pairs from
 * getPitchYawControlPoints, unwraps the yaws and measures each segment's rotation. GetOrientation
 * goes back from evaluated curves to a quaternion through the same orientationOf that the
 * measuring uses.
 */
#include "capture/videopath/AngleCalculator.h"

#include "foundation/math/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vistrel::renderer::capture {

namespace {

constexpr float Pi = 3.14159265f;
constexpr float TwoPi = 6.2831855f;
constexpr float AngleTolerance = 0.01f;
constexpr float CosHalf = 0.87758255f;

enum class Step { Still, Turn, HalfTurn };

} // namespace

glm::quat orientationOf(float pitch, float yaw)
{
    return glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * glm::angleAxis(pitch, glm::vec3(1.0f, 0.0f, 0.0f));
}

AngleCalculator::AngleCalculator(std::vector<std::pair<float, float>> pitchYaw)
{
    const size_t n = pitchYaw.size();
    if (n == 0) {
        return;
    }
    std::vector<float> deltas;
    std::vector<Step> steps;
    for (size_t i = 0; i + 1 < n; ++i) {
        const float d = util::math::GetMinimalSignedAngularDelta(pitchYaw[i + 1].second, pitchYaw[i].second);
        deltas.push_back(d);
        steps.push_back(Pi - std::fabs(d) < AngleTolerance ? Step::HalfTurn
                        : std::fabs(d) >= AngleTolerance   ? Step::Turn
                                                           : Step::Still);
    }
    // Entry i is the direction wanted for the half turn from key frame i to i + 1, true for
    // falling yaw. It stays unset when a still step or the path's end comes before any turn on
    // both sides; the minimal delta's own sign then stands.
    std::vector<std::optional<bool>> negative(steps.size());
    const auto visit = [&](size_t i, std::optional<bool>& carry) {
        if (steps[i] == Step::Turn) {
            carry = deltas[i] < 0.0f;
        } else if (steps[i] == Step::Still) {
            carry.reset();
        } else if (carry) {
            negative[i] = carry;
        }
    };
    std::optional<bool> carry;
    for (size_t i = steps.size(); i-- > 0;) {
        visit(i, carry);
    }
    // The forward pass runs second and overwrites, so the turn before a run of half turns wins
    // over the one after it.
    carry.reset();
    for (size_t i = 0; i < steps.size(); ++i) {
        visit(i, carry);
    }
    std::vector<float> yaws{pitchYaw[0].second};
    for (size_t j = 1; j < n; ++j) {
        float d = util::math::GetMinimalSignedAngularDelta(pitchYaw[j].second, yaws[j - 1]);
        // Near half a turn, rounding alone can decide the sign. A delta against the wanted
        // direction goes round the other way: after a turn of +90 degrees, -180 becomes +180 and
        // the yaws run 0, 90, 270.
        if (negative[j - 1] && (d < 0.0f) != *negative[j - 1]) {
            d = d > 0.0f ? d - TwoPi : (d < 0.0f ? d + TwoPi : d);
        }
        yaws.push_back(yaws[j - 1] + d);
    }
    for (size_t i = 0; i < n; ++i) {
        m_pitchControlPoints.push_back(pitchYaw[i].first);
        m_yawControlPoints.push_back(yaws[i]);
    }
    for (size_t j = 1; j < n; ++j) {
        const glm::quat q0 = orientationOf(pitchYaw[j - 1].first, yaws[j - 1]);
        const glm::quat q1 = orientationOf(pitchYaw[j].first, yaws[j]);
        glm::quat r = glm::inverse(q0) * q1;
        const float length = glm::length(r);
        r = length > 0.0f ? r / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        // For small rotations acos loses precision, so the sine is used there.
        const float angle = std::fabs(r.w) > CosHalf
                                ? 2.0f * std::asin(std::min(1.0f, std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z)))
                                : 2.0f * std::acos(std::clamp(r.w, -1.0f, 1.0f));
        m_angularDistances.push_back(angle);
    }
}

glm::quat AngleCalculator::GetOrientation(double time, const math::MonotoneHermiteSpline<double>& pitchSpline,
                                          const math::MonotoneHermiteSpline<double>& yawSpline)
{
    const auto pitch = static_cast<float>(pitchSpline.evaluate(time));
    const auto yaw = static_cast<float>(yawSpline.evaluate(time));
    return orientationOf(pitch, yaw);
}

namespace detail {

std::vector<std::pair<float, float>> getPitchYawControlPoints(const std::vector<KeyFrame>& keyframes)
{
    std::vector<std::pair<float, float>> angles;
    for (const KeyFrame& keyframe : keyframes) {
        // Rounding can push a unit vector's y just past 1, where asin gives NaN.
        const float y = std::clamp(keyframe.lookAt.y, -1.0f, 1.0f);
        angles.emplace_back(std::asin(y), util::math::GetYaw(keyframe.lookAt, util::math::UP));
    }
    return angles;
}

std::vector<double> convertToAngularSplineValues(const std::vector<float>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

std::vector<double> convertToDistanceSplineValues(const std::vector<float>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

// Gives one value more than there are lengths: 2 and 3 become 0, 2, 5. The times only decide
// whether the result is empty.
std::vector<double> getDistanceValues(const std::vector<float>& times, const std::vector<float>& lengths)
{
    std::vector<double> values;
    if (times.empty()) {
        return values;
    }
    float sum = 0.0f;
    values.push_back(0.0);
    for (const float length : lengths) {
        sum += length;
        values.push_back(sum);
    }
    return values;
}

} // namespace detail

} // namespace vistrel::renderer::capture
