#pragma once

// The lights of one light type in stable slots (a light's slot is its light index in every
// per-light GPU array) and the GPU data common to every light path: the per-slot light record
// and volume transformation buffers, and the light-volume mesh of the type. The desktop and web
// managers derive from it and supply their uploads. Render thread only; `m_gpuDataDirty` is
// atomic so it can be read elsewhere.

#include "foundation/math/Frustum.h"
#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TextureBase.h"
#include "rhi/TypedBuffers.h"
#include "world/collections/ManagedIndexedVector.h"
#include "world/lights/Light.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vistrel::renderer::world {

class TextureDataManager;

// The lighting side's queue of shadow maps to draw this frame.
class IShadowMapQueue {
public:
    virtual ~IShadowMapQueue() = default;
    virtual void enqueueLightForShadowmapRendering(const std::shared_ptr<Light>& light) = 0;
};

class LightDataManagerBase : public rhi::GPUResourceAllocatorUser {
public:
    struct LightDistanceIndex {
        std::uint64_t index = 0;
        float distance = 0.0f;
        bool operator<(const LightDistanceIndex& other) const noexcept { return distance < other.distance; }
    };

    // What a light path's draw call of the volumes prepares: 0 the shading with shadows, 1 the
    // shading without, 2 the debug draw of the volumes (the desktop path: of every volume; 3 of
    // the volumes that hold the camera, 4 of the visible ones). The web path stencil-tests 0 and 1.
    enum class LightPass : int {
        Shading = 0,
        ShadingWithoutShadows = 1,
        DebugDraw = 2,
        DebugDrawCameraIntersecting = 3,
        DebugDrawVisible = 4
    };

    static constexpr std::uint32_t LIGHT_RECORD_SIZE = 12;
    static constexpr std::uint32_t VOLUME_TRANSFORMATION_SIZE = 64;

    LightDataManagerBase(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor, LightType type);
    ~LightDataManagerBase() override;

    LightType getLightType() const noexcept { return m_lightType; }
    // The smallest free slot; lights of radius 0.5 or more may get a shadow map.
    void addLight(const std::shared_ptr<Light>& light);
    virtual void removeLight(const std::shared_ptr<Light>& light);
    // Removes every light; empty slots are skipped.
    void clear();
    virtual void updateLightGpuData() = 0;

    std::uint32_t getLightCountToDraw() const noexcept
    {
        return static_cast<std::uint32_t>(m_lightSlots.highestUsedIndex + 1);
    }
    std::size_t getShadowMappedLightCount() const noexcept { return m_sortedLights.size(); }
    void gatherLights(std::vector<std::shared_ptr<Light>>& out) const;
    const std::shared_ptr<Light>& getSortedLight(const LightDistanceIndex& entry) const;
    std::shared_ptr<Light> getLocalLightByIndex(std::size_t n) const;
    float getLightCountImportanceScore() const;
    const std::vector<std::shared_ptr<Light>>& getLightList() const noexcept { return m_lightSlots.items; }
    std::uint32_t getGpuCapacity() const noexcept { return m_gpuCapacity; }
    bool isGpuDataDirty() const noexcept { return m_gpuDataDirty.load(); }

    virtual void reallocateGpuDataBuffers(unsigned capacity);
    void initializeLightVolumeBuffers();
    // The volume mesh instanced by the transformation buffer: vertices at location 0, the four
    // columns of each slot's transformation at locations 1 to 4 (per instance).
    rhi::DrawCall::VertexInputInfo getVertexInputInfoForTransformedLightVolume(std::string_view name) const;
    std::uint32_t getLightVolumeIndexCount() const noexcept { return m_volumeIndexCount; }
    const std::shared_ptr<rhi::VBO>& getLightDataBuffer() const noexcept { return m_lightDataBuffer; }
    const std::shared_ptr<rhi::VBO>& getLighVolumeTransformations() const noexcept
    {
        return m_volumeTransformationsBuffer;
    }
    const std::shared_ptr<rhi::VBO>& getLightVolumeVertexBuffer() const noexcept { return m_volumeVertexBuffer; }
    // The volumes' vertex inputs of the stencil (culling) pass and of the shading pass, built by
    // each light path's setupVertexInputInfos.
    const rhi::DrawCall::VertexInputInfo& getStencilVertexInput() const noexcept { return m_stencilVertexInput; }
    const rhi::DrawCall::VertexInputInfo& getRenderingVertexInput() const noexcept { return m_renderingVertexInput; }
    const std::shared_ptr<rhi::IBO>& getLightVolumeIndexBuffer() const noexcept { return m_volumeIndexBuffer; }

    std::uint32_t getStencilBitForLightType() const noexcept
    {
        return 1u << (static_cast<std::uint32_t>(m_lightType) + 1);
    }
    // The pipeline of the volumes' stencil pass: no colour, the scene's depth tested (reversed)
    // but not written, this type's stencil bit written where a front face passes.
    void setStencilPassState(rhi::DrawCall& call) const;
    static std::string GetShaderMacroNameForLightType(LightType type);
    std::string getShaderMacroNameForLightType() const { return GetShaderMacroNameForLightType(m_lightType); }
    static float GetNearClipForLightType(LightType type) noexcept;
    // ---- Shadow-map slots (LightDataManagerShadowMaps.cpp) ----------------------------------
    // Resizes the slot pool (and texture) to `count` slots, at least 1; without `exact` a
    // surplus of up to five slots is kept.
    void allocateShadowmapCount(unsigned count, unsigned resolution, bool exact);
    void setAllocatedShadowmapCount(unsigned count);
    // Ranks the lights by distance over radius and gives the slots to the nearest.
    void updateSortedLights(const glm::vec3& cameraPosition);
    void removeShadowMap(const std::shared_ptr<Light>& light);
    // Queues stale shadow maps of slot holders, nearest first; lights that see moving objects
    // share the rest of the budget at random. Answers the budget left.
    int updateShadowMapAssignment(int budget, bool dynamicObjectsMoved, IShadowMapQueue& queue, const Frustum* frustum);
    void setShadowMapIndex(const std::shared_ptr<Light>& light, std::uint16_t slot);
    void setLightsShadowMapIndexAsRendered(const std::shared_ptr<Light>& light);
    void invalidateShadowMaps();
    // Rebuilds the index table from scratch: per light slot the light's shadow-map slot when its
    // map is up to date, 65535 otherwise; the changed range is reset. Derived paths upload it.
    virtual void updateAllShadowMapIndices();
    // Creates the texture for `units` shadow units; false when it already has that size.
    virtual bool initShadowMapTexture(unsigned units, unsigned resolution) = 0;
    virtual void updateShadowMatricesGpuData() = 0;
    // Uploads the shadow tables when the index table changed; false when it did not.
    virtual bool updateShadowMapIndicesAndMatrices() = 0;
    std::uint32_t getAllocatedShadowmapCount() const noexcept { return m_allocatedShadowmapCount; }
    std::uint32_t getCurrentlyOccupiedShadowmapCount() const noexcept { return m_occupiedShadowmapCount; }
    std::uint32_t getPendingShadowmapUpdates() const noexcept { return m_pendingShadowmapUpdates; }
    std::size_t getFreeShadowmapCount() const noexcept { return m_freeShadowmapSlots.size(); }
    const std::shared_ptr<rhi::TextureBase>& getShadowmapTexture() const noexcept { return m_shadowmapTexture; }
    const std::vector<std::uint32_t>& getShadowMapIndices() const noexcept { return m_shadowMapIndices; }
    const std::vector<glm::mat4>& getShadowMatrices() const noexcept { return m_shadowMatrices; }

    // The area lights' tables of linearly transformed cosines (matrix table, amplitude table),
    // loaded through `textures` on the first call with linear filtering and clamp-to-edge
    // addressing and kept; a missing file gives the texture manager's error texture.
    std::pair<std::shared_ptr<rhi::TextureBase>, std::shared_ptr<rhi::TextureBase>>
    ltcData(TextureDataManager& textures) const;

    static bool LightVolumeIntersectsNearFrustum(const std::array<glm::vec3, 4>& nearCorners, LightType type,
                                                 const glm::mat4& volumeTransformation, float nearDistance);

protected:
    rhi::RenderExecutor& m_executor;
    LightType m_lightType;
    ManagedIndexedVector<std::shared_ptr<Light>> m_lightSlots;
    std::vector<LightDistanceIndex> m_sortedLights;
    std::atomic<bool> m_gpuDataDirty{true};
    std::set<std::uint16_t> m_freeShadowmapSlots;
    std::shared_ptr<rhi::TextureBase> m_shadowmapTexture;
    rhi::DrawCall::VertexInputInfo m_stencilVertexInput;
    rhi::DrawCall::VertexInputInfo m_renderingVertexInput;
    std::uint32_t m_allocatedShadowmapCount = 0;
    std::uint32_t m_occupiedShadowmapCount = 0;
    std::uint32_t m_pendingShadowmapUpdates = 0;
    std::vector<std::uint32_t> m_shadowMapIndices;
    std::vector<glm::mat4> m_shadowMatrices;
    std::uint32_t m_shadowMapIndicesDirtyBegin = 0;
    std::uint32_t m_shadowMapIndicesDirtyEnd = 0;
    std::vector<std::size_t> m_dynamicShadowCandidates;
    std::uint32_t m_gpuCapacity = 0;
    std::shared_ptr<rhi::VBO> m_volumeVertexBuffer;
    std::uint32_t m_volumeIndexCount = 0;
    std::shared_ptr<rhi::IBO> m_volumeIndexBuffer;
    std::shared_ptr<rhi::VBO> m_lightDataBuffer;
    std::shared_ptr<rhi::VBO> m_volumeTransformationsBuffer;
    mutable std::shared_ptr<rhi::TextureBase> m_ltcMatrixTexture;
    mutable std::shared_ptr<rhi::TextureBase> m_ltcAmplitudeTexture;
};

namespace detail {
// The G-buffer stencil bit number of a light type: type + 1, 7 for any other value.
std::uint32_t getLightTypeStencilBit(LightType type) noexcept;
} // namespace detail

} // namespace vistrel::renderer::world
