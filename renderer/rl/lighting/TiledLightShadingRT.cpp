// TiledLightShading: the frame step with every input of the frame, and the artificial lights'
// ray-traced shadows through the scene's acceleration structure.

#include "rl/lighting/TiledLightShading.h"

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/frame/RenderingMode.h"
#include "rl/lighting/DeferredLights.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/settings/RenderSettings.h"
#include "rl/targets/GBuffer.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"
#include "world/lights/LightDataManager.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::lighting {
namespace {

// tiledShading visits these types in this order. A light type missing from the list gets no
// shading in this step, with or without ray tracing.
constexpr world::LightType ShadedLightTypes[] = {world::LightType::Point, world::LightType::Spot,
                                                 world::LightType::Hemispherical};
// The ray-traced pass always shades area lights by linearly transformed cosines.
constexpr int RayTracedAreaLightMode = 1;
// The shader of the ray-traced pass, with the updater's hit and miss shaders.
constexpr const char* RayTracedLightsShader = "Vistrel/Lighting/RTXArtificialLights.rgen";

// Constants of one ray-traced pass, copied as raw bytes into a 64-byte block. The two-component
// grid comes first and four 4-byte scalars follow, 24 bytes without gaps, so reordering or
// inserting a field shifts what the shader reads.
struct RaytracedArtificialLightsParams {
    glm::uvec2 tileGrid{1, 1};
    uint32_t lightCount = 0;
    float nearClip = 0.0f;
    float brightness = 1.0f;
    float raysPerLight = 1.0f;
};

const rhi::BufferAccessDirectionFlags ReadOnly(rhi::BufferAccessDirectionFlagBits::READ);

// Binds one mip level for reading and writing. The format is fixed to RGBA16F, so a target passed
// here has to be compatible with it; the three stochastic images are created as RGBA_16F.
void bindReadWriteImage(rhi::DrawCall& call, std::string_view name, const rhi::RenderTarget& target)
{
    rhi::TextureImageBinding image;
    image.texture = rhi::WeakRenderTarget(target);
    image.access = rhi::ImageAccessType::READ_WRITE;
    image.format = rhi::ImageUnitFormat::RGBA16F;
    image.mipLevelCount = 1;
    call.uniformImageTexture(name, image, true);
}

} // namespace

float TiledLightShading::RaysPerLight(int maxRays, int captureMultiplier, int restMultiplier, bool capturing,
                                      bool interrupted) noexcept
{
    // The setting is a total and its square root is passed on: 16 gives 4, and a capture
    // multiplier of 2 then makes 8. The inner max keeps a negative setting out of the square root,
    // the outer one keeps at least one ray, so 0 and -5 both give 1.
    const float rays = std::max(1.0f, std::sqrt(float(std::max(maxRays, 0))));
    if (capturing) {
        return rays * float(captureMultiplier);
    }
    // While accumulation is interrupted the plain count is used to keep the frame cheap to trace;
    // otherwise the rest multiplier applies. Capturing was decided above and so wins over an
    // interrupted state.
    return interrupted ? rays : rays * float(restMultiplier);
}

float TiledLightShading::RaysPerLight(const CVarRegistry& registry, const RenderingMode& mode)
{
    return RaysPerLight(registry.r_rtxArtificialLightsMaxRays.value, registry.r_rtxSunRayMultCapture.value,
                        registry.r_rtxSunRayMultRestmode.value,
                        mode.getQualityState() == settings::QualityState::HQ_CAPTURING,
                        mode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::INTERRUPTED);
}

void TiledLightShading::tiledShading(
    const rhi::RenderTarget& lightBuffer, const GBuffer& gBuffer, const rhi::RenderTarget& depthNormals,
    const rhi::RenderTarget& depthTrace, const std::shared_ptr<rhi::Texture2D>& exposure, const RenderingMode& mode,
    bool noShadows, const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& accelerationStructures,
    const world::Camera& camera)
{
    // The records of the last frame are reset before the first early return, so a frame that
    // shades nothing reports no passes and no images.
    m_passesRun = {};
    m_rtPassesRun = {};
    m_rayTracedImages = {};
    const auto depthNormalTexture = std::dynamic_pointer_cast<rhi::Texture2D>(depthNormals.getTexture());
    if (!depthNormalTexture || !m_camera.buffer || !m_camera.camera) {
        return;
    }
    // The order matters: the culling fills the per-tile data that the shading loop below reads,
    // and it works from the tile depths computed just before it.
    updateResolution();
    computeMaxDepthPerTile(depthNormalTexture);
    prepareTiledDataStructures(m_lightSources);
    cullLightsAndFillTiles(m_lightSources);

    const bool rayTracingReady = accelerationStructures && accelerationStructures->hasValidAccelerationStructure(1);
    // The setting is clamped before the cast, so a value such as 7 becomes mode 1 and -1 becomes
    // mode 0 instead of an enumerator that does not exist.
    const auto rtMode = RtMode(std::clamp(m_registry.r_rtxArtificialLightsMode.value, 0, 1));
    // Stochastic shading needs the mode and a valid acceleration structure. In the other
    // ray-traced mode the images stay empty and the rays write straight to the light buffer.
    const bool stochastic = rtMode == RtMode::StochasticShadows && rayTracingReady;
    StochasticImages images;
    if (stochastic) {
        images = prepareStochasticImages(gBuffer);
    }
    // Runs after the preparation, which may have replaced the histories, and before
    // resolveStochasticImages blends them into this frame.
    clearHistoriesOnRestart(mode);
    const uint8_t ssShadowMode =
        settings::getLightsSsShadowMode(m_registry, mode.getQualityState() != settings::QualityState::DEFAULT);
    for (const world::LightType type : ShadedLightTypes) {
        // The choice holds for the whole frame: with a valid structure every listed type is
        // traced, without one every type that has a manager takes the raster path.
        if (rayTracingReady) {
            tiledShadingRT(rtMode, type, lightBuffer, gBuffer, depthNormalTexture, *accelerationStructures, mode,
                           images.analyticUnshadowed, images.stochasticShadowed, images.stochasticUnshadowed);
        } else if (const world::LightDataManager* manager = m_lightSources[type]) {
            tiledShading(*manager, lightBuffer, gBuffer, depthNormalTexture, noShadows, m_textures, ssShadowMode,
                         &depthTrace);
        }
    }
    // Histories are dropped as soon as a frame does not use them. Otherwise, switching back to
    // stochastic shadows later would blend in light from an old view.
    if (!stochastic) {
        releaseHistories();
        return;
    }
    // The images as the ray pass wrote them, before the tail accumulates and filters them.
    m_rayTracedImages = {images.analyticUnshadowed, images.stochasticShadowed, images.stochasticUnshadowed};
    resolveStochasticImages(images, lightBuffer, gBuffer, depthNormalTexture, exposure, camera);
}

void TiledLightShading::tiledShadingRT(RtMode rtMode, world::LightType type, const rhi::RenderTarget& lightBuffer,
                                       const GBuffer& gBuffer, const std::shared_ptr<rhi::Texture2D>& depthNormals,
                                       bvh::AccelerationStructureUpdaterBase& accelerationStructures,
                                       const RenderingMode& mode, const rhi::RenderTarget& analyticUnshadowed,
                                       const rhi::RenderTarget& stochasticShadowed,
                                       const rhi::RenderTarget& stochasticUnshadowed)
{
    const world::LightDataManager* manager = m_lightSources[type];
    // A type without a manager, without ready records or without lights to draw is skipped
    // quietly, and its entry in m_rtPassesRun keeps the reset value.
    if (!manager || !lightRecordsReady(*manager) || manager->getLightCountToDraw() == 0) {
        return;
    }
    const TiledShadingData& data = m_tileData[type];
    const uint32_t count = manager->getLightCountToDraw();
    // The tile data must belong to the current grid and be large enough. Visibility takes one bit
    // per light in whole 32-bit words for each tile: 40 lights need (40 + 31) / 32 = 2 words, or 8
    // bytes, so a grid of 10 by 5 tiles needs 400 bytes. The cast to size_t keeps the product from
    // wrapping in 32 bits.
    if (!data.lightCounts || data.tileGrid != m_tileGrid
        || data.visibilityBytes < 4 * std::size_t((count + 31) / 32) * m_tileGrid.x * m_tileGrid.y) {
        return;
    }
    const bool stochastic = rtMode == RtMode::StochasticShadows;
    // All three images are bound in this mode, so one invalid image skips the type. This is also
    // where a frame ends up when prepareStochasticImages had no target pool.
    if (stochastic
        && (!analyticUnshadowed.isValid() || !stochasticShadowed.isValid() || !stochasticUnshadowed.isValid())) {
        return;
    }
    const int passes = ShadingPassCount(count, m_registry.r_tiledOverflowpass.value);
    for (int pass = 0; pass < passes; ++pass) {
        rhi::DrawCall call;
        rhi::shader::UberParams params;
        bindRayTracedLightPass(call, params, *manager, gBuffer, depthNormals, pass);
        params.setEmptyMacro("DEBUG_RAY_COUNT", m_registry.r_debugArtificialLightsRayCount.value);
        params.setConstant("MODE", int(rtMode));
        if (stochastic) {
            // The LightBuffer slot receives the analytic image here, not the frame's light buffer,
            // which stays untouched by the rays until resolveStochasticImages adds the result.
            bindReadWriteImage(call, "LightBuffer", analyticUnshadowed);
            bindReadWriteImage(call, "StochasticShadowedImg", stochasticShadowed);
            bindReadWriteImage(call, "StochasticUnshadowedImg", stochasticUnshadowed);
        } else {
            bindReadWriteImage(call, "LightBuffer", lightBuffer);
        }
        RaytracedArtificialLightsParams block;
        block.tileGrid = m_tileGrid;
        block.lightCount = count;
        block.nearClip = world::LightDataManagerBase::GetNearClipForLightType(type);
        block.brightness = m_registry.r_lightBrightness.value;
        block.raysPerLight = RaysPerLight(m_registry, mode);
        call.attachResource("RaytracedArtificialLightsParams", rhi::DataBlock<64>::fromValue(block));
        const glm::uvec2 size = glm::uvec2(m_camera.camera->getShadingResolution(0));
        // One ray generation launch per shading pixel. A zero extent is raised to 1 so that the
        // dispatch is never empty.
        call.setupRaytracingDispatch(glm::uvec3(glm::max(size, glm::uvec2(1)), 1), 1);
        // The count is written when the call succeeds, and it is the index of that pass plus one:
        // after a successful pass 1 it reads 2.
        if (accelerationStructures.executeRaytracingCall(call, RayTracedLightsShader, params, 1,
                                                         bvh::AccelerationStructureUpdaterBase::BvhInstance::Primary)) {
            m_rtPassesRun[type] = pass + 1;
        }
    }
}

// Fills the part of a pass that does not depend on the ray-tracing mode. The caller adds the mode,
// the output images and the constants afterwards.
void TiledLightShading::bindRayTracedLightPass(rhi::DrawCall& call, rhi::shader::UberParams& params,
                                               const world::LightDataManager& manager, const GBuffer& gBuffer,
                                               const std::shared_ptr<rhi::Texture2D>& depthNormals, int pass)
{
    const TiledShadingData& data = m_tileData[manager.getLightType()];
    // The light records without their shadow maps: the shadows are traced.
    bindLightModel(call, params, manager, m_registry, true);
    bindAreaLightShading(call, params, manager, m_registry, m_textures, RayTracedAreaLightMode);
    bindIesLookup(call, params, manager, m_iesLookup);
    params.setEmptyMacro("CAST_SHADOWS", true);
    params.setEmptyMacro("USE_SCENETEXTURES", true);
    params.setConstant("TILE_SIZE", static_cast<int>(m_tileSize));
    params.setEmptyMacro("OVERFLOW_PASS", pass == 1);
    // The call gets the parameters as they are at this point. Macros that the caller sets later go
    // into params itself, which is handed to executeRaytracingCall.
    call.uberParams = params;
    call.uniformBuffer("CameraDataUbo", m_camera.buffer);
    const rhi::SamplerSpecification nearest = nearestClampSampler();
    call.uniformSampler("DepthNormals", std::static_pointer_cast<rhi::TextureBase>(depthNormals), nearest);
    call.uniformSampler("AlbedoTex", gBuffer[GBufferTarget::ALBEDO_MATERIAL], nearest);
    call.uniformSampler("GeometricNormals", gBuffer[GBufferTarget::GEOMETRIC_NORMAL], nearest);
    call.storageBuffer("LightCountPerTile", data.lightCounts, ReadOnly, false, {});
    // Pass 0 walks the list of light indices of each tile. The overflow pass reads the visibility
    // words instead, whose size tiledShadingRT has checked against the full light count. The
    // OVERFLOW_PASS macro above has to agree with the buffer bound here.
    if (pass == 1) {
        call.storageBuffer("TileVisibilityPerLight", data.visibility, ReadOnly, false, {});
    } else {
        call.storageBuffer("VisibleLightIndicesPerTile", data.lightIndices, ReadOnly, false, {});
    }
}

} // namespace vistrel::renderer::rl::lighting
