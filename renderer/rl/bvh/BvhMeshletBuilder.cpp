/*
 * Collects deduplicated vertices and valid faces for one meshlet, then turns the faces grouped per
 * material into a single index list with one range per material. Vertices come first, since a face
 * is checked against those already present.
 */
#include "rl/bvh/BvhMeshletBuilder.h"

namespace vistrel::renderer::rl::bvh {

BvhMeshletBuilder::BvhMeshletBuilder()
{
    m_vertexIndices.max_load_factor(1.0f);
    reset();
}

void BvhMeshletBuilder::reset()
{
    // Allocates a new object instead of clearing the old one, because a meshlet already returned
    // is still shared with its receiver.
    m_meshlet = std::make_shared<BvhMeshlet>();
    m_vertexIndices.clear();
    m_facesByMaterial.clear();
    m_faceCount = 0;
}

std::uint32_t BvhMeshletBuilder::findVertexOrAdd(const glm::vec3& position, const glm::vec3& normal,
                                                 const glm::vec2& uv)
{
    return findVertexOrAdd(Vertex{position, normal, uv, glm::vec2(0.0f)});
}

std::uint32_t BvhMeshletBuilder::findVertexOrAdd(const Vertex& vertex)
{
    return detail::findVertexOrAdd(vertex, m_vertexIndices, m_meshlet->vertices, m_meshlet->aabb);
}

void BvhMeshletBuilder::addFace(const std::array<std::uint32_t, 3>& face, const MaterialIdIndex& material)
{
    if (!detail::isValidTriangle(face, m_meshlet->vertices)) {
        return;
    }
    auto& group = m_facesByMaterial[material];
    group.insert(group.end(), face.begin(), face.end());
    ++m_faceCount;
}

// Runs once per reset(): a second call would append every range and index again.
std::shared_ptr<BvhMeshlet> BvhMeshletBuilder::normalizeNormalsAndOrderIndicesAndReturnMeshlet()
{
    renormalizeVertexNormals(m_meshlet->vertices);
    orderConstructedMeshletIndices();
    return m_meshlet;
}

void BvhMeshletBuilder::orderConstructedMeshletIndices()
{
    // The map iterates in ascending material id, so groups of 6 and 3 indices become ranges (0, 6)
    // and (6, 3).
    for (const auto& [material, faces] : m_facesByMaterial) {
        IndexCollectorBase range;
        range.firstIndex = static_cast<std::uint32_t>(m_meshlet->indices.size());
        range.indexCount = static_cast<std::uint32_t>(faces.size());
        range.material = material;
        m_meshlet->materialRanges.push_back(range);
        m_meshlet->indices.insert(m_meshlet->indices.end(), faces.begin(), faces.end());
    }
}

} // namespace vistrel::renderer::rl::bvh
