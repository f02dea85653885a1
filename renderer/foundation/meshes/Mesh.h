#pragma once

// The vertex data every renderer mesh has: positions, texture coordinates and colours, in that
// order in the world file. The GPU side (vertex buffers and their input description) is added by
// the rendering interface; this class holds the CPU arrays.

#include "foundation/math/Color.h"

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::renderer::rl::meshes {

class Mesh {
public:
    Mesh() = default;
    virtual ~Mesh();

    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;
    Mesh(Mesh&&) noexcept = default;
    Mesh& operator=(Mesh&&) noexcept = default;

    // Empties the arrays and keeps their capacity.
    virtual void clearData();
    // Recomputes what depends on the positions (nothing here; the indexed mesh has a box).
    virtual void updateBounds();

    std::uint32_t getNumVertices() const noexcept { return static_cast<std::uint32_t>(m_positions.size()); }

    const std::vector<glm::vec3>& getVertices() const noexcept { return m_positions; }
    std::vector<glm::vec3>& getVertices() noexcept { return m_positions; }
    const std::vector<glm::vec2>& getUVs() const noexcept { return m_uvs; }
    std::vector<glm::vec2>& getUVs() noexcept { return m_uvs; }
    const std::vector<Color>& getColors() const noexcept { return m_colors; }
    std::vector<Color>& getColors() noexcept { return m_colors; }

    // Appends the triangles (p0, p2, p1) with texture coordinates (0,0), (1,1), (0,1) and
    // (p0, p3, p2) with (0,0), (1,0), (1,1) as six new vertices; adds no indices.
    void addQuadWithDefaultUVs(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3);
    // Appends one triangle with a texture coordinate per corner.
    void addPolygonWithUVs(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec2& uv0,
                           const glm::vec2& uv1, const glm::vec2& uv2);

    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(m_positions, m_uvs, m_colors);
    }

protected:
    std::vector<glm::vec3> m_positions;
    std::vector<glm::vec2> m_uvs;
    std::vector<Color> m_colors;
};

} // namespace vistrel::renderer::rl::meshes
