#pragma once

// A closed truncated cone along the x axis (spot-light volumes): a ring of segments + 1 vertices
// of radius farRadius at x = length, a ring of segments + 1 vertices of radius nearRadius at
// x = 0 (the last vertex of each ring repeats the first), then the far cap centre and the near cap
// centre. Counter-clockwise seen from outside; 16-bit indices.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace vistrel::renderer::rl::meshes {

class CylinderMesh {
public:
    // Fewer than 3 segments count as 3; more than fit 16-bit indices are capped.
    void initMesh(const int& segments, const float& farRadius, const float& nearRadius, const float& length);

    const std::vector<glm::vec3>& getVertices() const noexcept { return m_vertices; }
    const std::vector<std::uint16_t>& getIndices() const noexcept { return m_indices; }

private:
    std::vector<glm::vec3> m_vertices;
    std::vector<std::uint16_t> m_indices;
};

} // namespace vistrel::renderer::rl::meshes
