#include "rl/post/TonemapParameters.h"

#include "rhi/RendererErrorState.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/post/Bloom.h"

#include "control/camera/CameraSettings.h"
#include "cvars/CVarRegistry.h"
#include "foundation/sampling/SamplingPatterns.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::post {

static_assert(sizeof(ToneMappingParams) == 68);

namespace {

bool hasTexture(const rhi::RenderTarget& target)
{
    return target.isTexture();
}

} // namespace

TonemapParameters TonemapParameters::createTonemapParameters(const CVarRegistry& registry,
                                                             const std::shared_ptr<rhi::Texture2D>& exposureTexture,
                                                             const rhi::RenderTarget& bloomTarget, int process,
                                                             const std::shared_ptr<rhi::Texture2D>& histogramTexture)
{
    TonemapParameters parameters;
    parameters.histogramTexture = histogramTexture;
    parameters.exposureTexture = exposureTexture;
    parameters.bloomTarget = bloomTarget;
    parameters.hmd = registry.vr_hmd.value ? 1u : 0u;
    parameters.lightView = registry.r_lightView.value;
    parameters.autoContrast = registry.r_postAutoContrast.value && parameters.hmd == 0
                              && registry.sys_gpu.value != static_cast<int>(rhi::GpuMode::WEB)
                              && process != PanoramaCapture && process != VideoCapture;
    parameters.vignetteIntensity = registry.r_vignette.value;
    parameters.vignette = registry.r_vignette.value > 0.0f && !parameters.lightView && parameters.hmd == 0;
    parameters.setSharedTonemapParametersFromCVarRegistry(registry);
    return parameters;
}

TonemapParameters
TonemapParameters::createTonemapParametersForWeb(const CVarRegistry& registry,
                                                 const std::shared_ptr<rhi::Texture2D>& exposureTexture,
                                                 const rhi::RenderTarget& bloomTarget)
{
    return createTonemapParameters(registry, exposureTexture, bloomTarget, 0, nullptr);
}

TonemapParameters
TonemapParameters::createTonemapParametersForViewRenderer(const CVarRegistry& registry,
                                                          const std::shared_ptr<rhi::Texture2D>& exposureTexture)
{
    TonemapParameters parameters;
    parameters.exposureTexture = exposureTexture;
    parameters.lightView = registry.r_lightView.value;
    parameters.setSharedTonemapParametersFromCVarRegistry(registry);
    return parameters;
}

void TonemapParameters::setSharedTonemapParametersFromCVarRegistry(const CVarRegistry& registry)
{
    aberration = registry.r_chromaticAberration.value != 0.0f && hmd == 0;
    dithering = registry.r_dithering.value;
    debugHistogram = registry.r_histogramDebug.value;
    const float s = registry.r_tonemapShadows.value;
    const float h = registry.r_tonemapHighlights.value;
    shadowsHighlights = glm::vec2(-(s > 0.0f ? s : 0.4f * s), -(h > 0.0f ? std::sqrt(h) : h));
    colorTemperature = detail::getColorTemperatureParameters(registry);
    saturation = registry.r_postSaturation.value;
    chromaticAberration = registry.r_chromaticAberration.value * 0.01f;
    bloomBlendingFactor = Bloom::getBloomBlendingFactor(registry);
    lightViewScale = glm::vec2(registry.r_lightViewScaleMin.value, registry.r_lightViewScaleMax.value);
}

namespace detail {

glm::vec4 getColorTemperatureParameters(const CVarRegistry& registry)
{
    const float t = registry.r_postColorTemperature.value * 0.01f;
    const float red = t <= 66.0f ? 255.0f : 329.69873f * std::pow(t - 60.0f, -0.13320476f);
    const float green =
        t <= 66.0f ? 99.4708f * std::log(t) - 161.11957f : 288.12216f * std::pow(t - 60.0f, -0.075514846f);
    float blue = 0.0f;
    if (t >= 66.0f) {
        blue = 255.0f;
    } else if (t > 19.0f) {
        blue = 138.51773f * std::log(t - 10.0f) - 305.0448f;
    }
    const auto unit = [](float value) { return std::clamp(value / 255.0f, 0.0f, 1.0f); };
    return glm::vec4(unit(red), unit(green), unit(blue),
                     std::clamp(registry.r_postColorTemperatureStrength.value, 0.0f, 1.0f));
}

glm::vec4 mapVignetteIntensityToUniformValues(float intensity, float aspect)
{
    const double r = aspect > 1.0f ? 1.0 / aspect : aspect;
    const double d = std::sqrt(1.0 + r * r);
    const double i = intensity;
    const glm::vec2 radii(float((0.2 * i + (1.0 - i)) * d), float((1.5 * (1.0 - i) + i) * d));
    const glm::vec2 axes = aspect > 1.0f ? glm::vec2(1.0f, 1.0f / aspect) : glm::vec2(aspect, 1.0f);
    return glm::vec4(radii, axes);
}

rhi::shader::UberParams tonemapMacros(const TonemapParameters& parameters)
{
    rhi::shader::UberParams macros;
    macros.setEmptyMacro("AUTO_CONTRAST", parameters.autoContrast);
    macros.setEmptyMacro("ABERRATION", parameters.aberration);
    macros.setEmptyMacro("LIGHTVIEW", parameters.lightView);
    macros.setEmptyMacro("DITHERING", parameters.dithering);
    macros.setEmptyMacro("DEBUG_HISTOGRAM", parameters.debugHistogram && parameters.histogramTexture != nullptr);
    macros.setEmptyMacro("HMD", parameters.hmd != 0);
    macros.setEmptyMacro("BLOOM_SUNGLARE", !parameters.lightView && hasTexture(parameters.bloomTarget));
    macros.setEmptyMacro("VIGNETTE", parameters.vignette);
    return macros;
}

ToneMappingParams tonemapBlock(const TonemapParameters& parameters, glm::uvec2 sceneSize, unsigned long frameIndex)
{
    ToneMappingParams block;
    if (parameters.dithering) {
        block.ditherOffset = SamplingPatterns::Halton(frameIndex, 2);
    }
    if (parameters.lightView) {
        block.lightViewScale = parameters.lightViewScale;
        block.lightViewExposure = world::CameraSettings::GetAutoExposureMultiplier(0.5f);
    } else {
        block.colorTemperature = parameters.colorTemperature;
        block.saturation = parameters.saturation;
        block.chromaticAberration = parameters.chromaticAberration;
        if (hasTexture(parameters.bloomTarget)) {
            block.bloomBlendingFactor = parameters.bloomBlendingFactor;
        }
        if (parameters.vignette) {
            const glm::vec2 size(glm::max(sceneSize, glm::uvec2(1)));
            const glm::vec4 vignette =
                mapVignetteIntensityToUniformValues(parameters.vignetteIntensity, size.x / size.y);
            block.vignetteRadii = glm::vec2(vignette.x, vignette.y);
            block.vignetteAspect = glm::vec2(vignette.z, vignette.w);
        }
    }
    block.shadowsHighlights = parameters.shadowsHighlights;
    return block;
}

} // namespace detail

void tonemap(rhi::RenderExecutor& executor, const rhi::RenderTarget& output, const rhi::RenderTarget& scene,
             unsigned long frameIndex, const TonemapParameters& parameters)
{
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/ToneMapping.glsl", detail::tonemapMacros(parameters));
    rhi::AttachmentLoadStoreFlags discard;
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{output, discard});
    lighting::setScreenPassState(call, rhi::BlendState());

    call.uniformSampler("Scene", scene, rhi::SamplerSpecification());
    call.uniformSampler("ExposureTexture", std::static_pointer_cast<rhi::TextureBase>(parameters.exposureTexture),
                        rhi::SamplerSpecification());
    if (!parameters.lightView && hasTexture(parameters.bloomTarget)) {
        call.uniformSampler("Bloom", parameters.bloomTarget, rhi::SamplerSpecification());
    }
    if (parameters.debugHistogram && parameters.histogramTexture) {
        call.uniformSampler("Histogram", std::static_pointer_cast<rhi::TextureBase>(parameters.histogramTexture),
                            rhi::SamplerSpecification());
    }
    const ToneMappingParams block = detail::tonemapBlock(parameters, scene.getTargetTextureResolution(), frameIndex);
    call.attachResource("ToneMappingParams", rhi::DataBlock<128>::fromValue(block));
    executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl::post
