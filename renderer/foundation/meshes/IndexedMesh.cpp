/*
 * Turns a plain triangle list into shared vertices and fills in what a mesh lacks before use.
 * prepareForUsage is the central step: it creates or checks the indices, then supplies bounds,
 * UVs, normals and tangents in that order. The normal and tangent passes sum per-face vectors at
 * the vertices and store the results packed. The collision shape is a separate cache behind its
 * own mutex, which does not guard the other arrays.
 */
#include "foundation/meshes/IndexedMesh.h"

#include "foundation/math/MathUtils.h"
#include "foundation/meshes/SimpleMesh.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl::meshes {

namespace {

// Below this the UV mapping of a triangle is degenerate and gives no tangent direction.
constexpr float kDegenerateUvArea = 1e-12f;

} // namespace

// Merges vertices only when position and UV are exactly equal, so a UV seam keeps separate
// vertices. Two triangles forming a quad with matching UVs go from six positions to four vertices
// and six indices. A UV list of a different length than the positions is ignored.
IndexedMesh::IndexedMesh(const SimpleMesh& mesh)
{
    const std::vector<glm::vec3>& positions = mesh.getVertices();
    const std::vector<glm::vec2>& uvs = mesh.getUVs();
    const bool withUvs = uvs.size() == positions.size();
    std::map<std::tuple<float, float, float, float, float>, std::uint32_t> known;
    m_indices.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const glm::vec2 uv = withUvs ? uvs[i] : glm::vec2(0.0f);
        const auto key = std::make_tuple(positions[i].x, positions[i].y, positions[i].z, uv.x, uv.y);
        auto [it, inserted] = known.emplace(key, static_cast<std::uint32_t>(m_positions.size()));
        if (inserted) {
            m_positions.push_back(positions[i]);
            if (withUvs) {
                m_uvs.push_back(uv);
            }
        }
        m_indices.push_back(it->second);
    }
    updateBounds();
}

IndexedMesh::~IndexedMesh() = default;

// The copy gets its own mutex and no shared owner yet, but refers to the same collision shape as
// the source.
IndexedMesh::IndexedMesh(const IndexedMesh& other)
    : Mesh(other)
    , std::enable_shared_from_this<IndexedMesh>()
    , m_indices(other.m_indices)
    , m_normals(other.m_normals)
    , m_backsideUvs(other.m_backsideUvs)
    , m_aabb(other.m_aabb)
    , m_vegetationColors(other.m_vegetationColors)
    , m_tangents(other.m_tangents)
    , m_vertexOffset(other.m_vertexOffset)
    , m_indexOffset(other.m_indexOffset)
    , m_collisionShape(other.getCollisionShapeCache())
{
}

IndexedMesh& IndexedMesh::operator=(const IndexedMesh& other)
{
    if (this != &other) {
        Mesh::operator=(other);
        m_indices = other.m_indices;
        m_normals = other.m_normals;
        m_backsideUvs = other.m_backsideUvs;
        m_aabb = other.m_aabb;
        m_vegetationColors = other.m_vegetationColors;
        m_tangents = other.m_tangents;
        m_vertexOffset = other.m_vertexOffset;
        m_indexOffset = other.m_indexOffset;
        // The getter releases the other mesh's mutex before the setter takes this one's, so two
        // meshes assigned to each other at once cannot deadlock here.
        setCollisionShapeCache(other.getCollisionShapeCache());
    }
    return *this;
}

void IndexedMesh::clearData()
{
    Mesh::clearData();
    m_indices.clear();
    m_normals.clear();
    m_backsideUvs.clear();
    m_vegetationColors.clear();
    m_tangents.clear();
    m_aabb = Aabb();
    setCollisionShapeCache(nullptr);
}

void IndexedMesh::updateBounds()
{
    m_aabb = Aabb();
    for (const glm::vec3& p : m_positions) {
        m_aabb.addPoint(p);
    }
}

bool IndexedMesh::hasDifferentBacksideUvs() const noexcept
{
    return !m_backsideUvs.empty() && m_backsideUvs != m_uvs;
}

// A false return can leave generated indices or new bounds behind. Arrays of fitting size are
// kept, so moved vertices retain their old normals and tangents until calculateNormals and then
// calculateTangents run again.
bool IndexedMesh::prepareForUsage()
{
    if (m_positions.empty()) {
        return false;
    }
    if (m_indices.empty()) {
        // A plain triangle list: one index per vertex.
        const std::size_t count = m_positions.size() - m_positions.size() % 3;
        // Leftover vertices get no index: 7 positions give 6 indices, while 2 give none and fail
        // below.
        m_indices.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            m_indices[i] = static_cast<std::uint32_t>(i);
        }
    }
    if (m_indices.empty()) {
        return false;
    }
    const std::size_t vertexCount = m_positions.size();
    for (std::uint32_t index : m_indices) {
        if (index >= vertexCount) {
            return false;
        }
    }
    updateBounds();
    if (!m_aabb.isValid()) {
        return false;
    }
    if (m_uvs.size() != vertexCount) {
        // A short list keeps its entries and is padded with zeros; a long one is cut.
        m_uvs.resize(vertexCount, glm::vec2(0.0f));
    }
    if (m_normals.size() != vertexCount) {
        calculateNormals();
    }
    // Comes last because it reads both the UVs and the normals.
    if (m_tangents.size() != vertexCount) {
        calculateTangents();
    }
    return true;
}

void IndexedMesh::calculateNormals()
{
    std::vector<glm::vec3> sums(m_positions.size(), glm::vec3(0.0f));
    const std::size_t triangleIndices = m_indices.size() - m_indices.size() % 3;
    for (std::size_t t = 0; t < triangleIndices; t += 3) {
        const std::uint32_t i0 = m_indices[t];
        const std::uint32_t i1 = m_indices[t + 1];
        const std::uint32_t i2 = m_indices[t + 2];
        if (i0 >= m_positions.size() || i1 >= m_positions.size() || i2 >= m_positions.size()) {
            continue;
        }
        // The cross product's length is twice the area: larger faces weigh more.
        const glm::vec3 faceNormal = glm::cross(m_positions[i1] - m_positions[i0], m_positions[i2] - m_positions[i0]);
        sums[i0] += faceNormal;
        sums[i1] += faceNormal;
        sums[i2] += faceNormal;
    }
    m_normals.resize(m_positions.size());
    // The sums need no normalising, as Pack scales its input. A vertex in no triangle has a zero
    // sum and reads back as +Z.
    PackedUnitVec3::PackArray(sums.data(), sums.size(), m_normals.data());
}

void IndexedMesh::calculateTangents()
{
    const std::size_t vertexCount = m_positions.size();
    std::vector<glm::vec3> sums(vertexCount, glm::vec3(0.0f));
    const bool withUvs = m_uvs.size() == vertexCount;
    const std::size_t triangleIndices = m_indices.size() - m_indices.size() % 3;
    for (std::size_t t = 0; withUvs && t < triangleIndices; t += 3) {
        const std::uint32_t i0 = m_indices[t];
        const std::uint32_t i1 = m_indices[t + 1];
        const std::uint32_t i2 = m_indices[t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
            continue;
        }
        const glm::vec3 e1 = m_positions[i1] - m_positions[i0];
        const glm::vec3 e2 = m_positions[i2] - m_positions[i0];
        const glm::vec2 d1 = m_uvs[i1] - m_uvs[i0];
        const glm::vec2 d2 = m_uvs[i2] - m_uvs[i0];
        const float determinant = d1.x * d2.y - d2.x * d1.y;
        if (!(std::abs(determinant) > kDegenerateUvArea)) {
            continue;
        }
        // Solves e1 = d1.x T + d1.y B and e2 = d2.x T + d2.y B for T. With e1 = (2, 0, 0), e2 =
        // (0, 2, 0), d1 = (1, 0), d2 = (0, 1) the determinant is 1 and T is (2, 0, 0); mirrored
        // UVs with d1 = (-1, 0) give (-2, 0, 0).
        const glm::vec3 tangent = (e1 * d2.y - e2 * d1.y) / determinant;
        sums[i0] += tangent;
        sums[i1] += tangent;
        sums[i2] += tangent;
    }
    m_tangents.resize(vertexCount);
    const bool withNormals = m_normals.size() == vertexCount;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const glm::vec3 normal = withNormals ? m_normals[i].unpack() : glm::vec3(0.0f, 0.0f, 1.0f);
        // Gram-Schmidt: the tangent in the surface plane.
        glm::vec3 tangent = sums[i] - normal * glm::dot(normal, sums[i]);
        // Holds for every vertex when the UVs were zero-filled, as no triangle then contributes;
        // the negated comparison catches NaN as well.
        if (!(glm::length(tangent) > 1e-20f)) {
            tangent = util::math::GetPerpendicular(normal);
        }
        m_tangents[i] = PackedUnitVec3(tangent);
    }
}

// Hands out a counted reference taken under the lock, so the shape stays alive for the caller even
// if it is replaced meanwhile.
std::shared_ptr<void> IndexedMesh::getCollisionShapeCache() const
{
    std::lock_guard lock(m_collisionShapeMutex);
    return m_collisionShape;
}

void IndexedMesh::setCollisionShapeCache(std::shared_ptr<void> shape)
{
    // Declared outside the locked block so that the old shape, if this was its last owner, is
    // destroyed after the mutex is released.
    std::shared_ptr<void> previous;
    {
        std::lock_guard lock(m_collisionShapeMutex);
        previous = std::exchange(m_collisionShape, std::move(shape));
    }
}

} // namespace vistrel::renderer::rl::meshes
