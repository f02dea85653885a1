#pragma once

// The current models of the world as the renderer holds them: it observes the world's model
// collection, gives each model a slot (its model data index) and a vertex and an index range of
// the shared GPU storage (free-region lists, exact fit first, then the smallest region that
// fits; freed ranges merge with their neighbours), uploads the streams of models not yet on the
// GPU, rebuilds the storage and uploads everything again when a model does not fit, and keeps
// the material slots and draw types of the models' index collectors up to date.
//
// Render thread only; nothing is locked. The GPU side is reached through IModelGpuStorage.

#include "rhi/DrawType.h"
#include "world/collections/CollectionDataManager.h"
#include "world/collections/CollectionObserver.h"
#include "world/collections/ManagedIndexedVector.h"
#include "world/entities/EntityId.h"
#include "world/entities/ModificationInfo.h"
#include "world/models/MeshletId.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vistrel {
class IProgressReport;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
}

namespace vistrel::renderer::rl {
struct MaterialIdIndex;
}

namespace vistrel::renderer::world {

class IModelGpuStorage;
class MaterialDataManager;
class ModelData;

class ModelDataManager : public CollectionObserver<EntityId, ModelData>,
                         public CollectionDataManager<EntityId, ModelData> {
public:
    // Free ranges of a storage keyed by their first element, never overlapping.
    using FreeRegions = std::map<std::uint32_t, std::uint32_t>;
    enum class DataOperation : std::uint32_t { Add = 0, Remove = 1 };

    ModelDataManager(rhi::RenderExecutor& executor, IModelGpuStorage& gpuStorage, const CVarRegistry& registry,
                     MaterialDataManager& materials);
    // Removes every model first (onClearAll).
    ~ModelDataManager() override;

    // ---- Collection observer ----------------------------------------------------------------
    void onStart() override;
    void onEntityAdded(EntityId id, const std::shared_ptr<ModelData>& model) override;
    void onEntityModified(EntityId id, const std::shared_ptr<ModelData>& model) override;
    void onEntityRemoved(EntityId id) override;
    // Reallocates the storage when needed and uploads the models not yet on the GPU.
    void onFinished() override;
    void onClearAll() override;
    virtual void postUpdate();

    // ---- Models -----------------------------------------------------------------------------
    // The slot list, null in free slots.
    const std::vector<std::shared_ptr<ModelData>>& getModelDatas() const noexcept { return m_models.items; }
    std::vector<std::shared_ptr<ModelData>>& getModelDatas() noexcept { return m_models.items; }
    const ManagedIndexedVector<std::shared_ptr<ModelData>>& getModelSlots() const noexcept { return m_models; }
    // Meshlets of the models removed since the last onStart.
    const std::vector<MeshletId>& getMeshletsToRemove() const noexcept { return m_meshletsToRemove; }
    std::int32_t getFutureVertexCount() const noexcept { return m_futureVertexCount; }
    std::int32_t getFutureIndexCount() const noexcept { return m_futureIndexCount; }
    const FreeRegions& getFreeVertexRegions() const noexcept { return m_vertexRegions; }
    const FreeRegions& getFreeIndexRegions() const noexcept { return m_indexRegions; }

    // Refreshes the material slots and draw types of every model's index collectors and decals,
    // then has the GPU side rebuild its draw data; appends the models whose collectors changed.
    void generateDrawCalls(std::vector<std::shared_ptr<ModelData>>* updated);
    // Feeds the largest world-space areas per UV of the models of added or modified instances
    // into the material table.
    void updateMaxWorldSpaceAreaPerUv(const std::vector<ModificationInfo::ChangeInfo>& changes);
    // Cuts every model that has no meshlets yet into meshlets, over the whole slot list (null
    // slots included), with the splitter given; nothing without one. The splitter is the
    // renderer's, which sits above the world. `progress` may be null.
    using MeshletSplitter =
        std::function<void(const std::vector<std::shared_ptr<ModelData>>& models, IProgressReport* progress)>;
    void setMeshletSplitter(MeshletSplitter splitter) { m_meshletSplitter = std::move(splitter); }
    void splitModelsIntoMeshlets(IProgressReport* progress);
    void clearShadowBLAS();
    void clearAllEntityUsages();

    // Uploads every model not yet on the GPU; a model that does not fit starts reuploadModelData.
    void updateModelData();
    // Rebuilds the storage whatever its size and uploads every model again.
    void reuploadModelData();
    void prepareReupload();
    void resetBufferDataManagement(std::uint32_t vertexCount, std::uint32_t indexCount);
    void updateFutureDataRequirements(const std::shared_ptr<ModelData>& model, DataOperation operation);
    // A draw type of INVALID_DRAW_TYPE stands for the material's own; true when anything changed.
    bool updateMaterialIndexAndDrawType(rl::MaterialIdIndex& reference, bool billboard, rhi::DrawType drawType);
    void updateModelDataBillboardFlagsFromMaterials(const std::shared_ptr<ModelData>& model);

    // ---- Free regions -----------------------------------------------------------------------
    static void AddFreeRegion(FreeRegions& regions, std::uint32_t offset, std::uint32_t count);
    // False, changing nothing, when no region holds `count` elements.
    static bool RetrieveFreeRegion(FreeRegions& regions, std::uint32_t count, std::uint32_t& offset);

private:
    void markAllNotUploaded() noexcept;
    void uploadModel(ModelData& model);

    rhi::RenderExecutor& m_executor;
    const CVarRegistry& m_registry;
    std::int32_t m_futureVertexCount = 0;
    std::int32_t m_futureIndexCount = 0;
    ManagedIndexedVector<std::shared_ptr<ModelData>> m_models;
    FreeRegions m_vertexRegions;
    FreeRegions m_indexRegions;
    bool m_forceReallocation = false;
    MeshletSplitter m_meshletSplitter;
    // Set while a forced rebuild uploads everything again: a model that still does not fit is
    // left off the GPU instead of starting another rebuild.
    bool m_reuploading = false;
    MaterialDataManager& m_materials;
    IModelGpuStorage& m_gpuStorage;
    std::vector<MeshletId> m_meshletsToRemove;
};

} // namespace vistrel::renderer::world
