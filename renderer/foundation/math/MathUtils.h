#pragma once

// Geometry helpers of the renderer. The world is Y-up and right-handed; cameras look along -Z.
// Projections use reversed depth: the near plane maps to depth 1, the far plane to depth 0.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace util::math {

// The world's up vector.
inline constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};

// Level 0 gives the size; a higher level each side divided by 2^level (integer division), at
// least 1.
glm::uvec2 GetMipLevelResolution(const glm::uvec2& size, unsigned level) noexcept;

// A number from the renderer's one minimal-standard generator (multiplier 48271, modulus
// 2^31 - 1, seed 1). Random<float>(min, max) = min + (x - 1) 2^-31 (max - min) for the next
// value x; Random<int>(a, b) is uniform in [a, b]. Every call advances the shared sequence; the
// sequence is advanced atomically, so concurrent callers each get a distinct value.
template <typename T>
T Random(T min, T max) noexcept;
template <>
float Random<float>(float min, float max) noexcept;
template <>
int Random<int>(int min, int max) noexcept;
// Restarts the shared sequence (a seed of 0 counts as 1).
void SeedRandom(std::uint32_t seed) noexcept;

// True when |a - b| <= eps max(|a|, |b|); two zeros are equal.
bool AreEqualRel(float a, float b, float eps) noexcept;
// True when every element differs by at most epsilon.
bool EpsilonEqual(const glm::mat4& a, const glm::mat4& b, const float& epsilon) noexcept;

// A unit vector perpendicular to the given (non-zero) one.
glm::vec3 GetPerpendicular(const glm::vec3& v) noexcept;
// Where the ray origin + t direction meets the plane of the triangle (a, b, c) (Moller-Trumbore),
// `u` and `v` the barycentric weights of b and c there: whether that point lies inside the
// triangle, at any t. A ray in the triangle's plane, or a triangle without area, meets nothing:
// false, with t, u and v left as they were; else all three are written.
bool RayTriangle(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& a, const glm::vec3& b,
                 const glm::vec3& c, float& t, float& u, float& v) noexcept;
// 0.5 |(b - a) x (c - a)|.
float calculateTriangleSurfaceArea(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) noexcept;

// Reverse-depth perspective projection: f = cot(verticalFov / 2); m[0][0] = f height / width,
// m[1][1] = f, m[2][2] = n / (F - n), m[2][3] = -1, m[3][2] = n F / (F - n), all else 0, with
// (n, F) = clipPlanes.
glm::mat4 PerspectiveProjection(float verticalFov, float width, float height, const glm::vec2& clipPlanes) noexcept;
// Reverse-depth orthographic projection: m[0][0] = 2 / (r - l), m[1][1] = 2 / (t - b),
// m[3][0] = -(r + l) / (r - l), m[3][1] = -(t + b) / (t - b), m[2][2] = 1 / (F - n),
// m[3][2] = F / (F - n), m[3][3] = 1, all else 0.
glm::mat4 OrthoProjection(float left, float right, float bottom, float top, const glm::vec2& clipPlanes) noexcept;
// Rewrite only the depth terms (m[2][2], m[3][2]) of a projection for new clip planes.
void UpdateClipPlanesOfProjection(glm::mat4& projection, const glm::vec2& clipPlanes) noexcept;
void UpdateClipPlanesOfOrtho(glm::mat4& projection, const glm::vec2& clipPlanes) noexcept;

// 2 atan(tan(fov / 2) / aspect) and 2 atan(tan(fov / 2) aspect).
float GetVerticalFov(float horizontalFov, float aspect) noexcept;
float GetHorizontalFov(float verticalFov, float aspect) noexcept;
// 2 atan(1 / m[1][1]).
float GetVerticalFovFromProjection(const glm::mat4& projection) noexcept;

// asin(direction.y), in radians.
float GetPitch(const glm::vec3& direction) noexcept;
// atan2(-direction.x, -direction.z) (yaw 0 looks along -Z); for a vertical direction the yaw
// follows the up vector's horizontal part, signed by whether the view goes up or down.
float GetYaw(const glm::vec3& direction, const glm::vec3& up) noexcept;
// The angle from the unrolled up vector (the one in the plane of the direction and the world up)
// to the given up, about the direction; positive when the up leans to the right.
float GetRoll(const glm::vec3& direction, const glm::vec3& up) noexcept;
// atan2(sin(a - b), cos(a - b)): the signed angle from b to a.
float GetMinimalSignedAngularDelta(float a, float b) noexcept;
// 6t - 6t^2, the derivative of the smoothstep 3t^2 - 2t^3; not clamped.
float DSmoothstepDT(float t) noexcept;

// The unit quaternion of the rotation by pitch, yaw and roll (radians) about X, Y and Z; zero
// angles give the identity. EulerFromQuat gives the angles back.
glm::quat QuatFromEuler(const glm::vec3& pitchYawRoll) noexcept;
glm::vec3 EulerFromQuat(const glm::quat& rotation) noexcept;
// The orientation that turns -Z to the normalised view direction and +Y towards up. When view
// and up are parallel (cross product shorter than 0.001) a perpendicular up is used instead:
// (view.z, 0, -view.x) normalised when |view.y| < 0.99, else (0, -view.z, view.y) normalised.
glm::quat QuatFromLookAtUp(const glm::vec3& view, const glm::vec3& up) noexcept;

// The largest size with the aspect ratio of size inside bounds: with r = size / bounds and
// m = max(r.x, r.y), (bounds.x r.x / m, bounds.y r.y / m), each truncated and at least 1.
glm::uvec2 FitPreservingAspectRatio(const glm::vec2& size, const glm::vec2& bounds) noexcept;

} // namespace util::math
