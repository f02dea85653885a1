#include "rl/lighting/DeferredLights.h"

#include "rl/lighting/ScreenPassState.h"
#include "rl/targets/GBuffer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
// The light manager's header returns its IES texture array as a texture base.
#include "rhi/Texture2DArray.h"
#include "rhi/shader/UberParams.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/LightManager.h"
#include "world/textures/TextureDataManager.h"

#include <tuple>

namespace vistrel::renderer::rl::lighting {
namespace {

struct LightParams {
    uint32_t lightCount = 0;
    float brightness = 1.0f;
    float padding[2] = {0.0f, 0.0f};
};

// Shadow maps hold 1 - distance / radius: a receiver is lit where it is at least as near as the map.
rhi::SamplerSpecification shadowCompareSampler()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureCompareMode::REFERENCE,
                                     rhi::TextureCompareFunction::GEQUAL);
}

// Lights are shadowed once their manager has a shadow map array and its tables (spot and
// hemispherical lights also their matrices).
bool bindLightShadows(rhi::DrawCall& call, const world::LightDataManager& manager)
{
    const world::LightType type = manager.getLightType();
    const auto& maps = manager.getShadowmapTexture();
    const auto& indices = manager.getShadowMapIndicesBuffer();
    const auto& matrices = manager.getShadowMatricesBuffer();
    const bool withMatrices = type != world::LightType::Point;
    if (!maps || !indices || (withMatrices && !matrices)) {
        return false;
    }
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    call.uniformSampler("ShadowMaps", maps, shadowCompareSampler());
    call.storageBuffer("ShadowMapIndexBuffer", indices, read, false, {});
    if (withMatrices) {
        call.storageBuffer("ShadowMatrixBuffer", matrices, read, false, {});
    }
    return true;
}

} // namespace

bool lightRecordsReady(const world::LightDataManager& manager)
{
    const uint32_t count = manager.getLightCountToDraw();
    // The records cover the manager's capacity: lights added since its last upload have none yet.
    return count > 0 && manager.getLightPosRadiusBuffer() && manager.getLightDataPackedBuffer()
           && count <= manager.getGpuCapacity();
}

void bindLightModel(rhi::DrawCall& call, rhi::shader::UberParams& params, const world::LightDataManager& manager,
                    const CVarRegistry& registry, bool withoutShadows)
{
    params.setEmptyMacro(manager.getShaderMacroNameForLightType(), true);
    params.setConstant("AREA_LIGHT_MODE", registry.r_areaLightShading.value);
    if (!withoutShadows && bindLightShadows(call, manager)) {
        params.setEmptyMacro("CAST_SHADOWS", true);
    }
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    call.storageBuffer("LightPosRadiusBuffer", manager.getLightPosRadiusBuffer(), read, false, {});
    call.storageBuffer("LightDataPackedBuffer", manager.getLightDataPackedBuffer(), read, false, {});
}

int bindAreaLightShading(rhi::DrawCall& call, rhi::shader::UberParams& params, const world::LightDataManager& manager,
                         const CVarRegistry& registry, world::TextureDataManager* textures, int requestedMode)
{
    constexpr int LinearlyTransformedCosines = 1;
    int mode = requestedMode >= 0 ? requestedMode : registry.r_areaLightShading.value;
    if (mode == LinearlyTransformedCosines) {
        std::shared_ptr<rhi::TextureBase> matrices;
        std::shared_ptr<rhi::TextureBase> amplitudes;
        std::shared_ptr<rhi::TextureBase> error;
        if (textures) {
            std::tie(matrices, amplitudes) = manager.ltcData(*textures);
            error = textures->getErrorTexture();
        }
        if (!matrices || !amplitudes || matrices == error || amplitudes == error) {
            mode = 0;
        } else {
            call.uniformSampler("LtcMat", matrices, matrices->getSamplingParameters());
            call.uniformSampler("LtcAmp", amplitudes, amplitudes->getSamplingParameters());
        }
    }
    params.setConstant("AREA_LIGHT_MODE", mode);
    return mode;
}

void renderDeferredLights(rhi::RenderExecutor& executor, const rhi::RenderTarget& target,
                          const world::LightManager& lights, const CVarRegistry& registry, const GBuffer& gBuffer,
                          const std::shared_ptr<rhi::Texture2D>& depthNormals,
                          const world::CameraUbo::CameraBuffer& camera, bool withoutShadows,
                          world::TextureDataManager* textures)
{
    for (const world::LightType type :
         {world::LightType::Point, world::LightType::Spot, world::LightType::Hemispherical}) {
        if (const world::LightDataManager* manager = lights.getLightDataManager(type)) {
            deferredLightsShading(executor, target, *manager, registry, gBuffer, depthNormals, camera, withoutShadows,
                                  textures);
        }
    }
}

void deferredLightsShading(rhi::RenderExecutor& executor, const rhi::RenderTarget& target,
                           const world::LightDataManager& manager, const CVarRegistry& registry, const GBuffer& gBuffer,
                           const std::shared_ptr<rhi::Texture2D>& depthNormals,
                           const world::CameraUbo::CameraBuffer& camera, bool withoutShadows,
                           world::TextureDataManager* textures)
{
    if (!lightRecordsReady(manager) || !depthNormals || !camera.buffer) {
        return;
    }
    rhi::DrawCall call;
    rhi::shader::UberParams params;
    bindLightModel(call, params, manager, registry, withoutShadows);
    bindAreaLightShading(call, params, manager, registry, textures);
    call.setShader("Vistrel/Lighting/Light.glsl", params);
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
    // Light adds up.
    setScreenPassState(call, rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                                       rhi::BlendFactor::ONE, rhi::ColorChannel::ALL),
                                             glm::vec4(0.0f)));

    const rhi::SamplerSpecification nearest = nearestClampSampler();
    call.uniformSampler("DepthNormals", std::static_pointer_cast<rhi::TextureBase>(depthNormals), nearest);
    call.uniformSampler("AlbedoTex", gBuffer[GBufferTarget::ALBEDO_MATERIAL], nearest);
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    LightParams block;
    block.lightCount = manager.getLightCountToDraw();
    block.brightness = registry.r_lightBrightness.value;
    call.attachResource("LightParams", rhi::DataBlock<64>::fromValue(block));
    executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl::lighting
