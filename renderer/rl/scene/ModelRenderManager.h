#pragma once

// The GPU side of the scene's models: the shared model vertex and index buffers, the per-entity
// instance records every model shader reads ("ModelRenderManager::InstanceData", 128 bytes per
// model entity), the per-entity occlusion buffer and the decal draws. It is the one door through
// which passes register culling ids, cull and draw models: every draw forwards to the culling
// manager with this manager's vertex data. The world's model data and model entity managers fill
// it through world::IModelGpuStorage. Capacities grow with 25 % headroom (at most 100000
// elements); a growth replaces the buffers empty, so their owners upload everything again.
// Render thread only.

#include "rl/culling/CullingManager.h"
#include "rl/decals/DecalRenderManager.h"
#include "rl/geometry/ModelsVertexData.h"
#include "rl/scene/IModelRenderManager.h"

#include "rhi/DepthStencilState.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "world/models/IModelGpuStorage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl {

class ModelRenderManager : public rhi::GPUResourceAllocatorUser,
                           public IModelRenderManager,
                           public world::IModelGpuStorage {
public:
    static constexpr uint32_t InstanceRecordSize = 128;
    static constexpr uint32_t OcclusionRecordSize = 12;
    static constexpr uint32_t MaxHeadroom = 100000;

    ModelRenderManager(const CVarRegistry& registry, CullingManager& cullingManager);
    ~ModelRenderManager() override;

    // Minimal buffers (one vertex, one index, one entity); the allocated counts stay 0, so the
    // first real reallocation always happens. The allocator must be bound first.
    void initialize();

    // n plus 25 % (rounded up), but never more than 100000 extra.
    static uint32_t GetAllocationCount(uint32_t count) noexcept;
    static void UploadBufferData(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::BufferObject>& buffer,
                                 uint64_t offset, uint64_t size, const void* data);

    // ---- world::IModelGpuStorage ---------------------------------------------------------
    bool reallocateModelDataResources(uint32_t vertexCount, uint32_t indexCount, bool force) override;
    uint32_t getAllocatedVertexCount() const override { return m_allocatedVertexCount; }
    uint32_t getAllocatedIndexCount() const override { return m_allocatedIndexCount; }
    void uploadVertexData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count,
                          const glm::vec3* data) override;
    void uploadNormalData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count,
                          const PackedUnitVec3* data) override;
    void uploadTangentData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count,
                           const PackedUnitVec3* data) override;
    void uploadUvData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count,
                      const glm::vec2* data) override;
    void uploadBacksideUvData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count,
                              const glm::vec2* data) override;
    void uploadColorData(rhi::RenderExecutor& executor, uint32_t firstVertex, uint32_t count,
                         const glm::u16vec4* data) override;
    void uploadIndexData(rhi::RenderExecutor& executor, uint32_t firstIndex, uint32_t count,
                         const uint32_t* data) override;
    // Rebuilds the culling manager's draw data and the decal draws from the models.
    void updateIndexCollectors(const std::vector<std::shared_ptr<world::ModelData>>& models,
                               rhi::RenderExecutor& executor) override;
    bool reallocateModelEntityResources(uint32_t entityCount, bool force) override;
    // A record beyond the allocated entities is not written (logged).
    void uploadInstanceData(rhi::RenderExecutor& executor, uint32_t entityIndex, const glm::mat4& transform,
                            const glm::mat4& normalMatrix, const glm::vec4& billboardParams,
                            const glm::vec4& animationParams) override;

    // The 128-byte record of one entity, as the shaders read it.
    static std::array<float, 32> MakeInstanceRecord(const glm::mat4& transform, const glm::mat4& normalMatrix,
                                                    const glm::vec4& billboardParams,
                                                    const glm::vec4& animationParams) noexcept;

    // Releases the culling data and every buffer until the next reallocation.
    void unloadFromGpu();

    uint32_t getAllocatedModelEntityCount() const noexcept { return m_allocatedModelEntityCount; }
    const ModelsVertexData* getModelsVertexData() const noexcept { return m_modelsVertexData.get(); }
    const std::shared_ptr<rhi::SSBO>& getModelInstanceBuffer() const noexcept { return m_modelInstanceBuffer; }
    const std::shared_ptr<rhi::SSBO>& getObjectOcclusionsBuffer() const noexcept { return m_objectOcclusions; }
    CullingManager& getCullingManager() noexcept { return m_cullingManager; }

    // ---- Culling -------------------------------------------------------------------------
    CullingId registerForCulling(std::initializer_list<rhi::DrawType> drawTypes) override;
    ShadowCullingId registerForCulling(std::initializer_list<rhi::ShadowDrawType> shadowDrawTypes) override;
    void unregisterFromCulling(CullingId id) override;
    void unregisterFromCulling(ShadowCullingId id) override;
    std::size_t getNumCommands(rhi::DrawType drawType, std::optional<rhi::FaceOrientation> orientation) const override;
    std::size_t getNumCommands(rhi::ShadowDrawType shadowDrawType,
                               std::optional<rhi::FaceOrientation> orientation) const override;
    void frustumCullModels(const Frustum& frustum, rhi::RenderExecutor& executor, CullingId id,
                           CullingParameters::FrustumType frustumType) override;
    void frustumCullModels(const Frustum& frustum, rhi::RenderExecutor& executor, ShadowCullingId id,
                           CullingParameters::FrustumType frustumType) override;
    template <typename IdType>
    void cullModels(const Frustum& frustum, rhi::RenderExecutor& executor, const rhi::RenderTarget& depthTarget,
                    IdType id, const CullingParameters& parameters, std::optional<glm::uvec2> viewport)
    {
        m_cullingManager.cullModels(frustum, m_modelInstanceBuffer, executor, depthTarget, id, parameters, viewport);
    }
    bool isVisibleAfterCulling(CullingId id, const std::shared_ptr<IndexCollectorInstance>& instance,
                               CullingParameters::CullingResultType resultType, rhi::FaceOrientation orientation);
    void debugDrawModelBoundingBoxes(const rhi::RenderTarget& colorTarget, const rhi::RenderTarget& depthTarget,
                                     const Frustum& frustum, rhi::RenderExecutor& executor,
                                     rhi::PolygonMode polygonMode);

    // ---- Drawing (nothing before the first reallocation) ---------------------------------
    void drawAllModels(rhi::DrawType drawType, rhi::FaceOrientation orientation, rhi::VertexAttribute attributes,
                       rhi::DrawCall& drawCall);
    void drawVisibleModels(rhi::DrawType drawType, CullingParameters::CullingResultType resultType,
                           rhi::FaceOrientation orientation, CullingId id, rhi::VertexAttribute attributes,
                           rhi::DrawCall& drawCall);
    void drawVisibleModels(rhi::ShadowDrawType shadowDrawType, CullingParameters::CullingResultType resultType,
                           rhi::FaceOrientation orientation, ShadowCullingId id, rhi::VertexAttribute attributes,
                           rhi::DrawCall& drawCall);
    // One entity of one model, directly: every collector (collectorIndex -1) or one; both
    // orientations unless one is given. A collector index outside the model's list draws nothing.
    void drawModelEntity(const world::ModelData& model, uint32_t entityIndex, rhi::VertexAttribute attributes,
                         rhi::DrawCall& drawCall, int64_t collectorIndex,
                         std::optional<rhi::FaceOrientation> orientation);
    // Parallel lists (model j, entity j, collector j) gathered into one multi-draw.
    void drawModelEntitiesIndirect(const std::vector<const world::ModelData*>& models,
                                   const std::vector<uint32_t>& entityIndices, rhi::VertexAttribute attributes,
                                   rhi::DrawCall& drawCall, const std::vector<int64_t>& collectorIndices,
                                   std::optional<rhi::FaceOrientation> orientation);

    void drawDecals(rhi::DrawType drawType, rhi::DrawCall& drawCall, rhi::RenderExecutor& executor);
    uint32_t getDecalDrawCount(rhi::DrawType drawType) const;
    bool anyDecalsToDraw() const noexcept;

    static rhi::DepthState getDepthStateForDrawType(rhi::DrawType drawType, rhi::FaceOrientation orientation,
                                                    bool writeDepth) noexcept;

private:
    std::vector<std::shared_ptr<IndexCollectorInstance>>
    entityInstances(const world::ModelData& model, uint32_t entityIndex, int64_t collectorIndex) const;

    const CVarRegistry& m_registry;
    CullingManager& m_cullingManager;
    std::unique_ptr<DecalRenderManager> m_decalRenderManager;
    uint32_t m_allocatedVertexCount = 0;
    uint32_t m_allocatedIndexCount = 0;
    uint32_t m_allocatedModelEntityCount = 0;
    std::unique_ptr<ModelsVertexData> m_modelsVertexData;
    std::shared_ptr<rhi::SSBO> m_objectOcclusions;
    std::shared_ptr<rhi::SSBO> m_modelInstanceBuffer;
    // The culling manager's global number of each model's first index collector.
    std::map<const world::ModelData*, uint64_t> m_firstCollector;
};

} // namespace vistrel::renderer::rl
