#pragma once

// A unit icosphere: the twelve icosahedron vertices normalised onto the unit sphere, refined
// `level` times by splitting every triangle in four; each new edge midpoint is normalised and
// shared by the two triangles of the edge. Counter-clockwise seen from outside; 16-bit indices.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace vistrel::renderer::rl::meshes {

class IcoSphere {
public:
    // Level 0 is the icosahedron (12 vertices, 20 triangles); every level multiplies the triangle
    // count by 4. Levels are capped at 6, the last whose vertices fit 16-bit indices.
    void initMesh(const int& level);

    const std::vector<glm::vec3>& getVertices() const noexcept { return m_vertices; }
    const std::vector<std::uint16_t>& getIndices() const noexcept { return m_indices; }

    static constexpr int MAX_LEVEL = 6;

private:
    std::vector<glm::vec3> m_vertices;
    std::vector<std::uint16_t> m_indices;
};

} // namespace vistrel::renderer::rl::meshes
