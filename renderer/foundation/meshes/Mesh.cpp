/*
 * Appends loose triangle corners to the CPU arrays, adding as many texture coordinates as
 * positions so that both stay in step; colours are not appended.
 */
#include "foundation/meshes/Mesh.h"

namespace vistrel::renderer::rl::meshes {

Mesh::~Mesh() = default;

void Mesh::clearData()
{
    m_positions.clear();
    m_uvs.clear();
    m_colors.clear();
}

void Mesh::updateBounds() {}

void Mesh::addQuadWithDefaultUVs(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3)
{
    // The triangles share the diagonal p0-p2. The texture coordinates below must keep this corner
    // order, in which p1 gets (0,1) and p3 gets (1,0).
    m_positions.insert(m_positions.end(), {p0, p2, p1, p0, p3, p2});
    m_uvs.insert(m_uvs.end(), {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}});
}

void Mesh::addPolygonWithUVs(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec2& uv0,
                             const glm::vec2& uv1, const glm::vec2& uv2)
{
    m_positions.insert(m_positions.end(), {p0, p1, p2});
    m_uvs.insert(m_uvs.end(), {uv0, uv1, uv2});
}

} // namespace vistrel::renderer::rl::meshes
