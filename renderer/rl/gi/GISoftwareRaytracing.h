#pragma once

// The software ray-tracing back end of the GI pipeline: its rays run in compute shaders against
// the hierarchy a software updater (bvh::BvhStrategy) uploads, on any device. Each trace is split
// into subpasses of at most getMaxNumberOfInvocationsPerSubpass pixels (bounded by
// r_giPathTraceMaxMegaRayCount million rays, a segment of a pixel's path taking up to RaysPerSegment of them), each
// its own dispatch, so that no single dispatch runs long enough to stall the device. Other
// updaters are refused (the back end then has none and traces nothing). A new updater resets the
// history as a scene change does. The rays a march through the previous view listed are served
// by the same subpasses, each dispatched indirectly: a small compute pass turns the list's length
// into each subpass's work groups ("GI::IndirectBufferPathTrace", which only grows). While a
// video at a fixed frame rate blends two structures, the reflections' second trace runs against
// the hierarchy the newest one replaced (the updater's Secondary set; nothing runs before there is
// one). Render thread only.

#include "rl/gi/GIBase.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace vistrel::renderer::rhi {
class DispatchIndirectBo;
}
namespace vistrel::renderer::rl::bvh {
class BvhStrategy;
}

namespace vistrel::renderer::rl::gi {

class GISoftwareRaytracing : public GIBase {
public:
    // Invocations of a work group.
    static constexpr uint32_t PathtraceGroupSize = 64;
    // The rays one segment of a pixel's path takes at most: the segment itself, two beside it for
    // the normal of a surface the last frame did not show, and one towards the sun.
    static constexpr uint32_t RaysPerSegment = 4;
    // Bytes of a subpass's indirect dispatch record (x, y and z work-group counts).
    static constexpr uint32_t IndirectRecordSize = 12;

    using GIBase::GIBase;
    ~GISoftwareRaytracing() override;

    void setBvhUpdater(const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& updater) override;
    bool isAccelerationStructureReady() override;
    int rayTracingMode() const override { return SoftwareRayTracing; }
    float getAccelerationStructureBlendWeight() const override;
    const std::shared_ptr<bvh::BvhStrategy>& getBvh() const noexcept { return m_bvh; }

    // (r_giPathTraceMaxMegaRayCount x 10^6, truncated) / raysPerPath, rounded up to a multiple
    // of the group size (0 stays 0; no rays per path count as one).
    static uint32_t MaxNumberOfInvocationsPerSubpass(float megaRays, uint32_t raysPerPath);
    // The subpasses a grid takes: at least one for a non-empty grid.
    static uint32_t RequiredNumberOfSubpasses(glm::uvec2 grid, uint32_t maxInvocations);
    uint32_t getMaxNumberOfInvocationsPerSubpass(uint32_t raysPerPath) const;
    uint32_t getRequiredNumberOfSubpasses(glm::uvec2 grid, uint32_t raysPerPath) const;
    // The compute shader that does what the ray-generation shader `shader` does ("X.rgen" becomes
    // "XSoftware.glsl").
    static std::string ComputeShaderFor(std::string_view shader);
    // Subpasses dispatched so far.
    uint64_t getSubpassCount() const noexcept { return m_subpasses; }
    // Runs the compute shader `computeShader` once for each item of `grid` (x fastest) against
    // the updater's current hierarchy, in subpasses of at most MaxNumberOfInvocationsPerSubpass
    // (`megaRays`, `raysPerItem`) items, each a copy of `call` with its own dispatch and
    // "GiSubpassParams"; answers the subpasses dispatched (0: none, nothing ran or the updater
    // has no hierarchy). With `indirect` subpass i takes its work groups from the buffer's record
    // i (IndirectRecordSize bytes each), written on the device. `previous` traces against the
    // hierarchy the newest one replaced. With `submitEach` each subpass goes to the device on its
    // own, so no single submission holds more than one subpass's rays.
    static uint32_t TraceInSubpasses(bvh::BvhStrategy& bvh, const rhi::DrawCall& call, const std::string& computeShader,
                                     const rhi::shader::UberParams& params, glm::uvec2 grid, float megaRays,
                                     uint32_t raysPerItem,
                                     const std::shared_ptr<rhi::DispatchIndirectBo>& indirect = nullptr,
                                     bool previous = false, rhi::RenderExecutor* submitEach = nullptr);

protected:
    bool traceRays(rhi::DrawCall& call, std::string_view shader, const rhi::shader::UberParams& params,
                   uint32_t raysPerPath, bool previous) override;
    // The nearest layer (layer 0) is traced on its own, the further layers in one trace after it.
    void renderAlphaReflectionsImpl(const AlphaRayRequests& requests, const GiFrameInputs& inputs,
                                    const rhi::RenderTarget& result, settings::ReflectionMode mode) override;

private:
    // Makes the indirect records ("GI::IndirectBufferPathTrace") hold at least the subpasses that
    // `grid` takes at `raysPerPath` rays a pixel: the buffer only grows.
    void initIndirectBuffer(glm::uvec2 grid, uint32_t raysPerPath);
    // Fills the indirect records of `subpasses` subpasses of `each` rays from the list's length.
    void writeIndirectCommandBuffer(const std::shared_ptr<rhi::SSBO>& rayCount, uint32_t subpasses, uint32_t each);

    std::shared_ptr<bvh::BvhStrategy> m_bvh;
    std::shared_ptr<rhi::DispatchIndirectBo> m_pathTraceIndirectBuffer;
    uint64_t m_subpasses = 0;
};

} // namespace vistrel::renderer::rl::gi
