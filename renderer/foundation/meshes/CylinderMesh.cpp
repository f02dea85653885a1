/*
 * Builds the far ring, the near ring and the two cap centres, then walks the segments once to emit
 * side and cap triangles by index arithmetic that relies on this vertex order. With 3 segments the
 * far ring is 0-3, the near ring 4-7 and the centres are 8 and 9. Each segment adds 12 indices, 36
 * in all here.
 */
#include "foundation/meshes/CylinderMesh.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::meshes {

void CylinderMesh::initMesh(const int& segments, const float& farRadius, const float& nearRadius, const float& length)
{
    constexpr float kPi = 3.14159265358979f;
    // Two rings of n + 1 vertices and two centres must fit 16-bit indices.
    const int n = std::clamp(segments, 3, 32765);
    // At the limit of 32765 segments this is 32766, and the 65534 vertices end at index 65533.
    const auto ringSize = static_cast<std::uint16_t>(n + 1);
    m_vertices.clear();
    m_indices.clear();
    m_vertices.reserve(2 * ringSize + 2);
    for (const auto& [x, radius] : {std::pair{length, farRadius}, std::pair{0.0f, nearRadius}}) {
        for (int i = 0; i <= n; ++i) {
            // The modulo brings the last vertex back to exactly angle 0, so the ring closes
            // without a rounding gap.
            const float angle = 2.0f * kPi * static_cast<float>(i % n) / static_cast<float>(n);
            m_vertices.emplace_back(x, radius * std::cos(angle), radius * std::sin(angle));
        }
    }
    const auto farCentre = static_cast<std::uint16_t>(m_vertices.size());
    m_vertices.emplace_back(length, 0.0f, 0.0f);
    const auto nearCentre = static_cast<std::uint16_t>(m_vertices.size());
    m_vertices.emplace_back(0.0f, 0.0f, 0.0f);

    for (std::uint16_t i = 0; i < n; ++i) {
        const auto far0 = i;
        const auto far1 = static_cast<std::uint16_t>(i + 1);
        const auto near0 = static_cast<std::uint16_t>(ringSize + i);
        const auto near1 = static_cast<std::uint16_t>(ringSize + i + 1);
        // Side quad.
        m_indices.insert(m_indices.end(), {near0, far1, far0, near0, near1, far1});
        // Far cap faces +x, near cap faces -x.
        m_indices.insert(m_indices.end(), {farCentre, far0, far1});
        m_indices.insert(m_indices.end(), {nearCentre, near1, near0});
    }
}

} // namespace vistrel::renderer::rl::meshes
