#pragma once

// The extra layers of a screenshot: a depth layer, an alpha mask (where geometry covers the
// picture), a material-id and an object-id layer. A screenshot converges over many frames, each
// with its own sub-pixel offset; every one of them adds its layers into four persistent targets
// with the weight 1 / (frames so far + 1), so that the layers come out anti-aliased like the
// picture. The frame pipeline keeps one while a screenshot or batch screenshot accumulates with
// r_screenshotLayered or r_screenshotApplyAlphaMask on, right after each frame's G-buffer, and
// hands the layers to the capture with the finished frame. With only the alpha mask applied
// (r_screenshotApplyAlphaMask without r_screenshotLayered) the mask alone is accumulated.
// Render thread only.

#include "rl/base/RendererSubclass.h"
#include "rl/culling/CullingId.h"
#include "rl/instance/RenderInstanceEnums.h"

#include "rhi/RenderTarget.h"

#include "control/camera/CameraUbo.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class DrawCall;
class UniformBuffer;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {
class GBuffer;
class SceneRenderingManager;
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::capture {

class LayeredAccumulator : public rl::RendererSubclass {
public:
    LayeredAccumulator(rhi::RenderExecutor& executor, const CVarRegistry& registry,
                       const std::shared_ptr<rhi::RenderTargetManager>& fboManager,
                       rl::SceneRenderingManager& sceneRenderingManager);
    ~LayeredAccumulator() override;
    LayeredAccumulator(const LayeredAccumulator&) = delete;
    LayeredAccumulator& operator=(const LayeredAccumulator&) = delete;

    // Adds this frame's layers (recorded into the executor).
    void accumulateLayers(const world::CameraUbo::CameraBuffer& camera, const rl::GBuffer& gbuffer,
                          const std::shared_ptr<rhi::UniformBuffer>& gbufferParams, rl::CullingId cullingId);

    // The layers so far; with the alpha mask alone the other three are empty.
    rhi::RenderTarget getDepthLayer() const;
    rhi::RenderTarget getAlphaMaskLayer() const;
    rhi::RenderTarget getMaterialIdLayer() const;
    rhi::RenderTarget getObjectIdLayer() const;
    // The alpha mask's size with the alpha mask alone, else the depth layer's.
    glm::uvec2 getResolution() const;

    bool isAlphaOnly() const noexcept { return alphaOnly; }
    uint32_t getDepthFrameCount() const noexcept { return depthFrameCount; }
    uint32_t getAlphaOnlyFrameCount() const noexcept { return alphaOnlyFrameCount; }
    uint32_t getIdFrameCount() const noexcept { return idFrameCount; }

    // The depth range of the depth pass: r_screenshotLayeredDepthRange beyond the near plane,
    // never below 0.
    static float depthRange(float configuredRange, float nearPlane) noexcept;

private:
    void accumulateDepth(const world::CameraUbo::CameraBuffer& camera, const rl::GBuffer& gbuffer);
    void accumulateAlphaOnly(const world::CameraUbo::CameraBuffer& camera, const rl::GBuffer& gbuffer);
    void accumulateAlphaMaterialObjectIds(const world::CameraUbo::CameraBuffer& camera,
                                          const std::shared_ptr<rhi::UniformBuffer>& gbufferParams,
                                          const rl::GBuffer& gbuffer, rl::CullingId cullingId);
    rhi::DrawCall prepareShaderDrawCall(const world::CameraUbo::CameraBuffer& camera,
                                        const std::shared_ptr<rhi::UniformBuffer>& gbufferParams,
                                        rl::GeometryType geometryType) const;

    rhi::RenderTarget depthLayer;
    uint32_t depthFrameCount = 0;
    rhi::RenderTarget alphaMaskLayer;
    rhi::RenderTarget materialIdLayer;
    rhi::RenderTarget objectIdLayer;
    uint32_t alphaOnlyFrameCount = 0;
    uint32_t idFrameCount = 0;
    bool alphaOnly = false;
    rl::SceneRenderingManager& sceneRenderingManager;
    const CVarRegistry& registry;
};

} // namespace vistrel::renderer::capture
