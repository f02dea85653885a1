/*
 * Builds grids, boxes and spheres as raw triangle meshes. Subdivision counts are clamped before
 * any vertices are made, and finishWithOneGroup has to run last, because it sizes the single
 * material group by the completed index list. A box is six grids appended to one mesh.
 */
#include "world/models/ModelLoaderProcedural.h"

#include "foundation/meshes/IcoSphere.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace vistrel::renderer::world {

namespace {

// Subdivisions are bounded by the console variable's range; more would not fit 32-bit indices.
constexpr int MAX_SUBDIVISIONS = 3000;

void finishWithOneGroup(ModelDataRaw& raw)
{
    raw.mesh.materialIndexGroups = {
        MaterialIndexGroup{0, static_cast<std::uint32_t>(raw.mesh.indices.size()), false, "", {0, 2}}};
    raw.valid = !raw.mesh.indices.empty();
}

void appendGrid(IndexedMeshDataRaw& mesh, const glm::vec3& origin, const glm::vec3& edge0, const glm::vec3& edge1,
                int n)
{
    // Indices are offset by the vertices already present, which lets several grids share one mesh.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    // The edges must be non-zero and not parallel, or the cross product has no direction to
    // normalize.
    const glm::vec3 normal = glm::normalize(glm::cross(edge0, edge1));
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            mesh.positions.push_back(origin + edge0 * u + edge1 * v);
            mesh.normals.push_back(normal);
            mesh.uvs.emplace_back(u, v);
        }
    }
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(n); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
            // With n = 2 a row has 3 vertices and a grid 9. In a second grid (base 9), i = 1 and j
            // = 0 give a = 10 and the triangles 10, 11, 14 and 10, 14, 13, wound to match the
            // normal.
            const std::uint32_t a = base + j * row + i;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
        }
    }
}

} // namespace

ModelDataRaw ModelLoaderProcedural::CreateParallelogram(const glm::vec3& origin, const glm::vec3& edge0,
                                                        const glm::vec3& edge1, int subdivisions)
{
    ModelDataRaw raw;
    appendGrid(raw.mesh, origin, edge0, edge1, std::clamp(subdivisions, 1, MAX_SUBDIVISIONS));
    finishWithOneGroup(raw);
    return raw;
}

ModelDataRaw ModelLoaderProcedural::CreateCube(const glm::vec3& origin, float edge, int subdivisions)
{
    return CreateBox(origin, glm::vec3(edge, 0, 0), glm::vec3(0, edge, 0), glm::vec3(0, 0, edge), subdivisions);
}

ModelDataRaw ModelLoaderProcedural::CreateBox(const glm::vec3& origin, const glm::vec3& edge0, const glm::vec3& edge1,
                                              const glm::vec3& edge2, int subdivisions)
{
    const int n = std::clamp(subdivisions, 1, MAX_SUBDIVISIONS);
    ModelDataRaw raw;
    const glm::vec3 far = origin + edge0 + edge1 + edge2;
    // Three faces start at the origin and three at the opposite corner with negated edges. The
    // edge order sets the side: for edges along x, y and z, edge1 x edge0 points to -z, and -edge0
    // x -edge1 to +z. A left-handed set of edges would turn all six inwards.
    appendGrid(raw.mesh, origin, edge1, edge0, n);
    appendGrid(raw.mesh, origin, edge0, edge2, n);
    appendGrid(raw.mesh, origin, edge2, edge1, n);
    appendGrid(raw.mesh, far, -edge0, -edge1, n);
    appendGrid(raw.mesh, far, -edge2, -edge0, n);
    appendGrid(raw.mesh, far, -edge1, -edge2, n);
    finishWithOneGroup(raw);
    return raw;
}

ModelDataRaw ModelLoaderProcedural::CreateIcoSphere(const glm::vec3& centre, float radius, int subdivisions)
{
    rl::meshes::IcoSphere sphere;
    sphere.initMesh(std::clamp(subdivisions, 0, rl::meshes::IcoSphere::MAX_LEVEL));
    ModelDataRaw raw;
    for (const glm::vec3& direction : sphere.getVertices()) {
        // The sphere's vertices serve both as directions from the centre and as normals, which
        // relies on their having unit length.
        raw.mesh.positions.push_back(centre + direction * radius);
        raw.mesh.normals.push_back(direction);
        raw.mesh.uvs.emplace_back(0.0f, 0.0f);
    }
    raw.mesh.indices.assign(sphere.getIndices().begin(), sphere.getIndices().end());
    finishWithOneGroup(raw);
    return raw;
}

} // namespace vistrel::renderer::world
