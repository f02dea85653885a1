#pragma once

// The accumulator of one meshlet under construction: vertices deduplicated by hash and value,
// faces grouped by material id (the first material added under an id is the one kept), and the
// face count. Belongs to one thread (the one splitting a model).

#include "rl/bvh/BvhMeshlet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vistrel::renderer::rl::bvh {

class BvhMeshletBuilder {
public:
    BvhMeshletBuilder();

    // A fresh meshlet; the builder drops its share of the previous one.
    void reset();

    std::uint32_t findVertexOrAdd(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv);
    std::uint32_t findVertexOrAdd(const Vertex& vertex);
    // Adds the face to its material's group unless it is degenerate (then it is dropped without a
    // trace, its vertices stay). An index past the vertices throws std::out_of_range.
    void addFace(const std::array<std::uint32_t, 3>& face, const MaterialIdIndex& material);

    std::size_t getFaceCount() const noexcept { return m_faceCount; }
    float getSurfaceArea() const noexcept { return m_meshlet->aabb.getSurfaceArea(); }
    void mergeLOD(const LevelOfDetail& lod) noexcept { m_meshlet->lod.merge(lod); }
    void setDrawType(rhi::DrawType drawType, world::BillboardTypeFlags billboardType) noexcept
    {
        m_meshlet->drawType = drawType;
        m_meshlet->billboardType = billboardType;
    }
    const BvhMeshlet& getMeshlet() const noexcept { return *m_meshlet; }

    // Normalises the normals, writes the index list range by range and returns the meshlet (the
    // builder keeps a share until the next reset()).
    std::shared_ptr<BvhMeshlet> normalizeNormalsAndOrderIndicesAndReturnMeshlet();
    void orderConstructedMeshletIndices();

private:
    struct MaterialIdLess {
        bool operator()(const MaterialIdIndex& a, const MaterialIdIndex& b) const noexcept
        {
            return a.materialId < b.materialId;
        }
    };

    VertexIndexMap m_vertexIndices;
    std::map<MaterialIdIndex, std::vector<std::uint32_t>, MaterialIdLess> m_facesByMaterial;
    std::shared_ptr<BvhMeshlet> m_meshlet;
    std::size_t m_faceCount = 0;
};

} // namespace vistrel::renderer::rl::bvh
