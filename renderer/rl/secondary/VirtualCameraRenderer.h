#pragma once

// The virtual view finder shown while VR capturing: a small second view of the main camera at the
// aspect of the capture resolution (longer side vr_virtualCamMaxDim), spread over two frames: one
// fills its G-buffer, the next shades the colour straight from depth and normals and forces the
// alpha to one, with outlines of a fixed thickness (whatever r_outlines says) and FXAA. It also
// draws the shutter circle that opens after each vr_capture. It owns a render-target manager of
// its own. Render thread only.

#include "rl/instance/RenderInstance.h"
#include "rl/instance/RenderInstanceBase.h"
#include "rl/targets/GBuffer.h"

#include "rhi/RendererErrorState.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vistrel::renderer::rl {

class VirtualCameraRenderer : public RenderInstanceBase {
public:
    // `elapsedSeconds` answers the timer's total elapsed time.
    VirtualCameraRenderer(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                          rhi::RendererErrorState& errorState, ISceneRenderingManager& scene,
                          std::function<double()> elapsedSeconds, const CVarRegistry& registry);
    ~VirtualCameraRenderer() override;

    void uninitialize() override {}
    // Ignored on colour frames, so both halves of an image use one camera.
    void setCamera(const world::Camera& camera, IWatchdog* watchdog, float subsampleFactor,
                   float upscaleFactor) override;
    const char* getGBufferShader() const override { return "Vistrel/Frame/FillGBuffer.glsl"; }

    RenderInstance::Result startPipeline();
    bool isGBufferPassFrame() const noexcept { return (m_frameCounter & 1u) == 0; }
    std::shared_ptr<rhi::Texture2D> getResultTexture() const;

    // The capture resolution's aspect with the longer side at vr_virtualCamMaxDim.
    static glm::uvec2 Resolution(const CVarRegistry& registry);
    // Half the diagonal times smoothstep(t), t the time since the last capture over the effect's
    // duration, clamped to [0, 1].
    static float ShutterRadius(glm::uvec2 size, double secondsSinceCapture, float duration);
    static constexpr float OutlineThickness = 0.2f;

private:
    void gBufferPass();
    void drawColorFromGBuffer();
    // The colour frame outlined (with a camera buffer), then anti-aliased, each through the back
    // target.
    void drawOutlines();
    void antiAlias();
    void renderAlphaToOne();

    GBuffer m_gBuffer;
    rhi::RenderTarget m_front;
    rhi::RenderTarget m_back;
    uint64_t m_frameCounter = 0;
    double m_lastCaptureTime = 0.0;
    std::function<double()> m_elapsedSeconds;
};

} // namespace vistrel::renderer::rl
