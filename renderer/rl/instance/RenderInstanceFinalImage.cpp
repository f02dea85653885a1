// RenderInstance: the final image of the view (exposure and tone mapping, the fade from the last
// interactive image, the debug views over it) and the render-target debug view.

#include "rl/instance/RenderInstance.h"

#include "rl/auxrenderables/AuxRenderablesDrawer.h"
#include "rl/frame/FramePassWalk.h"
#include "rl/frame/RenderingMode.h"
#include "rl/passes/OverlayPipelineState.h"
#include "rl/post/Sharpening.h"
#include "rl/post/TonemapParameters.h"
#include "rl/targets/AttachStencilOnly.h"

#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <optional>
#include <utility>

namespace vistrel::renderer::rl {

namespace {

// "Simple2DParams", 32 bytes.
struct Simple2DParams {
    // Corner and size: starting at -1 and 2 long, it ends at 1 on both axes, which is the full
    // square of normalized device coordinates.
    glm::vec4 rectangle{-1.0f, -1.0f, 2.0f, 2.0f};
    glm::vec2 scale{1.0f};
    float opacity = 1.0f;
    float layer = 0.0f;
};
// 16 bytes of rectangle, 8 of scale and 4 each for opacity and layer give 32. The block is copied
// to the shader as raw bytes, so the order of the members matters as much as the size.
static_assert(sizeof(Simple2DParams) == 32);

} // namespace

// The macros in params select the shader variant and the uniform block carries its numbers: the
// fade sets BLENDING and an opacity, the debug views set SCALE and a scale. The result is drawn on
// in place, so its handle stays valid for the caller.
void RenderInstance::drawOver(rhi::RenderTarget& result, const rhi::RenderTarget& source,
                              rhi::shader::UberParams params, float opacity, glm::vec2 scale)
{
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/Simple2D.glsl", params);
    // Default load flags, not the DONT_CARE of the passes that replace their whole target: the
    // image already in result has to survive under the overlay.
    call.setRenderTargets(rhi::RenderTargetWithFlags{result, rhi::AttachmentLoadStoreFlags{}});
    call.pipelineState = overlayPipelineState(true);
    call.uniformSampler("Sampler", source, rhi::SamplerSpecification());
    Simple2DParams block;
    block.opacity = opacity;
    block.scale = scale;
    call.attachResource("Simple2DParams", rhi::DataBlock<64>::fromValue(block));
    executor.executeDrawCall(call);
}

// Measures the time since the previous call and moves the mark, so a second call within a frame
// would return almost nothing. For that reason toneMap calls it once and passes the value on to
// motion blur. The first call returns 0, and the steady clock keeps changes of the system time out
// of the result.
double RenderInstance::frameDuration()
{
    const auto now = std::chrono::steady_clock::now();
    const double seconds = m_lastFinalImage ? std::chrono::duration<double>(now - *m_lastFinalImage).count() : 0.0;
    m_lastFinalImage = now;
    return seconds;
}

void RenderInstance::prepareCaptureToneMapping()
{
    // A still's first frames are tone mapped before it has bloom and glare of its own.
    constexpr int ScreenshotCapture = 2;
    const rhi::RenderTarget& scene = m_sceneBuffer[SceneBufferTarget::CURRENT];
    const rhi::RenderTarget result = fboManager->getTextureForRenderTarget(
        FinalImageParameters("AfterTonemapping", scene.getTargetTextureResolution()));
    // Uses the exposure as it stands: unlike toneMap, this neither measures the scene nor moves
    // the frame clock, and it leaves the pending exposure mode for the next real frame.
    post::tonemap(executor, result, scene, 0,
                  post::TonemapParameters::createTonemapParameters(
                      registry, m_autoExposure->getCurrentExposureTexture(), rhi::RenderTarget(), ScreenshotCapture,
                      m_autoExposure->getHistogram()));
}

// Builds the image by handing result from pass to pass: a lambda either draws on it or replaces it
// with a new target, so the order of the list decides what a pass sees. The conditions are
// evaluated while the list is built, before tone mapping runs, and so cannot depend on what an
// earlier pass of the list does. The fade, the bookkeeping for the next frame and the debug views
// follow once that list is done.
rhi::RenderTarget RenderInstance::renderAndReturnLdrResult()
{
    using State = RenderingMode::FrameAccumulationState;
    constexpr int NoCapture = 0;
    const rhi::RenderTarget& scene = m_sceneBuffer[SceneBufferTarget::CURRENT];
    rhi::RenderTarget result;
    // Written by the tone mapping pass and read by the motion blur pass through the captured
    // reference; until tone mapping has run it is 0.
    double seconds = 0.0;
    FramePassWalk walk(executor, FrameDriver::FinalImage);
    walk.run({
        {FramePass::ToneMapping, true,
         [&] {
             result = fboManager->getTextureForRenderTarget(
                 FinalImageParameters("AfterTonemapping", scene.getTargetTextureResolution()));
             seconds = toneMap(result);
         }},
        {FramePass::Sharpening, registry.r_sharpening.value > 0.0f && !m_skyOnly,
         [&] { result = sharpenInteractive(result); }},
        {FramePass::MotionBlur, registry.r_motionblur.value > 0.0f && !m_skyOnly,
         [&] { result = motionBlur(result, seconds); }},
        {FramePass::FocusIndicator,
         m_dofIndicator.isVisible() && m_captureProcess == NoCapture && m_viewDepthTarget.isTexture(),
         [&] { m_dofIndicator.render(result, currentCamera, cameraBuffer.buffer, m_viewDepthTarget); }},
        {FramePass::AuxRenderables, m_auxDrawer != nullptr,
         [&] {
             result = m_auxDrawer->render(result, m_viewDepthTarget, currentCamera, m_background.sunOcclusion,
                                          m_sunDirection, cameraBuffer, *fboManager, m_captureProcess != NoCapture);
         }},
        {FramePass::Highlights, m_captureProcess == NoCapture || registry.sel_allowHighlightInCapture.value,
         [&] { result = m_selectionHighlight.render(registry, *fboManager, cameraBuffer, result); }},
        {FramePass::DebugOverlay, m_debugOverlay && m_captureProcess == NoCapture,
         [&] {
             // Filled on the first request and reused after that, so an overlay that never asks
             // for depth costs no stretching pass and one that asks repeatedly pays for a single
             // pass.
             std::optional<rhi::RenderTarget> depth;
             m_debugOverlay(
                 result,
                 [&] {
                     if (!depth) {
                         depth = depthBesideImage(result);
                     }
                     return *depth;
                 },
                 currentCamera);
         }},
    });

    const State state = m_renderingMode.getFrameAccumulationState();
    const bool completing = m_renderingMode.isConvergenceCompleteThisFrame();
    // Bloom and glare belong to a finished still. The target is dropped here, after toneMap has
    // read it, unless the image is converged or completes in this very frame.
    if (state != State::CONVERGED && !completing) {
        m_bloomGlareTarget = rhi::RenderTarget();
    }
    const bool interactive = state == State::RESTARTED || state == State::INTERRUPTED;
    // The completing frame is excluded, so the finished still is shown without any trace of the
    // interactive image.
    const bool fading = state == State::CONVERGING && m_lastInteractiveLdrTarget.isValid() && !completing;
    walk.run(FramePass::InteractiveFade, fading, [&] {
        rhi::shader::UberParams blending;
        blending.setEmptyMacro("BLENDING", true);
        // The old image fades as samples gather: with a fraction of 0.25 accumulated it is drawn
        // at opacity 0.75, with 0.9 at 0.1.
        drawOver(result, m_lastInteractiveLdrTarget, blending, 1.0f - m_renderingMode.getFrameAccumulationPercentage(),
                 glm::vec2(1.0f));
    });
    // Three cases: an interactive frame becomes the new image to fade from, a fading frame keeps
    // the old one for the next step, and any other frame releases it.
    if (interactive) {
        m_lastInteractiveLdrTarget = result;
    } else if (!fading) {
        m_lastInteractiveLdrTarget = rhi::RenderTarget();
    }
    // Velocities count for one image only. If they were kept, a later frame without new ones would
    // be blurred along old motion.
    m_motionBlurVelocityTarget = rhi::RenderTarget();

    walk.run(FramePass::DebugViews, true, [&] {
        rhi::RenderTarget debugTarget;
        // The named render target goes in first, so that boxes, frusta and light volumes are drawn
        // on top of it.
        renderDebugRts(m_viewDepthTarget, debugTarget);
        drawDebugViews(m_viewDepthTarget, debugTarget);
        // Still empty when no view asked for it, in which case the overlay draw is left out.
        if (debugTarget.isTexture()) {
            rhi::shader::UberParams scaled;
            scaled.setEmptyMacro("SCALE", true);
            drawOver(result, debugTarget, scaled, 1.0f, currentCamera.getSubsampleRatio(0));
        }
    });
    return result;
}

double RenderInstance::toneMap(const rhi::RenderTarget& result)
{
    // This frame's exposure, measured on the scene when the pipeline drew one, then tone mapping.
    const rhi::RenderTarget& scene = m_sceneBuffer[SceneBufferTarget::CURRENT];
    // Reads and clears the flag in one step, so a further final image without a newly drawn scene
    // passes null textures and the same scene is not measured twice.
    const bool drawn = std::exchange(m_sceneDrawnThisFrame, false);
    const std::shared_ptr<rhi::Texture2D> sceneTexture = drawn ? getSceneTargetCurrent() : nullptr;
    const std::shared_ptr<rhi::Texture2D> depthTexture =
        drawn ? std::dynamic_pointer_cast<rhi::Texture2D>(m_viewDepthTarget.getTexture()) : nullptr;
    m_autoExposure->setWhiteBackgroundShown(!m_atmosphere && !m_background.skyboxComposite);
    const double seconds = frameDuration();
    // A requested mode lasts for one frame; the next one falls back to Gradual unless it is
    // requested again.
    world::ExposureUpdateMode mode = std::exchange(m_exposureUpdateMode, world::ExposureUpdateMode::Gradual);
    // A new exposure setting of the camera (a person moving its slider, switching automatic
    // exposure) shows at once: a slow frame adapts by only a few hundredths of a second's worth.
    const std::pair<float, bool> setting(currentCamera.getExposure(), currentCamera.getAutoexposure());
    // On the first frame there is no earlier setting to compare with, so the mode stays as
    // requested. Later, a change from 1.0 to 1.5 turns one Gradual frame into Instant; the next
    // frame finds equal values and adapts gradually again. Other modes are not overridden.
    if (m_lastExposureSetting && *m_lastExposureSetting != setting && mode == world::ExposureUpdateMode::Gradual) {
        mode = world::ExposureUpdateMode::Instant;
    }
    m_lastExposureSetting = setting;
    // Has to come before the parameters are built, since they take the current exposure texture
    // and histogram from m_autoExposure.
    m_autoExposure->calcExposure(mode, currentCamera, sceneTexture, depthTexture, seconds);
    const post::TonemapParameters parameters = post::TonemapParameters::createTonemapParameters(
        registry, m_autoExposure->getCurrentExposureTexture(), m_bloomGlareTarget, m_captureProcess,
        m_autoExposure->getHistogram());
    post::tonemap(executor, result, scene, m_renderingMode.currentFrameSampleIndex(), parameters);
    return seconds;
}

// Sharpens only restarted and interrupted frames, the ones shown while the view is moving;
// accumulating and converged images are handed back unchanged. The caller can assign the result
// either way, as a skipped pass returns its input.
rhi::RenderTarget RenderInstance::sharpenInteractive(const rhi::RenderTarget& toneMapped)
{
    using State = RenderingMode::FrameAccumulationState;
    const State state = m_renderingMode.getFrameAccumulationState();
    const float strength = registry.r_sharpening.value;
    if (strength <= 0.0f || registry.vr_hmd.value || (state != State::RESTARTED && state != State::INTERRUPTED)) {
        return toneMapped;
    }
    // A second target of the same kind is needed because the pass reads toneMapped while it
    // writes. The added usage flag allows the result to be written by a transfer.
    const rhi::RenderTarget sharpened = fboManager->getTextureForRenderTarget(
        rhi::SameAs(toneMapped, "AfterSharpening",
                    toneMapped.getTexture()->getUsageFlags() | rhi::TextureUsageFlagBits::TRANSFER_DEST));
    post::sharpening(sharpened, toneMapped, executor, strength);
    return sharpened;
}

rhi::RenderTarget RenderInstance::motionBlur(const rhi::RenderTarget& image, double seconds)
{
    constexpr int PanoramaCapture = 4;
    // The velocity target is emptied at the end of renderAndReturnLdrResult, so a valid one means
    // that velocities were supplied since the last image. In the other cases the input image is
    // returned as it is.
    if (registry.r_motionblur.value <= 0.0f || registry.vr_hmd.value || m_captureProcess == PanoramaCapture
        || currentCamera.getProjectionType() == ProjectionType::Orthographic || !m_motionBlurVelocityTarget.isValid()
        || !cameraBuffer.buffer) {
        return image;
    }
    return m_motionBlur.render(image, m_viewDepthTarget, m_motionBlurVelocityTarget, cameraBuffer,
                               double(float(seconds)), lastCamera);
}

rhi::RenderTarget RenderInstance::depthBesideImage(const rhi::RenderTarget& image)
{
    // The overlay depth-tests each pixel of the image against the depth texel at the same place:
    // a subsampled frame's depth holds the scene in its shaded part only, at the shading's scale.
    if (!m_viewDepthTarget.isTexture() || !cameraBuffer.buffer) {
        return m_viewDepthTarget;
    }
    const glm::uvec2 size = image.getTargetTextureResolution();
    const glm::uvec2 depthSize = m_viewDepthTarget.getTargetTextureResolution();
    // Equal texture sizes are not enough: with both at 1920 by 1080 but a shading resolution of
    // 960 by 540, the scene's depth fills only part of the texture and still has to be stretched.
    if (depthSize == size && glm::uvec2(currentCamera.getShadingResolution(0)) == size) {
        return m_viewDepthTarget;
    }
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::DEPTH_32F;
    texture.resolution = glm::uvec3(size, 0);
    rhi::RenderTargetParameters parameters("StretchedViewDepth", texture, rhi::ResolutionType::Absolute,
                                           glm::vec2(1.0f));
    parameters.usage =
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::ATTACHMENT) | rhi::TextureUsageFlagBits::SAMPLED;
    const rhi::RenderTarget stretched = fboManager->getTextureForRenderTarget(parameters);
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/StretchedDepth.glsl", rhi::shader::UberParams());
    rhi::AttachmentLoadStoreFlags discard;
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{stretched, discard});
    call.pipelineState = overlayPipelineState(false);
    // Depth writes take place only while the depth test is enabled, so it is on with ALWAYS. A
    // real comparison would read the old contents, which the load operation has just discarded.
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(true, rhi::CompareOperator::ALWAYS, true), rhi::StencilState());
    call.uniformBuffer("CameraDataUbo", cameraBuffer.buffer);
    // Nearest sampling keeps depths that exist. Averaging 0.2 and 0.8 across an edge would give
    // 0.5, a depth that lies on neither surface.
    call.uniformSampler("Source", m_viewDepthTarget, rhi::SamplerSpecification::NearestClampToEdge);
    executor.executeDrawCall(call);
    return stretched;
}

std::shared_ptr<rhi::Texture2D> RenderInstance::getSubsampledScene(const std::shared_ptr<rhi::Texture2D>& source) const
{
    if (!source) {
        return nullptr;
    }
    // At least one texel per axis, since a texture cannot be created with a zero extent.
    const glm::uvec2 size = glm::max(glm::uvec2(currentCamera.getShadingResolution(0)), glm::uvec2(1));
    std::shared_ptr<rhi::Texture2D> scene = allocate2DTexture(
        "RenderInstance::SceneDownsampled", rhi::TextureFormat::RGB_8, size,
        rhi::SamplerSpecification::LinearClampToEdge, rhi::InitialClearState::NONE,
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::ATTACHMENT,
        rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/Simple2D.glsl", rhi::shader::UberParams());
    rhi::AttachmentLoadStoreFlags discard;
    // The draw replaces the whole image without blending, so the old contents need not be loaded.
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(
        rhi::RenderTargetWithFlags{rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(scene)), discard});
    call.pipelineState = overlayPipelineState(false);
    call.uniformSampler("Sampler", std::static_pointer_cast<rhi::TextureBase>(source), source->getSamplingParameters());
    executor.executeDrawCall(call);
    return scene;
}

void RenderInstance::dlssInitializationAndUpscaleFactor(glm::uvec2, float&) const noexcept {}

void RenderInstance::renderDebugRts(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget)
{
    // Tested before the target is requested: an empty name must not create a debug target, or the
    // final image would run an overlay draw for nothing.
    if (registry.fb_showRt.value.empty() || !depth.isTexture()) {
        return;
    }
    debugDrawFramebuffer(getOrInitializeDebugTarget(debugTarget), rhi::attachStencilOnly(depth));
}

} // namespace vistrel::renderer::rl
