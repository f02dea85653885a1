/*
 * Starts from a fixed icosahedron and replaces the index list once per level, while refinement
 * only appends vertices, so earlier indices stay valid. Each call rebuilds both arrays from
 * scratch. The vertex count is 10 * 4^level + 2: 42 at level 1 and 40962 at level 6, whereas level
 * 7 would need 163842.
 */
#include "foundation/meshes/IcoSphere.h"

#include <algorithm>
#include <map>
#include <utility>

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl::meshes {

void IcoSphere::initMesh(const int& level)
{
    constexpr float t = 1.618034f;
    m_vertices = {
        {-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
        {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1},
    };
    for (glm::vec3& v : m_vertices) {
        v = glm::normalize(v);
    }
    m_indices = {
        0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,  11, 10, 2,  10, 7, 6, 7, 1, 8,
        3, 9,  4, 3, 4, 2, 3, 2, 6, 3, 6, 8,  3, 8,  9,  4, 9, 5, 2, 4,  11, 6,  2,  10, 8,  6, 7, 9, 8, 1,
    };

    const int levels = std::clamp(level, 0, MAX_LEVEL);
    for (int l = 0; l < levels; ++l) {
        // Lives for one level, since an edge that has been split does not occur in the next.
        std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint16_t> midpoints;
        const auto midpoint = [&](std::uint16_t a, std::uint16_t b) {
            // Neighbouring triangles run along their shared edge in opposite directions; ordering
            // the pair lets both find the same entry.
            const auto key = std::minmax(a, b);
            auto [it, inserted] = midpoints.emplace(key, static_cast<std::uint16_t>(m_vertices.size()));
            if (inserted) {
                m_vertices.push_back(glm::normalize(m_vertices[a] + m_vertices[b]));
            }
            return it->second;
        };
        std::vector<std::uint16_t> refined;
        refined.reserve(m_indices.size() * 4);
        for (std::size_t i = 0; i < m_indices.size(); i += 3) {
            const std::uint16_t a = m_indices[i];
            const std::uint16_t b = m_indices[i + 1];
            const std::uint16_t c = m_indices[i + 2];
            const std::uint16_t ab = midpoint(a, b);
            const std::uint16_t bc = midpoint(b, c);
            const std::uint16_t ca = midpoint(c, a);
            // Three corner triangles and the middle one, in the parent's winding.
            refined.insert(refined.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        m_indices = std::move(refined);
    }
}

} // namespace vistrel::renderer::rl::meshes
