/*
 * Renders a small secondary view over pairs of frames, with the parity of a frame counter deciding
 * which half runs. Even frames take the camera and fill the G-buffer; odd frames shade from it and
 * post-process the picture. The colour passes work on two interchangeable targets: apart from the
 * shading, which writes the front directly, each reads the front, writes the back and swaps them.
 * The front is therefore the current result after every pass. A signal connected in the
 * constructor records the capture time that drives the shutter circle.
 */
#include "rl/secondary/VirtualCameraRenderer.h"

#include "rl/frame/FramePassWalk.h"
#include "rl/outlines/Outlines.h"
#include "rl/post/FXAA.h"
#include "rl/scene/ISceneRenderingManager.h"

#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vistrel::renderer::rl {

namespace {

// Both colour targets are requested with these same parameters, which is what lets them trade
// places after a pass.
rhi::RenderTargetParameters colourParameters()
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_8;
    texture.samplerSpec = rhi::SamplerSpecification(
        rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::CLAMP_TO_EDGE,
        rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE);
    rhi::RenderTargetParameters parameters("VRCameraColor", texture, rhi::ResolutionType::RelativeToShading,
                                           glm::vec2(1.0f));
    parameters.usage |= rhi::TextureUsageFlagBits::TRANSFER_SOURCE;
    return parameters;
}

// Depth is neither tested nor written and no face is culled, so a full-screen draw covers its
// target whatever its winding or the depth contents.
rhi::PipelineState fullScreenState()
{
    rhi::PipelineState state;
    state.blend = rhi::BlendState();
    state.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false), rhi::StencilState());
    state.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    return state;
}

// Runs while the base class is still being constructed, so it works from its arguments alone. The
// 1 by 1 size is provisional; the constructor body resizes the relative textures straight away.
std::shared_ptr<rhi::RenderTargetManager> ownManager(const CVarRegistry& registry, rhi::RendererErrorState& errorState,
                                                     const rhi::GPUResourceAllocatorPtr& allocator,
                                                     rhi::RenderExecutor& executor)
{
    return std::make_shared<rhi::RenderTargetManager>(registry, errorState, allocator, executor, glm::uvec2(1, 1));
}

} // namespace

VirtualCameraRenderer::VirtualCameraRenderer(const rhi::GPUResourceAllocatorPtr& allocator,
                                             rhi::RenderExecutor& executorToUse, rhi::RendererErrorState& errorState,
                                             ISceneRenderingManager& scene, std::function<double()> elapsedSeconds,
                                             const CVarRegistry& registryToUse)
    : RenderInstanceBase(executorToUse, ownManager(registryToUse, errorState, allocator, executorToUse), scene,
                         allocator, registryToUse)
    , m_gBuffer(executorToUse, fboManager)
    , m_elapsedSeconds(std::move(elapsedSeconds))
{
    // The relative size is set before the colour targets are requested, since those are sized
    // relative to the shading resolution.
    fboManager->resizeRelativeFramebufferTextures(Resolution(registry), nullptr);
    m_gBuffer.initialize(Resolution(registry), registry.r_gBufferImageStore.value);
    m_front = fboManager->getTextureForRenderTarget(colourParameters());
    // The first frame only fills the G-buffer yet already returns the front target, so a new
    // target needs defined contents before anything is drawn into it.
    fboManager->clearRenderTargetIfNew(m_front);
    m_back = fboManager->getTextureForRenderTarget(colourParameters());
    fboManager->clearRenderTargetIfNew(m_back);
    // The factor converts degrees to radians: 90 becomes about 1.571. This camera stands in until
    // the first setCamera() on a G-buffer frame.
    currentCamera =
        world::Camera(registry.r_fov.value * 0.017453292f, CameraParams::HORIZONTAL, {1, 1}, {0.05f, 2000.0f});
    // Each trigger overwrites the time, so a capture during a running shutter effect starts the
    // circle again from zero.
    registry.vr_capture.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { m_lastCaptureTime = m_elapsedSeconds(); }, obtainSlot());
}

// Lets go of both targets while the manager held by the base class still exists.
VirtualCameraRenderer::~VirtualCameraRenderer()
{
    m_front = rhi::RenderTarget();
    m_back = rhi::RenderTarget();
}

// A 2048 by 1024 capture with a maximum of 512 gives a scale of 0.25 and a size of 512 by 256.
// Raising the capture to at least 1 avoids dividing by zero. The last maximum matters for extreme
// aspects: 4096 by 1 would otherwise truncate to a height of 0.
glm::uvec2 VirtualCameraRenderer::Resolution(const CVarRegistry& registry)
{
    const glm::vec2 capture(glm::max(registry.r_captureResolution.value, glm::ivec2(1)));
    const float scale = float(registry.vr_virtualCamMaxDim.value) / std::max(capture.x, capture.y);
    return glm::max(glm::uvec2(capture * scale), glm::uvec2(1));
}

// For 400 by 300 the half diagonal is 250; halfway through the effect t is 0.5, smoothstep gives
// 0.5 and the radius is 125. The duration is the divisor, so it must not be zero.
float VirtualCameraRenderer::ShutterRadius(glm::uvec2 size, double secondsSinceCapture, float duration)
{
    const float t = std::clamp(float(secondsSinceCapture / double(duration)), 0.0f, 1.0f);
    return 0.5f * std::sqrt(float(size.x) * float(size.x) + float(size.y) * float(size.y)) * t * t * (3.0f - 2.0f * t);
}

void VirtualCameraRenderer::setCamera(const world::Camera& camera, IWatchdog* watchdog, float subsampleFactor,
                                      float /*upscaleFactor*/)
{
    if (!isGBufferPassFrame()) {
        return;
    }
    // Works on a copy because only this view needs the small resolution; the caller's camera keeps
    // its own.
    world::Camera resized = camera;
    resized.setResolution(Resolution(registry));
    RenderInstanceBase::setCamera(resized, watchdog, subsampleFactor, 1.0f);
    updateCameraBuffer(0, 0);
}

// The swaps move the result between two textures, so a pointer kept from an earlier frame may no
// longer be the current picture. A colour frame with outlines swaps three times and ends on the
// other texture; without them it swaps twice and ends on the same one. The result is null if the
// target's texture is not a Texture2D.
std::shared_ptr<rhi::Texture2D> VirtualCameraRenderer::getResultTexture() const
{
    return std::dynamic_pointer_cast<rhi::Texture2D>(m_front.getTexture());
}

RenderInstance::Result VirtualCameraRenderer::startPipeline()
{
    // A frame of the G-buffer, then one of the picture from it, in the order of the frame's pass
    // list (frame/FramePasses.inc).
    const bool gBufferFrame = isGBufferPassFrame();
    FramePassWalk walk(executor, FrameDriver::VirtualCameraView);
    // The order matters: shading fills the front target that the later passes read, and the alpha
    // pass comes last so that its output is what gets returned.
    walk.run({
        {FramePass::VirtualCameraGBuffer, gBufferFrame, [&] { gBufferPass(); }},
        {FramePass::VirtualCameraShading, !gBufferFrame, [&] { drawColorFromGBuffer(); }},
        {FramePass::VirtualCameraOutlines, !gBufferFrame && cameraBuffer.buffer, [&] { drawOutlines(); }},
        {FramePass::VirtualCameraAntiAliasing, !gBufferFrame, [&] { antiAlias(); }},
        {FramePass::VirtualCameraOpaque, !gBufferFrame, [&] { renderAlphaToOne(); }},
    });
    // Advanced only after the walk, so setCamera() before this call and all the passes within it
    // see the same parity. Counter 0 fills the G-buffer, counter 1 shades it.
    ++m_frameCounter;
    RenderInstance::Result result;
    // On a G-buffer frame this is still the picture of the previous colour frame, while the depth
    // is already the new one.
    result[rhi::ColorAndDepthEnum::Color] = m_front;
    result[rhi::ColorAndDepthEnum::Depth] = m_gBuffer[GBufferTarget::DEPTH];
    return result;
}

void VirtualCameraRenderer::gBufferPass()
{
    updateGBufferUbo(glm::vec4(0.0f), std::nullopt);
    // Sized from the camera, so a changed capture resolution takes effect on the next G-buffer
    // frame that was given a new camera.
    m_gBuffer.initialize(currentCamera.getResolution(), false);
    std::array<rhi::RenderTarget, 5> targets = {
        m_gBuffer[GBufferTarget::ALBEDO_MATERIAL], m_gBuffer[GBufferTarget::NORMAL],
        m_gBuffer[GBufferTarget::GEOMETRIC_NORMAL], m_gBuffer[GBufferTarget::DEPTH], rhi::RenderTarget()};
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR | rhi::ClearInfo::DEPTH | rhi::ClearInfo::STENCIL;
    // The count of 4 leaves out the last array element, which is an empty target.
    executor.clearRenderTargets(clear, targets.data(), 4);
    const auto prepare = [&](GeometryType geometry) {
        return prepareGBufferShaderDrawCall(&m_gBuffer, m_gBuffer[GBufferTarget::DEPTH], RenderStyle::STANDARD,
                                            GeometryPassType::GBUFFER, geometry, GeometryPassZTest::TEST_AND_WRITE,
                                            cameraBuffer, registry.r_wireframe.value, std::nullopt, std::nullopt, true);
    };
    // The structure below stores only pointers to these calls, so they have to stay alive until
    // fillGBuffer() returns. Displaced geometry uses the same regular variant as standard
    // geometry.
    const rhi::DrawCall standard = prepare(GeometryType::REGULAR);
    const rhi::DrawCall displaced = prepare(GeometryType::REGULAR);
    const rhi::DrawCall vegetation = prepare(GeometryType::VEGETATION);
    ISceneRenderingManager::GeometryDrawCalls calls;
    calls.standard = &standard;
    calls.displaced = &displaced;
    calls.vegetation = &vegetation;
    GBufferPassProperties properties;
    properties.materialFlags = 6;
    sceneRenderingManager.fillGBuffer(currentCamera, calls, m_gBuffer[GBufferTarget::DEPTH], properties, cullingId);
}

void VirtualCameraRenderer::drawColorFromGBuffer()
{
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/VirtualCameraRenderer.glsl", {});
    call.setRenderTargets(m_front);
    call.pipelineState = fullScreenState();
    const rhi::RenderTarget& depth = m_gBuffer[GBufferTarget::DEPTH];
    const rhi::RenderTarget& normals = m_gBuffer[GBufferTarget::NORMAL];
    // Filtering would mix depths and normals across an object's edge into values that belong to no
    // surface, so both are read unfiltered.
    const rhi::SamplerSpecification nearest(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST,
                                            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                            rhi::TextureWrapMode::CLAMP_TO_EDGE);
    call.uniformSampler("DepthTexture", depth, nearest);
    call.uniformSampler("NormalTexture", normals, nearest);
    // Until the first capture the circle is fully open.
    const float duration = registry.vr_shutterEffectDuration.value;
    // A capture time of 0.0 means none has happened yet. Using the whole duration makes t equal to
    // 1, and the radius then reaches the corners.
    const double since = m_lastCaptureTime == 0.0 ? double(duration) : m_elapsedSeconds() - m_lastCaptureTime;
    // The back target stands in for the front here; both were created with the same parameters and
    // so share one size.
    const float radius = ShutterRadius(m_back.getTargetTextureResolution(), since, duration);
    call.attachResource("VirtualCameraParams", rhi::DataBlock<64>::fromValue(radius));
    executor.executeDrawCall(call);
}

// The outlined picture goes to the back target because the front is being sampled. Depth and
// geometric normals come from the preceding G-buffer frame, which used the same camera.
void VirtualCameraRenderer::drawOutlines()
{
    const auto texture = [](const rhi::RenderTarget& target) {
        return std::dynamic_pointer_cast<rhi::Texture2D>(target.getTexture());
    };
    outlines::renderOutlines(m_back, executor, OutlineThickness, cameraBuffer, texture(m_gBuffer[GBufferTarget::DEPTH]),
                             texture(m_gBuffer[GBufferTarget::GEOMETRIC_NORMAL]), texture(m_front));
    std::swap(m_front, m_back);
}

void VirtualCameraRenderer::antiAlias()
{
    post::FXAA::render(m_back, m_front, executor);
    // Without this swap the alpha pass would read the picture from before anti-aliasing.
    std::swap(m_front, m_back);
}

void VirtualCameraRenderer::renderAlphaToOne()
{
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/Simple2D.glsl", rhi::shader::UberParams("BLENDING"));
    rhi::AttachmentLoadStoreFlags discard;
    // The previous contents need not be loaded, because the rectangle below covers the whole
    // target.
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{m_back, discard});
    call.pipelineState = fullScreenState();
    // The rectangle is a corner at (-1, -1) and a size of 2 by 2, which is all of clip space. The
    // members sit at bytes 0, 16, 24 and 28, as std140 places them, so reordering them would break
    // the match with the shader.
    struct Simple2DParams {
        glm::vec4 rectangle{-1.0f, -1.0f, 2.0f, 2.0f};
        glm::vec2 scale{1.0f};
        float opacity = 1.0f;
        float layer = 0.0f;
    } params;
    call.attachResource("Simple2DParams", rhi::DataBlock<64>::fromValue(params));
    call.uniformSampler("Sampler", m_front, m_front.getTextureSamplingParameters());
    executor.executeDrawCall(call);
    // Makes the finished picture the front target, which startPipeline() returns and
    // getResultTexture() hands out.
    std::swap(m_front, m_back);
}

} // namespace vistrel::renderer::rl
