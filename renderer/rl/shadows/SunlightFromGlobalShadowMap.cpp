#include "rl/shadows/SunlightFromGlobalShadowMap.h"

#include "rl/lighting/ScreenPassState.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/targets/GBuffer.h"

#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace vistrel::renderer::rl::shadow {
namespace {

struct SunGlobalParams {
    glm::mat4 shadowFromView{1.0f};
    glm::vec3 sunDirectionView{0.0f};
    // World units the receiver is moved along its normal before the map is read.
    float normalOffset = 0.0f;
    glm::vec3 sunColor{0.0f};
    float padding = 0.0f;
    glm::vec4 circumsolarSky{0.0f};
};
static_assert(sizeof(SunGlobalParams) <= 128);

// Receivers are read from the map this many texels out along their normal, so that a surface
// at a grazing angle to the sun does not shadow itself between the texel centres.
constexpr float NormalOffsetTexels = 1.5f;

} // namespace

float SunlightNormalOffset(const ShadowGeneratorDirectional& generator)
{
    return NormalOffsetTexels * generator.getTexelWorldSize();
}

void setCircumsolarMacros(rhi::shader::UberParams& params, const CircumsolarSky& circumsolar)
{
    params.setEmptyMacro("CIRCUMSOLAR", circumsolar.sky != nullptr);
    params.setEmptyMacro("CIRCUMSOLAR_SAMPLES", circumsolar.sky != nullptr && circumsolar.samples != nullptr);
}

void bindCircumsolarSky(rhi::DrawCall& call, const CircumsolarSky& circumsolar)
{
    if (!circumsolar.sky) {
        return;
    }
    if (circumsolar.samples) {
        call.uniformBuffer("CircumsolarSamples", circumsolar.samples);
    } else {
        call.uniformSampler("SkyboxShading", std::static_pointer_cast<rhi::TextureBase>(circumsolar.sky),
                            circumsolar.sky->getSamplingParameters());
    }
}

bool drawSunlightFromGlobalShadowMap(rhi::RenderExecutor& executor, const rhi::RenderTarget& lightBuffer,
                                     const GBuffer& gBuffer, const std::shared_ptr<rhi::Texture2D>& depthNormals,
                                     const world::CameraUbo::CameraBuffer& camera, const glm::vec3& sunVector,
                                     const Color& sunColor, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                                     const ShadowGeneratorDirectional& generator, const CloudShadows& clouds,
                                     const CircumsolarSky& circumsolar)
{
    const std::shared_ptr<rhi::Texture2D> shadowMap = generator.getShadowMap();
    if (!shadowMap || !depthNormals || !camera.buffer) {
        return false;
    }
    rhi::shader::UberParams params;
    const bool cloudShadows = clouds.map != nullptr;
    params.setEmptyMacro("CLOUD_SHADOWS", cloudShadows);
    params.setEmptyMacro("SUN_OCCLUSION", sunOcclusion != nullptr && !cloudShadows);
    setCircumsolarMacros(params, circumsolar);
    rhi::DrawCall call;
    call.setShader("Vistrel/Lighting/sunglobal.glsl", params);
    call.setRenderTargets(rhi::RenderTargetWithFlags{lightBuffer, rhi::AttachmentLoadStoreFlags{}});
    lighting::setScreenPassState(call, rhi::BlendState());

    const rhi::SamplerSpecification nearest = lighting::nearestClampSampler();
    const rhi::SamplerSpecification compare(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureCompareMode::REFERENCE,
                                            rhi::TextureCompareFunction::GEQUAL);
    call.uniformSampler("DepthNormals", std::static_pointer_cast<rhi::TextureBase>(depthNormals), nearest);
    const rhi::RenderTarget& albedo = gBuffer[GBufferTarget::ALBEDO_MATERIAL];
    call.uniformSampler("AlbedoTex", albedo, nearest);
    call.uniformSampler("ShadowMap", std::static_pointer_cast<rhi::TextureBase>(shadowMap), compare);
    if (cloudShadows) {
        call.uniformSampler("CloudShadowMap", std::static_pointer_cast<rhi::TextureBase>(clouds.map),
                            clouds.map->getSamplingParameters());
        call.attachResource("SunCloudShadowParams",
                            rhi::DataBlock<64>::fromValue(clouds.worldToMap * camera.camera->getInverseViewMatrix()));
    } else if (sunOcclusion) {
        call.uniformSampler("SunOcclusionTex", std::static_pointer_cast<rhi::TextureBase>(sunOcclusion), nearest);
    }
    bindCircumsolarSky(call, circumsolar);
    call.uniformBuffer("CameraDataUbo", camera.buffer);

    const glm::mat4& view = camera.camera->getViewMatrix();
    SunGlobalParams block;
    block.shadowFromView = generator.getShadowMatrix() * camera.camera->getInverseViewMatrix();
    block.sunDirectionView = glm::normalize(glm::mat3(view) * sunVector);
    block.normalOffset = SunlightNormalOffset(generator);
    block.sunColor = glm::vec3(sunColor.r, sunColor.g, sunColor.b);
    block.circumsolarSky = glm::vec4(glm::normalize(sunVector), circumsolar.amount);
    call.attachResource("SunGlobalParams", rhi::DataBlock<128>::fromValue(block));
    executor.executeDrawCall(call);
    return true;
}

} // namespace vistrel::renderer::rl::shadow
