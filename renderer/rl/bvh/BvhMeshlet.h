#pragma once

// A meshlet: a small, self-contained piece of one model's geometry with its own deduplicated
// vertices, a triangle list grouped by material (ranges in ascending material id order), its
// object-space bounds and its id. Made by a `BvhMeshletBuilder`, handed to its model with
// `setMeshletsAndGenerateIds`, then shared (std::shared_ptr) by the model, its instances, the
// unwrapper and the caches. The unwrapper alone rewrites indices, maplet coordinates and
// `unwrapState` afterwards. No locking.

#include "foundation/Flags.h"
#include "foundation/math/Aabb.h"
#include "foundation/math/LevelOfDetail.h"
#include "rhi/DrawType.h"
#include "rl/bvh/IndexCollectorBase.h"
#include "rl/bvh/MeshletId.h"
#include "world/materials/MaterialTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::renderer::world {
class ModelData;
}

namespace vistrel::renderer::rl::bvh {

struct Vertex {
    glm::vec3 position{0.0f};
    // While a meshlet is built: the sum of the merged source normals; normalised once finished.
    glm::vec3 normal{0.0f};
    glm::vec2 uv{0.0f};
    // The lightmap coordinate, written by the unwrapper.
    glm::vec2 mapletUv{0.0f};

    // Position, normal and uv folded into 64 bits through their half-precision bit patterns.
    std::uint64_t getHash() const noexcept;
    // Equal positions and coordinates, and dot(normalize(this normal), other normal) > 0.35: only
    // the left operand's normal is normalised, so the relation is not symmetric. NaN compares
    // unequal.
    bool operator==(const Vertex& other) const noexcept;
};

// Unwrap states of a meshlet.
inline constexpr std::uint32_t MESHLET_NOT_UNWRAPPED = 0;
inline constexpr std::uint32_t MESHLET_BEING_UNWRAPPED = 1;
inline constexpr std::uint32_t MESHLET_UNWRAPPED = 2;

struct BvhMeshlet {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<IndexCollectorBase> materialRanges;
    LevelOfDetail lod{0, 2};
    rhi::DrawType drawType = rhi::DrawType::OPAQUE_DRAW_STD;
    Aabb aabb;
    // Estimated by global illumination; -1 until then.
    float projectedArea = -1.0f;
    std::uint32_t unwrapState = MESHLET_NOT_UNWRAPPED;
    world::BillboardTypeFlags billboardType;
    MeshletId id;

    std::size_t getFaceCount() const noexcept { return indices.size() / 3; }
    std::size_t getNumberOfVisibleFaceIndices() const noexcept { return indices.size(); }

    // Two tiny faces with their own maplet coordinates (unwrapped), for a hierarchy that would
    // otherwise be empty.
    static std::shared_ptr<BvhMeshlet> GetDefaultQuad();
};

// Vertices already in a meshlet by their hash: the key vertex (the values of the first vertex
// that made the entry) and its index. A lookup tests equality with the stored key on the left.
using VertexIndexMap = std::unordered_multimap<std::uint64_t, std::pair<Vertex, std::uint32_t>>;

namespace detail {
// The index of an equal vertex (whose normal then gains this one's), or of the vertex appended
// (its position added to `aabb`).
std::uint32_t findVertexOrAdd(const Vertex& vertex, VertexIndexMap& vertexIndices, std::vector<Vertex>& vertices,
                              Aabb& aabb);
// Whether the face has an area (squared cross length above 1e-30); an index past the vertices
// throws std::out_of_range.
bool isValidTriangle(const std::array<std::uint32_t, 3>& face, const std::vector<Vertex>& vertices);
} // namespace detail

void renormalizeVertexNormals(std::vector<Vertex>& vertices) noexcept;

// Hands the finished meshlets to their model: meshlet i gets the id (type 3, the model's short
// id, instance 0; index i). Called by the thread that split the model, before others read it.
void setMeshletsAndGenerateIds(world::ModelData& model, std::vector<std::shared_ptr<BvhMeshlet>> meshlets);

} // namespace vistrel::renderer::rl::bvh
