/*
 * Draws the lights of the web path as volumes and adds their light to a colour target. For each
 * light type that has something to draw, the volumes are first culled against the scene depth,
 * then a draw call is built, given its state and textures, and issued. Shadow maps are bound only
 * when shadows are wanted.
 */
#include "rl/lighting/WebLights.h"

#include "rl/lighting/ScreenPassState.h"
#include "rl/targets/GBuffer.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderTarget.h"
#include "rhi/Texture2D.h"
#include "world/lights/LightDataManagerWeb.h"
#include "world/lights/LightManagerWeb.h"

namespace vistrel::renderer::rl::lighting {

void renderWebLights(const rhi::RenderTarget& target, const world::LightManagerWeb& lights, const GBuffer& gBuffer,
                     const std::shared_ptr<rhi::Texture2D>& depthNormals, const world::CameraUbo::CameraBuffer& camera,
                     bool withoutShadows)
{
    using LightPass = world::LightDataManagerBase::LightPass;
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
    // Depth, normals and camera data are needed by every light type, so without one of them the
    // target is left as it is.
    if (!depthNormals || !camera.buffer || !depth.isTexture()) {
        return;
    }
    const LightPass pass = withoutShadows ? LightPass::ShadingWithoutShadows : LightPass::Shading;
    for (const world::LightType type : world::LightManagerBase::LIGHT_TYPES) {
        const world::LightDataManagerWeb* manager = lights.getLightDataManager(type);
        if (!manager || manager->getLightCountToDraw() == 0) {
            continue;
        }
        manager->cullLightVolumes(camera.buffer, depth);
        rhi::shader::UberParams params;
        if (withoutShadows) {
            params.setEmptyMacro("NO_SHADOWS", true);
        }
        rhi::DrawCall call = manager->getDrawCall(pass, params);
        if (withoutShadows) {
            // The shadowless variant names its shader here, with the same NO_SHADOWS parameters;
            // the shadowed one keeps the shader that getDrawCall chose.
            call.setShader("Vistrel/Web/Light.glsl", params);
        }
        setColourAndDepthTargets(call, target, depth);
        // Light adds up.
        setScreenPassState(call,
                           rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                                     rhi::BlendFactor::ONE, rhi::ColorChannel::ALL),
                                           glm::vec4(0.0f)));
        // With additive blending, a closed convex volume drawn with both faces could light a pixel
        // twice; culling the back faces leaves one layer.
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
        const rhi::SamplerSpecification nearest = nearestClampSampler();
        call.uniformSampler("DepthNormals", std::static_pointer_cast<rhi::TextureBase>(depthNormals), nearest);
        call.uniformSampler("AlbedoTex", gBuffer[GBufferTarget::ALBEDO_MATERIAL], nearest);
        call.uniformBuffer("CameraDataUbo", camera.buffer);
        if (!withoutShadows) {
            // The sampler compares instead of returning depth: a reference of 0.6 against a stored
            // 0.5 passes and gives 1, while 0.4 gives 0. Nearest filtering keeps the result of
            // each lookup at 0 or 1.
            call.uniformSampler(
                "ShadowMaps", manager->getShadowmapTexture(),
                rhi::SamplerSpecification(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST,
                                          rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                          rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureCompareMode::REFERENCE,
                                          rhi::TextureCompareFunction::GEQUAL));
        }
        manager->drawLightVolumes(pass, call, 1.0f, 0.0f);
    }
}

} // namespace vistrel::renderer::rl::lighting
