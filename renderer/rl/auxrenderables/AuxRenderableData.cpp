/*
 * Builds and checks the indexed geometry that auxiliary renderables share. Vertices go in first,
 * then addIndexGroup appends a range of indices over them, and addQuad does both for one
 * rectangle. Changes made through these methods set geometryDirty, which tells the manager to
 * upload again.
 */
#include "rl/auxrenderables/AuxRenderableData.h"

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl::auxrenderables {

AuxRenderableData::~AuxRenderableData() = default;

size_t AuxRenderableData::addIndexGroup(const std::vector<uint32_t>& triangles)
{
    IndexGroup group;
    // Taken before the insert, so groups lie back to back: two quads give the ranges 0 to 5 and 6
    // to 11.
    group.firstIndex = uint32_t(m_indices.size());
    group.indexCount = uint32_t(triangles.size());
    m_indices.insert(m_indices.end(), triangles.begin(), triangles.end());
    indexGroups.push_back(group);
    geometryDirty = true;
    updateBounds();
    return indexGroups.size() - 1;
}

size_t AuxRenderableData::addQuad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3)
{
    // Offsets the new indices past the vertices already there.
    const auto first = uint32_t(getVertices().size());
    const glm::vec3 cross = glm::cross(p1 - p0, p3 - p0);
    // A quad without area has no direction to normalise, which would give NaN, so it gets +Z
    // instead.
    const PackedUnitVec3 normal(glm::dot(cross, cross) > 0.0f ? glm::normalize(cross) : glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 corners[4] = {p0, p1, p2, p3};
    const glm::vec2 uvs[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        getVertices().push_back(corners[i]);
        getUVs().push_back(uvs[i]);
        m_normals.push_back(normal);
    }
    // Two triangles share the diagonal from p0 to p2; with first at 4 they are 4, 5, 6 and 4, 6,
    // 7.
    return addIndexGroup({first, first + 1, first + 2, first, first + 2, first + 3});
}

// Managed instances and default materials stay, so renderables remain attached while the geometry
// is refilled.
void AuxRenderableData::clearData()
{
    IndexedMesh::clearData();
    indexGroups.clear();
    drawElementData.clear();
    geometryDirty = true;
}

void AuxRenderableData::setDrawElementDataForIndexgroup(size_t group, const AuxRenderableDrawElementData& data)
{
    if (group >= getIndexCollectorsCount()) {
        return;
    }
    if (drawElementData.size() <= group) {
        drawElementData.resize(group + 1, AuxRenderableDrawElementData{});
    }
    drawElementData[group] = data;
}

AuxRenderableDrawElementData AuxRenderableData::getDrawElementDataForIndexgroup(size_t group) const noexcept
{
    return group < drawElementData.size() ? drawElementData[group] : AuxRenderableDrawElementData{};
}

bool AuxRenderableData::isConsistent() const noexcept
{
    const size_t vertices = getVertices().size();
    if (getUVs().size() != vertices || m_normals.size() != vertices || m_indices.size() % 3 != 0) {
        return false;
    }
    for (const uint32_t index : m_indices) {
        if (index >= vertices) {
            return false;
        }
    }
    for (const IndexGroup& group : indexGroups) {
        // Added in 64 bits, since a 32-bit sum could wrap round to a small number and pass.
        if (uint64_t(group.firstIndex) + group.indexCount > m_indices.size()) {
            return false;
        }
    }
    return true;
}

} // namespace vistrel::renderer::rl::auxrenderables
