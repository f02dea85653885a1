#pragma once

// The geometry of auxiliary renderables: an indexed mesh whose indices fall into index groups,
// each a contiguous range of indices drawn with one material. One data object is shared by any
// number of renderables. Render thread only.

#include "rl/auxrenderables/AuxMaterial.h"

#include "foundation/meshes/IndexedMesh.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace vistrel::renderer::world {
class Material;
}

namespace vistrel::renderer::rl::auxrenderables {

class AuxRenderable;

// Where one index group lies in the manager's shared buffers: first index, index count, first
// instance record, instance count, base vertex.
using AuxRenderableDrawElementData = std::array<uint32_t, 5>;

class AuxRenderableData : public meshes::IndexedMesh {
public:
    struct IndexGroup {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    AuxRenderableData() = default;
    ~AuxRenderableData() override;

    // Appends the triangles (indices into the mesh's vertices) as a new index group; its number.
    size_t addIndexGroup(const std::vector<uint32_t>& triangles);
    // Appends a quad (p0, p1, p2, p3 in order around it) with its face normal as a new index
    // group; texture coordinates (0, 1), (0, 0), (1, 0), (1, 1): the picture stands upright when
    // p0 is the lower left corner and p1 the upper left.
    size_t addQuad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3);
    // Drops every vertex, index and group.
    void clearData() override;

    const std::vector<IndexGroup>& getIndexGroups() const noexcept { return indexGroups; }
    size_t getIndexCollectorsCount() const noexcept { return indexGroups.size(); }
    // The mesh emptied (`clearData`).
    void resetGeometry() { clearData(); }
    // Where group `group` lies in the manager's buffers; ignored for a group it does not have.
    // All 0 for a group not uploaded.
    void setDrawElementDataForIndexgroup(size_t group, const AuxRenderableDrawElementData& data);
    AuxRenderableDrawElementData getDrawElementDataForIndexgroup(size_t group) const noexcept;
    // The manager drops it, with every renderable drawn from it, at its next draw-list update.
    void flagToBeRemoved() noexcept { toBeRemoved = true; }
    bool isToBeRemoved() const noexcept { return toBeRemoved; }
    // The renderables drawn from it that a manager holds (kept by the manager: it adds each one
    // it takes and drops it again whenever it lets it go, itself going included, so that a data
    // and its renderables never keep each other alive). Inserting twice keeps one entry;
    // dropping one it does not hold does nothing.
    void addManagedInstance(const std::shared_ptr<AuxRenderable>& renderable) { managedInstances.insert(renderable); }
    void removeManagedInstance(const std::shared_ptr<AuxRenderable>& renderable) { managedInstances.erase(renderable); }
    const std::unordered_set<std::shared_ptr<AuxRenderable>>& getManagedInstances() const noexcept
    {
        return managedInstances;
    }
    // The mesh has at least one triangle.
    bool hasGeometry() const noexcept { return !m_indices.empty(); }
    // The mesh's vertices and indices agree: every index names a vertex, every vertex has a
    // texture coordinate and a normal, every group lies inside the indices.
    bool isConsistent() const noexcept;

    bool toBeRemoved = false;
    // Set while the geometry has changed since the manager last uploaded it.
    bool geometryDirty = true;
    std::unordered_set<std::shared_ptr<AuxRenderable>> managedInstances;
    std::vector<AuxRenderableDrawElementData> drawElementData;
    // The materials its model file gives its index groups, in their order (shared with every
    // data made from the same file); `AuxRenderablesManager::InstantiateWithDefaultMaterials`
    // takes its renderables' colours from them.
    std::vector<std::shared_ptr<world::Material>> defaultMaterials;
    void setDefaultMaterials(const std::vector<std::shared_ptr<world::Material>>& materials)
    {
        defaultMaterials = materials;
    }

private:
    std::vector<IndexGroup> indexGroups;
};

} // namespace vistrel::renderer::rl::auxrenderables
