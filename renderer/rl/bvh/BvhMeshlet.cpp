/*
 * Supplies the vertex and meshlet helpers behind building a model's meshlets. findVertexOrAdd
 * merges matching corners through a hash map and sums their normals, so renormalizeVertexNormals
 * has to follow once all faces are in. setMeshletsAndGenerateIds comes last, numbering the
 * finished meshlets and handing them to their model.
 */
#include "rl/bvh/BvhMeshlet.h"

#include "world/models/ModelData.h"

#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>

namespace vistrel::renderer::rl::bvh {

namespace {
// Widens the 16 bits to 64 so that getHash can shift them by 32 and 48, which would be undefined
// on an int.
std::uint64_t halfBits(float value) noexcept
{
    return glm::packHalf1x16(value);
}
} // namespace

// Built from half floats, so close but unequal values can share a hash, and the maplet coordinates
// are not part of it. A match is therefore only a candidate that operator== must confirm.
std::uint64_t Vertex::getHash() const noexcept
{
    const std::uint64_t a =
        halfBits(position.x) | halfBits(position.y) << 16 | halfBits(position.z) << 32 | halfBits(normal.x) << 48;
    const std::uint64_t b = halfBits(uv.x) | halfBits(uv.y) << 16 | halfBits(normal.y) << 32 | halfBits(normal.z) << 48;
    return a | (b << 4);
}

// Positions and both coordinate pairs must match exactly, while normals may differ: for unit
// normals, 0.35 allows an angle of about 69 degrees. Only this vertex's normal is normalised here,
// so the other's length enters the result.
bool Vertex::operator==(const Vertex& other) const noexcept
{
    return position.x == other.position.x && position.y == other.position.y && position.z == other.position.z
           && glm::dot(glm::normalize(normal), other.normal) > 0.35f && uv.x == other.uv.x && uv.y == other.uv.y
           && mapletUv.x == other.mapletUv.x && mapletUv.y == other.mapletUv.y;
}

// Each call makes a new quad, whose caller may change it freely. It is marked unwrapped because
// its maplet coordinates are given here.
std::shared_ptr<BvhMeshlet> BvhMeshlet::GetDefaultQuad()
{
    auto quad = std::make_shared<BvhMeshlet>();
    const float e = 0.00001f;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    quad->vertices = {
        Vertex{{0.0f, 0.0f, 0.0f}, up, {0.0f, 0.0f}, {0.0f, 0.0f}},
        Vertex{{e, 0.0f, 0.0f}, up, {0.0f, 0.0f}, {0.0f, 1.0f}},
        Vertex{{e, e, 0.0f}, up, {0.0f, 0.0f}, {1.0f, 0.0f}},
        Vertex{{0.0f, e, 0.0f}, up, {0.0f, 0.0f}, {1.0f, 1.0f}},
    };
    quad->indices = {0, 1, 2, 2, 1, 3};
    IndexCollectorBase range;
    range.firstIndex = 0;
    range.indexCount = 6;
    range.material.materialSlot = 0;
    range.material.drawType = rhi::DrawType::INVALID_DRAW_TYPE;
    range.material.shadowDrawType = rhi::DrawType::INVALID_DRAW_TYPE;
    quad->materialRanges.push_back(range);
    quad->unwrapState = MESHLET_UNWRAPPED;
    // The box is grown from the vertices, so it follows any change to their positions.
    for (const Vertex& vertex : quad->vertices) {
        quad->aabb.addPoint(vertex.position);
    }
    return quad;
}

namespace detail {

std::uint32_t findVertexOrAdd(const Vertex& vertex, VertexIndexMap& vertexIndices, std::vector<Vertex>& vertices,
                              Aabb& aabb)
{
    const std::uint64_t hash = vertex.getHash();
    const auto [first, last] = vertexIndices.equal_range(hash);
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second.first == vertex) {
            // The sum goes to the output vertex only; the map's copy keeps the normal it was added
            // with, so later comparisons do not drift as normals pile up.
            vertices[entry->second.second].normal += vertex.normal;
            return entry->second.second;
        }
    }
    vertices.push_back(vertex);
    aabb.addPoint(vertex.position);
    const auto index = static_cast<std::uint32_t>(vertices.size() - 1);
    vertexIndices.emplace(hash, std::make_pair(vertex, index));
    return index;
}

// Rejects triangles without area, whose cross product has no usable direction. The squared length
// is compared, which saves a root: legs of 0.001 at a right angle give 1e-12 and pass, two equal
// corners give 0 and fail. An index past the vertices throws std::out_of_range.
bool isValidTriangle(const std::array<std::uint32_t, 3>& face, const std::vector<Vertex>& vertices)
{
    const glm::vec3& p0 = vertices.at(face[0]).position;
    const glm::vec3& p1 = vertices.at(face[1]).position;
    const glm::vec3& p2 = vertices.at(face[2]).position;
    const glm::vec3 c = glm::cross(p0 - p1, p2 - p1);
    return glm::dot(c, c) > 1e-30f;
}

} // namespace detail

// Brings summed normals back to length 1: two equal unit normals add up to length 2 and are scaled
// by 0.5.
void renormalizeVertexNormals(std::vector<Vertex>& vertices) noexcept
{
    for (Vertex& vertex : vertices) {
        vertex.normal *= 1.0f / std::sqrt(glm::dot(vertex.normal, vertex.normal));
    }
}

// The ids follow from the model's short id and each meshlet's position, so a reordered list gets
// different ids. They are written before the list is moved into the model.
void setMeshletsAndGenerateIds(world::ModelData& model, std::vector<std::shared_ptr<BvhMeshlet>> meshlets)
{
    const world::EntityId group(world::EntityIDType::Meshlet, model.getEntityId().getShortId(), 0);
    for (std::size_t i = 0; i < meshlets.size(); ++i) {
        meshlets[i]->id.entityId = group;
        meshlets[i]->id.meshletIndex = static_cast<std::uint32_t>(i);
    }
    model.setMeshlets(std::move(meshlets));
}

} // namespace vistrel::renderer::rl::bvh
