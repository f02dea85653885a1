#pragma once

// Screen-space ambient occlusion of a view: a one-channel image (1 unoccluded, 0 fully occluded)
// at the view's render resolution, estimated from the G-buffer's depth and shading normals at two
// scales: the contact occlusion of nearby surfaces, and what hides the sky at a building's scale
// (a wall over the ground in its lee). Outside high-quality captures the estimate is made at half
// resolution, filtered spatially by depth, then temporally against the previous frame's result
// (while the view is interactive or upscaled), and brought to full resolution by a depth-aware
// upsample; in a high-quality capture it is made at full resolution, from a copy of the depth that
// the device reads faster, and returned as it is. The state is the previous half-resolution result
// and, while captures run, that copy.
// Render thread; nothing is reported.

#include "rl/base/RendererSubclass.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"

#include "control/camera/CameraUbo.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl {
class GBuffer;
class RenderingMode;
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::rl::post {

class SSAO : public RendererSubclass, private rhi::GPUResourceAllocatorUser {
public:
    // "SsaoParams", 12 bytes.
    struct Params {
        glm::vec2 rotation{0.0f}; // Halton (2, 3) point of the frame's sample index
        float fovFactor = 0.0f; // 2 tan(horizontal field of view / 2)
    };
    // "SsaoSpatialParams", 4 bytes.
    struct SpatialParams {
        int parity = 0; // the frame's sample index modulo 2
    };

    SSAO(rhi::RenderExecutor& executor, const CVarRegistry& registry,
         const std::shared_ptr<rhi::RenderTargetManager>& manager, const rhi::GPUResourceAllocatorPtr& allocator,
         const RenderingMode& mode);
    ~SSAO() override;

    // A high-quality capture computes at full resolution.
    bool useFullRes() const;
    // The main pass's shader variant in the current quality state: the qualities below the
    // capture's compile the same code and share one pipeline; the capture's reads the depth from
    // its copy in blocks (DEPTH_BLOCKS).
    rhi::shader::UberParams mainPassVariant(bool pathtrace) const;

    // The occlusion of this frame. `pathtrace`: the path-traced variant, which leaves the distant
    // occlusion to the path tracer; `useVelocity`: the temporal filter follows the G-buffer's
    // velocities instead of reprojecting through the last camera.
    rhi::RenderTarget draw(const GBuffer& gBuffer, const world::CameraUbo::CameraBuffer& camera,
                           const world::Camera& lastCamera, bool pathtrace, bool useVelocity);

    // The blocks of a frame, as draw writes them.
    static Params MakeParams(const world::Camera& camera, unsigned long sampleIndex);
    // Per axis: ceil(last ratio x history size) / history size / current ratio.
    static glm::vec2 HistoryScale(const world::Camera& lastCamera, const world::Camera& camera, glm::uvec2 historySize);

    const rhi::RenderTarget& getPreviousResult() const noexcept { return m_previousResult; }
    // Forgets the previous result: the next interactive frame's temporal filter starts afresh.
    void dropHistory() noexcept { m_previousResult = {}; }

private:
    rhi::RenderTarget mainPass(const GBuffer& gBuffer, const world::CameraUbo::CameraBuffer& camera, bool pathtrace);
    rhi::RenderTarget spatialFilter(const rhi::RenderTarget& source, const GBuffer& gBuffer,
                                    const world::CameraUbo::CameraBuffer& camera);
    rhi::RenderTarget temporalFilter(const rhi::RenderTarget& source, const rhi::RenderTarget& history,
                                     const GBuffer& gBuffer, const world::CameraUbo::CameraBuffer& camera,
                                     const world::Camera& lastCamera, bool useVelocity);
    rhi::RenderTarget upsample(const rhi::RenderTarget& source, const GBuffer& gBuffer,
                               const world::CameraUbo::CameraBuffer& camera);
    // The depth copied into blocks of 4 x 4 texels (DepthBlocks.glsl) for the full-resolution pass.
    std::shared_ptr<rhi::SSBO> depthBlocks(const rhi::RenderTarget& depth);

    const RenderingMode& m_renderingMode;
    const CVarRegistry& m_registry;
    rhi::RenderTarget m_previousResult;
    // The full-resolution pass's copy of the depth (held while captures run at full resolution).
    std::shared_ptr<rhi::SSBO> m_depthBlocks;
    glm::uvec2 m_depthBlocksSize{0};
};

} // namespace vistrel::renderer::rl::post
