#pragma once

// Beside the triangle structure of hardware-traced global illumination, a second pair of
// acceleration structures over the axis-aligned boxes of every meshlet of the scene: one bottom
// level of boxes per model (cached while the model stays in the scene) and one top level with an
// instance per model entity. Rays that the path tracer asks for ("RayQueryRequests", written by
// its passes with USE_RAY_QUERIES) are traced against those boxes, and each meshlet's counter
// grows by a weight for every requested ray that passes through its box. Every 33 traces (or at
// the end of a screenshot capture) the counters are copied to the host; a later frame blends them
// into each model entity's meshlet hit counts and says whether enough meshlets were newly hit to
// rebuild the GI structure. The culling parameter function it hands the GI updater then weighs
// meshlets by those counts.
//
// Global meshlet index: the running number of a meshlet over the model entities of the last
// build, in their list order, each entity's meshlets in its model's order. Its box record
// ("AabbData", 32 bytes): minimum, maximum (model space), global meshlet index, instance number
// (the entity's position in the instance list plus one). An instance's custom index is the
// global index of its first meshlet.
//
// Render thread only. Its structures are built on the device's compute target, waited for.

#include "rl/bvh/BvhCullingParameters.h"

#include "rhi/BufferObject.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"
#include "world/entities/EntityId.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::rhi {
class DrawCall;
class RenderExecutor;
class RenderTargetManager;
class SSBO;
class TransferOperation;
namespace shader {
class UberParams;
}
} // namespace vistrel::renderer::rhi
namespace vistrel::renderer::vulkan {
class AccelerationStructureHierarchy;
class AccelerationStructureResource;
class BufferResource;
class CommandBuffer;
class Device;
} // namespace vistrel::renderer::vulkan
namespace vistrel::renderer::world {
class Camera;
class ModelData;
class ModelEntity;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::gi::hwrt {

// Where the hit counts stand.
enum class MeshletQueryState : int32_t {
    // r_meshletRayQueries is 0.
    Off = 0,
    // Results are awaited: a readback in flight, a reset pending or a capture being prepared.
    Pending = 1,
    // No readback in flight and no reset pending.
    Idle = 2,
    // A readback was consumed by this check.
    Fresh = 3,
    // A readback was consumed and more than 100 meshlets were newly hit.
    ForceBvhUpdate = 4,
};

enum class MeshletCaptureState : int32_t {
    None = 0,
    // A capture that is not a screenshot, or one that started before the first build.
    CaptureWithoutHitCounts = 1,
    // A screenshot capture collects hit counts from its own passes.
    Capturing = 2,
    // The capture's counts were handed to the readback.
    CaptureFinished = 3,
};

class MeshletBoundingBoxBvh : public rhi::GPUResourceAllocatorUser {
public:
    struct AabbWithIndex {
        float min[3];
        float max[3];
        uint32_t meshletIndex;
        uint32_t instanceNumber;
    };
    static_assert(sizeof(AabbWithIndex) == 32);

    // What the builds walk: the scene's models and its model entities, in their list order.
    struct SceneSource {
        std::function<std::vector<std::shared_ptr<world::ModelData>>()> models;
        std::function<std::vector<std::shared_ptr<world::ModelEntity>>()> entities;
    };

    // Bytes of one ray request: origin (three floats), direction (octahedral, two 16-bit signed
    // normalised values) and the ray's range (float).
    static constexpr uint32_t RequestBytes = 20;
    // Traces accumulated into one counter buffer before it is read back.
    static constexpr int32_t TracesPerReadback = 33;
    // More newly hit meshlets than these force a GI structure rebuild.
    static constexpr uint32_t ForceUpdateMeshlets = 100;

    MeshletBoundingBoxBvh(const rhi::GPUResourceAllocatorPtr& allocator, SceneSource scene,
                          rhi::RenderExecutor& executor, vulkan::Device& device, const CVarRegistry& registry);
    ~MeshletBoundingBoxBvh() override;
    MeshletBoundingBoxBvh(const MeshletBoundingBoxBvh&) = delete;
    MeshletBoundingBoxBvh& operator=(const MeshletBoundingBoxBvh&) = delete;

    // Rebuilds the box list and buffer, the counter buffers, the instances and the top level over
    // the scene's entities, building bottom levels for the models that have none. A scene without
    // meshlets changes nothing (and stays unbuilt).
    void buildMeshletBvh();
    bool isBuilt() const noexcept { return m_built; }
    // Models whose boxes have a bottom level.
    size_t getCachedModelCount() const noexcept { return m_blasCache.size(); }
    const std::vector<AabbWithIndex>& getMeshletBoxes() const noexcept { return m_meshletBoxes; }
    const std::shared_ptr<vulkan::AccelerationStructureHierarchy>& getHierarchy() const noexcept { return m_hierarchy; }
    // Drops every cached bottom level.
    void clearBLASCache();

    // Prepares a path-trace draw call to write ray requests: one per whole tile of 3 x 3 pixels
    // of `resolution` while a high-quality capture runs (as many as the buffer's slots), else one
    // per 6 x 6 up to r_meshletRayQueriesCount ("RayQueryParams"; USE_RAY_QUERIES). Each trace
    // asks another pixel of each tile; the pixels of the tiles the view's edges cut ask none.
    void setupRayQueriesForDrawCall(rhi::DrawCall& call, rhi::shader::UberParams& macros, const glm::uvec2& resolution,
                                    bool hqCapturing);
    // "RayQueryParams" (std140): the tile's side, the most requests, the pixel of each tile that
    // asks (its offset in the tile) and the number of whole tiles across and down.
    struct RayQueryParams {
        uint32_t tileSize;
        uint32_t maxRequests;
        glm::uvec2 pixel;
        glm::uvec2 tiles;
    };
    // Those of the `trace`th trace since construction over `resolution`.
    static RayQueryParams RayQueryParameters(glm::uvec2 resolution, uint32_t tile, uint32_t maxRequests,
                                             uint32_t trace) noexcept;
    // The request buffer (null before the first setup) and its counter.
    const std::shared_ptr<rhi::SSBO>& getRequestBuffer() const noexcept { return m_requests; }
    const std::shared_ptr<rhi::SSBO>& getRequestCounterBuffer() const noexcept { return m_requestCounter; }
    // Whether the passes of a frame in `qualityState` write requests: always but while a
    // high-quality capture runs (2), then only while it collects counts.
    bool rayQueriesActive(int32_t qualityState) const noexcept;
    // Traces the requests written since the last trace, each adding `hitWeight` to the counter of
    // every meshlet whose box its ray passes through; with `reset` the counters start afresh.
    void traceMeshletRayQueries(bool reset, uint32_t hitWeight);
    // Rotates the counter buffers and copies the finished one to the host.
    void finishHitCountAccumulationForCurrentBuffer();
    void finishHitCountAccumulationForCapturing();
    // Consumes a finished readback into the entities' meshlet hit counts (waiting up to 10 ms
    // with `wait`) and sets the query state.
    void checkPreviousQueryResults(bool wait);
    bool skipFrame() const noexcept;

    void startCapturing(bool collect);
    void endCapturing() noexcept { m_captureState = MeshletCaptureState::None; }

    // The GI updater's culling parameters, weighed by the hit counts.
    using CullingParameterFunction = std::function<bvh::BvhCullingParameters(const CVarRegistry&, bool)>;
    CullingParameterFunction getBvhCullingParameterUpdateFunction();
    bvh::BvhCullingParameters cullingParameters(const CVarRegistry& registry, bool hqCapture) const;

    // The counter buffer before the current one in rotation order.
    std::shared_ptr<rhi::SSBO> getPreviousHitCountBuffer() const;

    // A debug view of the boxes by r_meshletBBDebugDraw, one ray through each pixel of the
    // camera's view into "MeshletBBDebug" (two floats a pixel; 0 where the ray meets no box):
    // 1 the number of boxes the ray passes through and the distance to the nearest; 2 one and
    // the distance to the nearest; 3 the nearest box's count in the previous counter buffer and
    // its distance. Invalid before the first build.
    rhi::RenderTarget debugDraw(const std::shared_ptr<rhi::RenderTargetManager>& targets, const world::Camera& camera);

    MeshletQueryState getQueryState() const noexcept { return m_queryState; }
    void setQueryState(MeshletQueryState state) noexcept { m_queryState = state; }
    MeshletCaptureState getCaptureState() const noexcept { return m_captureState; }
    int32_t getTraceCount() const noexcept { return m_traceCount; }
    uint32_t getRequestCount() const noexcept { return m_requestCount; }

private:
    void updateBLASCachePerModel(const std::vector<std::shared_ptr<world::ModelData>>& models,
                                 vulkan::CommandBuffer& commands,
                                 std::vector<std::shared_ptr<vulkan::BufferResource>>& keepAlive);
    void allocateHitCountBuffers(unsigned count);
    std::shared_ptr<rhi::SSBO> hitCountBuffer(unsigned index) const;

    SceneSource m_scene;
    rhi::RenderExecutor& m_executor;
    vulkan::Device& m_device;
    const CVarRegistry& m_registry;
    std::vector<AabbWithIndex> m_meshletBoxes;
    std::shared_ptr<vulkan::BufferResource> m_boxBuffer;
    std::shared_ptr<vulkan::AccelerationStructureHierarchy> m_hierarchy;
    std::shared_ptr<vulkan::BufferResource> m_instanceBuffer;
    std::unordered_map<world::EntityId, std::shared_ptr<vulkan::AccelerationStructureResource>> m_blasCache;
    std::shared_ptr<rhi::SSBO> m_hitCounts[3];
    std::shared_ptr<rhi::SSBO> m_readback;
    rhi::BufferObject::ScopedMapping m_readbackMapping;
    std::unique_ptr<rhi::TransferOperation> m_pendingReadback;
    std::shared_ptr<rhi::SSBO> m_requestCounter;
    std::shared_ptr<rhi::SSBO> m_requests;
    int32_t m_traceCount = 0;
    unsigned m_currentBuffer = 0;
    bool m_resetPending = false;
    MeshletQueryState m_queryState = MeshletQueryState::Off;
    bool m_built = false;
    MeshletCaptureState m_captureState = MeshletCaptureState::None;
    uint32_t m_requestCount = 0;
    // Requests the passes set up since the last trace could have written.
    uint32_t m_possibleRequests = 0;
    // Traces of requests since construction: which pixel of each tile asks.
    uint32_t m_requestTraces = 0;
};

} // namespace vistrel::renderer::rl::gi::hwrt
