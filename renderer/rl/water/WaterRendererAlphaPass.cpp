#include "rl/water/WaterRendererAlphaPass.h"

#include "rl/sampling/BlueNoiseSampler.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/settings/RenderSettings.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"

#include "cvars/CVarRegistry.h"

#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"

namespace vistrel::renderer::rl {
namespace {

constexpr const char* WaterShader = "Vistrel/Water/water.glsl";

struct FrontBacksideMaterial {
    uint32_t isBackside = 0;
};

rhi::SamplerSpecification sampler(rhi::TextureFilter filter, rhi::TextureWrapMode wrap)
{
    return rhi::SamplerSpecification(filter, filter, wrap, wrap, wrap);
}

rhi::SamplerSpecification nearestClamp()
{
    return sampler(rhi::TextureFilter::NEAREST, rhi::TextureWrapMode::CLAMP_TO_EDGE);
}

rhi::SamplerSpecification shadowCompare()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureCompareMode::REFERENCE,
                                     rhi::TextureCompareFunction::GEQUAL);
}

rhi::TextureImageBinding image(const rhi::RenderTarget& target, rhi::ImageUnitFormat format,
                               rhi::ImageAccessType access = rhi::ImageAccessType::WRITE)
{
    rhi::TextureImageBinding binding;
    binding.texture = rhi::WeakRenderTarget(target);
    binding.access = access;
    binding.format = format;
    return binding;
}

template <typename Texture>
void bindTexture(rhi::DrawCall& call, const char* name, const std::shared_ptr<Texture>& texture,
                 const rhi::SamplerSpecification& spec)
{
    call.uniformSampler(name, std::static_pointer_cast<rhi::TextureBase>(texture), spec);
}

// Optional inputs: the macro says the program may read them.
template <typename Texture>
void bindOptional(rhi::DrawCall& call, rhi::shader::UberParams& params, const char* macro, const char* name,
                  const std::shared_ptr<Texture>& texture, const rhi::SamplerSpecification& spec)
{
    params.setEmptyMacro(macro, texture != nullptr);
    if (texture) {
        bindTexture(call, name, texture, spec);
    }
}

} // namespace

WaterRendererAlphaPass::WaterRendererAlphaPass(const CVarRegistry& registry, rhi::RenderExecutor& executor,
                                               ISceneRenderingManager& scene,
                                               const std::shared_ptr<rhi::RenderTargetManager>& fboManager,
                                               AnimationClock timer)
    : WaterRendererBase(registry, executor, dynamic_cast<SceneRenderingManager&>(scene).getTextureDataManager(),
                        fboManager, std::move(timer))
    , sceneRenderingManager(dynamic_cast<SceneRenderingManager&>(scene))
{
}

WaterRendererAlphaPass::~WaterRendererAlphaPass() = default;

// No code of the water's passes depends on the quality state: every quality shares one pipeline.
rhi::shader::UberParams WaterRendererAlphaPass::getUberParams(WaterReflectionMode mode, settings::QualityState,
                                                              bool alphaOcclusion) const
{
    rhi::shader::UberParams params = getCommonUberParams(false, mode, alphaOcclusion);
    params.setMacro("ALPHA_PASS", "");
    params.setEmptyMacro("SPEC_REQUEST_PASS", mode == WaterReflectionMode::SPEC_REQUEST);
    params.setEmptyMacro("SINGLE_SHADING_PASS", mode == WaterReflectionMode::SINGLE_SHADING);
    return params;
}

void WaterRendererAlphaPass::drawGeometry(rhi::DrawCall& drawCall, rhi::FaceOrientation orientation)
{
    const bool back = orientation == rhi::FaceOrientation::BACK;
    drawCall.attachResource("FrontBacksideMaterial",
                            rhi::DataBlock<64>::fromValue(FrontBacksideMaterial{back ? 1u : 0u}));
    drawCall.pipelineState.rasterizer.cullFaceMode = back ? rhi::CullFaceMode::FRONT : rhi::CullFaceMode::NONE;
    sceneRenderingManager.getModelRenderManager().drawAllModels(
        rhi::DrawType::WATER_DRAW, orientation, rhi::VertexAttributeBits::Position | rhi::VertexAttributeBits::Normal,
        drawCall);
}

rhi::DrawCall WaterRendererAlphaPass::prepareDrawCall(const rhi::shader::UberParams& params,
                                                      const rhi::RenderTarget& target,
                                                      const std::shared_ptr<rhi::UniformBuffer>& camera,
                                                      const std::shared_ptr<rhi::UniformBuffer>& commonParams) const
{
    rhi::DrawCall call;
    call.setShader(WaterShader, params);
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
    call.pipelineState.blend = rhi::BlendState();
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.pipelineState.depthStencil = rhi::DepthStencilState(
        rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, false), rhi::StencilState());
    call.uniformBuffer("CameraDataUbo", camera);
    call.uniformBuffer("AlphaPassCommonParams", commonParams);
    bindTexture(call, "WaterNormalTex", getWaterNormalTexture(),
                sampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureWrapMode::REPEAT));
    call.storageBuffer("InstanceDataBuffer", sceneRenderingManager.getModelInstanceBuffer(),
                       rhi::BufferAccessDirectionFlagBits::READ, false, {});
    call.storageBuffer("MaterialsBuffer", sceneRenderingManager.getMaterialsBuffer(),
                       rhi::BufferAccessDirectionFlagBits::READ, false, {});
    return call;
}

void WaterRendererAlphaPass::bindBlueNoise(rhi::DrawCall& drawCall, rhi::shader::UberParams& params) const
{
    // The tables exist while a sampler lives (the transparency pass keeps one).
    const bool available = BlueNoiseSampler::instanceCount() > 0 && BlueNoiseSampler::sobolBuffer();
    params.setEmptyMacro("BLUE_NOISE_SAMPLER", available);
    if (available) {
        BlueNoiseSampler::Setup(drawCall, registry, BlueNoiseSampler::SppVariant(0));
    }
}

void WaterRendererAlphaPass::drawBothSides(rhi::DrawCall& drawCall)
{
    drawGeometry(drawCall, rhi::FaceOrientation::FRONT);
    drawGeometry(drawCall, rhi::FaceOrientation::BACK);
}

void WaterRendererAlphaPass::drawSpecularRequestPass(const rhi::RenderTarget& target,
                                                     const std::shared_ptr<rhi::UniformBuffer>& camera,
                                                     const std::shared_ptr<rhi::UniformBuffer>& commonParams,
                                                     const std::shared_ptr<rhi::Texture2D>& fragmentDepths,
                                                     const rhi::RenderTarget& specRequestsTiled,
                                                     const rhi::RenderTarget& specRequestsFullres, int numSpecLayers,
                                                     settings::QualityState quality)
{
    const bool tiled = specRequestsTiled.isValid();
    const bool fullRes = specRequestsFullres.isValid();
    if ((!tiled && !fullRes) || !fragmentDepths) {
        return;
    }
    rhi::shader::UberParams params = getUberParams(WaterReflectionMode::SPEC_REQUEST, quality, false);
    params.setConstant("NUM_SPEC_LAYERS", numSpecLayers);
    params.setEmptyMacro("SPEC_REQUESTS_TILED", tiled);
    params.setEmptyMacro("FULL_RES_SPEC", fullRes);
    rhi::DrawCall call = prepareDrawCall(params, target, camera, commonParams);
    bindTexture(call, "FragmentDepths", fragmentDepths, nearestClamp());
    if (tiled) {
        call.uniformImageTexture("SpecRequestsTiled", image(specRequestsTiled, rhi::ImageUnitFormat::RG32UI), true);
    }
    if (fullRes) {
        call.uniformImageTexture("SpecRequestsFullres", image(specRequestsFullres, rhi::ImageUnitFormat::RG32UI), true);
    }
    call.setShader(WaterShader, params);
    drawBothSides(call);
}

void WaterRendererAlphaPass::writeLayerColorsPass(
    const rhi::RenderTarget& target, const std::shared_ptr<rhi::UniformBuffer>& camera,
    const std::shared_ptr<rhi::UniformBuffer>& commonParams, const std::shared_ptr<rhi::Texture2D>& fragmentDepths,
    const std::shared_ptr<rhi::Texture2D>& depthNormals, const rhi::RenderTarget& specRequestsTiled,
    const rhi::RenderTarget& shadingPerLayer, const rhi::RenderTarget& tintPerLayer,
    const rhi::RenderTarget& refractionUvs, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
    const std::shared_ptr<rhi::Texture2D>& globalShadowMap, const std::shared_ptr<rhi::Cubemap>& skyCubeMap,
    int numSpecLayers, settings::QualityState quality)
{
    if (!fragmentDepths || !depthNormals || !shadingPerLayer.isValid() || !tintPerLayer.isValid()
        || !refractionUvs.isValid()) {
        return;
    }
    rhi::shader::UberParams params = getUberParams(WaterReflectionMode::SINGLE_SHADING, quality, false);
    params.setConstant("NUM_SPEC_LAYERS", numSpecLayers);
    rhi::DrawCall call = prepareDrawCall(params, target, camera, commonParams);
    bindBlueNoise(call, params);
    bindOptional(call, params, "SUN_OCCLUSION", "SunOcclusionTex", sunOcclusion, nearestClamp());
    bindTexture(call, "CausticsTex", getCausticsTexture(),
                sampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureWrapMode::REPEAT));
    bindOptional(call, params, "SKY_CUBE_MAP", "SkyCubeMap", skyCubeMap,
                 sampler(rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::CLAMP_TO_EDGE));
    bindOptional(call, params, "SUN_SHADOW_MAP", "GlobalShadowMap", globalShadowMap, shadowCompare());
    bindTexture(call, "FragmentDepths", fragmentDepths, nearestClamp());
    bindTexture(call, "DepthNormals", depthNormals, nearestClamp());
    // The reflective layers' water asks for its reflections where there are such layers.
    const bool requests = numSpecLayers > 0 && specRequestsTiled.isValid();
    params.setEmptyMacro("SPEC_REQUESTS_TILED", requests);
    if (requests) {
        call.uniformImageTexture("SpecRequestsTiled",
                                 image(specRequestsTiled, rhi::ImageUnitFormat::RG32UI, rhi::ImageAccessType::WRITE),
                                 true);
    }
    call.uniformImageTexture("AlphaShadingPerLayer", image(shadingPerLayer, rhi::ImageUnitFormat::RGBA16F), true);
    call.uniformImageTexture("TintColorPerLayer", image(tintPerLayer, rhi::ImageUnitFormat::RGBA8), true);
    call.uniformImageTexture("RefractionUvs", image(refractionUvs, rhi::ImageUnitFormat::RG16F), true);
    call.setShader(WaterShader, params);
    drawBothSides(call);
}

void WaterRendererAlphaPass::drawWaterAlphaPass(
    const std::shared_ptr<rhi::Cubemap>& skyCubeMap, const std::shared_ptr<rhi::UniformBuffer>& camera,
    const std::shared_ptr<rhi::UniformBuffer>& commonParams, const rhi::RenderTarget& target,
    const std::shared_ptr<rhi::Texture2D>& fragmentDepths, const std::shared_ptr<rhi::Texture2D>& depthNormals,
    const ShadowGeneratorDirectional* shadowGenerator, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
    settings::ReflectionMode reflection, int reflectionLayer, const rhi::RenderTarget& specularResult,
    bool fullResSpecular, settings::QualityState quality, bool accumulating, const rhi::RenderTarget& sceneToSample,
    const rhi::RenderTarget& sceneToWrite, const rhi::DepthStencilState& depthStencil, bool alphaOcclusion)
{
    if (!fragmentDepths || !depthNormals || !sceneToSample.isValid() || !sceneToWrite.isValid()) {
        return;
    }
    rhi::shader::UberParams params = getUberParams(GetWaterReflectionMode(reflection), quality, alphaOcclusion);
    params.setConstant("REFLECTION_LAYER", reflectionLayer);
    params.setEmptyMacro("FULL_RES_SPEC", fullResSpecular);
    // The view upsamples when it shades at a resolution other than its output's.
    const bool upsampling = fboManager->getShadingResolution() != fboManager->getOutputResolution();
    params.setEmptyMacro("DITHER_FILTERING", settings::useAlphaReflectionDitherFiltering(accumulating, upsampling));
    rhi::DrawCall call = prepareDrawCall(params, target, camera, commonParams);
    bindBlueNoise(call, params);
    bindTexture(call, "FragmentDepths", fragmentDepths, nearestClamp());
    bindTexture(call, "DepthNormals", depthNormals, nearestClamp());
    bindOptional(call, params, "SKY_CUBE_MAP", "SkyCubeMap", skyCubeMap,
                 sampler(rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::CLAMP_TO_EDGE));
    bindTexture(call, "CausticsTex", getCausticsTexture(),
                sampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureWrapMode::REPEAT));
    bindOptional(call, params, "SUN_OCCLUSION", "SunOcclusionTex", sunOcclusion, nearestClamp());
    call.uniformSampler("SceneCurrentTex", sceneToSample, nearestClamp());
    const std::shared_ptr<rhi::Texture2D> shadowMap = shadowGenerator ? shadowGenerator->getShadowMap() : nullptr;
    bindOptional(call, params, "SUN_SHADOW_MAP", "GlobalShadowMap", shadowMap, shadowCompare());
    call.uniformImageTexture("CurrentSceneBuffer", image(sceneToWrite, rhi::ImageUnitFormat::RGBA16F), true);
    if (alphaOcclusion && settings::useAlphaOcclusion(registry)) {
        call.storageBuffer("OcclusionDirections", sceneRenderingManager.getModelOcclusionsBuffer(),
                           rhi::BufferAccessDirectionFlagBits::READ, false, {});
    }
    const bool specular = reflection != settings::ReflectionMode::LOW && specularResult.isValid();
    params.setEmptyMacro("SPECULAR_RESULT_BOUND", specular);
    if (specular) {
        call.uniformSampler("SpecularResult", specularResult, nearestClamp());
    }
    call.pipelineState.depthStencil = depthStencil;
    call.setShader(WaterShader, params);
    drawBothSides(call);
}

} // namespace vistrel::renderer::rl
