#include "foundation/math/BoundingBox.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace {

// Below this squared length a cross product of edges is taken as parallel edges: no axis.
constexpr float kParallelAxisEpsilon = 1e-12f;

void projectCorners(const std::array<glm::vec3, 8>& corners, const glm::vec3& axis, float& low, float& high) noexcept
{
    low = FLT_MAX;
    high = -FLT_MAX;
    for (const glm::vec3& corner : corners) {
        const float d = glm::dot(corner, axis);
        low = std::min(low, d);
        high = std::max(high, d);
    }
}

} // namespace

BoundingBox::BoundingBox()
    : m_transform(1.0f)
{
}

BoundingBox::BoundingBox(const Aabb& localBox, const glm::mat4& transform)
    : m_aabb(localBox)
    , m_transform(transform)
{
}

bool BoundingBox::hasInf() const noexcept
{
    for (int i = 0; i < 3; ++i) {
        if (std::isinf(m_aabb.getMin()[i]) || std::isinf(m_aabb.getMax()[i])) {
            return true;
        }
    }
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            if (std::isinf(m_transform[column][row])) {
                return true;
            }
        }
    }
    return false;
}

std::array<glm::vec3, 8> BoundingBox::getPoints() const noexcept
{
    std::array<glm::vec3, 8> points = m_aabb.getPoints();
    for (glm::vec3& point : points) {
        point = glm::vec3(m_transform * glm::vec4(point, 1.0f));
    }
    return points;
}

Aabb BoundingBox::getTransformedAabb() const noexcept
{
    return m_transform * m_aabb;
}

glm::vec3 BoundingBox::getCenterInWorldCoordinates() const noexcept
{
    return glm::vec3(m_transform * glm::vec4(m_aabb.getCenter(), 1.0f));
}

glm::vec3 BoundingBox::getProjectedTransformedMin() const noexcept
{
    const glm::vec4 p = m_transform * glm::vec4(m_aabb.getMin(), 1.0f);
    return glm::vec3(p) / p.w;
}

glm::vec3 BoundingBox::getProjectedTransformedMax() const noexcept
{
    const glm::vec4 p = m_transform * glm::vec4(m_aabb.getMax(), 1.0f);
    return glm::vec3(p) / p.w;
}

glm::vec3 BoundingBox::getScale() const noexcept
{
    return glm::vec3(glm::length(glm::vec3(m_transform[0])), glm::length(glm::vec3(m_transform[1])),
                     glm::length(glm::vec3(m_transform[2])));
}

float BoundingBox::getMaxRadiusScaled() const noexcept
{
    const glm::vec3 r = m_aabb.getHalfDimensions() * getScale();
    return std::max({r.x, r.y, r.z});
}

float BoundingBox::getSurfaceArea() const noexcept
{
    // Edge vectors of the transformed box; the faces are parallelograms.
    const glm::vec3 d = m_aabb.getDimensions();
    const glm::vec3 a = glm::vec3(m_transform[0]) * d.x;
    const glm::vec3 b = glm::vec3(m_transform[1]) * d.y;
    const glm::vec3 c = glm::vec3(m_transform[2]) * d.z;
    return 2.0f * (glm::length(glm::cross(a, b)) + glm::length(glm::cross(b, c)) + glm::length(glm::cross(c, a)));
}

float BoundingBox::getVolume() const noexcept
{
    const glm::vec3 d = m_aabb.getDimensions();
    return std::abs(glm::determinant(glm::mat3(m_transform))) * d.x * d.y * d.z;
}

bool BoundingBox::isInside(const glm::vec3& point) const noexcept
{
    if (!isValid()) {
        return false;
    }
    const glm::vec3 local = glm::vec3(glm::inverse(m_transform) * glm::vec4(point, 1.0f));
    const glm::vec3& low = m_aabb.getMin();
    const glm::vec3& high = m_aabb.getMax();
    return local.x >= low.x && local.y >= low.y && local.z >= low.z && local.x <= high.x && local.y <= high.y
           && local.z <= high.z;
}

float BoundingBox::getScaledDistance(const glm::vec3& point, const glm::vec3& scale) const noexcept
{
    if (!isValid()) {
        return 0.0f;
    }
    const glm::vec3 local = glm::vec3(glm::inverse(m_transform) * glm::vec4(point, 1.0f));
    const glm::vec3 clamped = m_aabb.getClosestVertex(local);
    if (clamped == local) {
        return 0.0f;
    }
    const glm::vec3 nearest = glm::vec3(m_transform * glm::vec4(clamped, 1.0f));
    return glm::length((point - nearest) * scale);
}

BoundingBox::Intersection BoundingBox::intersection(const BoundingBox& other) const noexcept
{
    if (!isValid() || !other.isValid()) {
        return {false, 0.0f};
    }
    const std::array<glm::vec3, 8> ours = getPoints();
    const std::array<glm::vec3, 8> theirs = other.getPoints();
    const glm::mat3 a(m_transform);
    const glm::mat3 b(other.m_transform);

    // Face normals of both boxes (cross products of their edge directions, so that sheared
    // boxes are handled too), then the cross products of every pair of edges.
    std::array<glm::vec3, 15> axes;
    std::size_t count = 0;
    for (const glm::mat3* m : {&a, &b}) {
        axes[count++] = glm::cross((*m)[1], (*m)[2]);
        axes[count++] = glm::cross((*m)[2], (*m)[0]);
        axes[count++] = glm::cross((*m)[0], (*m)[1]);
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            axes[count++] = glm::cross(a[i], b[j]);
        }
    }

    float depth = FLT_MAX;
    bool tested = false;
    for (const glm::vec3& candidate : axes) {
        const float lengthSquared = glm::dot(candidate, candidate);
        if (!(lengthSquared > kParallelAxisEpsilon)) {
            continue;
        }
        const glm::vec3 axis = candidate / std::sqrt(lengthSquared);
        float lowA, highA, lowB, highB;
        projectCorners(ours, axis, lowA, highA);
        projectCorners(theirs, axis, lowB, highB);
        const float overlap = std::min(highA, highB) - std::max(lowA, lowB);
        if (overlap < 0.0f) {
            return {false, 0.0f};
        }
        depth = std::min(depth, overlap);
        tested = true;
    }
    if (!tested) {
        // Degenerate matrices give no axis: fall back to the world boxes.
        const bool overlaps = getTransformedAabb().aabbIntersection(other.getTransformedAabb(), glm::vec3(0.0f));
        return {overlaps, 0.0f};
    }
    return {true, depth};
}

float BoundingBox::intersectionDepth(const BoundingBox& other) const noexcept
{
    return intersection(other).second;
}
