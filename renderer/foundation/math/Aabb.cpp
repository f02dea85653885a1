#include "foundation/math/Aabb.h"

#include "foundation/math/BoundingBox.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {

constexpr float kInsideMargin = 0.001f;

bool isFinite(const glm::vec3& v) noexcept
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

Aabb::Aabb()
    : m_min(FLT_MAX)
    , m_max(-FLT_MAX)
{
}

Aabb::Aabb(const glm::vec3& min, const glm::vec3& max)
    : m_min(min)
    , m_max(max)
{
}

Aabb::Aabb(const glm::vec3& point)
    : m_min(point)
    , m_max(point)
{
}

Aabb::Aabb(const Aabb& a, const Aabb& b)
    : Aabb()
{
    addBox(a);
    addBox(b);
}

Aabb::Aabb(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices, std::size_t firstIndex,
           std::size_t indexCount)
    : Aabb()
{
    if (firstIndex >= indices.size()) {
        return;
    }
    const std::size_t end = firstIndex + std::min(indexCount, indices.size() - firstIndex);
    for (std::size_t i = firstIndex; i < end; ++i) {
        const std::uint32_t index = indices[i];
        if (index < positions.size()) {
            addPoint(positions[index]);
        }
    }
}

bool Aabb::isValid() const noexcept
{
    return isFinite(m_min) && isFinite(m_max) && m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z;
}

void Aabb::reset() noexcept
{
    *this = Aabb();
}

void Aabb::addPoint(const glm::vec3& point) noexcept
{
    // A NaN coordinate is kept (not skipped), so that the box of broken positions is invalid.
    for (int axis = 0; axis < 3; ++axis) {
        const float v = point[axis];
        if (v < m_min[axis] || std::isnan(v)) {
            m_min[axis] = v;
        }
        if (v > m_max[axis] || std::isnan(v)) {
            m_max[axis] = v;
        }
    }
}

void Aabb::addBox(const Aabb& other) noexcept
{
    if (!other.isValid()) {
        return;
    }
    m_min = glm::min(m_min, other.m_min);
    m_max = glm::max(m_max, other.m_max);
}

void Aabb::addBox(const BoundingBox& other) noexcept
{
    if (!other.isValid()) {
        return;
    }
    for (const glm::vec3& point : other.getPoints()) {
        addPoint(point);
    }
}

Aabb& Aabb::operator+=(const glm::vec3& offset) noexcept
{
    m_min += offset;
    m_max += offset;
    return *this;
}

glm::vec3 Aabb::getDimensions() const noexcept
{
    return isValid() ? m_max - m_min : glm::vec3(0.0f);
}

glm::vec3 Aabb::getHalfDimensions() const noexcept
{
    return getDimensions() * 0.5f;
}

glm::vec3 Aabb::getCenter() const noexcept
{
    return isValid() ? (m_min + m_max) * 0.5f : glm::vec3(0.0f);
}

std::array<glm::vec3, 8> Aabb::getPoints() const noexcept
{
    std::array<glm::vec3, 8> points;
    for (int i = 0; i < 8; ++i) {
        points[i] = glm::vec3((i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y, (i & 4) ? m_max.z : m_min.z);
    }
    return points;
}

float Aabb::getLargestDimension() const noexcept
{
    const glm::vec3 d = getDimensions();
    return std::max({d.x, d.y, d.z});
}

float Aabb::getLargestArea() const noexcept
{
    const glm::vec3 d = getDimensions();
    return std::max({d.x * d.y, d.y * d.z, d.z * d.x});
}

float Aabb::getRadiusMax() const noexcept
{
    return glm::length(getDimensions()) * 0.5f;
}

float Aabb::getSurfaceArea() const noexcept
{
    const glm::vec3 d = getDimensions();
    return 2.0f * (d.x * d.y + d.y * d.z + d.z * d.x);
}

float Aabb::getVolume() const noexcept
{
    const glm::vec3 d = getDimensions();
    return d.x * d.y * d.z;
}

int Aabb::maxDim() const noexcept
{
    const glm::vec3 d = getDimensions();
    if (d.y <= d.x && d.z <= d.x) {
        return 0;
    }
    return d.z <= d.y ? 1 : 2;
}

Aabb Aabb::getBillboardBoundingBox() const noexcept
{
    if (!isValid()) {
        return Aabb();
    }
    const glm::vec3 extent = glm::max(glm::abs(m_min), glm::abs(m_max));
    const float halfSize = std::max({extent.x, extent.y, extent.z});
    return Aabb(glm::vec3(-halfSize), glm::vec3(halfSize));
}

bool Aabb::aabbIntersection(const Aabb& other, const glm::vec3& tolerance) const noexcept
{
    const glm::vec3 distance = glm::abs(getCenter() - other.getCenter());
    const glm::vec3 reach = getHalfDimensions() + other.getHalfDimensions() + tolerance;
    return distance.x <= reach.x && distance.y <= reach.y && distance.z <= reach.z;
}

glm::vec3 Aabb::findSupport(const glm::vec3& direction) const noexcept
{
    return glm::vec3(direction.x >= 0.0f ? m_max.x : m_min.x, direction.y >= 0.0f ? m_max.y : m_min.y,
                     direction.z >= 0.0f ? m_max.z : m_min.z);
}

bool Aabb::rayIntersection(const glm::vec3& origin, const glm::vec3& direction, float& tMin, float& tMax) const noexcept
{
    if (!isValid()) {
        return false;
    }
    float enter = tMin;
    float exit = tMax;
    for (int axis = 0; axis < 3; ++axis) {
        if (direction[axis] == 0.0f) {
            // Parallel to this slab: inside it everywhere or nowhere.
            if (origin[axis] < m_min[axis] || origin[axis] > m_max[axis]) {
                return false;
            }
            continue;
        }
        const float inverse = 1.0f / direction[axis];
        float t0 = (m_min[axis] - origin[axis]) * inverse;
        float t1 = (m_max[axis] - origin[axis]) * inverse;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (!(enter <= exit)) {
            return false;
        }
    }
    if (!(enter <= exit)) {
        return false;
    }
    tMin = enter;
    tMax = exit;
    return true;
}

bool Aabb::isInside(const glm::vec3& point) const noexcept
{
    const glm::vec3 low = m_min - kInsideMargin;
    const glm::vec3 high = m_max + kInsideMargin;
    return point.x >= low.x && point.y >= low.y && point.z >= low.z && point.x <= high.x && point.y <= high.y
           && point.z <= high.z;
}

glm::vec3 Aabb::getClosestVertex(const glm::vec3& point) const noexcept
{
    return glm::clamp(point, m_min, m_max);
}

float Aabb::getDistance(const glm::vec3& point) const noexcept
{
    return glm::length(point - getClosestVertex(point));
}

const std::array<std::uint32_t, 36>& Aabb::GetIndices() noexcept
{
    // Two triangles per face, counter-clockwise seen from outside.
    static const std::array<std::uint32_t, 36> indices = {
        0, 4, 6, 0, 6, 2, // -x
        1, 3, 7, 1, 7, 5, // +x
        0, 1, 5, 0, 5, 4, // -y
        2, 6, 7, 2, 7, 3, // +y
        0, 2, 3, 0, 3, 1, // -z
        4, 5, 7, 4, 7, 6, // +z
    };
    return indices;
}

Aabb operator*(const glm::mat4& matrix, const Aabb& box) noexcept
{
    Aabb result;
    if (!box.isValid()) {
        return result;
    }
    for (const glm::vec3& point : box.getPoints()) {
        result.addPoint(glm::vec3(matrix * glm::vec4(point, 1.0f)));
    }
    return result;
}
