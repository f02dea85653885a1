/*
 * Free functions for random numbers, comparisons, projections, angles and rotations. They keep no
 * state except the random generator, whose single atomic value is shared by all threads. The
 * projection builders fill in the x and y terms and leave the depth terms to the clip-plane
 * functions, so that building a matrix and later changing its planes use the same reversed depth.
 * Angles are in radians, and a yaw of 0 looks along -Z.
 */
#include "foundation/math/MathUtils.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace util::math {

namespace {

constexpr std::uint64_t kMinstdMultiplier = 48271;
constexpr std::uint64_t kMinstdModulus = 2147483647; // 2^31 - 1

// Must stay within 1 to modulus - 1: from 0 the multiplication would yield 0 for ever.
std::atomic<std::uint32_t> g_randomState{1};

std::uint32_t nextRandom() noexcept
{
    std::uint32_t current = g_randomState.load(std::memory_order_relaxed);
    std::uint32_t next;
    do {
        // The 64-bit multiplier widens the product, which stays below 2^47. When another thread
        // has advanced the state, the exchange reloads current and the step is computed again, so
        // no two calls consume the same step.
        next = static_cast<std::uint32_t>((current * kMinstdMultiplier) % kMinstdModulus);
    } while (!g_randomState.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return next;
}

// (x - 1) 2^-31: in [0, 1).
double nextUnit() noexcept
{
    return static_cast<double>(nextRandom() - 1) * (1.0 / 2147483648.0);
}

} // namespace

glm::uvec2 GetMipLevelResolution(const glm::uvec2& size, unsigned level) noexcept
{
    if (level == 0) {
        return size;
    }
    // Shifting a 32-bit value by 32 or more is undefined. Below that, each side halves, rounds
    // down and stops at 1: (5, 3) gives (2, 1) at level 1 and (1, 1) at level 2.
    if (level >= 32) {
        return glm::uvec2(1u);
    }
    return glm::max(glm::uvec2(size.x >> level, size.y >> level), glm::uvec2(1u));
}

template <>
float Random<float>(float min, float max) noexcept
{
    // Narrowing to float can round a value just below 1 up to 1, so max itself may be returned.
    return min + static_cast<float>(nextUnit()) * (max - min);
}

template <>
int Random<int>(int min, int max) noexcept
{
    if (max <= min) {
        return min;
    }
    // Computed in double because max - min can overflow an int. The added 1 makes max reachable:
    // for 1 to 6 the span is 6, and a unit value of 0.99 gives offset 5, hence 6.
    const double span = static_cast<double>(max) - static_cast<double>(min) + 1.0;
    const auto offset = static_cast<long long>(nextUnit() * span);
    return static_cast<int>(std::min<long long>(static_cast<long long>(min) + offset, max));
}

void SeedRandom(std::uint32_t seed) noexcept
{
    const std::uint32_t state = static_cast<std::uint32_t>(seed % kMinstdModulus);
    // Multiples of the modulus, 0 included, would stall the generator and are replaced by 1.
    g_randomState.store(state == 0 ? 1 : state, std::memory_order_relaxed);
}

// The tolerance scales with the larger magnitude: 100 and 101 match at eps 0.01 (1 <= 1.01), but
// with eps below 1 nothing except zero matches zero.
bool AreEqualRel(float a, float b, float eps) noexcept
{
    return std::abs(a - b) <= eps * std::max(std::abs(a), std::abs(b));
}

bool EpsilonEqual(const glm::mat4& a, const glm::mat4& b, const float& epsilon) noexcept
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            // Written as a negated <= so that a NaN difference counts as unequal.
            if (!(std::abs(a[column][row] - b[column][row]) <= epsilon)) {
                return false;
            }
        }
    }
    return true;
}

glm::vec3 GetPerpendicular(const glm::vec3& v) noexcept
{
    // Cross with the axis least aligned with v.
    const glm::vec3 a = glm::abs(v);
    // The smallest component marks the axis furthest from parallel, which keeps the cross product
    // well away from zero. For (0, 0, 2) the X axis is chosen and the result is (0, 1, 0). A zero
    // vector has no valid result.
    const glm::vec3 axis =
        (a.x <= a.y && a.x <= a.z) ? glm::vec3(1, 0, 0) : (a.y <= a.z ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1));
    return glm::normalize(glm::cross(v, axis));
}

// Solves origin + t direction = a + u ab + v ac by the Möller-Trumbore method. Both faces count as
// hits. The sign of t is not tested, so a triangle behind the origin also returns true and the
// caller must check t. For a nearly parallel ray the three outputs are not written.
bool RayTriangle(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& a, const glm::vec3& b,
                 const glm::vec3& c, float& t, float& u, float& v) noexcept
{
    const glm::vec3 ab = b - a;
    const glm::vec3 ac = c - a;
    const glm::vec3 p = glm::cross(direction, ac);
    const float determinant = glm::dot(ab, p);
    if (!(std::abs(determinant) > 1e-12f)) {
        return false;
    }
    const float inverse = 1.0f / determinant;
    const glm::vec3 s = origin - a;
    const glm::vec3 q = glm::cross(s, ab);
    u = glm::dot(s, p) * inverse;
    v = glm::dot(direction, q) * inverse;
    t = glm::dot(ac, q) * inverse;
    return u >= 0.0f && v >= 0.0f && u <= 1.0f && u + v <= 1.0f;
}

float calculateTriangleSurfaceArea(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) noexcept
{
    return 0.5f * glm::length(glm::cross(b - a, c - a));
}

glm::mat4 PerspectiveProjection(float verticalFov, float width, float height, const glm::vec2& clipPlanes) noexcept
{
    const float f = std::cos(verticalFov * 0.5f) / std::sin(verticalFov * 0.5f);
    glm::mat4 m(0.0f);
    m[0][0] = f * height / width;
    m[1][1] = f;
    // Makes clip w equal to -z, the linear depth that the perspective divide uses.
    m[2][3] = -1.0f;
    UpdateClipPlanesOfProjection(m, clipPlanes);
    return m;
}

glm::mat4 OrthoProjection(float left, float right, float bottom, float top, const glm::vec2& clipPlanes) noexcept
{
    glm::mat4 m(0.0f);
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    // Shifts the window's centre to 0: for left 0 and right 4 the scale is 0.5 and the offset -1,
    // so x = 4 maps to 1.
    m[3][0] = -(right + left) / (right - left);
    m[3][1] = -(top + bottom) / (top - bottom);
    m[3][3] = 1.0f;
    UpdateClipPlanesOfOrtho(m, clipPlanes);
    return m;
}

// Yields depth 1 at near and 0 at far; the planes must differ. Near 1 and far 3 give 0.5 and 1.5:
// at z = -3, (-1.5 + 1.5) / 3 = 0.
void UpdateClipPlanesOfProjection(glm::mat4& projection, const glm::vec2& clipPlanes) noexcept
{
    const float n = clipPlanes.x;
    const float f = clipPlanes.y;
    projection[2][2] = n / (f - n);
    projection[3][2] = n * f / (f - n);
}

// Here depth falls linearly: with the same planes, distance 2 gives -1 + 1.5 = 0.5.
void UpdateClipPlanesOfOrtho(glm::mat4& projection, const glm::vec2& clipPlanes) noexcept
{
    const float n = clipPlanes.x;
    const float f = clipPlanes.y;
    projection[2][2] = 1.0f / (f - n);
    projection[3][2] = f / (f - n);
}

// The aspect is width over height; it scales the tangent of the half angle, not the angle itself.
float GetVerticalFov(float horizontalFov, float aspect) noexcept
{
    return 2.0f * std::atan(std::tan(horizontalFov * 0.5f) / aspect);
}

float GetHorizontalFov(float verticalFov, float aspect) noexcept
{
    return 2.0f * std::atan(std::tan(verticalFov * 0.5f) * aspect);
}

float GetVerticalFovFromProjection(const glm::mat4& projection) noexcept
{
    return 2.0f * std::atan(1.0f / projection[1][1]);
}

// Expects a unit vector, since asin is undefined beyond 1.
float GetPitch(const glm::vec3& direction) noexcept
{
    return std::asin(direction.y);
}

float GetYaw(const glm::vec3& direction, const glm::vec3& up) noexcept
{
    if (direction.x != 0.0f || direction.z != 0.0f) {
        return std::atan2(-direction.x, -direction.z);
    }
    // A vertical view has no heading of its own, so the yaw is read from the up vector, with its
    // sign flipped when looking down.
    const float s = std::asin(direction.y) > 0.0f ? 1.0f : -1.0f;
    return std::atan2(s * up.x, s * up.z);
}

float GetRoll(const glm::vec3& direction, const glm::vec3& up) noexcept
{
    const glm::vec3 forward = glm::normalize(direction);
    glm::vec3 right = glm::cross(forward, UP);
    if (glm::length(right) < 0.001f) {
        // Looking straight up or down: no unrolled up exists, the roll is measured from -Z / +Z.
        right = glm::cross(forward, glm::vec3(0.0f, 0.0f, forward.y > 0.0f ? 1.0f : -1.0f));
    }
    right = glm::normalize(right);
    const glm::vec3 unrolledUp = glm::cross(right, forward);
    return std::atan2(glm::dot(up, right), glm::dot(up, unrolledUp));
}

// Sine and cosine remove whole turns: 3 and -3 differ by 6, which comes back as about -0.283.
float GetMinimalSignedAngularDelta(float a, float b) noexcept
{
    return std::atan2(std::sin(a - b), std::cos(a - b));
}

float DSmoothstepDT(float t) noexcept
{
    return 6.0f * t - 6.0f * t * t;
}

glm::quat QuatFromEuler(const glm::vec3& pitchYawRoll) noexcept
{
    return glm::quat(pitchYawRoll);
}

glm::vec3 EulerFromQuat(const glm::quat& rotation) noexcept
{
    return glm::eulerAngles(rotation);
}

glm::quat QuatFromLookAtUp(const glm::vec3& view, const glm::vec3& up) noexcept
{
    const glm::vec3 forward = glm::normalize(view);
    glm::vec3 upVector = up;
    if (glm::length(glm::cross(forward, upVector)) < 0.001f) {
        // View and up are parallel, so another up perpendicular to the view is built. The first
        // form would vanish for a vertical view, hence the second one there.
        upVector = std::abs(forward.y) < 0.99f ? glm::normalize(glm::vec3(forward.z, 0.0f, -forward.x))
                                               : glm::normalize(glm::vec3(0.0f, -forward.z, forward.y));
    }
    const glm::vec3 right = glm::normalize(glm::cross(forward, upVector));
    const glm::vec3 trueUp = glm::cross(right, forward);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, -forward)));
}

glm::uvec2 FitPreservingAspectRatio(const glm::vec2& size, const glm::vec2& bounds) noexcept
{
    const glm::vec2 r = size / bounds;
    // Dividing by the larger ratio makes the tighter side fill its bound: size (200, 100) in (100,
    // 100) gives ratios (2, 1) and the result (100, 50). Smaller sizes are enlarged the same way.
    const float m = std::max(r.x, r.y);
    const auto toSide = [](float v) {
        // A side that is NaN, as from a zero size, infinite or below 1 becomes 1; fractions are
        // cut off.
        return std::isfinite(v) && v >= 1.0f ? static_cast<unsigned>(std::min(v, 4294967295.0f)) : 1u;
    };
    return glm::uvec2(toSide(bounds.x * r.x / m), toSide(bounds.y * r.y / m));
}

} // namespace util::math
