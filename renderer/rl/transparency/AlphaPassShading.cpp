// The shading of the stored transparency layers (a slice of AlphaPass): the layered path, one
// geometry pass per layer from the farthest to the nearest, and the high-performance path, one
// geometry pass into per-layer images and two full-screen passes.

#include "rl/transparency/AlphaPass.h"

#include "rl/caches/DepthNormalCache.h"
#include "rl/gi/GIBase.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/settings/RenderSettings.h"
#include "rl/targets/AttachStencilOnly.h"
#include "rl/targets/GBuffer.h"
#include "rl/water/WaterRendererAlphaPass.h"

#include "cvars/CVarRegistry.h"
#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <utility>

namespace vistrel::renderer::rl {
namespace {

constexpr const char* AlphaShader = "Vistrel/Transparency/AlphaPass.glsl";
constexpr const char* CopyShader = "Vistrel/Transparency/AlphaCopyPass.glsl";
constexpr const char* CompositeShader = "Vistrel/Transparency/AlphaCompositePass.glsl";
constexpr const char* ClearCoatShader = "Vistrel/Transparency/AlphaClearCoat.glsl";
using rhi::CompareOperator;
using rhi::StencilOperation;

rhi::StencilState selectByCount(CompareOperator compare, uint32_t reference)
{
    return rhi::StencilState(true, rhi::StencilOperationState(StencilOperation::KEEP, StencilOperation::KEEP,
                                                              StencilOperation::KEEP, compare, 0xFF, 0xFF, reference));
}

// Bound as the target itself, not its texture: a pooled target's pending first clear then runs
// before this first use. Through its bare texture the clear would stay pending, and a later pass
// that samples or attaches the target would clear away what was stored here.
rhi::TextureImageBinding image(const rhi::RenderTarget& target, rhi::ImageAccessType access,
                               rhi::ImageUnitFormat format)
{
    return rhi::TextureImageBinding{rhi::WeakRenderTarget(target), access, format};
}

const MaterialRenderingFlags LayerFlags = MaterialRenderingFlags(MaterialRenderingFlagBits::CULL_STATE_PER_DRAW_TYPE)
                                          | MaterialRenderingFlagBits::FRONT_BACKSIDE_MATERIAL;

// A full-screen pass over the depth-stencil target that touches the pixels the stencil selects.
void setFullScreenSelection(rhi::DrawCall& call, const rhi::RenderTarget& depthStencil, CompareOperator compare,
                            uint32_t reference)
{
    call.setRenderTargets(depthStencil);
    lighting::setScreenPassState(call, rhi::BlendState());
    call.pipelineState.depthStencil.stencil = selectByCount(compare, reference);
}

} // namespace

rhi::DrawCall AlphaPass::prepareAlphaPassDrawCall(rhi::shader::UberParams params, const AlphaPassParameters& parameters,
                                                  int reflectionLayer, std::optional<int> numSpecLayers) const
{
    const bool whiteMode = m_registry.r_polystyrolMode.value || m_registry.r_paperModelMode.value;
    params.setEmptyMacro("BLUE_NOISE_SAMPLER", true);
    params.setEmptyMacro("WHITE_MODE", whiteMode);
    // The layers' albedo images, from the tables updateMaterialUniforms binds.
    setSceneTextureMacros(params, m_sceneRenderingManager);
    params.setConstant("MAX_DEPTHVALUES", m_layerCount);
    params.setEmptyMacro("TEXTURE_LOD_BIAS", !whiteMode);
    params.setConstant("REFLECTION_LAYER", reflectionLayer);
    if (numSpecLayers) {
        params.setConstant("NUM_SPEC_LAYERS", *numSpecLayers);
    }
    // What this system binds for the lighting of a layer.
    params.setEmptyMacro("SUN_SHADOWS", m_shadowGenerator && m_shadowGenerator->getShadowMap());
    params.setEmptyMacro("SKY_CUBE", parameters.skyCubeMap != nullptr);
    // The occlusion records of the transparent entities, traced through the GI structure.
    const std::shared_ptr<rhi::SSBO>& occlusions = m_sceneRenderingManager.getModelOcclusionsBuffer();
    const bool occlusion = parameters.giAvailable && settings::useAlphaOcclusion(m_registry) && occlusions;
    params.setEmptyMacro("USE_ALPHA_OCCLUSION", occlusion);

    rhi::DrawCall call;
    call.setShader(AlphaShader, params);
    call.uniformBuffer("CameraDataUbo", parameters.cameraBuffer->buffer);
    call.storageBuffer("InstanceDataBuffer", m_sceneRenderingManager.getModelInstanceBuffer(),
                       rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    if (occlusion) {
        call.storageBuffer("OcclusionDirections", occlusions,
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    }
    updateMaterialUniforms(call, m_sceneRenderingManager);
    return call;
}

void AlphaPass::bindLighting(rhi::DrawCall& call, const AlphaPassParameters& parameters) const
{
    call.uniformBuffer("AlphaPassCommonParams", m_commonParametersBuffer);
    call.uniformSampler("FragmentDepths", std::static_pointer_cast<rhi::TextureBase>(m_layerTilesTexture),
                        lighting::nearestClampSampler());
    if (m_shadowGenerator && m_shadowGenerator->getShadowMap()) {
        const rhi::SamplerSpecification compare(
            rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::CLAMP_TO_EDGE,
            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
            rhi::TextureCompareMode::REFERENCE, rhi::TextureCompareFunction::GEQUAL);
        call.uniformSampler("GlobalShadowMap",
                            std::static_pointer_cast<rhi::TextureBase>(m_shadowGenerator->getShadowMap()), compare);
    }
    if (parameters.skyCubeMap) {
        call.uniformSampler("SkyCubeMap", std::static_pointer_cast<rhi::TextureBase>(parameters.skyCubeMap),
                            rhi::SamplerSpecification());
    }
}

void AlphaPass::setLayerShadingState(rhi::DrawCall& call) const
{
    // The rendering interface decides how a line polygon mode is honoured.
    const rhi::PolygonMode mode = m_registry.r_wireframe.value ? rhi::PolygonMode::LINE : rhi::PolygonMode::FILL;
    call.pipelineState.rasterizer =
        rhi::RasterizerState(rhi::CullFaceMode::BACK, rhi::PolygonOffsetState(), rhi::DiscardState::RASTERIZE, mode);
}

std::shared_ptr<rhi::Texture2D> AlphaPass::depthNormals() const
{
    return std::dynamic_pointer_cast<rhi::Texture2D>(m_depthNormalCache[DepthNormal::LAST_DEPTH_NORMAL].getTexture());
}

void AlphaPass::layerReflectionRequests(const GBuffer& gbuffer, const AlphaPassParameters& parameters,
                                        int numSpecLayers, const rhi::RenderTarget& specTiles,
                                        const rhi::RenderTarget& specFullRes)
{
    rhi::shader::UberParams params;
    params.setEmptyMacro("SPEC_REQUEST_PASS", true);
    params.setEmptyMacro("FULL_RES_SPEC", specFullRes.isValid());
    rhi::DrawCall call = prepareAlphaPassDrawCall(params, parameters, 0, numSpecLayers);
    call.setRenderTargets(gbuffer[GBufferTarget::DEPTH]);
    bindLighting(call, parameters);
    call.uniformImageTexture("SpecRequestsTiled",
                             image(specTiles, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RG32UI), true);
    if (specFullRes.isValid()) {
        call.uniformImageTexture("SpecRequestsFullres",
                                 image(specFullRes, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RG32UI), true);
    }
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, CompareOperator::ALWAYS, false), rhi::StencilState());
    setLayerShadingState(call);
    drawSceneGeometry(parameters.cullingResultType, parameters.cullingId, call, {rhi::DrawType::TRANSPARENT_DRAW},
                      standardStreams(), m_sceneRenderingManager.getModelRenderManager(), executor, LayerFlags);
    if (drawsWater()) {
        // Water asks for its reflections in its layer's place as glass does.
        m_waterPass->drawSpecularRequestPass(gbuffer[GBufferTarget::DEPTH], parameters.cameraBuffer->buffer,
                                             m_commonParametersBuffer, m_layerTilesTexture, specTiles, specFullRes,
                                             numSpecLayers, parameters.qualityState);
    }
}

rhi::RenderTarget AlphaPass::renderAlphaFragments(const world::Camera& /*camera*/, const GBuffer& gbuffer,
                                                  const rhi::RenderTarget& scene, const AlphaPassParameters& parameters)
{
    m_lastReflections = rhi::RenderTarget();
    m_lastTiledReflections = rhi::RenderTarget();
    if (!m_commonParametersBuffer || !m_layerTilesTexture) {
        return scene;
    }
    const rhi::RenderTarget& depth = gbuffer[GBufferTarget::DEPTH];
    const unsigned n = m_layerCount;
    ModelRenderManager& models = m_sceneRenderingManager.getModelRenderManager();
    const bool water = drawsWater();

    // 1.-3. The reflective layers (the nearest `reflective` ones) ask for their reflections: one
    // request a layer per 2 x 2 pixels in the tiled image, and the nearest layer one a pixel in
    // the full-resolution image where the detail level and tracer take it; the GI pass traces the
    // tiled ones at once. Without a GI pass every layer reflects the sky.
    const bool reflections = parameters.reflectionsEnabled && parameters.gi && parameters.giInputs;
    const int reflective = reflections ? countReflectiveLayers(parameters) : 0;
    rhi::RenderTarget specTiles;
    rhi::RenderTarget specFullRes;
    if (reflections) {
        specTiles = requestTarget("AlphaTilesSpecRayRequests", rhi::TextureFormat::RG_32UI, true);
        executor.clearRenderTargets(glm::uvec4(0u), specTiles);
        if (settings::useFullResAlphaTopLayerReflection(parameters.qualityState, m_registry,
                                                        parameters.rayTracingMode())) {
            specFullRes = requestTarget("AlphaFullResSpecRayRequests", rhi::TextureFormat::RG_32UI, true);
            executor.clearRenderTargets(glm::uvec4(0u), specFullRes);
        }
    }
    const settings::ReflectionMode nearestMode = getAlphaReflectionMode(n - 1, parameters);
    if (reflective > 0) {
        layerReflectionRequests(gbuffer, parameters, reflective, specTiles, specFullRes);
        const int firstTiled = specFullRes.isValid() ? 1 : 0;
        if (firstTiled < std::min(reflective, MaxTiledReflectionLayers)) {
            const gi::GIBase::AlphaRayRequests rays(specTiles, gi::GIBase::AlphaRayRequests::RequestType::TILED,
                                                    glm::ivec2(firstTiled, reflective));
            m_lastTiledReflections = parameters.gi->renderAlphaReflections(rays, *parameters.giInputs, nearestMode);
        }
    }
    specTiles = rhi::RenderTarget();

    rhi::RenderTarget previous = scene;
    rhi::RenderTarget current = requestTarget("AlphaTempA", rhi::TextureFormat::RGBA_16F, false);
    for (unsigned L = 0; L < n; ++L) {
        const bool last = L == n - 1;
        const int layer = int(n - 1 - L);
        const settings::ReflectionMode mode = getAlphaReflectionMode(L, parameters);
        if (last) {
            current = scene;
            // 5.1 The nearest layer's own requests, one a pixel.
            if (specFullRes.isValid()) {
                const gi::GIBase::AlphaRayRequests rays(
                    specFullRes, gi::GIBase::AlphaRayRequests::RequestType::FULL_RESOLUTION, glm::ivec2(0, 1));
                m_lastReflections = parameters.gi->renderAlphaReflections(rays, *parameters.giInputs, mode);
            }
        }
        copyDepthColorPrePass(L, depth, parameters.cameraBuffer->buffer, previous, current);

        // 5.3-5.5 A reflective layer samples its traced reflections: the nearest one its own
        // pixel's where it traced them one a pixel, the others their 2 x 2 pixels' request of
        // their layer; the rest reflect the sky.
        const bool fullRes = last && m_lastReflections.isValid();
        const bool tiled = !fullRes && mode != settings::ReflectionMode::LOW && layer < reflective
                           && layer < MaxTiledReflectionLayers && m_lastTiledReflections.isValid();
        const rhi::RenderTarget& specularResult = fullRes ? m_lastReflections : m_lastTiledReflections;
        const bool traced = fullRes || tiled;
        const bool sameImage = previous.getTexture() == current.getTexture();
        rhi::shader::UberParams params;
        params.setEmptyMacro("SKYBOX_REFLECTIONS", !traced);
        params.setEmptyMacro("HQ_SUNSHADOWS", parameters.qualityState != settings::QualityState::DEFAULT || last);
        params.setEmptyMacro("FULL_RES_SPEC", fullRes);
        params.setEmptyMacro("BACKGROUND_IS_TARGET", sameImage);
        params.setEmptyMacro("SPECULAR_RESULT", traced);
        rhi::DrawCall call = prepareAlphaPassDrawCall(params, parameters, layer, std::nullopt);
        call.setRenderTargets(depth);
        bindLighting(call, parameters);
        if (traced) {
            call.uniformSampler("SpecularResult", specularResult, lighting::nearestClampSampler());
        }
        if (!sameImage) {
            call.uniformImageTexture("BackgroundTexture",
                                     image(previous, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RGBA16F), false);
        }
        call.uniformImageTexture("CurrentSceneBuffer",
                                 image(current,
                                       sameImage ? rhi::ImageAccessType::READ_WRITE : rhi::ImageAccessType::WRITE,
                                       rhi::ImageUnitFormat::RGBA16F),
                                 true);
        call.pipelineState.depthStencil = rhi::DepthStencilState(rhi::DepthState(false, CompareOperator::ALWAYS, false),
                                                                 selectByCount(CompareOperator::LESS_OR_EQUAL, n - L));
        setLayerShadingState(call);
        drawSceneGeometry(parameters.cullingResultType, parameters.cullingId, call, {rhi::DrawType::TRANSPARENT_DRAW},
                          standardStreams(), models, executor, LayerFlags);
        if (water) {
            // The water of this layer refracts the colour behind it, sampled from `previous`.
            const rhi::DepthStencilState waterState(rhi::DepthState(false, CompareOperator::EQUAL, false),
                                                    selectByCount(CompareOperator::LESS_OR_EQUAL, n - L));
            m_waterPass->drawWaterAlphaPass(
                parameters.skyCubeMap, parameters.cameraBuffer->buffer, m_commonParametersBuffer, depth,
                m_layerTilesTexture, depthNormals(), m_shadowGenerator, nullptr, mode, layer,
                traced ? specularResult : rhi::RenderTarget(), fullRes, parameters.qualityState,
                parameters.accumulating, previous, current, waterState, parameters.giAvailable);
        }

        std::swap(previous, current);
        if (L == 0 && !last) {
            current = requestTarget("AlphaTempB", rhi::TextureFormat::RGBA_16F, false);
        }
    }
    return scene;
}

void AlphaPass::clearCoatReflectionRequests(int numSpecLayers, const rhi::RenderTarget& specTiles,
                                            const rhi::RenderTarget& specFullRes, const GBuffer& gbuffer,
                                            const std::shared_ptr<rhi::UniformBuffer>& cameraUbo, bool countInStencil)
{
    const rhi::RenderTarget& depth = gbuffer[GBufferTarget::DEPTH];
    rhi::shader::UberParams params;
    params.setConstant("MAX_DEPTHVALUES", m_layerCount);
    params.setConstant("NUM_SPEC_LAYERS", numSpecLayers);
    params.setEmptyMacro("FULL_RES_SPEC", specFullRes.isValid());
    params.setEmptyMacro("SPEC_REQUEST_PASS", true);
    rhi::DrawCall call;
    call.setShader(ClearCoatShader, params);
    call.setRenderTargets(rhi::attachStencilOnly(depth));
    lighting::setScreenPassState(call, rhi::BlendState());
    // Every kept pixel adds its coat to the count of reflective items.
    if (countInStencil) {
        call.pipelineState.depthStencil.stencil = rhi::StencilState(
            true, rhi::StencilOperationState(StencilOperation::KEEP, StencilOperation::INCREMENT_AND_CLAMP,
                                             StencilOperation::KEEP, CompareOperator::ALWAYS, 0xFF, 0xFF, 0xFF));
    }
    call.uniformBuffer("CameraDataUbo", cameraUbo);
    call.uniformSampler("NormalsMaterialType", gbuffer[GBufferTarget::NORMAL], lighting::nearestClampSampler());
    call.uniformSampler("AlbedoMaterialType", gbuffer[GBufferTarget::ALBEDO_MATERIAL], lighting::nearestClampSampler());
    call.uniformSampler("GBufferDepth", depth, lighting::nearestClampSampler());
    if (m_layerTilesTexture) {
        call.uniformImageTexture("FragmentDepths",
                                 rhi::TextureImageBinding{m_layerTilesTexture, rhi::ImageAccessType::READ_WRITE,
                                                          rhi::ImageUnitFormat::R32UI},
                                 true);
    }
    call.uniformImageTexture("SpecRequestsTiled",
                             image(specTiles, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RG32UI), true);
    if (specFullRes.isValid()) {
        call.uniformImageTexture("SpecRequestsFullres",
                                 image(specFullRes, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RG32UI), true);
    }
    call.attachResource("AlphaLayerParam", rhi::DataBlock<64>::fromValue(m_tileGrid));
    call.setupFullscreenDraw();
    executor.executeDrawCall(call);
}

void AlphaPass::clearCoatComposite(int numSpecLayers, bool final, const AlphaPassParameters& parameters,
                                   const rhi::RenderTarget& specularResult, const GBuffer& gbuffer,
                                   const rhi::RenderTarget& target, bool selectByCount)
{
    if (!specularResult.isValid() || parameters.cameraBuffer == nullptr) {
        return;
    }
    const rhi::RenderTarget& depth = gbuffer[GBufferTarget::DEPTH];
    const bool quality = parameters.qualityState != settings::QualityState::DEFAULT;
    rhi::shader::UberParams params;
    params.setConstant("MAX_DEPTHVALUES", m_layerCount);
    params.setConstant("NUM_SPEC_LAYERS", numSpecLayers);
    params.setEmptyMacro("FULL_RES_SPEC", final);
    params.setEmptyMacro("DITHER_FILTERING",
                         settings::useAlphaReflectionDitherFiltering(
                             parameters.accumulating,
                             parameters.cameraBuffer->camera && parameters.cameraBuffer->camera->isUpsamplingActive()));
    rhi::DrawCall call;
    call.setShader(ClearCoatShader, params);
    // The depth is read as well (the coat's view angle): attached for its stencil only.
    if (!selectByCount) {
        call.setRenderTargets(rhi::attachStencilOnly(depth));
        lighting::setScreenPassState(call, rhi::BlendState());
    } else if (final) {
        setFullScreenSelection(call, rhi::attachStencilOnly(depth), CompareOperator::EQUAL, 1);
    } else if (quality) {
        setFullScreenSelection(call, rhi::attachStencilOnly(depth), CompareOperator::LESS_OR_EQUAL, 2);
    } else {
        setFullScreenSelection(call, rhi::attachStencilOnly(depth), CompareOperator::NOT_EQUAL, 0);
    }
    call.uniformBuffer("CameraDataUbo", parameters.cameraBuffer->buffer);
    call.uniformSampler("NormalsMaterialType", gbuffer[GBufferTarget::NORMAL], lighting::nearestClampSampler());
    call.uniformSampler("AlbedoMaterialType", gbuffer[GBufferTarget::ALBEDO_MATERIAL], lighting::nearestClampSampler());
    call.uniformSampler("GBufferDepth", depth, lighting::nearestClampSampler());
    if (m_layerTilesTexture) {
        call.uniformSampler("FragmentDepths", std::static_pointer_cast<rhi::TextureBase>(m_layerTilesTexture),
                            lighting::nearestClampSampler());
    }
    // The coat's composite adds its traced reflection alone: it reads no sky box.
    call.uniformSampler("SpecularResult", specularResult, specularResult.getTextureSamplingParameters());
    call.uniformImageTexture("CurrentSceneBuffer",
                             image(target, rhi::ImageAccessType::READ_WRITE, rhi::ImageUnitFormat::RGBA16F), true);
    call.attachResource("AlphaLayerParam", rhi::DataBlock<64>::fromValue(m_tileGrid));
    call.setupFullscreenDraw();
    executor.executeDrawCall(call);
}

void AlphaPass::renderClearCoat(const GBuffer& gbuffer, const rhi::RenderTarget& scene,
                                const AlphaPassParameters& parameters)
{
    m_lastClearCoatReflections = rhi::RenderTarget();
    const settings::ReflectionMode mode = getAlphaReflectionMode(m_layerCount - 1, parameters);
    if (!parameters.gi || !parameters.giInputs || !parameters.cameraBuffer || mode < settings::ReflectionMode::MEDIUM) {
        return;
    }
    m_tileGrid = detail::getLayerTileGrid(m_layerCount);
    rhi::RenderTarget requests = requestTarget("AlphaClearCoatRayRequests", rhi::TextureFormat::RG_32UI, true);
    rhi::RenderTarget tiles =
        requestTarget("AlphaClearCoatTiledRayRequests", rhi::TextureFormat::RG_32UI, true, glm::vec2(0.5f));
    executor.clearRenderTargets(glm::uvec4(0u), requests);
    executor.clearRenderTargets(glm::uvec4(0u), tiles);
    clearCoatReflectionRequests(1, tiles, requests, gbuffer, parameters.cameraBuffer->buffer, false);
    const gi::GIBase::AlphaRayRequests rays(requests, gi::GIBase::AlphaRayRequests::RequestType::FULL_RESOLUTION,
                                            glm::ivec2(0, 1));
    m_lastClearCoatReflections = parameters.gi->renderAlphaReflections(rays, *parameters.giInputs, mode);
    clearCoatComposite(1, true, parameters, m_lastClearCoatReflections, gbuffer, scene, false);
}

void AlphaPass::copyDepthColorPrePass(unsigned layer, const rhi::RenderTarget& depthStencil,
                                      const std::shared_ptr<rhi::UniformBuffer>& /*cameraUbo*/,
                                      const rhi::RenderTarget& background, const rhi::RenderTarget& current)
{
    if (layer + 1 >= m_layerCount) {
        return;
    }
    rhi::shader::UberParams params;
    params.setConstant("MAX_DEPTHVALUES", m_layerCount);
    params.setConstant("CURRENT_LAYER", layer);
    rhi::DrawCall call;
    call.setShader(CopyShader, params);
    setFullScreenSelection(call, depthStencil, CompareOperator::GREATER, m_layerCount - layer);
    call.uniformImageTexture("BackgroundTexture",
                             image(background, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RGBA16F), false);
    call.uniformImageTexture("CurrentSceneBuffer",
                             image(current, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA16F), true);
    executor.executeDrawCall(call);
}

rhi::RenderTarget AlphaPass::renderAlphaHighPerformancePass(const world::Camera& /*camera*/, const GBuffer& gbuffer,
                                                            const rhi::RenderTarget& scene,
                                                            const AlphaPassParameters& parameters)
{
    m_lastReflections = rhi::RenderTarget();
    m_lastTiledReflections = rhi::RenderTarget();
    if (!m_commonParametersBuffer || !m_layerTilesTexture) {
        return scene;
    }
    const rhi::RenderTarget& depth = gbuffer[GBufferTarget::DEPTH];
    const glm::vec2 tiles(m_tileGrid);
    // 1. Per-layer images, tiled like the layer depths.
    rhi::RenderTarget tint = requestTarget("TintColorPerLayer", rhi::TextureFormat::RGBA_8, true, tiles);
    rhi::RenderTarget shading = requestTarget("AlphaShadingPerLayer", rhi::TextureFormat::RGBA_16F, true, tiles);
    rhi::RenderTarget refraction = requestTarget("RefractionUvs", rhi::TextureFormat::RG_16F, true, tiles);
    executor.clearRenderTargets(tint, shading, refraction);

    // 2. The reflective layers' requests, one a layer per 2 x 2 pixels (none without a GI pass).
    const bool reflections = parameters.reflectionsEnabled && parameters.gi && parameters.giInputs;
    const int reflective = reflections ? countReflectiveLayers(parameters) : 0;
    rhi::RenderTarget specTiles;
    if (reflective > 0) {
        specTiles = requestTarget("AlphaTilesSpecRayRequests", rhi::TextureFormat::RG_32UI, true);
        executor.clearRenderTargets(glm::uvec4(0u), specTiles);
    }
    // 3. One geometry pass shades every stored layer.
    rhi::shader::UberParams params;
    params.setEmptyMacro("SINGLE_SHADING_PASS", true);
    rhi::DrawCall call = prepareAlphaPassDrawCall(params, parameters, 0, reflective);
    call.setRenderTargets(depth);
    bindLighting(call, parameters);
    if (specTiles.isValid()) {
        call.uniformImageTexture("SpecRequestsTiled",
                                 image(specTiles, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RG32UI), true);
    }
    call.uniformImageTexture("AlphaShadingPerLayer",
                             image(shading, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA16F), true);
    call.uniformImageTexture("TintColorPerLayer", image(tint, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA8),
                             true);
    call.uniformImageTexture("RefractionUvs",
                             image(refraction, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RG16F), true);
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(false), rhi::StencilState());
    setLayerShadingState(call);
    drawSceneGeometry(parameters.cullingResultType, parameters.cullingId, call, {rhi::DrawType::TRANSPARENT_DRAW},
                      standardStreams(), m_sceneRenderingManager.getModelRenderManager(), executor, LayerFlags);
    // 4. The water's layers into the same images (where there is water: its images load with it),
    // its reflective layers' requests beside the glass's.
    if (drawsWater()) {
        const std::shared_ptr<rhi::Texture2D> shadowMap =
            m_shadowGenerator ? m_shadowGenerator->getShadowMap() : std::shared_ptr<rhi::Texture2D>();
        m_waterPass->writeLayerColorsPass(depth, parameters.cameraBuffer->buffer, m_commonParametersBuffer,
                                          m_layerTilesTexture, depthNormals(), specTiles, shading, tint, refraction,
                                          nullptr, shadowMap, parameters.skyCubeMap, reflective,
                                          parameters.qualityState);
    }

    // The GI pass traces the requests.
    if (specTiles.isValid()) {
        const gi::GIBase::AlphaRayRequests rays(specTiles, gi::GIBase::AlphaRayRequests::RequestType::TILED,
                                                glm::ivec2(0, reflective));
        m_lastTiledReflections = parameters.gi->renderAlphaReflections(
            rays, *parameters.giInputs, getAlphaReflectionMode(m_layerCount - 1, parameters));
    }
    specTiles = rhi::RenderTarget();

    // 5. The background behind the layers.
    rhi::RenderTarget background = requestTarget("AlphaResult", rhi::TextureFormat::RGBA_16F, false);
    rhi::shader::UberParams preparationParams;
    preparationParams.setEmptyMacro("BACKGROUND_PREPARATION", true);
    rhi::DrawCall preparation;
    preparation.setShader(CompositeShader, preparationParams);
    setFullScreenSelection(preparation, depth, CompareOperator::NOT_EQUAL, 0);
    preparation.uniformImageTexture(
        "CurrentSceneBuffer", image(background, rhi::ImageAccessType::READ_WRITE, rhi::ImageUnitFormat::RGBA16F), true);
    preparation.uniformImageTexture("Background",
                                    image(scene, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RGBA16F), false);
    preparation.uniformImageTexture("RefractionUvs",
                                    image(refraction, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RG16F), false);
    executor.executeDrawCall(preparation);

    // 6. The layers over it, into the scene.
    rhi::shader::UberParams compositeParams;
    compositeParams.setConstant("MAX_DEPTHVALUES", m_layerCount);
    const bool traced = m_lastTiledReflections.isValid();
    compositeParams.setEmptyMacro("SKYBOX_REFLECTIONS", !traced);
    compositeParams.setConstant("NUM_SPEC_LAYERS", reflective);
    rhi::DrawCall composite;
    composite.setShader(CompositeShader, compositeParams);
    setFullScreenSelection(composite, depth, CompareOperator::NOT_EQUAL, 0);
    composite.uniformImageTexture("CurrentSceneBuffer",
                                  image(scene, rhi::ImageAccessType::READ_WRITE, rhi::ImageUnitFormat::RGBA16F), true);
    composite.uniformImageTexture("Background",
                                  image(background, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RGBA16F), false);
    composite.uniformSampler("FragmentDepths", std::static_pointer_cast<rhi::TextureBase>(m_layerTilesTexture),
                             lighting::nearestClampSampler());
    composite.uniformBuffer("CameraDataUbo", parameters.cameraBuffer->buffer);
    composite.uniformBuffer("AlphaPassCommonParams", m_commonParametersBuffer);
    composite.uniformImageTexture("ShadingPerLayer",
                                  image(shading, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RGBA16F), false);
    composite.uniformImageTexture("TintColorPerLayer",
                                  image(tint, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RGBA8), false);
    if (traced) {
        composite.uniformSampler("SpecularResult", m_lastTiledReflections, lighting::nearestClampSampler());
    }
    executor.executeDrawCall(composite);
    return scene;
}

} // namespace vistrel::renderer::rl
