#pragma once

// The depth-normal cache plus the depth hierarchy screen-space tracing walks: a mip chain of the
// nearest depth (the largest value of the reversed depth) of each region, built by a compute
// shader: the first dispatch writes the first three levels from 4 x 4 blocks of level 0 that
// each invocation reduces on its own, the others up to six levels each from 32 x 32 tiles in
// shared memory. The per-dispatch parameters stay in a uniform buffer and are rewritten only when
// the sizes change.
// Render thread only.

#include "rl/caches/DepthNormalCache.h"

#include "control/camera/CameraUbo.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TypedBuffers.h"

#include <glm/vec2.hpp>

namespace vistrel::renderer::rl {

class DepthNormalCacheWithDepthHierarchy : public DepthNormalCache, public rhi::GPUResourceAllocatorUser {
public:
    // One record per dispatch.
    struct Params {
        uint32_t sourceWidthMinusOne;
        uint32_t sourceHeightMinusOne;
        uint32_t levels;
        uint32_t groups;
    };
    static_assert(sizeof(Params) == 16);

    DepthNormalCacheWithDepthHierarchy(const CVarRegistry& registry, rhi::RenderExecutor& executor,
                                       std::shared_ptr<rhi::RenderTargetManager> manager,
                                       const rhi::GPUResourceAllocatorPtr& allocator);

    void buildDepthHierarchy(const world::CameraUbo::CameraBuffer& cameraBuffer, const rhi::RenderTarget& depthSource);

    // The largest power of two not greater than v - 1 (at least 1).
    static uint32_t HierarchyExtent(uint32_t v) noexcept;
    static uint32_t GetThreadGroupCount(glm::uvec2 size) noexcept;
    static glm::uvec2 GetThreadGroupLayout(glm::uvec2 size) noexcept;
    // The levels the first dispatch writes (from the depth source).
    static constexpr int BottomBatchLevels = 3;
    // Levels per dispatch: BottomBatchLevels (or all, when fewer), then of the rest the remainder
    // of a division by 6 first, then 6.
    static std::vector<int> DispatchBatches(int mipCount);

    int getMipCount() const noexcept { return m_mipCount; }
    uint32_t getParamsStride() const noexcept { return m_stride; }
    const std::shared_ptr<rhi::UniformBuffer>& getParamsBuffer() const noexcept { return m_paramsBuffer; }

private:
    glm::uvec2 m_sourceResolution{0, 0};
    glm::uvec2 m_hierarchySize{0, 0};
    std::shared_ptr<rhi::UniformBuffer> m_paramsBuffer;
    int m_mipCount = 0;
    uint32_t m_stride = 16;
};

} // namespace vistrel::renderer::rl
