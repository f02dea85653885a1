#pragma once

// The common engine of the maplet renderers: what every renderer does to a maplet array besides
// rendering content into it. Copying maplets from one place of the array to another, resampled
// when source and target sizes differ, in jobs cut to a GPU time budget by a cost model learned
// from the measured copy jobs; and dilating maplets, one job each, through a scratch texture whose
// mip level L fits a maplet of size level L. Both only queue jobs on the caller's scheduler (the
// dilation's preparation job excepted, which is awaited) and are called on the maintainer's
// processing thread; the jobs run on the render thread in queue order and refer to the renderer,
// so its owner keeps it alive until none of its jobs is queued. Options: "mapletFormat" (a
// MapletFormat, the "MAPLETFORMAT" constant of every shader issued afterwards) and
// "debugForceContinous" (a bool).
// Rendering: the instances' geometry is gathered into one set of buffers, the draws are cut into
// jobs that fit the budget (never inside an instance), each job clears its instances' maplets and
// lets the derived renderer issue its draws, rasterised at maplet coordinates into each maplet's
// square; `renderMaplets` waits until every job ran and answers one result per instance.
// Slices: MapletRendererBase.cpp (options, copying, dilation), MapletRendererBaseRender.cpp
// (rendering).

#include "rl/bvh/BvhMeshlet.h"
#include "rl/gi/maplets/IMapletRenderer.h"
#include "rl/gi/maplets/MapletFormat.h"

#include "foundation/signals/SignalContainer.h"
#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/SingleGPUTimingCollector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class DrawIndirectBo;
class IBO;
class RenderExecutor;
class SSBO;
class Texture2D;
class VBO;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {
class ISceneRenderingManager;
}

namespace vistrel::renderer::rl::gi::maplets {

namespace detail {
// The work units of a maplet: the level-4 squares it covers (256 at level 0 down to 1).
constexpr uint32_t sizeUnits(uint32_t level) noexcept
{
    return 1u << (8 - 2 * level);
}
} // namespace detail

class MapletRendererBase : public IMapletRenderer, public rhi::GPUResourceAllocatorUser, public SignalContainer {
public:
    MapletRendererBase(char const* name, const CVarRegistry& registry, ISceneRenderingManager& sceneRenderingManager,
                       rhi::RenderExecutor& executor, const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                       unsigned userDataSlot);
    ~MapletRendererBase() override;

    std::vector<MapletRenderResult> renderMaplets(const std::shared_ptr<rhi::Texture2DArray>& array,
                                                  const std::vector<bvh::BvhMeshletInstance*>& instances,
                                                  std::chrono::microseconds budget,
                                                  rhi::TaggedJobScheduler& scheduler) override;
    void scaleAndCopyMaplets(const std::shared_ptr<rhi::Texture2DArray>& array, const MapletPairs& pairs,
                             std::chrono::microseconds budget, rhi::TaggedJobScheduler& scheduler) override;
    void dilateMaplets(const std::shared_ptr<rhi::Texture2DArray>& array, const DilationEntries& entries,
                       std::chrono::microseconds budget, rhi::TaggedJobScheduler& scheduler) override;
    bool setOption(const std::string& name, const std::any& value) override;
    std::any getOption(const std::string& name) const override;

    MapletFormat mapletFormat() const noexcept { return m_mapletFormat; }
    const std::shared_ptr<rhi::Texture2D>& dilateTemporary() const noexcept { return m_dilateTemporary; }
    // The viewport of the copy draw: the layer size of the last render (or copy preparation).
    glm::uvec2 layerResolution() const noexcept { return m_layerResolution; }

    // One indexed indirect draw record (20 bytes).
    struct DrawRecord {
        uint32_t indexCount = 0;
        uint32_t instanceCount = 1;
        uint32_t firstIndex = 0;
        int32_t vertexOffset = 0;
        uint32_t firstInstance = 0;
    };
    static_assert(sizeof(DrawRecord) == 20);

protected:
    // ---- What a derived renderer adds ----------------------------------------------------------
    // The draws of one render job (render thread); complete each with finalizeAndExecute.
    virtual void onGenerateDrawCalls(const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t firstDraw,
                                     uint32_t drawCount) = 0;
    virtual void onPrepareAdditionalCpuData(const std::vector<bvh::BvhMeshletInstance*>& instances);
    virtual void onPrepareAdditionalGpuBuffers(uint32_t instanceCount);
    // Body of the post-processing job: true runs it again in a later frame.
    virtual bool onAllDrawCallsSubmitted();
    virtual MapletRenderResult onGenerateResult(uint32_t instanceOrdinal, const bvh::BvhMeshletInstance* instance);
    virtual unsigned getRenderTimePredictionIndicator(uint32_t instanceOrdinal);
    virtual void onPrepareRendering(rhi::TaggedJobScheduler& scheduler);

    // ---- Steps of rendering --------------------------------------------------------------------
    void uploadGPUBuffersAndConfigureDraw(rhi::RenderExecutor& executor, glm::uvec2 layerResolution);
    void generateRenderJobs(const std::shared_ptr<rhi::Texture2DArray>& array, std::chrono::microseconds budget,
                            rhi::TaggedJobScheduler& scheduler);
    void generateMapletClearCalls(const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t firstClear,
                                  uint32_t clearCount);
    // Binds the array, the maplet indices, the pipeline state and the vertex input, sets the
    // indirect multi-draw of the job's records and executes the call.
    void finalizeAndExecute(const std::shared_ptr<rhi::Texture2DArray>& array, rhi::DrawCall& drawCall,
                            uint32_t firstDraw, uint32_t drawCount);

    void scheduleDilationJob(const std::shared_ptr<rhi::Texture2DArray>& array,
                             const std::pair<MapletIndex, bool>& entry, rhi::TaggedJobScheduler& scheduler);
    // The pipeline state of the clear, copy and content draws: no blending, depth, stencil or
    // culling; no render targets; the layer's viewport.
    void setMapletDrawState(rhi::DrawCall& call) const;
    // One instanced draw of "CopyMaplet.glsl" for `count` pairs from `start` (render thread).
    void executeCopy(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t count,
                     uint32_t start);

    const CVarRegistry& m_registry;
    ISceneRenderingManager& m_sceneRenderingManager;
    std::string m_namePrefix;
    MapletFormat m_mapletFormat = MapletFormat::Rgba16F;
    rhi::RenderExecutor& m_executor;
    std::string m_renderJobName;
    std::string m_copyJobName;
    std::string m_dilateJobName;
    unsigned m_userDataSlot = 0;

    std::vector<bvh::Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<DrawRecord> m_drawCommands;
    std::vector<int32_t> m_clearIndexPerDraw;
    std::vector<uint32_t> m_mapletIndices;
    std::vector<uint32_t> m_meshletIndicesDraw;
    std::vector<uint32_t> m_mapletIndicesClear;
    std::vector<uint32_t> m_materialIndices;
    std::vector<uint32_t> m_billboardFlags;
    std::shared_ptr<rhi::VBO> m_vertexBuffer;
    std::shared_ptr<rhi::VBO> m_meshletIndicesDrawBuffer;
    std::shared_ptr<rhi::VBO> m_mapletIndicesClearBuffer;
    std::shared_ptr<rhi::VBO> m_materialIndicesBuffer;
    std::shared_ptr<rhi::VBO> m_billboardFlagsBuffer;
    std::shared_ptr<rhi::IBO> m_indexBuffer;
    std::shared_ptr<rhi::DrawIndirectBo> m_indirectDrawCommands;
    std::shared_ptr<rhi::SSBO> m_mapletIndicesBuffer;
    rhi::DrawCall::VertexInputInfo m_drawVertexInput;
    rhi::DrawCall::VertexInputInfo m_clearVertexInput;
    glm::uvec2 m_layerResolution{0};
    std::shared_ptr<rhi::VBO> m_sourceAndTarget;
    rhi::DrawCall::VertexInputInfo m_copyVertexInput;
    std::shared_ptr<rhi::Texture2D> m_dilateTemporary;
    std::array<rhi::SingleGPUTimingCollector<40>, 5> m_dilationTiming;
    rhi::SingleGPUTimingCollector<40> m_copyTiming;
    rhi::SingleGPUTimingCollector<40> m_renderTiming;
    rhi::SingleGPUTimingCollector<40> m_postProcTiming;
    bool m_debugForceContinous = false;
};

} // namespace vistrel::renderer::rl::gi::maplets
