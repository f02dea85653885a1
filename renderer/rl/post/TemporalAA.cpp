#include "rl/post/TemporalAA.h"

#include "rl/frame/RenderingMode.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/settings/RenderSettings.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/sampling/SamplingPatterns.h"

#include <glm/matrix.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace vistrel::renderer::rl::post {

namespace {

static_assert(offsetof(TemporalAA::Params, historyRatio) == 64 && offsetof(TemporalAA::Params, feedback) == 72);

constexpr int HighQualityCapture = int(settings::QualityState::HQ_CAPTURING);

// The sample index from which a high-quality capture averages: the frames that recache the
// temporal buffers come first when the denoiser serves captures.
int averagingStart(const CVarRegistry& registry, int qualityState)
{
    const bool recache = registry.r_giNvDenoising.value != 0 && registry.r_giNvDenoisingForCaptures.value;
    return recache && qualityState == HighQualityCapture ? registry.r_captureRecacheFrames.value : 0;
}

} // namespace

TemporalAA::TemporalAA(rhi::RenderExecutor& executor, const CVarRegistry& registry,
                       std::shared_ptr<rhi::RenderTargetManager> manager)
    : m_executor(executor)
    , m_registry(registry)
    , m_manager(std::move(manager))
{
}

glm::vec2 TemporalAA::getJitter(bool accumulating, float upsampleFactor, unsigned long sampleIndex) const
{
    const int upsampled = int(std::max(upsampleFactor * upsampleFactor, 1.0f));
    const int period = accumulating ? settings::getNumberOfConvergenceFrames(m_registry, upsampleFactor)
                                    : m_registry.r_tempAaSampleCount.value * upsampled;
    const unsigned long k = sampleIndex % static_cast<unsigned long>(std::max(period, 1)) + 1;
    const glm::vec2 h = SamplingPatterns::Halton23(k);
    const float radius = m_registry.r_tempAaRadius.value;
    return glm::vec2((h.y - 0.5f) * radius, (h.x - 0.5f) * radius);
}

rhi::RenderTarget TemporalAA::render(const rhi::RenderTarget& depth, const rhi::RenderTarget& velocity,
                                     const rhi::RenderTarget& geometricNormals, const rhi::RenderTarget& current,
                                     const rhi::RenderTarget& history, const world::CameraUbo::CameraBuffer& camera,
                                     const world::Camera& lastCamera, const std::shared_ptr<rhi::Texture2D>& exposure,
                                     const RenderingMode& mode)
{
    if (!m_registry.r_tempAa.value) {
        return current;
    }
    using State = RenderingMode::FrameAccumulationState;
    float feedback = m_registry.r_tempAaFeedback.value;
    const State state = mode.getFrameAccumulationState();
    const int quality = int(mode.getQualityState());
    const int mask = m_registry.r_tempAaMaskVideoTextures.value;
    const bool maskVideoTextures = mask > 0 && (quality == HighQualityCapture || mask == 2);
    const unsigned long sampleIndex = mode.currentFrameSampleIndex();
    const unsigned long start = static_cast<unsigned long>(averagingStart(m_registry, quality));
    if (state == State::CONVERGING && sampleIndex >= start) {
        feedback = 1.0f / float(sampleIndex - start + 1);
    }
    const bool clampHistory = state != State::CONVERGING;
    if (state == State::RESTARTED) {
        feedback = 1.0f;
    }
    return render(depth, velocity, geometricNormals, current, history, camera, lastCamera, exposure, feedback,
                  clampHistory, maskVideoTextures);
}

rhi::RenderTarget TemporalAA::render(const rhi::RenderTarget& depth, const rhi::RenderTarget& velocity,
                                     const rhi::RenderTarget& geometricNormals, const rhi::RenderTarget& current,
                                     const rhi::RenderTarget& history, const world::CameraUbo::CameraBuffer& camera,
                                     const world::Camera& lastCamera, const std::shared_ptr<rhi::Texture2D>& exposure,
                                     float feedback, bool clampHistory, bool maskVideoTextures)
{
    const rhi::RenderTarget output = m_manager->get(rhi::SameAs(
        history, "TempAABuffer", history.getTexture()->getUsageFlags() | rhi::TextureUsageFlagBits::TRANSFER_SOURCE));
    const bool velocityValid = clampHistory && velocity.isValid();
    const bool normalsValid = clampHistory && geometricNormals.isValid();
    const bool masked = maskVideoTextures && normalsValid;

    rhi::shader::UberParams params;
    params.setEmptyMacro("NO_HISTORY_CLAMP", !clampHistory);
    params.setEmptyMacro("TONEMAP_SAMPLES", true);
    params.setEmptyMacro("LUMABASED_FEEDBACK", true);
    params.setEmptyMacro("USE_VELOCITY", velocityValid);
    params.setConstant("BB_SIGMA", 1.0f);
    params.setEmptyMacro("DEBUG_HISTORY", m_registry.r_tempAaValidate.value);
    params.setEmptyMacro("MASK_VIDEOTEXTURES", masked);

    rhi::DrawCall call;
    call.setShader("Vistrel/Post/TemporalAA.glsl", params);
    rhi::AttachmentLoadStoreFlags clear;
    clear.loadOp = rhi::AttachmentLoadOp::CLEAR;
    call.setRenderTargets(rhi::RenderTargetWithFlags{output, clear});
    lighting::setScreenPassState(call, rhi::BlendState());

    call.uniformSampler("Output_Current", current, lighting::nearestClampSampler());
    call.uniformSampler("ExposureSampler", std::static_pointer_cast<rhi::TextureBase>(exposure),
                        lighting::nearestClampSampler());
    call.uniformSampler("Output_Old", history, rhi::SamplerSpecification::LinearClampToEdge);
    // Read by the variants that reproject through the camera data; the others leave it unused.
    rhi::UniformBufferBindingDefinition cameraData;
    cameraData.buffer = std::static_pointer_cast<rhi::BufferObject>(camera.buffer);
    call.attachResource("CameraDataUbo", std::move(cameraData), rhi::BindingFlagBits::OPTIONAL);

    Params block;
    block.feedback = feedback;
    if (clampHistory) {
        if (masked) {
            call.uniformSampler("GeometricNormalsIsVideoTexture", geometricNormals, lighting::nearestClampSampler());
        }
        if (velocityValid) {
            call.uniformSampler("VelocityTex", velocity, lighting::nearestClampSampler());
        } else {
            block.reprojection = world::Camera::TO_UV * lastCamera.getUnjitteredProjectionMat4()
                                 * lastCamera.getViewMatrix() * glm::inverse(camera.camera->getViewMatrix());
        }
        call.uniformSampler("DepthTex", depth, lighting::nearestClampSampler());
    }
    call.attachResource("TemporalAAParams", rhi::DataBlock<128>::fromValue(block));
    m_executor.executeDrawCall(call);
    return output;
}

} // namespace vistrel::renderer::rl::post
