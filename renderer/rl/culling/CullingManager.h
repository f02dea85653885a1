#pragma once

// Everything the GPU culling of the scene's model instances needs: the per-instance culling
// buffers built from the index collectors of all loaded models, one draw command manager per
// draw type and per shadow draw type, and the culling data of every registered culling id. A
// culling id stands for one view culled frame after frame and remembers that view's visibility
// at its last cull, so that occlusion culling runs in two phases: draw what was visible last
// time, cull against that depth, then draw what became visible.
//
// Owned by the scene rendering manager; the model render manager forwards to it. Render thread
// only, no locks. Culling with an id past the end of its vector throws std::out_of_range (a freed
// id must not be culled); drawing with such a scene id draws everything unculled, with such a
// shadow id nothing. Slices: CullingManager.cpp (data, registration, rebuild, drawing) and
// CullingManagerCulling.cpp (the per-frame culling).

#include "rl/culling/CullingData.h"
#include "rl/culling/CullingId.h"
#include "rl/culling/CullingParameters.h"
#include "rl/culling/DrawCommandManager.h"
#include "rl/culling/ShadowDrawCommandManager.h"
#include "rl/geometry/IndexCollectorManager.h"
#include "rl/geometry/VertexAttribute.h"

#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/PipelineStateEnums.h"
#include "rhi/RenderTarget.h"
#include "world/collections/ManagedIndexedVector.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class Frustum;

namespace vistrel::renderer::rl {

class ModelsVertexData;

class CullingManager : public IndexCollectorManager, public rhi::GPUResourceAllocatorUser {
public:
    using Models = std::vector<std::shared_ptr<world::ModelData>>;
    using SceneCullingData = CullingData<rhi::DrawType, rhi::DrawTypeCount>;
    using ShadowCullingData = CullingData<rhi::ShadowDrawType, rhi::ShadowDrawTypeCount>;

    // Bytes of the culling parameter block.
    static constexpr std::uint32_t CullingParamsSize = 200;
    // The largest visibility texture side; instances beyond 4096 x 4096 are not culled.
    static constexpr std::uint32_t MaxVisibilityTextureSide = 4096;

    // Empty: no buffers, managers or culling ids. The allocator may be given now or later
    // through setGPUResourceAllocator; it must be set before the first rebuild.
    explicit CullingManager(const CVarRegistry& registry, std::optional<rhi::GPUResourceAllocatorPtr> allocator = {});
    ~CullingManager() override;

    // ---- Rebuild and release ------------------------------------------------------------------
    // Rebuilds the per-instance arrays, the culling buffers, every draw command manager and
    // every registered id's visibility texture and result buffers from the models. With no
    // instances the managers are released (nothing is culled or drawn).
    void updateIndexCollectors(const Models& models, rhi::RenderExecutor& executor);
    using IndexCollectorManager::updateIndexCollectors;
    // Releases all buffers, textures, managers and culling data (every id becomes unregistered).
    virtual void unloadFromGpu();

    // ---- Registration -------------------------------------------------------------------------
    CullingId registerForCulling(std::initializer_list<rhi::DrawType> drawTypes);
    ShadowCullingId registerForCulling(std::initializer_list<rhi::ShadowDrawType> shadowDrawTypes);
    CullingId registerForCulling(const std::vector<rhi::DrawType>& drawTypes);
    ShadowCullingId registerForCulling(const std::vector<rhi::ShadowDrawType>& shadowDrawTypes);
    void unregisterFromCulling(CullingId id);
    void unregisterFromCulling(ShadowCullingId id);
    // True when the id is below the size of its culling-data vector (a freed index included).
    bool isValidCullingId(CullingId id) const noexcept;
    bool isValidCullingId(ShadowCullingId id) const noexcept;

    // ---- Culling (CullingManagerCulling.cpp) -------------------------------------------------
    // Culls the model instances for one view: frustum only (parameters.resultType NewlyVisible)
    // into the id's new results, or frustum and occlusion against `depthTarget` (filled by the
    // caller) into both result sets. `instanceData` is the per-entity instance buffer; the
    // frustum must be a world::Camera (else std::bad_cast). Throws std::out_of_range for an id
    // past the end.
    template <typename IdType>
    void cullModels(const Frustum& frustum, const std::shared_ptr<rhi::BufferObject>& instanceData,
                    rhi::RenderExecutor& executor, const rhi::RenderTarget& depthTarget, IdType id,
                    const CullingParameters& parameters, std::optional<glm::uvec2> viewportSize);
    // One frustum dispatch per registered draw type into the id's new results.
    void frustumCull(CullingId id, rhi::DrawCall& drawCall);
    void frustumCull(ShadowCullingId id, rhi::DrawCall& drawCall);
    // One resolve per registered draw type, then the current visibility becomes the id's own.
    void resolveCulling(CullingId id, bool newlyVisibleOnly);
    void resolveCulling(ShadowCullingId id, bool newlyVisibleOnly);
    // Draws the boxes that pass the frustum test into `colorTarget` (a debug view). Nothing
    // before the culling buffers exist.
    void debugDrawModelBoundingBoxes(const rhi::RenderTarget& colorTarget, const rhi::RenderTarget& depthTarget,
                                     const Frustum& frustum, const std::shared_ptr<rhi::BufferObject>& instanceData,
                                     rhi::RenderExecutor& executor, rhi::PolygonMode polygonMode);

    // The last of the id's draw types whose manager has a command, or -1. Throws
    // std::out_of_range for an id past the end.
    int getLastNonEmptyDrawType(CullingId id) const;
    int getLastNonEmptyDrawType(ShadowCullingId id) const;

    // ---- Drawing ------------------------------------------------------------------------------
    // The culled results of one draw type (new results for NewlyVisible, else the previous).
    void drawVisibleModels(rhi::DrawType drawType, CullingParameters::CullingResultType resultType,
                           rhi::FaceOrientation orientation, CullingId id, rhi::VertexAttribute attributes,
                           const ModelsVertexData& vertexData, rhi::DrawCall& drawCall);
    void drawVisibleModels(rhi::ShadowDrawType shadowDrawType, CullingParameters::CullingResultType resultType,
                           rhi::FaceOrientation orientation, ShadowCullingId id, rhi::VertexAttribute attributes,
                           const ModelsVertexData& vertexData, rhi::DrawCall& drawCall);
    // Every instance of a draw type, unculled.
    void drawAllModels(rhi::DrawType drawType, rhi::FaceOrientation orientation, rhi::VertexAttribute attributes,
                       const ModelsVertexData& vertexData, rhi::DrawCall& drawCall);
    // The given instances with every draw type they have for that orientation.
    void drawIndexCollectorInstance(const std::shared_ptr<IndexCollectorInstance>& instance,
                                    rhi::FaceOrientation orientation, rhi::VertexAttribute attributes,
                                    const ModelsVertexData& vertexData, rhi::DrawCall& drawCall);
    void drawIndexCollectorInstancesIndirect(const std::vector<std::shared_ptr<IndexCollectorInstance>>& instances,
                                             rhi::FaceOrientation orientation, rhi::VertexAttribute attributes,
                                             const ModelsVertexData& vertexData, rhi::DrawCall& drawCall);

    // ---- Queries ------------------------------------------------------------------------------
    // The manager's command count, 0 for a type above 9 (above 4 for shadow types) or without
    // manager.
    std::size_t getNumCommands(rhi::DrawType drawType, std::optional<rhi::FaceOrientation> orientation) const;
    std::size_t getNumCommands(rhi::ShadowDrawType shadowDrawType,
                               std::optional<rhi::FaceOrientation> orientation) const;
    // Reads culled output back from the GPU: diagnostics only. False for an invalid id or
    // instance (logged).
    bool isVisibleAfterCulling(CullingId id, const std::shared_ptr<IndexCollectorInstance>& instance,
                               CullingParameters::CullingResultType resultType, rhi::FaceOrientation orientation);
    // The instanced layout with the culled instance buffer of `resources`, or with the draw-all
    // instance buffer of the draw type's manager.
    rhi::DrawCall::VertexInputInfo getVertexInputInfoForAttributeFlags(const CullingDrawResources& resources,
                                                                       rhi::VertexAttribute attributes,
                                                                       const ModelsVertexData& vertexData) const;
    rhi::DrawCall::VertexInputInfo getVertexInputInfoForAttributeFlags(rhi::DrawType drawType,
                                                                       rhi::VertexAttribute attributes,
                                                                       const ModelsVertexData& vertexData) const;
    // A new visibility texture of the current size (not the manager's own).
    std::shared_ptr<rhi::Texture2D> getVisibilityTexture() const;
    // The side lengths of the visibility texture for `count` instances.
    static glm::uvec2 VisibilityTextureSize(std::uint32_t count) noexcept;

    const std::shared_ptr<DrawCommandManager>& getDrawCommandManager(rhi::DrawType drawType) const;
    const std::shared_ptr<ShadowDrawCommandManager>& getShadowDrawCommandManager(rhi::ShadowDrawType type) const;
    const SceneCullingData& getCullingData(CullingId id) const { return cullingData.items.at(id.index); }
    const ShadowCullingData& getCullingData(ShadowCullingId id) const { return shadowCullingData.items.at(id.index); }
    const std::shared_ptr<rhi::Texture2D>& getCurrentVisibilityTexture() const noexcept { return visibilityTexture; }
    const std::shared_ptr<rhi::VBO>& getBoundingBoxToGlobalInstanceBuffer() const noexcept
    {
        return boundingBoxToGlobalInstance;
    }
    const std::shared_ptr<rhi::DrawIndirectBo>& getDrawBoundingBoxesBuffer() const noexcept
    {
        return drawBoundingBoxes;
    }

private:
    template <typename Data, typename Managers>
    void initCullingDataOf(world::ManagedIndexedVector<Data>& all, const Managers& managers);
    template <typename Data, typename Managers, typename Types>
    std::uint64_t registerIn(world::ManagedIndexedVector<Data>& all, const Managers& managers, const Types& types);
    template <typename Data, typename Managers>
    int lastNonEmptyDrawType(const world::ManagedIndexedVector<Data>& all, const Managers& managers,
                             std::uint64_t index) const;
    template <typename Data, typename Managers>
    void frustumCullIn(world::ManagedIndexedVector<Data>& all, const Managers& managers, std::uint64_t index,
                       rhi::DrawCall& drawCall);
    template <typename Data, typename Managers>
    void resolveCullingIn(world::ManagedIndexedVector<Data>& all, const Managers& managers, std::uint64_t index,
                          bool newlyVisibleOnly);
    void createCullingBuffers(rhi::RenderExecutor& executor);
    void createDrawCommandManagers(const Models& models, rhi::RenderExecutor& executor);
    std::shared_ptr<rhi::Texture2D> createVisibilityTexture() const;
    void uploadCullingParameters(const Frustum& frustum, rhi::RenderExecutor& executor, std::int32_t forceLod);
    void prepareBoundingBoxRaster(const std::shared_ptr<rhi::BufferObject>& instanceData, rhi::RenderExecutor& executor,
                                  rhi::DrawCall& call, std::uint32_t userFlags);

    const CVarRegistry& registry;
    std::shared_ptr<rhi::VBO> boundingBoxData;
    std::shared_ptr<rhi::VBO> transformationIdsBuffer;
    std::shared_ptr<rhi::VBO> materialIdsBuffer;
    std::shared_ptr<rhi::VBO> levelOfDetail;
    std::shared_ptr<rhi::Texture2D> visibilityTexture;
    std::shared_ptr<rhi::DrawIndirectBo> drawBoundingBoxes;
    std::shared_ptr<rhi::DrawIndirectBo> drawBoundingBoxesTemplate;
    std::shared_ptr<rhi::VBO> boundingBoxToGlobalInstance;
    std::shared_ptr<rhi::UniformBuffer> cullingParams;
    world::ManagedIndexedVector<SceneCullingData> cullingData;
    world::ManagedIndexedVector<ShadowCullingData> shadowCullingData;
    std::array<std::shared_ptr<DrawCommandManager>, rhi::DrawTypeCount> drawCommandManagers{};
    std::array<std::shared_ptr<ShadowDrawCommandManager>, rhi::ShadowDrawTypeCount> shadowDrawCommandManagers{};
};

} // namespace vistrel::renderer::rl
