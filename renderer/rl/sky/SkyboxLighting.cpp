/*
 * Builds one additive lighting draw in a fixed order: shader macros, attachments and pipeline
 * state, resources, then the hand-over to the executor. The macros come from the arguments and
 * console variables, and the optional textures and the sample buffer are bound under the same
 * conditions, so each shader variant and its bindings have to change together. The parameter block
 * starts from the console variables and receives its sun values just before it is attached.
 * Nothing is kept between calls.
 */
#include "rl/sky/SkyboxLighting.h"

#include "rl/lighting/ScreenPassState.h"
#include "rl/settings/RenderSettings.h"
#include "rl/targets/AttachStencilOnly.h"
#include "rl/targets/GBuffer.h"

#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"

#include "cvars/CVarRegistry.h"
#include "world/time/TimeOfDay.h"

#include <glm/vector_relational.hpp>

namespace vistrel::renderer::rl {

// Fills only the values that come from the console variables. The sun direction and the land's
// radiance keep their zero defaults here, and skyboxLighting sets them from its arguments.
SkyboxLightingParams makeSkyboxLightingParams(const CVarRegistry& registry)
{
    SkyboxLightingParams params;
    params.moonAmbient = world::TimeOfDay::GetMoonAmbient(registry);
    params.iblAmount = settings::getIblAmbientAmount(registry);
    return params;
}

void skyboxLighting(const CVarRegistry& registry, const rhi::RenderTarget& target,
                    const std::shared_ptr<rhi::Cubemap>& skyboxShading,
                    const std::shared_ptr<rhi::UniformBuffer>& cameraUbo, const GBuffer& gbuffer,
                    const std::shared_ptr<rhi::Texture2D>& brdfLookup, const std::shared_ptr<rhi::Texture2D>& ssao,
                    rhi::RenderExecutor& executor, bool skipDiffuse, bool skipReflection,
                    std::optional<glm::vec3> circumsolarSun,
                    const std::shared_ptr<rhi::UniformBuffer>& circumsolarSamples, const glm::vec3& landSunlight)
{
    const rhi::RenderTarget& depth = gbuffer[GBufferTarget::DEPTH];
    const rhi::RenderTarget& albedo = gbuffer[GBufferTarget::ALBEDO_MATERIAL];
    const rhi::RenderTarget& normal = gbuffer[GBufferTarget::NORMAL];
    // These inputs have no shader variant to replace them, so the draw is given up before any
    // state is built. The occlusion texture, the lookup table and the sample buffer are left out
    // of the test because a macro covers the absence of each.
    if (!skyboxShading || !cameraUbo || !target.isTexture() || !depth.isTexture() || !albedo.isTexture()
        || !normal.isTexture()) {
        return;
    }
    rhi::shader::UberParams macros;
    macros.setEmptyMacro("WHITE_MODE", registry.r_paperModelMode.value || registry.r_polystyrolMode.value);
    macros.setEmptyMacro("SKIP_AO", ssao == nullptr);
    macros.setEmptyMacro("SKIP_DIFFUSE", skipDiffuse);
    macros.setEmptyMacro("SKIP_REFLECTION", skipReflection);
    // The cone around the sun is taken out of the diffuse light, so with that light skipped there
    // is nothing to take it from. The sample buffer and the land term below depend on this flag as
    // well.
    const bool circumsolar = circumsolarSun.has_value() && !skipDiffuse;
    macros.setEmptyMacro("CIRCUMSOLAR", circumsolar);
    macros.setEmptyMacro("CIRCUMSOLAR_SAMPLES", circumsolar && circumsolarSamples != nullptr);
    // One positive channel is enough: (0, 0, 0.2) turns the land term on, (0, 0, 0) leaves it off.
    // Land sunlight given without a sun direction has no effect.
    const bool land = circumsolar && glm::any(glm::greaterThan(landSunlight, glm::vec3(0.0f)));
    macros.setEmptyMacro("LAND_SUNLIGHT", land);
    // Without the lookup table the reflectance comes from an analytic fit of it.
    macros.setEmptyMacro("BRDF_APPROXIMATION", brdfLookup == nullptr);
    rhi::DrawCall call;
    call.setShader("Vistrel/Sky/SkyboxLighting.glsl", macros);
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}},
                          rhi::RenderTargetWithFlags{rhi::attachStencilOnly(depth), rhi::AttachmentLoadStoreFlags{}});
    // Added to what the light buffer holds, only where geometry was drawn.
    call.pipelineState.blend =
        rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                  rhi::BlendFactor::ONE, rhi::ColorChannel::ALL),
                        glm::vec4(0.0f));
    // The depth is attached read-only, which forbids depth writes (with the test off they would
    // change nothing anyway).
    call.pipelineState.depthStencil = rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false),
                                                             GBuffer::MaskStencilBit(GBuffer::StencilBits::GEOMETRY));
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;

    const rhi::BindingFlags optional(rhi::BindingFlagBits::OPTIONAL);
    // The camera gives each pixel's view direction for the reflection.
    rhi::UniformBufferBindingDefinition camera;
    camera.buffer = std::static_pointer_cast<rhi::BufferObject>(cameraUbo);
    call.uniformResource("CameraDataUbo", camera, optional);
    call.uniformSampler("SkyboxShading", std::static_pointer_cast<rhi::TextureBase>(skyboxShading),
                        skyboxShading->getSamplingParameters());
    SkyboxLightingParams params = makeSkyboxLightingParams(registry);
    // The direction is written whenever a sun was given, even if skipDiffuse has switched
    // CIRCUMSOLAR off; the land's radiance is zeroed unless its own macro is on.
    params.sunDirection = circumsolarSun.value_or(glm::vec3(0.0f));
    params.landSunlight = land ? landSunlight : glm::vec3(0.0f);
    // The 48-byte struct fits into this 64-byte block; growing it past 64 bytes would need a
    // larger block here.
    call.attachResource("SkyboxLightingParams", rhi::DataBlock<64>::fromValue(params));
    // Nearest sampling, here and for the normals, keeps the values of two surfaces from blending
    // across an edge.
    call.uniformSampler("AlbedoTex", albedo, lighting::nearestClampSampler());
    if (brdfLookup) {
        call.uniformSampler("BrdfLookupTex", std::static_pointer_cast<rhi::TextureBase>(brdfLookup),
                            brdfLookup->getSamplingParameters(), optional);
    }
    call.uniformSampler("NormalTex", normal, lighting::nearestClampSampler());
    // Same condition as CIRCUMSOLAR_SAMPLES: samples passed while the sun's cone is not being
    // removed stay unbound.
    if (circumsolar && circumsolarSamples) {
        call.uniformBuffer("CircumsolarSamples", circumsolarSamples);
    }
    if (ssao) {
        call.uniformSampler("SsaoTex", std::static_pointer_cast<rhi::TextureBase>(ssao), ssao->getSamplingParameters());
    }
    executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl
