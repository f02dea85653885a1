#pragma once

// The geometry of one model as the world holds it: the indexed mesh with its index collectors
// (index runs per material), and what belongs to the model rather than to one instance: usage
// type, physics proxy, decals, the instances that show it, billboard flags, vegetation parameters
// and a cached bottom-level acceleration structure. Always owned by shared pointers; no locking:
// the world applies it and the data managers read it on the render thread.

#include "foundation/meshes/IndexedMesh.h"
#include "rhi/DrawType.h"
#include "world/entities/EntityId.h"
#include "world/materials/MaterialTypes.h"
#include "world/models/Decal.h"
#include "world/models/IndexCollector.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace vistrel::renderer::vulkan {
class AccelerationStructureResource;
}

namespace vistrel::physics {
class CollisionShape;
}

namespace vistrel::renderer::rl::bvh {
struct BvhMeshlet;
}

namespace vistrel::renderer::world {

class ModelEntity;
class ConnectivityInformation;

// Values 0 to 31 are in use; a larger value behaves like 22.
using ModelUsageType = std::uint64_t;

// 0 none, 1 box, 2 sphere, 3 the model's own triangles, 4 a separate proxy mesh.
enum class PhysProxyType : std::int32_t {
    None = 0,
    Box = 1,
    Sphere = 2,
    Triangles = 3,
    ProxyMesh = 4,
};

class ModelData : public rl::meshes::IndexedMesh {
public:
    using LinkedEntities = std::map<std::size_t, std::shared_ptr<ModelEntity>>;

    explicit ModelData(const EntityId& id);
    ~ModelData() override;

    const EntityId& getEntityId() const noexcept { return m_entityId; }

    ModelUsageType getModelUsageType() const noexcept { return m_usageType; }
    void setModelUsageType(ModelUsageType type) noexcept { m_usageType = type; }
    PhysProxyType getPhysProxyType() const noexcept { return m_physProxyType; }
    void setPhysProxyType(PhysProxyType type) noexcept { m_physProxyType = type; }
    std::int32_t getModelDataIndex() const noexcept { return m_modelDataIndex; }
    void setModelDataIndex(std::int32_t index) noexcept { m_modelDataIndex = index; }
    bool getIsUploadedToGpu() const noexcept { return m_uploadedToGpu; }
    void setUploadedToGpu(bool value) noexcept { m_uploadedToGpu = value; }
    BillboardTypeFlags getBillboardType() const noexcept { return m_billboardFlags; }
    void setBillboardTypeFlags(BillboardTypeFlags flags) noexcept { m_billboardFlags = flags; }
    bool isBillboard() const noexcept { return m_billboardFlags.isAnySet(BillboardTypeFlagBits::Billboard); }
    bool isDynamicModel() const noexcept { return !m_billboardFlags.isEmpty(); }
    const std::array<float, 4>& getVegetationParameters() const noexcept { return m_vegetationParameters; }
    void setVegetationParameters(const std::array<float, 4>& values) noexcept { m_vegetationParameters = values; }
    std::int32_t getPhysicsType() const noexcept { return m_physicsType; }

    std::vector<rl::IndexCollector>& getIndexCollectors() noexcept { return m_indexCollectors; }
    const std::vector<rl::IndexCollector>& getIndexCollectors() const noexcept { return m_indexCollectors; }
    std::vector<rl::meshes::Decal>& getDecals() noexcept { return m_decals; }
    const std::vector<rl::meshes::Decal>& getDecals() const noexcept { return m_decals; }
    void addDecal(const rl::meshes::Decal& decal) { m_decals.push_back(decal); }

    // Creates the separate proxy mesh empty when there is none.
    const std::shared_ptr<rl::meshes::IndexedMesh>& getPhysProxyMesh();
    const std::shared_ptr<rl::meshes::IndexedMesh>& getPhysProxyMeshIfAny() const noexcept { return m_physProxyMesh; }
    // The proxy mesh becomes the eight corners of the bounding box with the box's triangles.
    void initPhysProxyBox();

    // The mesh bounds, then each decal's bounds from the positions its index run uses.
    void updateBounds() override;

    const LinkedEntities& getLinkedEntites() const noexcept { return m_linkedEntities; }
    std::size_t getUsageCount() const noexcept { return m_linkedEntities.size(); }
    bool isInstanced() const noexcept { return m_linkedEntities.size() > 1; }
    void addModelEntityUsage(const std::shared_ptr<ModelEntity>& entity);
    void removeModelEntityUsage(const std::shared_ptr<ModelEntity>& entity);
    void clearAllEntityUsages();
    bool hasMirroredModelEntity() const;

    // The front material of index collector `collectorIndex`; an index past the collectors
    // changes nothing.
    void setMaterial(std::size_t collectorIndex, const EntityId& material);

    // Recomputes each index collector's largest world-space area per UV unit (front from the
    // texture coordinates, back from the back-side ones when present) for the per-axis scale.
    // Triangles without UV area and indices past the vertices are passed over.
    void updateWorldSpaceAreaPerUv(const glm::vec3& scale);

    bool containsFacesOfDrawType(rhi::DrawType type) const noexcept;
    bool containsTransparentAndOpaqueFaces() const noexcept;
    bool isAnimatedVegetation() const noexcept;
    bool hasGuaranteedCcw() const noexcept;
    // The physics::CollisionType bit of the model (0 none).
    std::uint32_t getCollisionGroup(bool transparent, bool emissive) const noexcept;
    std::uint32_t getCollisionGroupForModel() const noexcept;
    std::uint32_t getCollisionGroupForIndexCollector(const rl::IndexCollector& collector) const noexcept;
    bool shouldPhysicsBeSplitBasedOnIndexCollectors() const noexcept;
    // Small flat models (and usage type 31) are simplified to a box proxy.
    void simplifyPhysProxyType();

    // The shape of the whole model by its proxy type (built once, physics type 1), or of one
    // index collector over the model's own triangles (physics type 2); null for proxy type 0.
    // Mesh shapes need the model to be owned by a shared pointer (std::bad_weak_ptr otherwise);
    // a collector number past the collectors throws std::out_of_range.
    std::shared_ptr<physics::CollisionShape> getCollisionShapeForModel();
    std::shared_ptr<physics::CollisionShape> getCollisionShapeForIndexCollector(std::size_t index);
    // Releases every shape; physics type 0.
    void clearCollisionShapes() noexcept;
    const std::vector<std::shared_ptr<physics::CollisionShape>>& getCollisionShapes() const noexcept
    {
        return m_collisionShapes;
    }

    // Joins touching index collectors of equal materials into one (see the source for the rules).
    void mergeIndexCollectors(const ConnectivityInformation& connectivity);

    // The model's meshlets (made by the render layer's splitter, which also numbers them).
    using MeshletList = std::vector<std::shared_ptr<rl::bvh::BvhMeshlet>>;
    const MeshletList& getMeshlets() const noexcept { return m_meshlets; }
    void setMeshlets(MeshletList meshlets) noexcept { m_meshlets = std::move(meshlets); }

    void setBLASCache(std::shared_ptr<vulkan::AccelerationStructureResource> structure, std::uint32_t stamp) noexcept;
    void checkAndClearBLASCache(std::uint32_t stamp) noexcept;
    void forceClearBLASCache() noexcept;
    const std::shared_ptr<vulkan::AccelerationStructureResource>& getBLASCache() const noexcept { return m_blasCache; }
    std::uint32_t getBLASCacheStamp() const noexcept { return m_blasCacheStamp; }

private:
    ModelUsageType effectiveUsageType() const noexcept { return m_usageType > 31 ? 22 : m_usageType; }

    EntityId m_entityId;
    std::int32_t m_modelDataIndex = -1;
    bool m_uploadedToGpu = false;
    ModelUsageType m_usageType = 0;
    LinkedEntities m_linkedEntities;
    std::vector<rl::IndexCollector> m_indexCollectors;
    std::vector<rl::meshes::Decal> m_decals;
    PhysProxyType m_physProxyType = PhysProxyType::None;
    std::shared_ptr<rl::meshes::IndexedMesh> m_physProxyMesh;
    std::array<float, 4> m_vegetationParameters = {1.0f, 1.0f, 1.0f, 0.0f};
    std::int32_t m_physicsType = 0;
    std::vector<std::shared_ptr<physics::CollisionShape>> m_collisionShapes;
    BillboardTypeFlags m_billboardFlags;
    std::shared_ptr<vulkan::AccelerationStructureResource> m_blasCache;
    std::uint32_t m_blasCacheStamp = 0;
    MeshletList m_meshlets;
};

} // namespace vistrel::renderer::world
