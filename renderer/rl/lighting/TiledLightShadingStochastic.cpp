// The stochastic images of the ray-traced lights: their preparation, their histories, and the
// frame's tail that turns them into light (see TiledLightShading.h).

#include "rl/lighting/TiledLightShading.h"

#include "rl/frame/RenderingMode.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/targets/GBuffer.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/shader/UberParams.h"

#include <glm/mat4x4.hpp>

#include <cstddef>

namespace vistrel::renderer::rl::lighting {
namespace {

// Constants of the accumulation pass, sent with their default values. The matrix takes 64 bytes,
// the ratio follows at 64 and the weight at 72.
struct TemporalAAParams {
    // Not read with USE_VELOCITY.
    glm::mat4 reprojection{1.0f};
    // The last camera's subsample ratio over the current one's: the histories are cleared when
    // the factor changes, so 1.
    glm::vec2 historyRatio{1.0f, 1.0f};
    // The current frame's weight.
    float feedback = 0.04f;
    // Fills the struct up to 80 bytes, a multiple of the 16-byte alignment of its matrix in a
    // uniform block.
    float padding = 0.0f;
};
// Stops the build when a changed field or matrix type moves the offsets, which would otherwise
// show up as wrong values in the shader.
static_assert(offsetof(TemporalAAParams, historyRatio) == 64 && offsetof(TemporalAAParams, feedback) == 72);

// The caller sets the resolution alone, so the defaults for line length and directions are the
// values in use.
struct NoiseEstimationParams {
    glm::ivec2 resolution{1, 1};
    int32_t lineLength = 10;
    int32_t directions = 4;
};
static_assert(sizeof(NoiseEstimationParams) == 16);

// As with the noise block, the caller sets the resolution and the default filter size of 3 is what
// the shader receives.
struct BoxFilterParams {
    glm::ivec2 resolution{1, 1};
    int32_t filterSize = 3;
    int32_t padding = 0;
};
static_assert(offsetof(BoxFilterParams, filterSize) == 8);

rhi::SamplerSpecification linearClampSampler()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE);
}

// A storage-capable screen target of the pool at the G-buffer's size.
rhi::RenderTarget pooledScreenTarget(rhi::RenderTargetManager& pool, const GBuffer& gBuffer, const char* name,
                                     rhi::TextureFormat format, const rhi::SamplerSpecification& sampler)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = format;
    texture.samplerSpec = sampler;
    // The size comes from the G-buffer and not from the camera's shading resolution, which may
    // differ from it. At least one texel is kept in each direction.
    const glm::uvec2 size = glm::max(glm::uvec2(gBuffer.getResolution()), glm::uvec2(1));
    texture.resolution = glm::uvec3(size, 0);
    rhi::RenderTargetParameters parameters(name, texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f));
    // STORAGE is added to the default usage because these targets are also bound as images by the
    // ray and compute passes, not just as attachments or samplers.
    parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
    return pool.get(parameters);
}

rhi::RenderTarget pooledColourTarget(rhi::RenderTargetManager& pool, const GBuffer& gBuffer, const char* name,
                                     const rhi::SamplerSpecification& sampler)
{
    return pooledScreenTarget(pool, gBuffer, name, rhi::TextureFormat::RGBA_16F, sampler);
}

// Takes the size in pixels, not in groups. With groups of 8 by 8, 1920 by 1080 pixels are covered
// by 240 by 135 groups. The group size has to equal the local size declared in the shaders
// dispatched through here.
void dispatchOver(rhi::DrawCall& call, glm::uvec2 shading)
{
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(shading, 1), glm::uvec3(8, 8, 1));
}

glm::uvec2 shadingResolutionOf(const world::Camera& camera)
{
    return glm::max(glm::uvec2(camera.getShadingResolution(0)), glm::uvec2(1));
}

} // namespace

// Fetches the three images that the ray pass writes and makes sure that histories of matching size
// exist. It must run before the shading loop.
TiledLightShading::StochasticImages TiledLightShading::prepareStochasticImages(const GBuffer& gBuffer)
{
    StochasticImages images;
    // Without a pool the returned images are invalid. Both tiledShadingRT and
    // resolveStochasticImages check for that and do nothing.
    if (!gBuffer.manager) {
        return images;
    }
    rhi::RenderTargetManager& pool = *gBuffer.manager;
    images.analyticUnshadowed = pooledColourTarget(pool, gBuffer, "AnalyticUnshadowed", nearestClampSampler());
    images.stochasticShadowed = pooledColourTarget(pool, gBuffer, "StochasticShadowed", linearClampSampler());
    images.stochasticUnshadowed = pooledColourTarget(pool, gBuffer, "StochasticUnshadowed", linearClampSampler());
    // Pooled targets may still hold earlier contents, and the light types and passes write one
    // after the other into the same images, so the clear happens once here and not per type.
    m_executor.clearRenderTargets(images.analyticUnshadowed, images.stochasticShadowed, images.stochasticUnshadowed);

    // Comparing the shadowed history alone is enough, since both histories are created, replaced
    // and released together and share one size.
    const bool historyFits =
        m_stochasticShadowedHistory.isTexture() && m_analyticUnshadowedHistory.isTexture()
        && m_stochasticShadowedHistory.getTextureResolution(0) == images.stochasticShadowed.getTextureResolution(0);
    if (!historyFits) {
        // The release comes first because it also resets m_historyPool and m_historyShading;
        // called after the assignments below it would undo them.
        releaseHistories();
        m_historyPool = gBuffer.manager;
        m_analyticUnshadowedHistory =
            pooledColourTarget(pool, gBuffer, "AnalyticUnshadowedHistory", nearestClampSampler());
        m_stochasticShadowedHistory =
            pooledColourTarget(pool, gBuffer, "StochasticShadowedHistory", nearestClampSampler());
        // New histories start black, since a pooled target may carry the contents of an earlier
        // use into the first blend.
        m_executor.clearRenderTargets(m_analyticUnshadowedHistory, m_stochasticShadowedHistory);
    }
    return images;
}

void TiledLightShading::clearHistoriesOnRestart(const RenderingMode& mode)
{
    if (!m_analyticUnshadowedHistory.isTexture() || !m_stochasticShadowedHistory.isTexture()) {
        return;
    }
    // The first sample of a new accumulation starts from empty histories. While accumulation is
    // interrupted they are kept, even at sample index 0, so that the temporal blend can go on from
    // frame to frame.
    if (mode.getFrameAccumulationState() != RenderingMode::FrameAccumulationState::INTERRUPTED
        && mode.currentFrameSampleIndex() == 0) {
        m_executor.clearRenderTargets(m_analyticUnshadowedHistory, m_stochasticShadowedHistory);
    }
}

// Lets go of both histories and of the pool. The zero resolution means that none is recorded,
// which keeps resolveStochasticImages from comparing against a stale size.
void TiledLightShading::releaseHistories()
{
    m_analyticUnshadowedHistory = rhi::RenderTarget();
    m_stochasticShadowedHistory = rhi::RenderTarget();
    m_historyPool.reset();
    m_historyShading = glm::uvec2(0u);
}

// Turns the traced images into light in three steps: temporal accumulation if enabled, then either
// noise estimation with filtering or a plain combine. The images are passed by reference because
// accumulation replaces their handles, so the later steps read the accumulated versions.
void TiledLightShading::resolveStochasticImages(StochasticImages& images, const rhi::RenderTarget& lightBuffer,
                                                const GBuffer& gBuffer,
                                                const std::shared_ptr<rhi::Texture2D>& depthNormals,
                                                const std::shared_ptr<rhi::Texture2D>& exposure,
                                                const world::Camera& camera)
{
    if (!gBuffer.manager || !images.analyticUnshadowed.isTexture() || !images.stochasticShadowed.isTexture()) {
        return;
    }
    rhi::RenderTargetManager& pool = *gBuffer.manager;
    const glm::uvec2 shading = shadingResolutionOf(camera);

    if (m_registry.r_rtxArtificialLightsTempAccumulation.value && m_camera.buffer) {
        // The targets have the G-buffer's size, so a change of the camera's shading resolution
        // alone goes unnoticed by prepareStochasticImages. Going from 1280 by 720 to 960 by 540
        // inside the same textures would line up old pixels with the wrong places, so the
        // histories are cleared. Zero means nothing was recorded yet.
        if (m_historyShading != glm::uvec2(0u) && m_historyShading != shading && m_analyticUnshadowedHistory.isTexture()
            && m_stochasticShadowedHistory.isTexture()) {
            m_executor.clearRenderTargets(m_analyticUnshadowedHistory, m_stochasticShadowedHistory);
        }
        m_historyShading = shading;
        // Each image blended into its history; the results are this frame's images and the next
        // frame's histories.
        const auto accumulate = [&](rhi::RenderTarget& image, rhi::RenderTarget& history, const char* name) {
            // A separate target is needed because the draw samples both the image and its history
            // and cannot write to either at the same time.
            rhi::RenderTarget accumulated = pooledColourTarget(pool, gBuffer, name, linearClampSampler());
            rhi::DrawCall call;
            rhi::shader::UberParams params;
            params.setConstant("BB_SIGMA", 1.25f);
            params.setEmptyMacro("SHADING_RES", true);
            params.setEmptyMacro("USE_VELOCITY", true);
            params.setEmptyMacro("TONEMAP_SAMPLES", exposure != nullptr);
            params.setEmptyMacro("LUMABASED_FEEDBACK", true);
            call.setShader("Vistrel/Post/TemporalAA.glsl", params);
            rhi::AttachmentLoadStoreFlags overwrite;
            // The old contents need not be loaded, as the screen pass overwrites the target.
            overwrite.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
            call.setRenderTargets(rhi::RenderTargetWithFlags{accumulated, overwrite});
            setScreenPassState(call, rhi::BlendState());
            call.uniformSampler("Output_Current", image, nearestClampSampler());
            // Without a history the current image takes its place, so old and new are the same and
            // nothing foreign is blended in.
            call.uniformSampler("Output_Old", history.isTexture() ? history : image, linearClampSampler());
            const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
            call.uniformSampler("DepthTex", depth, nearestClampSampler());
            // The sampler is bound under the same condition as the TONEMAP_SAMPLES macro above;
            // the two have to change together.
            if (exposure) {
                call.uniformSampler("ExposureSampler", std::static_pointer_cast<rhi::TextureBase>(exposure),
                                    nearestClampSampler());
            }
            call.uniformSampler("VelocityTex", gBuffer[GBufferTarget::VELOCITY], nearestClampSampler());
            call.uniformBuffer("CameraDataUbo", m_camera.buffer);
            call.attachResource("TemporalAAParams", rhi::DataBlock<128>::fromValue(TemporalAAParams{}));
            m_executor.executeDrawCall(call);
            // The handle is copied to the image before it is moved into the history. Both then
            // name the same target, so the steps below may read it but must not write to it, or
            // filtered light would feed into the next frame's blend.
            image = accumulated;
            history = std::move(accumulated);
        };
        // Two of the three images are accumulated. The stochastic unshadowed one is left as
        // traced, and the steps below bind the analytic image in its place.
        accumulate(images.analyticUnshadowed, m_analyticUnshadowedHistory, "AnalyticUnshadowedAcc");
        accumulate(images.stochasticShadowed, m_stochasticShadowedHistory, "StochasticShadowedAcc");
        m_historyPool = gBuffer.manager;
    } else {
        // With accumulation off, old histories would go stale and show up as ghosts once it is
        // turned on again.
        releaseHistories();
    }

    // Filtering needs the depth and normals to tell surfaces apart; without them the frame falls
    // back to the plain combine below.
    if (m_registry.r_rtxArtificialLightsFilter.value && depthNormals) {
        // The targets are R_8, so each binding of them has to name the R8 image format instead of
        // relying on the default of bindStorageImage.
        const rhi::RenderTarget noise =
            pooledScreenTarget(pool, gBuffer, "NoiseEstimate", rhi::TextureFormat::R_8, nearestClampSampler());
        const rhi::RenderTarget filteredNoise =
            pooledScreenTarget(pool, gBuffer, "NoiseEstimateFiltered", rhi::TextureFormat::R_8, nearestClampSampler());
        {
            rhi::DrawCall call;
            call.setShader("Vistrel/Lighting/ArtLightsEstimateNoise.glsl", rhi::shader::UberParams());
            bindStorageImage(call, "StochasticShadowedImg", images.stochasticShadowed, rhi::ImageAccessType::READ);
            // The analytic image stands for the unshadowed light.
            bindStorageImage(call, "StochasticUnshadowedImg", images.analyticUnshadowed, rhi::ImageAccessType::READ);
            bindStorageImage(call, "OutputImg", noise, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::R8);
            NoiseEstimationParams block;
            block.resolution = glm::ivec2(shading);
            call.attachResource("NoiseEstimationParams", rhi::DataBlock<64>::fromValue(block));
            dispatchOver(call, shading);
            m_executor.executeDrawCall(call);
        }
        {
            // Smooths the estimate into a second target, because a box filter that wrote in place
            // would read neighbours it had already changed. This pass depends on the noise image
            // written just above.
            rhi::DrawCall call;
            call.setShader("Vistrel/Post/BoxFilter.glsl", rhi::shader::UberParams());
            bindStorageImage(call, "InputImage", noise, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::R8);
            bindStorageImage(call, "OutputImage", filteredNoise, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::R8);
            BoxFilterParams block;
            block.resolution = glm::ivec2(shading);
            call.attachResource("BoxFilterParams", rhi::DataBlock<64>::fromValue(block));
            dispatchOver(call, shading);
            m_executor.executeDrawCall(call);
        }
        filterAndCombineShadow(gBuffer, glm::vec2(shading), depthNormals, images.analyticUnshadowed,
                               images.stochasticShadowed, images.stochasticUnshadowed, filteredNoise, camera,
                               lightBuffer);
    } else {
        // The unfiltered path: one dispatch combines the images into the light buffer, which is
        // bound for reading and writing so that light already in it can be kept.
        rhi::DrawCall call;
        call.setShader("Vistrel/Lighting/ArtLightsCombine.glsl", rhi::shader::UberParams());
        bindStorageImage(call, "AnalyticUnshadowedImg", images.analyticUnshadowed, rhi::ImageAccessType::READ);
        bindStorageImage(call, "StochasticShadowedImg", images.stochasticShadowed, rhi::ImageAccessType::READ);
        // The analytic image stands for the unshadowed light.
        bindStorageImage(call, "StochasticUnshadowedImg", images.analyticUnshadowed, rhi::ImageAccessType::READ);
        bindStorageImage(call, "OutputImg", lightBuffer, rhi::ImageAccessType::READ_WRITE);
        dispatchOver(call, shading);
        m_executor.executeDrawCall(call);
    }
}

// Runs the shadow filter twice, from the accumulated images into temporary ones and from those
// into the light buffer. The stochastic unshadowed image is accepted but not used.
void TiledLightShading::filterAndCombineShadow(const GBuffer& gBuffer, glm::vec2 shadingResolution,
                                               const std::shared_ptr<rhi::Texture2D>& depthNormals,
                                               const rhi::RenderTarget& analyticUnshadowed,
                                               const rhi::RenderTarget& stochasticShadowed,
                                               const rhi::RenderTarget& /*stochasticUnshadowed*/,
                                               const rhi::RenderTarget& noiseEstimate, const world::Camera& camera,
                                               const rhi::RenderTarget& lightBuffer)
{
    if (!gBuffer.manager || !depthNormals) {
        return;
    }
    rhi::RenderTargetManager& pool = *gBuffer.manager;
    const rhi::RenderTarget shadowedTemp = pooledColourTarget(pool, gBuffer, "ShadowedTemp", nearestClampSampler());
    const rhi::RenderTarget unshadowedTemp = pooledColourTarget(pool, gBuffer, "UnshadowedTemp", nearestClampSampler());
    // The resolution arrives as floats and is cut back to whole pixels, with at least one in each
    // direction, for both the constants and the dispatch.
    const glm::uvec2 shading = glm::max(glm::uvec2(shadingResolution), glm::uvec2(1));

    // Both passes receive the same constants, filled once; what differs between them is carried by
    // the macros and the bindings.
    SunShadowFilterParams block;
    block.view = camera.getViewMatrix();
    block.xyToPos = camera.getXYToPos();
    block.depthToPos = camera.getDepthToPos();
    block.resolution = glm::ivec2(shading);
    block.projectionType = static_cast<int32_t>(camera.getProjectionType());

    // The order is fixed: the second pass reads the temporary images that the first one writes.
    // FIRST_PASS and ADD_RESULT are always opposite, so only the second pass adds to the light
    // buffer.
    for (const bool firstPass : {true, false}) {
        rhi::DrawCall call;
        rhi::shader::UberParams params;
        params.setEmptyMacro("FIRST_PASS", firstPass);
        params.setEmptyMacro("ADD_RESULT", !firstPass);
        call.setShader("Vistrel/Post/SunShadowFilter.glsl", params);
        call.uniformSampler("DepthNormals", std::static_pointer_cast<rhi::TextureBase>(depthNormals),
                            nearestClampSampler());
        bindStorageImage(call, "NoiseEstimate", noiseEstimate, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::R8);
        if (firstPass) {
            bindStorageImage(call, "Shadowed", stochasticShadowed, rhi::ImageAccessType::READ);
            bindStorageImage(call, "Unshadowed", analyticUnshadowed, rhi::ImageAccessType::READ);
            bindStorageImage(call, "FilteredShadowed", shadowedTemp, rhi::ImageAccessType::WRITE);
            bindStorageImage(call, "FilteredUnshadowed", unshadowedTemp, rhi::ImageAccessType::WRITE);
        } else {
            bindStorageImage(call, "Shadowed", shadowedTemp, rhi::ImageAccessType::READ);
            bindStorageImage(call, "Unshadowed", unshadowedTemp, rhi::ImageAccessType::READ);
            // The second pass also needs the analytic image as it was before filtering, which is
            // why the first pass writes to temporary targets and leaves its inputs alone.
            bindStorageImage(call, "UnfilteredUnshadowed", analyticUnshadowed, rhi::ImageAccessType::READ);
            bindStorageImage(call, "FilteredImage", lightBuffer, rhi::ImageAccessType::READ_WRITE);
        }
        // The constants go into a 128-byte block, so a field added to SunShadowFilterParams has to
        // fit within that size.
        call.attachResource("SunShadowFilterParams", rhi::DataBlock<128>::fromValue(block));
        dispatchOver(call, shading);
        m_executor.executeDrawCall(call);
    }
}

} // namespace vistrel::renderer::rl::lighting
