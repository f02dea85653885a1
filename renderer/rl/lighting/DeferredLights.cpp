/*
 * Adds the light of the world's point, spot and hemispherical lights to a target by drawing their
 * volumes over the G-buffer. renderDeferredLights runs in two rounds: it culls the volumes of all
 * three types against a copy of the depth and stencil, then shades one type after the other. For
 * each type the bind helpers put textures and buffers on one draw call and the matching macros
 * into one parameter set, and the program is chosen from that set, so they have to run before it
 * is fetched. A missing input makes a step bind less or draw nothing instead of failing. Nothing
 * is kept here between calls: light records and shadow maps belong to the light managers.
 */
#include "rl/lighting/DeferredLights.h"

#include "rl/lighting/ScreenPassState.h"
#include "rl/settings/RenderSettings.h"
#include "rl/targets/GBuffer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/DepthStencilState.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
// The light manager's header returns its IES texture array as a texture base.
#include "rhi/Texture2DArray.h"
#include "rhi/shader/UberParams.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/LightManager.h"
#include "world/textures/TextureDataManager.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace vistrel::renderer::rl::lighting {
namespace {

// Shadow maps hold 1 - distance / radius: a receiver is lit where it is at least as near as the map.
rhi::SamplerSpecification shadowCompareSampler()
{
    // The reference passes when it is greater than or equal to the stored value. With radius 10
    // and an occluder at distance 4 the map holds 0.6: a receiver at distance 3 compares 0.7 and
    // is lit, one at 6 compares 0.4 and is dark. Turning the comparison round would swap light and
    // shadow.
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
    // Everything is checked before the first binding, so a false result leaves the call untouched
    // and the caller can simply leave out CAST_SHADOWS.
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

// Decides for a whole light type at once: 5 lights to draw against a capacity of 4 gives false,
// and none of that type is shaded until the records cover them all. Culling uses it to see whether
// there is any work, shading as its precondition.
bool lightRecordsReady(const world::LightDataManager& manager)
{
    const uint32_t count = manager.getLightCountToDraw();
    // The records cover the manager's capacity: lights added since its last upload have none yet.
    return count > 0 && manager.getLightPosRadiusBuffer() && manager.getLightDataPackedBuffer()
           && count <= manager.getGpuCapacity();
}

// Expects lightRecordsReady to have held, since the two record buffers are bound without a check.
// The result tells whether shadow maps were really bound, not whether they were asked for;
// bindScreenSpaceShadows needs exactly that answer.
bool bindLightModel(rhi::DrawCall& call, rhi::shader::UberParams& params, const world::LightDataManager& manager,
                    const CVarRegistry& registry, bool withoutShadows)
{
    params.setEmptyMacro(manager.getShaderMacroNameForLightType(), true);
    // This is the setting as it stands. deferredLightsShading sets the constant again through
    // bindAreaLightShading, which may fall back to 0 when the tables are missing, so that call has
    // to stay after this one.
    params.setConstant("AREA_LIGHT_MODE", registry.r_areaLightShading.value);
    const bool shadows = !withoutShadows && bindLightShadows(call, manager);
    if (shadows) {
        params.setEmptyMacro("CAST_SHADOWS", true);
    }
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    call.storageBuffer("LightPosRadiusBuffer", manager.getLightPosRadiusBuffer(), read, false, {});
    call.storageBuffer("LightDataPackedBuffer", manager.getLightDataPackedBuffer(), read, false, {});
    return shadows;
}

void bindScreenSpaceShadows(rhi::DrawCall& call, rhi::shader::UberParams& params, const GBuffer& gBuffer, uint8_t mode,
                            bool castShadows, const rhi::RenderTarget* depthTrace,
                            const std::shared_ptr<rhi::TextureBase>& depthNormals)
{
    // Modes above 3 count as 3, so a setting of 7 still binds the geometric normals that mode 3
    // needs.
    mode = std::min<uint8_t>(mode, 3);
    // Both are set ahead of the early return, so the program receives them for lights without
    // shadows too; only the texture bindings depend on castShadows.
    params.setConstant("SS_SHADOWS", static_cast<int>(mode));
    params.setEmptyMacro("SS_SHADOWS_WS", true);
    if (!castShadows || mode == 0) {
        return;
    }
    const rhi::SamplerSpecification nearest = nearestClampSampler();
    if (mode == 3) {
        call.uniformSampler("GeometricNormals", gBuffer[GBufferTarget::GEOMETRIC_NORMAL], nearest);
    }
    // A trace texture that is the very one passed as depthNormals brings no further detail, so it
    // is neither bound nor announced by the macro.
    if (depthTrace && depthTrace->isTexture() && depthTrace->getTexture() && depthTrace->getTexture() != depthNormals) {
        params.setEmptyMacro("FULLRES_DEPTHTRACING", true);
        call.uniformSampler("DepthTraceTexture", *depthTrace, nearest);
    }
}

void bindIesLookup(rhi::DrawCall& call, rhi::shader::UberParams& params, const world::LightDataManager& manager,
                   const std::shared_ptr<rhi::TextureBase>& iesLookup)
{
    // The macro is defined only together with the texture, so the program never expects a table
    // that was not bound.
    if (!iesLookup || manager.getLightType() == world::LightType::Spot) {
        return;
    }
    call.uniformSampler("IesLookupTex", iesLookup, iesLookup->getSamplingParameters());
    params.setEmptyMacro("IES_LOOKUP", true);
}

// A negative requestedMode means the setting decides. The returned mode is the one really in use:
// with 1 requested and no texture manager, both tables stay null and the result is 0. Modes other
// than 1 pass through unchanged, as they need no tables here.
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
        // The error texture stands for a table that could not be provided. Sampling it would give
        // meaningless lighting, so it counts as missing, just like null.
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

// An empty target means that no copy could be made; callers test it with isTexture before use.
rhi::RenderTarget copyDepthStencilForCulling(rhi::RenderExecutor& executor, const GBuffer& gBuffer)
{
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
    const auto& pool = executor.getRenderTargetManager();
    if (!depth.isTexture() || !depth.getTexture() || !pool) {
        return {};
    }
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::DEPTH_32_STENCIL_8;
    texture.resolution = glm::uvec3(depth.getTextureResolution(0), 1);
    rhi::RenderTargetParameters parameters("LightCullingDepthStencil", texture, rhi::ResolutionType::Absolute,
                                           glm::vec2(1.0f));
    // The copy is first written by the blit and then attached for the culling draws, so it needs
    // both usages.
    parameters.usage =
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::ATTACHMENT) | rhi::TextureUsageFlagBits::TRANSFER_DEST;
    rhi::RenderTarget copy = pool->getTextureForRenderTarget(parameters);
    if (!copy.isTexture() || !copy.getTexture()) {
        return {};
    }
    executor.blit(depth, copy, false);
    // The copy is whole: a new texture from the pool must not be cleared at its first draw.
    copy.setNeedsClear(false);
    copy.setNeedsStencilClear(false);
    return copy;
}

void cullLightVolumes(rhi::RenderExecutor& executor, std::span<const world::LightDataManager* const> managers,
                      const GBuffer& gBuffer, const world::CameraUbo::CameraBuffer& camera)
{
    // Checked first so that a frame without drawable lights doesn't pay for a full-size depth
    // copy.
    const bool anyLights = std::any_of(managers.begin(), managers.end(), [](const world::LightDataManager* manager) {
        return manager && lightRecordsReady(*manager);
    });
    if (!anyLights || !camera.buffer || !camera.camera) {
        return;
    }
    // The occlusion draw marks the light type's stencil bit; the transparency pass reads the
    // G-buffer's stencil as its layer counts, so the marks go into a copy.
    const rhi::RenderTarget depthStencil = copyDepthStencilForCulling(executor, gBuffer);
    // Without the copy only the culling is left out; renderDeferredLights goes on to shade the
    // lights.
    if (!depthStencil.isTexture()) {
        return;
    }
    for (const world::LightDataManager* manager : managers) {
        if (manager) {
            manager->cullLightVolumes(camera.buffer, camera.camera->getProjectionType(), depthStencil);
        }
    }
}

void renderDeferredLights(rhi::RenderExecutor& executor, const rhi::RenderTarget& target,
                          const world::LightManager& lights, const CVarRegistry& registry, const GBuffer& gBuffer,
                          const std::shared_ptr<rhi::Texture2D>& depthNormals,
                          const world::CameraUbo::CameraBuffer& camera, bool highQuality, bool withoutShadows,
                          world::TextureDataManager* textures)
{
    // An entry may be null when the light manager has none for that type, hence the checks in both
    // rounds.
    const std::array<const world::LightDataManager*, 3> managers{
        lights.getLightDataManager(world::LightType::Point), lights.getLightDataManager(world::LightType::Spot),
        lights.getLightDataManager(world::LightType::Hemispherical)};
    // Every type is culled before any is shaded.
    cullLightVolumes(executor, managers, gBuffer, camera);
    for (const world::LightDataManager* manager : managers) {
        if (manager) {
            deferredLightsShading(executor, target, *manager, registry, gBuffer, depthNormals, camera, withoutShadows,
                                  textures, lights.getIesLookupTexture(),
                                  settings::getLightsSsShadowMode(registry, highQuality));
        }
    }
}

void deferredLightsShading([[maybe_unused]] rhi::RenderExecutor& executor, const rhi::RenderTarget& target,
                           const world::LightDataManager& manager, const CVarRegistry& registry, const GBuffer& gBuffer,
                           const std::shared_ptr<rhi::Texture2D>& depthNormals,
                           const world::CameraUbo::CameraBuffer& camera, bool withoutShadows,
                           world::TextureDataManager* textures, const std::shared_ptr<rhi::TextureBase>& iesLookup,
                           uint8_t ssShadowMode)
{
    // The manager draws with its own executor.
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
    // Returning here leaves the target as it was, which is right for a pass that only adds light.
    if (!lightRecordsReady(manager) || !depthNormals || !camera.buffer || !depth.isTexture()) {
        return;
    }
    using LightPass = world::LightDataManagerBase::LightPass;
    rhi::DrawCall call;
    rhi::shader::UberParams params;
    const bool shadows = bindLightModel(call, params, manager, registry, withoutShadows);
    bindScreenSpaceShadows(call, params, gBuffer, ssShadowMode, shadows);
    bindAreaLightShading(call, params, manager, registry, textures);
    bindIesLookup(call, params, manager, iesLookup);
    // Only the program and its parameters are taken over, so the textures and buffers bound above
    // stay on this call. Macros set after this point would not take part in the choice of the
    // program.
    const rhi::DrawCall shading = manager.getDrawCall(LightPass::Shading, params);
    call.shaderPrograms = shading.shaderPrograms;
    call.uberParams = shading.uberParams;
    // The depth is attached for testing only. With reversed depth, where nearer is larger, a
    // surface at 0.3 is lit by a volume whose far side lies at 0.2, since 0.2 <= 0.3; a far side
    // at 0.5 ends in front of the surface and fails.
    setColourAndDepthTargets(call, target, depth);
    // Light adds up.
    call.pipelineState.blend =
        rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                  rhi::BlendFactor::ONE, rhi::ColorChannel::ALL),
                        glm::vec4(0.0f));
    // Depth is reversed: the volume's far side at or behind the surface; only pixels holding a
    // surface; neither depth nor stencil written.
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(true, rhi::CompareOperator::LESS_OR_EQUAL, false),
                               GBuffer::MaskStencilBit(GBuffer::StencilBits::GEOMETRY));
    // The far side of each volume, so that a camera inside it still lights its pixels.
    call.pipelineState.rasterizer = rhi::RasterizerState(rhi::CullFaceMode::FRONT, rhi::PolygonOffsetState(),
                                                         rhi::DiscardState::RASTERIZE, rhi::PolygonMode::FILL);

    // Nearest filtering keeps each pixel's own surface values; blending neighbours would mix
    // depths and normals across edges.
    const rhi::SamplerSpecification nearest = nearestClampSampler();
    call.uniformSampler("DepthNormals", std::static_pointer_cast<rhi::TextureBase>(depthNormals), nearest);
    call.uniformSampler("AlbedoTex", gBuffer[GBufferTarget::ALBEDO_MATERIAL], nearest);
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    // The near clip distance depends on the light type and goes in with the draw, as does the
    // brightness setting, which is read anew for every type.
    manager.drawLightVolumes(withoutShadows ? LightPass::ShadingWithoutShadows : LightPass::Shading, call,
                             registry.r_lightBrightness.value,
                             world::LightDataManagerBase::GetNearClipForLightType(manager.getLightType()));
}

} // namespace vistrel::renderer::rl::lighting
