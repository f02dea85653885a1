#include "rl/passes/Composite.h"

#include "rl/targets/GBuffer.h"

#include "control/camera/Camera.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

namespace vistrel::renderer::rl {

namespace {

rhi::RenderTargetParameters resultParameters()
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    texture.samplerSpec = rhi::SamplerSpecification(
        rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST, rhi::TextureWrapMode::CLAMP_TO_EDGE,
        rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE);
    rhi::RenderTargetParameters parameters("CompositeResult", texture, rhi::ResolutionType::RelativeToShading,
                                           glm::vec2(1.0f));
    parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
    return parameters;
}

rhi::SamplerSpecification linearClamp()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE);
}

void bindOwnSampling(rhi::DrawCall& call, std::string_view name, const std::shared_ptr<rhi::TextureBase>& texture)
{
    call.uniformSampler(name, texture, texture->getSamplingParameters());
}

} // namespace

glm::mat4 skyboxRotationMatrix(float degrees)
{
    const float half = degrees * 0.017453292f * 0.5f;
    const glm::quat rotation(std::cos(half), 0.0f, std::sin(half), 0.0f);
    return glm::mat4_cast(rotation);
}

rhi::RenderTarget compositePass(const std::shared_ptr<rhi::RenderTargetManager>& manager, const CVarRegistry& registry,
                                const CompositeBackground& background,
                                const world::CameraUbo::CameraBuffer& cameraBuffer, const GBuffer& gBuffer,
                                const std::shared_ptr<rhi::Texture2D>& lightBuffer,
                                const std::shared_ptr<rhi::Texture2D>& exposureTexture, const glm::vec3& sunDirection,
                                rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2D>& backgroundCache,
                                bool horizonPlate, rhi::shader::UberParams uberParams)
{
    const bool orthographic =
        cameraBuffer.camera != nullptr && cameraBuffer.camera->getProjectionType() == ProjectionType::Orthographic;
    const bool noSky = !backgroundCache && !background.skyboxComposite;
    const bool whiteBackground = registry.r_whiteBackground.value || orthographic || noSky;
    const bool skyScreen = !whiteBackground && backgroundCache != nullptr;
    const bool plate = !whiteBackground && horizonPlate && background.horizonPlate && background.skyboxShading
                       && background.sunOcclusion;
    uberParams.setEmptyMacro("WHITE_BG", whiteBackground);
    uberParams.setEmptyMacro("SKY_SCREEN", skyScreen);
    uberParams.setEmptyMacro("HORIZONPLATE", plate);

    rhi::RenderTarget result = manager->getTextureForRenderTarget(resultParameters());
    manager->clearRenderTargetIfNew(result);

    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/Composite.glsl", uberParams);
    rhi::AttachmentLoadStoreFlags flags;
    flags.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{result, flags});
    call.pipelineState.blend = rhi::BlendState();
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, true), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;

    call.uniformSampler("LightBuffer", std::static_pointer_cast<rhi::TextureBase>(lightBuffer), linearClamp());
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
    call.uniformSampler("DepthTex", depth, rhi::SamplerSpecification::NearestClampToEdge);
    if (whiteBackground) {
        bindOwnSampling(call, "ExposureTex", exposureTexture);
        executor.executeDrawCall(call);
        return result;
    }
    call.uniformBuffer("CameraDataUbo", cameraBuffer.buffer);
    // The view directions' matrix: the camera record's view-projection, inverted once here.
    const glm::mat4 viewProjection = cameraBuffer.camera != nullptr ? cameraBuffer.camera->getProjectionMatrix()
                                                                          * cameraBuffer.camera->getViewMatrix()
                                                                    : glm::mat4(1.0f);
    call.attachResource("CompositeViewParameters", rhi::DataBlock<64>::fromValue(glm::inverse(viewProjection)),
                        rhi::BindingFlagBits::OPTIONAL);
    CompositeParams params;
    if (skyScreen) {
        bindOwnSampling(call, "BackgroundCache", backgroundCache);
    } else {
        bindOwnSampling(call, "SkyboxComposite", background.skyboxComposite);
        params.skyboxRotation = skyboxRotationMatrix(registry.r_skyBoxRotation.value);
        params.skyboxBrightnessScale = background.skyboxBrightnessScale;
    }
    if (plate) {
        params.sunDirection = sunDirection;
        params.sunPower = background.sunRadiance > 0.0f ? background.sunRadiance : registry.g_sunPower.value;
        params.horizonPlateRotation = background.horizonPlateRotation;
        bindOwnSampling(call, "SkyboxShading", background.skyboxShading);
        bindOwnSampling(call, "SunOcclusionTex", background.sunOcclusion);
        bindOwnSampling(call, "HorizonPlate", background.horizonPlate);
    }
    if (plate || !skyScreen) {
        call.attachResource("CompositeParams", rhi::DataBlock<128>::fromValue(params));
    }
    executor.executeDrawCall(call);
    return result;
}

} // namespace vistrel::renderer::rl
