/*
 * Gives a shared meshlet its world-space form and the statistics derived from it. The getters
 * first run a lazy calculation guarded by a valid flag; the maplet statistics build on the
 * transformed vertices and trigger that step themselves. Nothing clears the flags, so the first
 * call fixes the result for the life of the instance. User data is separate: a small list of key
 * and value pairs searched linearly.
 */
#include "rl/bvh/BvhMeshletInstance.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl::bvh {

namespace detail {
// One shared object, so the const lookup can return a reference on a miss; contains() tells a
// stored 0 from a missing key.
const std::any DUMMY_USER_DATA_PAYLOAD = std::any(0);
} // namespace detail

BvhMeshletInstance::BvhMeshletInstance(std::shared_ptr<BvhMeshlet> meshlet)
    : BvhMeshletInstance(std::move(meshlet), glm::mat4(1.0f), glm::mat3(1.0f))
{
}

BvhMeshletInstance::BvhMeshletInstance(std::shared_ptr<BvhMeshlet> meshlet, const glm::mat4& transform,
                                       const glm::mat3& normalMatrix)
    : m_meshlet(std::move(meshlet))
    , m_transform(transform)
    , m_normalMatrix(normalMatrix)
{
}

const std::vector<Vertex>& BvhMeshletInstance::getTransformedVertices() const
{
    calculateTransformationIfNecessary();
    return m_transformedVertices;
}

Aabb BvhMeshletInstance::getFaceBounds(std::size_t faceIndex) const
{
    // Transformed vertices keep the meshlet's order, so its indices apply to them directly. The
    // face index is not checked: face 2 reads indices 6, 7 and 8.
    calculateTransformationIfNecessary();
    const auto& indices = m_meshlet->indices;
    Aabb bounds;
    for (std::size_t k = 0; k < 3; ++k) {
        bounds.addPoint(m_transformedVertices[indices[3 * faceIndex + k]].position);
    }
    return bounds;
}

const Aabb& BvhMeshletInstance::getAabb() const
{
    calculateTransformationIfNecessary();
    return m_aabb;
}

const BoundingBox& BvhMeshletInstance::getBoundingBox() const
{
    calculateTransformationIfNecessary();
    return m_boundingBox;
}

float BvhMeshletInstance::getMaxMapletUvPerWorldSpace() const
{
    // Call this after the maplet coordinates are written, as the first result is kept.
    calculateMapletUvStatisticsIfNecessary();
    return m_maxMapletUvPerWorldSpace;
}

float BvhMeshletInstance::getAverageMapletUvPerWorldSpace() const
{
    calculateMapletUvStatisticsIfNecessary();
    return m_averageMapletUvPerWorldSpace;
}

std::any& BvhMeshletInstance::operator[](std::uint32_t key)
{
    for (auto& [entryKey, value] : m_userData) {
        if (entryKey == key) {
            return value;
        }
    }
    // A missing key gets an empty any, and contains() is true for it from then on. Adding a key
    // may reallocate the list, which invalidates references returned earlier.
    m_userData.emplace_back(key, std::any());
    return m_userData.back().second;
}

const std::any& BvhMeshletInstance::operator[](std::uint32_t key) const
{
    for (const auto& [entryKey, value] : m_userData) {
        if (entryKey == key) {
            return value;
        }
    }
    return detail::DUMMY_USER_DATA_PAYLOAD;
}

bool BvhMeshletInstance::contains(std::uint32_t key) const noexcept
{
    return std::any_of(m_userData.begin(), m_userData.end(), [key](const auto& entry) { return entry.first == key; });
}

void BvhMeshletInstance::calculateTransformationIfNecessary() const
{
    if (m_transformationValid) {
        return;
    }
    m_transformedVertices.reserve(m_meshlet->vertices.size());
    for (const Vertex& vertex : m_meshlet->vertices) {
        Vertex world;
        world.position = glm::vec3(m_transform * glm::vec4(vertex.position, 1.0f));
        m_aabb.addPoint(world.position);
        // The normal is not renormalised here, so its length follows the normal matrix.
        world.normal = m_normalMatrix * vertex.normal;
        world.uv = vertex.uv;
        world.mapletUv = vertex.mapletUv;
        m_transformedVertices.push_back(world);
    }
    // Built from the object-space bounds and the transform, whereas m_aabb encloses the
    // transformed vertices themselves.
    m_boundingBox = BoundingBox(m_meshlet->aabb, m_transform);
    m_transformationValid = true;
}

void BvhMeshletInstance::calculateMapletUvStatisticsIfNecessary() const
{
    if (m_mapletUvStatisticsValid) {
        return;
    }
    calculateTransformationIfNecessary();
    m_maxMapletUvPerWorldSpace = 0.0f;
    constexpr float MIN_AREA = 1.1920929e-7f;
    const auto& indices = m_meshlet->indices;
    const auto& vertices = m_meshlet->vertices;
    double sum = 0.0;
    std::size_t count = 0;
    for (const IndexCollectorBase& range : m_meshlet->materialRanges) {
        // The end is clamped to the index list, and the loop takes complete triples only: a range
        // starting at 6 with 6 indices visits 6 and 9.
        const std::size_t end = std::min<std::size_t>(range.firstIndex + range.indexCount, indices.size());
        for (std::size_t i = range.firstIndex; i + 2 < end; i += 3) {
            const glm::vec3& w0 = m_transformedVertices[indices[i]].position;
            const glm::vec3& w1 = m_transformedVertices[indices[i + 1]].position;
            const glm::vec3& w2 = m_transformedVertices[indices[i + 2]].position;
            const float worldArea = 0.5f * glm::length(glm::cross(w1 - w0, w2 - w0));
            // Skipping tiny world areas also keeps the ratio below from dividing by zero.
            if (worldArea < MIN_AREA) {
                continue;
            }
            // Read from the meshlet, not from the transformed copies, which hold the coordinates
            // of the moment they were made.
            const glm::vec2 m0 = vertices[indices[i]].mapletUv;
            const glm::vec2 e1 = vertices[indices[i + 1]].mapletUv - m0;
            const glm::vec2 e2 = vertices[indices[i + 2]].mapletUv - m0;
            // The absolute value makes mirrored maplet triangles count like the others.
            const float mapletArea = 0.5f * std::abs(e1.x * e2.y - e1.y * e2.x);
            if (mapletArea < MIN_AREA) {
                continue;
            }
            // A face of world area 2 and maplet area 0.5 gives 0.25. Each face weighs the same in
            // the mean, whatever its size.
            const float ratio = mapletArea / worldArea;
            m_maxMapletUvPerWorldSpace = std::max(m_maxMapletUvPerWorldSpace, ratio);
            sum += ratio;
            ++count;
        }
    }
    // With every face skipped, for instance while all maplet coordinates are still zero, both
    // statistics are 0.
    m_averageMapletUvPerWorldSpace = count > 0 ? static_cast<float>(sum / double(count)) : 0.0f;
    m_mapletUvStatisticsValid = true;
}

} // namespace vistrel::renderer::rl::bvh
