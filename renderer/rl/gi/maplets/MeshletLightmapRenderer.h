#pragma once

// The maplet renderer of the lightmaps: into the maplet of every meshlet instance it is handed it
// renders the direct light of the scene's point, spot and hemispherical lights (the sun and the
// sky are not part of a lightmap), shadowed by their shadow maps and shaped by their light
// profiles, and answers per instance the largest irradiance written into its maplet (a float),
// so that the lightmap maintainer can drop maplets that received almost no light.
// Each instance is given the lights whose boxes reach its own; each render job draws three light
// passes (one per light type) that add the light of the instance's listed lights into its texels.
// Rendering starts only once the light manager's shadow maps are settled, and the maxima are read
// back through a host-visible copy after the last job.
// The base does the gathering, job cutting, clearing and executing; the light lists are built on
// the caller's thread, the passes and the read-back run as jobs on the render thread while the
// caller waits in renderMaplets. Option "debugNoShadows" (a bool) leaves the shadow maps out.

#include "rl/gi/maplets/MapletRendererBase.h"

#include "rhi/BufferObject.h"
#include "rhi/TransferOperation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel::renderer::world {
class LightManager;
}

namespace vistrel::renderer::rl::gi::maplets {

class MeshletLightmapRenderer : public MapletRendererBase {
public:
    // Where an instance's lights lie in the light index list, by light type (32 bytes on the GPU).
    struct PerMeshletLightList {
        uint32_t firstPoint = 0;
        uint32_t pointCount = 0;
        uint32_t firstSpot = 0;
        uint32_t spotCount = 0;
        uint32_t firstHemispherical = 0;
        uint32_t hemisphericalCount = 0;
        uint32_t reserved[2] = {0, 0};
    };
    static_assert(sizeof(PerMeshletLightList) == 32);

    // The "DrawLightMapParams" block of the shadowed passes.
    struct DrawLightMapParams {
        uint32_t renderJobCounter = 0;
        float nearClip = 0.0f;
    };
    static_assert(sizeof(DrawLightMapParams) == 8);

    // How many frames a render waits for the shadow maps to settle before it draws with those
    // there are: a slot that never settles must not hold the build thread (and with it every
    // later update of its structure) for good.
    static constexpr int MaxShadowmapWaitFrames = 60;

    MeshletLightmapRenderer(const CVarRegistry& registry, ISceneRenderingManager& sceneRenderingManager,
                            world::LightManager& lightManager, rhi::RenderExecutor& executor,
                            const std::shared_ptr<rhi::GPUResourceAllocator>& allocator);
    ~MeshletLightmapRenderer() override;

    bool setOption(const std::string& name, const std::any& value) override;
    std::any getOption(const std::string& name) const override;

    const std::vector<PerMeshletLightList>& lightLists() const noexcept { return m_lightLists; }
    const std::vector<uint32_t>& lightIndices() const noexcept { return m_lightIndices; }
    const std::vector<float>& maxIntensities() const noexcept { return m_maxIntensities; }

protected:
    void onGenerateDrawCalls(const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t firstDraw,
                             uint32_t drawCount) override;
    void onPrepareAdditionalCpuData(const std::vector<bvh::BvhMeshletInstance*>& instances) override;
    void onPrepareAdditionalGpuBuffers(uint32_t instanceCount) override;
    bool onAllDrawCallsSubmitted() override;
    MapletRenderResult onGenerateResult(uint32_t instanceOrdinal, const bvh::BvhMeshletInstance* instance) override;
    unsigned getRenderTimePredictionIndicator(uint32_t instanceOrdinal) override;
    void onPrepareRendering(rhi::TaggedJobScheduler& scheduler) override;

private:
    // Ends the mapping of the host copy and releases both maxima buffers.
    void releaseMaxIntensityBuffers();

    world::LightManager& m_lightManager;
    std::vector<PerMeshletLightList> m_lightLists;
    std::vector<uint32_t> m_lightIndices;
    std::shared_ptr<rhi::SSBO> m_lightListsBuffer;
    std::shared_ptr<rhi::SSBO> m_lightIndicesBuffer;
    std::shared_ptr<rhi::SSBO> m_maxIntensityBuffer;
    std::shared_ptr<rhi::SSBO> m_maxIntensityMappedBuffer;
    rhi::BufferObject::ScopedMapping m_maxIntensityMapping;
    uint32_t m_readbackCount = 0;
    std::vector<float> m_maxIntensities;
    // The maxima were read back (or failed to be) for the render under way or last finished.
    bool m_maximaOfThisRender = false;
    uint32_t m_renderJobCounter = 0;
    bool m_debugNoShadows = false;
    bool m_readbackPending = false;
    // Frames the current render has waited for settled shadow maps.
    int m_shadowmapWaits = 0;
    std::optional<rhi::TransferOperation> m_readback;
};

} // namespace vistrel::renderer::rl::gi::maplets
