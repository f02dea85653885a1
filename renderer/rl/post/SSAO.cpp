/*
 * Computes ambient occlusion from the G-buffer's depth and normals in a chain of passes, each
 * returning the target that the next one samples. Normally the main pass runs at half the shading
 * resolution, is smoothed in space and over time as the filter mode and rendering state ask, and
 * is then upsampled. High-quality capturing takes a shorter path: a full-resolution main pass, fed
 * by a depth buffer regrouped into blocks, whose result is returned unfiltered. Two things outlive
 * a call: the last half-resolution result, which is the history of the temporal filter, and the
 * block buffer, which is kept between captures of the same size.
 */
#include "rl/post/SSAO.h"

#include "rl/frame/RenderingMode.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/post/PostPassTargets.h"
#include "rl/post/TemporalAA.h"
#include "rl/targets/GBuffer.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/sampling/SamplingPatterns.h"

#include <glm/matrix.hpp>

#include <cmath>

namespace vistrel::renderer::rl::post {

namespace {

// The sizes of the parameter blocks the shaders read: a vec2 and a float, and a single int.
static_assert(sizeof(SSAO::Params) == 12 && sizeof(SSAO::SpatialParams) == 4);

constexpr float TemporalFeedback = 0.04f;

// An R_8 occlusion target of the render resolution times `ratio`, linear and clamped.
rhi::RenderTarget occlusionTarget(rhi::RenderTargetManager& manager, const char* name, float ratio,
                                  rhi::TextureUsageFlags extraUsage = {})
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::R_8;
    texture.samplerSpec = rhi::SamplerSpecification::LinearClampToEdge;
    rhi::RenderTargetParameters parameters(name, texture, rhi::ResolutionType::RelativeToShading, glm::vec2(ratio));
    // Added to the usage the constructor has set up, so the target stays usable as before.
    parameters.usage |= extraUsage;
    return manager.get(parameters);
}

} // namespace

SSAO::SSAO(rhi::RenderExecutor& executorToUse, const CVarRegistry& registry,
           const std::shared_ptr<rhi::RenderTargetManager>& manager, const rhi::GPUResourceAllocatorPtr& allocator,
           const RenderingMode& mode)
    : RendererSubclass(executorToUse, manager)
    , rhi::GPUResourceAllocatorUser("SSAO", allocator)
    , m_renderingMode(mode)
    , m_registry(registry)
{
}

SSAO::~SSAO() = default;

bool SSAO::useFullRes() const
{
    // Targets, shader variant, bindings and the filter chain all hang on this answer, so it must
    // not change in the middle of a draw.
    return m_renderingMode.getQualityState() == settings::QualityState::HQ_CAPTURING;
}

SSAO::Params SSAO::MakeParams(const world::Camera& camera, unsigned long sampleIndex)
{
    Params params;
    // The sample index picks the point of the Halton sequence, so the pattern turns from sample to
    // sample and the noise can average out.
    params.rotation = SamplingPatterns::Halton23(sampleIndex);
    // Width of the view at distance 1: a horizontal angle of 90 degrees gives 2 * tan(45 degrees)
    // = 2.
    params.fovFactor = 2.0f * std::tan(camera.getHorizontalFov() * 0.5f);
    return params;
}

glm::vec2 SSAO::HistoryScale(const world::Camera& lastCamera, const world::Camera& camera, glm::uvec2 historySize)
{
    // The bound of 1 avoids dividing by an empty size.
    const glm::vec2 size = glm::max(glm::vec2(historySize), glm::vec2(1.0f));
    // Converts coordinates from the current camera's used part of the target to the part the last
    // frame filled. That part ends on a whole texel, hence the rounding up: with a width of 101
    // and both ratios at 0.5, 50.5 becomes 51, and 51 / 101 / 0.5 gives about 1.01. The current
    // ratio must not be 0.
    return glm::ceil(lastCamera.getSubsampleRatio(0) * size) / size / camera.getSubsampleRatio(0);
}

rhi::RenderTarget SSAO::draw(const GBuffer& gBuffer, const world::CameraUbo::CameraBuffer& camera,
                             const world::Camera& lastCamera, bool pathtrace, bool useVelocity)
{
    rhi::RenderTarget result = mainPass(gBuffer, camera, pathtrace);
    // Leaves before the history is touched, so a full-resolution image does not end up as the
    // half-resolution history.
    if (useFullRes()) {
        return result;
    }
    // The blocks serve only the full-resolution pass, so this drops the buffer once capturing is
    // over; the next capture allocates it anew.
    m_depthBlocks.reset();
    const int filterMode = m_registry.r_ssaoFilterMode.value;
    if (filterMode > 0) {
        result = spatialFilter(result, gBuffer, camera);
    }
    const bool interactive =
        m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::INTERRUPTED;
    // Mode 1 stops at the spatial filter. From mode 2 on, the temporal filter runs while
    // accumulation is interrupted or the image is upsampled; a view at rest without upsampling
    // goes without it.
    if (filterMode >= 2 && (interactive || camera.camera->getUpsampleFactor().x > 1.0f)) {
        // The shader needs a history to bind, and before the first result there is none, so a
        // target of the same format and scale takes its place.
        if (!m_previousResult.isValid()) {
            m_previousResult = occlusionTarget(*fboManager, "FirstFramePrevious", 0.5f);
        }
        result = temporalFilter(result, m_previousResult, gBuffer, camera, lastCamera, useVelocity);
    }
    // Stored even if the temporal filter was skipped, so that it finds the latest frame when it
    // starts again. It is taken before upsampling because the history is at half resolution.
    m_previousResult = result;
    return upsample(result, gBuffer, camera);
}

rhi::shader::UberParams SSAO::mainPassVariant(bool pathtrace) const
{
    rhi::shader::UberParams params;
    params.setEmptyMacro("PATHTRACE", pathtrace);
    params.setEmptyMacro("FULL_RES", useFullRes());
    // Goes together with FULL_RES: this variant reads the block buffer, which the main pass binds
    // under the same condition.
    params.setEmptyMacro("DEPTH_BLOCKS", useFullRes());
    return params;
}

rhi::RenderTarget SSAO::mainPass(const GBuffer& gBuffer, const world::CameraUbo::CameraBuffer& camera, bool pathtrace)
{
    const bool fullRes = useFullRes();
    const rhi::RenderTarget output = fullRes ? occlusionTarget(*fboManager, "SsaoMainPassResultFullRes", 1.0f)
                                             : occlusionTarget(*fboManager, "SsaoMainPassResult", 0.5f);
    rhi::DrawCall call;
    if (fullRes) {
        // Fetching the argument already runs the dispatch that fills the buffer, so the blocks are
        // ready before the draw below is executed.
        call.storageBuffer("SsaoDepthBlocks", depthBlocks(gBuffer[GBufferTarget::DEPTH]),
                           rhi::BufferAccessDirectionFlagBits::READ, false, {});
    }
    call.setShader("Vistrel/Post/ssao.glsl", mainPassVariant(pathtrace));
    // Cleared rather than don't-care, so that pixels the shader leaves out hold a defined value.
    call.setRenderTargets(attachWithLoad(output, rhi::AttachmentLoadOp::CLEAR));
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformSampler("NormalTex", gBuffer[GBufferTarget::NORMAL], lighting::nearestClampSampler());
    call.uniformSampler("DepthTex", gBuffer[GBufferTarget::DEPTH], lighting::nearestClampSampler());
    call.attachResource("SsaoParams", rhi::DataBlock<64>::fromValue(
                                          MakeParams(*camera.camera, m_renderingMode.currentFrameSampleIndex())));
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    executor.executeDrawCall(call);
    return output;
}

std::shared_ptr<rhi::SSBO> SSAO::depthBlocks(const rhi::RenderTarget& depth)
{
    const glm::uvec2 size = depth.getTextureResolution(0);
    // Blocks of 4 x 4 texels, rounded up so that a partial block at the edge gets its own: a width
    // of 1920 gives 480, and 1921 gives 481.
    const glm::uvec2 blocks = (size + 3u) / 4u;
    // Only a new size forces an allocation; the contents are written again on each call, since the
    // depth changes.
    if (!m_depthBlocks || m_depthBlocksSize != size) {
        // 64 bytes per block are 4 for each of its 16 texels; 1920 x 1080 takes 480 * 270 * 64 =
        // 8294400 bytes.
        m_depthBlocks = allocateBufferPtr<rhi::SSBO>("SsaoDepthBlocks", 64u * blocks.x * blocks.y, nullptr,
                                                     rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE),
                                                     rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
        m_depthBlocksSize = size;
    }
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/ssaoDepthBlocks.glsl", rhi::shader::UberParams());
    call.uniformSampler("DepthTex", depth, lighting::nearestClampSampler());
    call.storageBuffer("SsaoDepthBlocks", m_depthBlocks, rhi::BufferAccessDirectionFlagBits::WRITE, true, {});
    // One work item per block, in groups of 8 x 8.
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(blocks, 1), glm::uvec3(8, 8, 1));
    executor.executeDrawCall(call);
    return m_depthBlocks;
}

rhi::RenderTarget SSAO::spatialFilter(const rhi::RenderTarget& source, const GBuffer& gBuffer,
                                      const world::CameraUbo::CameraBuffer& camera)
{
    const rhi::RenderTarget output =
        occlusionTarget(*fboManager, "SsaoSpatialResult", 0.5f, rhi::TextureUsageFlagBits::STORAGE);
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/ssaoSpatial.glsl", rhi::shader::UberParams());
    call.setRenderTargets(attachWithLoad(output, rhi::AttachmentLoadOp::DONT_CARE));
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformSampler("CurrTarget", source, rhi::SamplerSpecification::LinearClampToEdge);
    call.uniformSampler("DepthTex", gBuffer[GBufferTarget::DEPTH], lighting::nearestClampSampler());
    // Alternates between 0 and 1 with the sample index, so successive samples can use different
    // filter patterns.
    const SpatialParams block{int(m_renderingMode.currentFrameSampleIndex() % 2)};
    call.attachResource("SsaoSpatialParams", rhi::DataBlock<64>::fromValue(block));
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    executor.executeDrawCall(call);
    return output;
}

rhi::RenderTarget SSAO::temporalFilter(const rhi::RenderTarget& source, const rhi::RenderTarget& history,
                                       const GBuffer& gBuffer, const world::CameraUbo::CameraBuffer& camera,
                                       const world::Camera& lastCamera, bool useVelocity)
{
    const rhi::RenderTarget output = occlusionTarget(*fboManager, "SsaoTemporalResult", 0.5f);
    rhi::shader::UberParams params;
    // The shader is shared with temporal anti-aliasing; these settings select the variant for
    // occlusion.
    params.setConstant("BB_SIGMA", 1.5f);
    params.setMacro("SHADING_RES", "");
    params.setEmptyMacro("USE_VELOCITY", useVelocity);
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/TemporalAA.glsl", params);
    call.setRenderTargets(attachWithLoad(output, rhi::AttachmentLoadOp::DONT_CARE));
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformSampler("Output_Current", source, lighting::nearestClampSampler());
    // Reprojected positions fall between the history's texels, so it is sampled linearly, while
    // the current result is read texel by texel.
    call.uniformSampler("Output_Old", history, rhi::SamplerSpecification::LinearClampToEdge);
    call.uniformSampler("DepthTex", gBuffer[GBufferTarget::DEPTH], lighting::nearestClampSampler());
    TemporalAA::Params block;
    // Motion comes either from the velocity texture or from the matrix. The matrix knows camera
    // movement alone, so objects moving by themselves are followed only with velocities.
    if (useVelocity) {
        call.uniformSampler("VelocityTex", gBuffer[GBufferTarget::VELOCITY], lighting::nearestClampSampler());
    } else {
        // From right to left: current view space to world, to the last camera's view and
        // projection, then to texture coordinates. The projection is the one without jitter, so
        // the subpixel offset does not pass for motion.
        block.reprojection = world::Camera::TO_UV * lastCamera.getUnjitteredProjectionMat4()
                             * lastCamera.getViewMatrix() * glm::inverse(camera.camera->getViewMatrix());
    }
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    // The size comes from the history itself, whose resolution may differ from this frame's.
    block.historyRatio = HistoryScale(lastCamera, *camera.camera, history.getTextureResolution(0));
    block.feedback = TemporalFeedback;
    call.attachResource("TemporalAAParams", rhi::DataBlock<128>::fromValue(block));
    executor.executeDrawCall(call);
    return output;
}

rhi::RenderTarget SSAO::upsample(const rhi::RenderTarget& source, const GBuffer& gBuffer,
                                 const world::CameraUbo::CameraBuffer& camera)
{
    const rhi::RenderTarget output = occlusionTarget(*fboManager, "SsaoUpsampled", 1.0f);
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/ssaoUpsample.glsl", rhi::shader::UberParams());
    call.setRenderTargets(attachWithLoad(output, rhi::AttachmentLoadOp::CLEAR));
    lighting::setScreenPassState(call, rhi::BlendState());
    // Nearest sampling hands the shader single occlusion values, not ones already mixed across a
    // depth edge.
    call.uniformSampler("source", source, lighting::nearestClampSampler());
    call.uniformSampler("DepthTex", gBuffer[GBufferTarget::DEPTH], lighting::nearestClampSampler());
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    executor.executeDrawCall(call);
    return output;
}

} // namespace vistrel::renderer::rl::post
