#pragma once

// The current model instances of the world as the renderer holds them: it observes the world's
// model entity collection, links each instance to its model (found in the model data manager
// under the instance id's base id), numbers the instances in a slot table whose index is their
// GPU instance slot (freed slots reused smallest first), uploads the instance records of new
// instances, registers their physics objects, records the frame's changes and keeps the global
// bounding box of all instances.
//
// Render thread only; rigid bodies reach the physics worker through IPhysics.

#include "foundation/math/Aabb.h"
#include "world/collections/CollectionDataManager.h"
#include "world/collections/CollectionObserver.h"
#include "world/collections/ManagedIndexedVector.h"
#include "world/entities/EntityId.h"
#include "world/entities/ModificationInfo.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Frustum;

namespace vistrel {
class IProgressReport;
}

namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
}

namespace vistrel::renderer::world {

class IModelGpuStorage;
class MaterialDataManager;
class ModelData;
class ModelDataManager;
class ModelEntity;

class ModelEntityManager : public CollectionObserver<EntityId, ModelEntity>,
                           public ModificationInfo,
                           public CollectionDataManager<EntityId, ModelEntity> {
public:
    // What the top of a grass model's box is raised by in the global box (the value the rest
    // of the renderer expects, not 0.2).
    static constexpr float GRASS_HEIGHT = 0.20000012f;
    static constexpr float GLOBAL_BOX_MARGIN = 0.0001f;

    ModelEntityManager(CVarRegistry& registry, rhi::RenderExecutor& executor, ModelDataManager& models,
                       IModelGpuStorage& gpuStorage, MaterialDataManager& materials, physics::IPhysics& physics);
    ~ModelEntityManager() override;

    // ---- Collection observer ----------------------------------------------------------------
    void onStart() override;
    void onEntityAdded(EntityId id, const std::shared_ptr<ModelEntity>& entity) override;
    void onEntityModified(EntityId id, const std::shared_ptr<ModelEntity>& entity) override;
    void onEntityRemoved(EntityId id) override;
    // Reallocates the instance storage when needed and uploads the records of new instances.
    void onFinished() override;
    void onClearAll() override;

    // Once a frame after the changes: draw calls, areas per UV, physics, global box.
    void postUpdate(IProgressReport* progress);
    void prepareReupload();
    // Once a frame: the instance records of billboard models placed as they stand turned towards
    // `camera` (world/models/BillboardTurning.h), rewritten where that changed; the entities keep
    // their own placement.
    void turnBillboards(const Frustum& camera);

    // The slot table, null in free slots.
    const std::vector<std::shared_ptr<ModelEntity>>& getModelEntities() const noexcept { return m_table.items; }
    const ManagedIndexedVector<std::shared_ptr<ModelEntity>>& getModelEntitySlots() const noexcept { return m_table; }
    const Aabb& getGlobalBoundingBox() const noexcept { return m_globalBoundingBox; }
    // Empty for an unknown id.
    std::string getDebugInformation(EntityId id, int selectedIndexCollector) const;

private:
    void uploadNewModelEntitysData();
    void physicalizeEntities();
    void resetEntityPhysicalizationForUpdatedModels(const std::vector<std::shared_ptr<ModelData>>& models);
    void removeFromPhysics(ModelEntity& entity);
    void updateGlobalBoundingBox();
    void checkGlobalBoundingBoxRestrictions() const;

    CVarRegistry& m_registry;
    rhi::RenderExecutor& m_executor;
    ModelDataManager& m_models;
    IModelGpuStorage& m_gpuStorage;
    MaterialDataManager& m_materials;
    physics::IPhysics& m_physics;
    bool m_reallocate = true;
    Aabb m_globalBoundingBox;
    ManagedIndexedVector<std::shared_ptr<ModelEntity>> m_table;
    // Per slot the turned placement (its first three rows) that its billboard's record holds.
    std::unordered_map<std::size_t, std::array<float, 12>> m_turnedBillboards;
};

} // namespace vistrel::renderer::world
