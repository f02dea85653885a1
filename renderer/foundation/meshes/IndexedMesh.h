#pragma once

// The renderer's indexed triangle mesh: the base of the world's model data and of the auxiliary
// renderables' data. Beside the Mesh arrays it holds 32-bit indices, packed normals and
// tangents (one PackedUnitVec3 per vertex), back-side texture coordinates, the animated-
// vegetation stream (four 16-bit values per vertex), its bounding box, the vertex and index
// offsets in the shared GPU storage, and a shared collision-shape cache slot.
//
// Not thread-safe, except for the collision-shape slot, which any thread may read and fill.

#include "foundation/math/Aabb.h"
#include "foundation/math/PackedUnitVec3.h"
#include "foundation/meshes/Mesh.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <glm/gtc/type_precision.hpp>

namespace vistrel::renderer::rl::meshes {

class SimpleMesh;

class IndexedMesh : public Mesh, public std::enable_shared_from_this<IndexedMesh> {
public:
    // Byte size of one index: byte offsets into an index buffer are first index * 4.
    static constexpr std::uint32_t INDEX_DATA_SIZE = 4;

    IndexedMesh() = default;
    // The triangles of the simple mesh with equal vertices (position and texture coordinate)
    // merged and 32-bit indices.
    explicit IndexedMesh(const SimpleMesh& mesh);
    ~IndexedMesh() override;

    IndexedMesh(const IndexedMesh& other);
    IndexedMesh& operator=(const IndexedMesh& other);

    void clearData() override;
    // Recomputes the box from the positions.
    void updateBounds() override;

    const Aabb& getAabb() const noexcept { return m_aabb; }
    void setAabb(const Aabb& box) noexcept { m_aabb = box; }
    std::uint32_t getNumIndices() const noexcept { return static_cast<std::uint32_t>(m_indices.size()); }
    std::uint32_t getNumPolygons() const noexcept { return static_cast<std::uint32_t>(m_indices.size() / 3); }

    std::vector<std::uint32_t>& getIndices() noexcept { return m_indices; }
    const std::vector<std::uint32_t>& getIndices() const noexcept { return m_indices; }
    std::vector<PackedUnitVec3>& getNormals() noexcept { return m_normals; }
    const std::vector<PackedUnitVec3>& getNormals() const noexcept { return m_normals; }
    std::vector<PackedUnitVec3>& getTangents() noexcept { return m_tangents; }
    const std::vector<PackedUnitVec3>& getTangents() const noexcept { return m_tangents; }
    std::vector<glm::vec2>& getBacksideUVs() noexcept { return m_backsideUvs; }
    const std::vector<glm::vec2>& getBacksideUVs() const noexcept { return m_backsideUvs; }
    std::vector<glm::u16vec4>& getVegetationColors() noexcept { return m_vegetationColors; }
    const std::vector<glm::u16vec4>& getVegetationColors() const noexcept { return m_vegetationColors; }

    // Where the mesh lies in the shared GPU vertex and index storage (set by its manager).
    std::uint32_t getVertexOffset() const noexcept { return m_vertexOffset; }
    void setVertexOffset(std::uint32_t offset) noexcept { m_vertexOffset = offset; }
    std::uint32_t getIndexOffset() const noexcept { return m_indexOffset; }
    void setIndexOffset(std::uint32_t offset) noexcept { m_indexOffset = offset; }

    // Back-side texture coordinates are present and differ from the texture coordinates.
    bool hasDifferentBacksideUvs() const noexcept;

    // Makes the mesh ready for rendering: fills missing indices of a plain triangle list, gives
    // every vertex a texture coordinate, builds missing normals and tangents and the box.
    // False, leaving the arrays as they were checked, when the mesh has no vertex or no index,
    // an index names no vertex, or the box is not valid.
    virtual bool prepareForUsage();
    // Rebuilds the tangents from positions, texture coordinates, normals and indices; a vertex
    // without usable texture coordinates gets a tangent perpendicular to its normal.
    void calculateTangents();
    // Rebuilds smooth normals (area-weighted face normals) from positions and indices.
    void calculateNormals();

    // The collision shape built for this mesh by a physics user, shared with later users; empty
    // until one is stored. Thread-safe.
    std::shared_ptr<void> getCollisionShapeCache() const;
    void setCollisionShapeCache(std::shared_ptr<void> shape);
    template <typename T>
    std::shared_ptr<T> getCollisionShape() const
    {
        return std::static_pointer_cast<T>(getCollisionShapeCache());
    }

protected:
    std::vector<std::uint32_t> m_indices;
    std::vector<PackedUnitVec3> m_normals;
    std::vector<glm::vec2> m_backsideUvs;
    Aabb m_aabb;
    std::vector<glm::u16vec4> m_vegetationColors;
    std::vector<PackedUnitVec3> m_tangents;
    std::uint32_t m_vertexOffset = 0;
    std::uint32_t m_indexOffset = 0;

private:
    // Guards m_collisionShape.
    mutable std::mutex m_collisionShapeMutex;
    std::shared_ptr<void> m_collisionShape;
};

} // namespace vistrel::renderer::rl::meshes
