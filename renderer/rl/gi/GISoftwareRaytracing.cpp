#include "rl/gi/GISoftwareRaytracing.h"

#include "rl/bvh/BvhStrategy.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TypedBuffers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vistrel::renderer::rl::gi {

namespace {

using BvhInstance = bvh::AccelerationStructureUpdaterBase::BvhInstance;

// "GiSubpassParams" (std140): the subpass's first pixel and pixel count, the grid's width and the
// tree's root.
struct GiSubpassParams {
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t width = 1;
    uint32_t root = 0;
};
static_assert(sizeof(GiSubpassParams) == 16);

// "GiIndirectParams" of the writer of the subpasses' work-group counts (std140).
struct GiIndirectParams {
    uint32_t maxInvocationsPerSubpass = 0;
    uint32_t groupSize = 0;
    uint32_t subpassCount = 0;
    uint32_t padding = 0;
};
static_assert(sizeof(GiIndirectParams) == 16);

constexpr const char* IndirectShader = "Vistrel/GI/GiIndirect.glsl";

} // namespace

GISoftwareRaytracing::~GISoftwareRaytracing() = default;

void GISoftwareRaytracing::setBvhUpdater(const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& updater)
{
    auto software = std::dynamic_pointer_cast<bvh::BvhStrategy>(updater);
    if (software == m_bvh) {
        return;
    }
    m_bvh = std::move(software);
    onFlushGIRequest(GiSceneChanged);
}

bool GISoftwareRaytracing::isAccelerationStructureReady()
{
    return m_bvh && m_bvh->isReadyForUse() && m_bvh->hasValidAccelerationStructure(int(BvhInstance::Primary));
}

float GISoftwareRaytracing::getAccelerationStructureBlendWeight() const
{
    return m_bvh ? m_bvh->getBvhIntervalBlending() : 0.0f;
}

uint32_t GISoftwareRaytracing::MaxNumberOfInvocationsPerSubpass(float megaRays, uint32_t raysPerPath)
{
    const double rays = std::clamp(std::floor(double(megaRays) * 1.0e6), 0.0, 4294967295.0);
    const uint64_t perPath = uint64_t(uint32_t(rays)) / std::max(raysPerPath, 1u);
    const uint64_t rounded = (perPath + PathtraceGroupSize - 1) / PathtraceGroupSize * PathtraceGroupSize;
    return uint32_t(std::min<uint64_t>(rounded, 4294967232u));
}

uint32_t GISoftwareRaytracing::RequiredNumberOfSubpasses(glm::uvec2 grid, uint32_t maxInvocations)
{
    const uint64_t pixels = uint64_t(grid.x) * grid.y;
    if (pixels == 0) {
        return 0;
    }
    const uint64_t each = std::max(maxInvocations, PathtraceGroupSize);
    return uint32_t((pixels + each - 1) / each);
}

uint32_t GISoftwareRaytracing::getMaxNumberOfInvocationsPerSubpass(uint32_t raysPerPath) const
{
    return MaxNumberOfInvocationsPerSubpass(registry.r_giPathTraceMaxMegaRayCount.value, raysPerPath);
}

uint32_t GISoftwareRaytracing::getRequiredNumberOfSubpasses(glm::uvec2 grid, uint32_t raysPerPath) const
{
    return RequiredNumberOfSubpasses(grid, getMaxNumberOfInvocationsPerSubpass(raysPerPath));
}

std::string GISoftwareRaytracing::ComputeShaderFor(std::string_view shader)
{
    constexpr std::string_view RayGeneration = ".rgen";
    if (shader.size() > RayGeneration.size() && shader.ends_with(RayGeneration)) {
        shader.remove_suffix(RayGeneration.size());
    }
    return std::string(shader) + "Software.glsl";
}

uint32_t GISoftwareRaytracing::TraceInSubpasses(bvh::BvhStrategy& bvh, const rhi::DrawCall& call,
                                                const std::string& computeShader, const rhi::shader::UberParams& params,
                                                glm::uvec2 grid, float megaRays, uint32_t raysPerItem,
                                                const std::shared_ptr<rhi::DispatchIndirectBo>& indirect, bool previous,
                                                rhi::RenderExecutor* submitEach)
{
    const BvhInstance instance = previous ? BvhInstance::Secondary : BvhInstance::Primary;
    const uint32_t most = MaxNumberOfInvocationsPerSubpass(megaRays, raysPerItem);
    const uint32_t subpasses = RequiredNumberOfSubpasses(grid, most);
    const uint32_t each = std::max(most, PathtraceGroupSize);
    const uint64_t items = uint64_t(grid.x) * grid.y;
    // A trace's parameters say how many invocations a subpass has at most.
    std::optional<PathtraceParameters> traced = AttachedPathtraceParameters(call);
    if (traced) {
        traced->maxInvocations = most;
    }
    for (uint32_t i = 0; i < subpasses; ++i) {
        GiSubpassParams block;
        block.first = i * each;
        block.count = uint32_t(std::min<uint64_t>(each, items - block.first));
        block.width = std::max(grid.x, 1u);
        block.root = bvh.getNodeSet(instance).root;
        rhi::DrawCall subpass = call.shallowCopy();
        // The shader's work groups are PathtraceGroupSize wide.
        if (indirect) {
            block.count = each;
            subpass.setupComputeDispatchIndirect(indirect, int(IndirectRecordSize * i));
        } else {
            subpass.setupComputeDispatchGroups(
                glm::uvec3((block.count + PathtraceGroupSize - 1) / PathtraceGroupSize, 1, 1));
        }
        // The range is pushed with the dispatch; what is bound stays the same for every subpass, so
        // that they share one descriptor set (each new one would hold the scene's whole texture
        // table: twelve megabytes a set on the software device, kept for frames).
        subpass.attachResource("GiSubpassParams", rhi::DataBlock<128>::fromValue(block));
        if (traced) {
            subpass.attachResource("PathtraceParams", rhi::DataBlock<128>::fromValue(*traced));
        }
        if (!bvh.executeRaytracingCall(subpass, computeShader, params, 0, instance)) {
            return i;
        }
        if (submitEach) {
            submitEach->executePendingDrawCommands();
        }
    }
    return subpasses;
}

bool GISoftwareRaytracing::traceRays(rhi::DrawCall& call, std::string_view shader,
                                     const rhi::shader::UberParams& params, uint32_t raysPerPath, bool previous)
{
    const auto* dispatch = std::get_if<rhi::RaytracingDispatchInfo>(&call.draw);
    if (!dispatch || !isAccelerationStructureReady()) {
        return false;
    }
    const glm::uvec2 grid(dispatch->size);
    const uint32_t rays = RaysPerSegment * std::max(raysPerPath, 1u);
    const uint32_t subpasses = getRequiredNumberOfSubpasses(grid, rays);
    if (subpasses == 0) {
        return false;
    }
    // Rays a march listed: the subpasses' work comes from the list's length on the device.
    const std::shared_ptr<rhi::SSBO>& listed = listedRayCount();
    if (listed) {
        initIndirectBuffer(grid, rays);
        writeIndirectCommandBuffer(listed, subpasses,
                                   std::max(getMaxNumberOfInvocationsPerSubpass(rays), PathtraceGroupSize));
    }
    const uint32_t done = TraceInSubpasses(
        *m_bvh, call, ComputeShaderFor(shader), params, grid, registry.r_giPathTraceMaxMegaRayCount.value, rays,
        listed ? m_pathTraceIndirectBuffer : std::shared_ptr<rhi::DispatchIndirectBo>(), previous,
        submitsEachTrace() ? &executor : nullptr);
    m_subpasses += done;
    return done == subpasses;
}

void GISoftwareRaytracing::initIndirectBuffer(glm::uvec2 grid, uint32_t raysPerPath)
{
    const uint32_t subpasses = getRequiredNumberOfSubpasses(grid, raysPerPath);
    const uint64_t bytes = uint64_t(IndirectRecordSize) * subpasses;
    if (m_pathTraceIndirectBuffer && m_pathTraceIndirectBuffer->getSize() >= bytes) {
        return;
    }
    LOGD << "Allocating path trace indirect dispatch buffer for " << subpasses << " subpasses.";
    m_pathTraceIndirectBuffer.reset();
    m_pathTraceIndirectBuffer = allocateBufferPtr<rhi::DispatchIndirectBo>(
        "GI::IndirectBufferPathTrace", unsigned(bytes), nullptr,
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::INDIRECT_DRAW,
        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
}

void GISoftwareRaytracing::writeIndirectCommandBuffer(const std::shared_ptr<rhi::SSBO>& rayCount, uint32_t subpasses,
                                                      uint32_t each)
{
    GiIndirectParams params;
    params.maxInvocationsPerSubpass = each;
    params.groupSize = PathtraceGroupSize;
    params.subpassCount = subpasses;
    rhi::DrawCall call;
    call.setShader(IndirectShader, rhi::shader::UberParams());
    call.setupComputeDispatchGroups(glm::uvec3(1, 1, 1));
    call.storageBuffer("CommandBuffer", m_pathTraceIndirectBuffer, rhi::BufferAccessDirectionFlagBits::WRITE, true, {});
    call.storageBuffer("NumMissedRaysBuffer", rayCount,
                       rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    call.attachResource("GiIndirectParams", rhi::DataBlock<128>::fromValue(params));
    executor.executeDrawCall(call);
}

void GISoftwareRaytracing::renderAlphaReflectionsImpl(const AlphaRayRequests& requests, const GiFrameInputs& inputs,
                                                      const rhi::RenderTarget& result, settings::ReflectionMode mode)
{
    if (mode < settings::ReflectionMode::HIGH) {
        // Below High the reflections come from the previous view alone.
        traceAlphaRequests(requests, inputs, result, true);
        return;
    }
    int32_t first = requests.firstLayer;
    if (first == 0) {
        traceAlphaRequests(AlphaRayRequests(requests.requests, requests.type, glm::ivec2(0, 1)), inputs, result);
        first = 1;
    }
    if (first < requests.layerCount) {
        traceAlphaRequests(AlphaRayRequests(requests.requests, requests.type, glm::ivec2(first, requests.layerCount)),
                           inputs, result);
    }
}

} // namespace vistrel::renderer::rl::gi
