#include "rl/shadows/LocalShadowMapGenerator.h"

#include "rl/scene/ISceneRenderingManager.h"

#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Cubemap.h"
#include "rhi/TextureBase.h"
#include "rhi/shader/UberParams.h"
#include "world/lights/Light.h"

namespace vistrel::renderer::rl::shadow {
namespace {

struct LocalShadowDrawParams {
    glm::mat4 viewProjection{1.0f};
    float depthOffset = 0.0f;
    float slopeFactor = 0.0f;
    float farDistance = 0.0f;
    float biasUnits = 0.0f;
    glm::vec4 lightPosition{0.0f};
};
static_assert(sizeof(LocalShadowDrawParams) <= 128);

} // namespace

namespace detail {

world::Camera setupFrustumForLight(const std::shared_ptr<world::Light>& light, unsigned resolution)
{
    world::Camera camera(light->getCameraProjectionMatrix(), glm::uvec2(resolution),
                         glm::vec2(light->getNearClipDistance(), light->getAdjustedRadiusIfAvailable()));
    camera.updateViewMatrix(light->getCameraViewMatrix());
    return camera;
}

} // namespace detail

LocalShadowMapGenerator::LocalShadowMapGenerator(ISceneRenderingManager& scene, const CVarRegistry& registry,
                                                 rhi::RenderExecutor& executor)
    : m_executor(executor)
    , m_registry(registry)
    , m_cullingId(scene.registerForShadowCulling(ShadowCasterTypes))
    , m_scene(scene)
{
}

LocalShadowMapGenerator::~LocalShadowMapGenerator()
{
    m_scene.unregisterFromShadowCulling(m_cullingId);
}

void LocalShadowMapGenerator::enqueueLightForShadowmapRendering(const std::shared_ptr<world::Light>& light)
{
    m_queue.push_back(light);
}

bool LocalShadowMapGenerator::renderShadowMapsForEnqueuedLights(const std::shared_ptr<rhi::TextureBase>& spotMaps,
                                                                const std::shared_ptr<rhi::TextureBase>& pointMaps,
                                                                const std::shared_ptr<rhi::TextureBase>& hemiMaps,
                                                                bool useDynamicOffset)
{
    const bool any = !m_queue.empty();
    const ShadowBias bias{m_registry.r_shadowOffsetFactor.value, m_registry.r_shadowOffsetUnits.value,
                          useDynamicOffset ? m_registry.r_shadowOffsetDynamic.value : 0.0f};
    while (!m_queue.empty()) {
        const std::shared_ptr<world::Light> light = m_queue.front();
        m_queue.pop_front();
        if (light) {
            renderShadowMap(light, spotMaps, pointMaps, hemiMaps, bias);
        }
    }
    return any;
}

void LocalShadowMapGenerator::renderShadowMap(const std::shared_ptr<world::Light>& light,
                                              const std::shared_ptr<rhi::TextureBase>& spotMaps,
                                              const std::shared_ptr<rhi::TextureBase>& pointMaps,
                                              const std::shared_ptr<rhi::TextureBase>&, const ShadowBias& bias)
{
    if (!light) {
        return;
    }
    switch (light->getLightType()) {
    case world::LightType::Point:
        updatePointlightShadowMap(light, pointMaps, bias);
        break;
    case world::LightType::Spot:
        updateSpotlightShadowMap(light, spotMaps, bias);
        break;
    case world::LightType::Hemispherical:
        break;
    }
}

void LocalShadowMapGenerator::updatePointlightShadowMap(const std::shared_ptr<world::Light>& light,
                                                        const std::shared_ptr<rhi::TextureBase>& pointMaps,
                                                        const ShadowBias& bias)
{
    if (!light || !pointMaps || light->getShadowMapIndex() == world::Light::NO_SHADOW_MAP) {
        return;
    }
    world::Camera camera = detail::setupFrustumForLight(light, pointMaps->getResolution(0).x);
    const unsigned first = 6u * light->getShadowMapIndex();
    for (unsigned face = 0; face < 6; ++face) {
        glm::vec3 up;
        glm::vec3 look;
        rhi::Cubemap::GetUpLookFromFace(static_cast<rhi::CubeMapFaceId>(face), up, look);
        camera.updateViewMatrix(world::detail::lookAtView(light->getPosition(), look, up));
        if (setupRenderTarget(pointMaps, first + face)) {
            drawShadowMap(camera, bias, *light);
        }
    }
}

void LocalShadowMapGenerator::updateSpotlightShadowMap(const std::shared_ptr<world::Light>& light,
                                                       const std::shared_ptr<rhi::TextureBase>& spotMaps,
                                                       const ShadowBias& bias)
{
    if (!light || !spotMaps || light->getShadowMapIndex() == world::Light::NO_SHADOW_MAP) {
        return;
    }
    const unsigned resolution = spotMaps->getResolution(0).x;
    if (!setupRenderTarget(spotMaps, light->getShadowMapIndex())) {
        return;
    }
    drawShadowMap(detail::setupFrustumForLight(light, resolution), bias, *light);
}

bool LocalShadowMapGenerator::setupRenderTarget(const std::shared_ptr<rhi::TextureBase>& texture, unsigned layer)
{
    if (!texture || layer >= texture->getDepthOrLayers()) {
        return false;
    }
    m_currentTarget = rhi::RenderTarget(rhi::RenderTarget(texture), 0u, rhi::RenderTargetLayerRange{layer, layer});
    return true;
}

void LocalShadowMapGenerator::drawShadowMap(const world::Camera& camera, const ShadowBias& bias,
                                            const world::Light& light)
{
    rhi::DrawCall call;
    call.setShader("Vistrel/Lighting/ShadowMapShader.glsl", rhi::shader::UberParams("LINEAR_DEPTH"));
    rhi::AttachmentLoadStoreFlags clear;
    clear.loadOp = rhi::AttachmentLoadOp::CLEAR;
    clear.stencilLoadOp = rhi::AttachmentLoadOp::DONT_CARE;
    clear.clearValue = std::pair<float, int>(0.0f, 0); // reversed depth: 0 is farthest
    call.setRenderTargets(rhi::RenderTargetWithFlags{m_currentTarget, clear});
    call.pipelineState.blend = rhi::BlendState(rhi::ColorBlendAttachment(rhi::ColorChannel::NONE), glm::vec4(0.0f));
    call.pipelineState.depthStencil = rhi::DepthStencilState(
        rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, true), rhi::StencilState());
    // Both sides cast; the shader pushes the casters away from the light by the bias.
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    if (const std::shared_ptr<rhi::BufferObject> instances = m_scene.getModelInstanceBuffer()) {
        call.storageBuffer("InstanceDataBuffer", instances,
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    }
    // Moving casters are not told apart from static ones here: no extra offset for them.
    LocalShadowDrawParams params;
    params.viewProjection = camera.getViewProjMatrix();
    params.slopeFactor = bias.factor;
    params.biasUnits = bias.units;
    params.farDistance = light.getAdjustedRadiusIfAvailable();
    params.lightPosition = glm::vec4(light.getPosition(), 1.0f);
    call.attachResource("ShadowDrawParams", rhi::DataBlock<128>::fromValue(params));

    m_scene.drawShadowCasters(camera, call, m_currentTarget, m_cullingId);
}

} // namespace vistrel::renderer::rl::shadow
