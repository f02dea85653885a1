// SunShadowsBase: the sunlight pass over the cascades and the global map.

#include "rl/shadows/SunShadowsBase.h"

#include "rhi/RendererErrorState.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/sampling/BlueNoiseSampler.h"
#include "rl/settings/RenderSettings.h"
#include "rl/targets/GBuffer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "control/camera/Camera.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vector_relational.hpp>

#include <cmath>
#include <cstddef>
#include <variant>

namespace vistrel::renderer::rl {
namespace {

// The pixels a side of each block whose share of the cone around the sun the blocks' pass finds.
constexpr uint32_t ConeBlock = 4;

// Filled by drawSunlight and handed to the shader as raw bytes, so field order and padding are
// part of the contract. Each vec3 is followed by a float that fills its 16-byte slot, and
// per-cascade values are widened to vec4 so that array elements stay 16 bytes apart. Fields whose
// feature is off keep their zero defaults.
struct SunLightParams {
    glm::mat4 globalFromView{1.0f};
    glm::mat4 uvProjection{0.0f};
    glm::mat4 cascadeMatrices[SunShadowsBase::CascadeCount];
    glm::vec4 cascadeDiameters[SunShadowsBase::CascadeCount];
    glm::vec3 sunDirectionView{0.0f};
    float transmissionStrength = 0.0f;
    glm::vec3 sunColor{0.0f};
    float penumbraScale = 0.0f;
    glm::vec3 sunVectorWorld{0.0f};
    float filterWidth = 0.0f;
    glm::vec4 cascadeUtilisation[SunShadowsBase::CascadeCount];
    glm::vec4 circumsolarSky{0.0f};
    glm::vec4 coneBlocks{0.0f};
    glm::vec4 landSunlight{0.0f};
};
// Two single matrices (128 bytes), four cascade matrices (256) and four diameters (64) put
// sunDirectionView at 448. Three vec3-float pairs (48) lead to cascadeUtilisation at 496, and its
// 64 bytes plus three vec4 end at 608. A field added or moved must change these numbers and the
// shader's block together.
static_assert(sizeof(SunLightParams) == 608);
static_assert(offsetof(SunLightParams, sunDirectionView) == 448);
static_assert(offsetof(SunLightParams, cascadeUtilisation) == 496);

// Compares the texture, the layers and the mip level, so two views of different layers or mips of
// one texture count as different targets.
bool sameTarget(const rhi::RenderTarget& a, const rhi::RenderTarget& b)
{
    return a.getTexture() == b.getTexture() && a.layerRange == b.layerRange && a.mipLevel == b.mipLevel;
}

// The pixels a full-screen pass draws into the target `texture` of `target`: the whole texture,
// or of a pooled target that follows the shading resolution the part that its pool's subsampling
// (while the view moves) leaves, as the executor sets the pass's viewport.
glm::uvec2 drawnPixels(const rhi::RenderTarget& target, const rhi::TextureBase& texture)
{
    const glm::uvec2 whole = texture.getResolution(target.mipLevel);
    const auto* managed = std::get_if<rhi::ManagedTexture>(&target.texture);
    // A texture that comes from no pool, or whose size does not follow the shading resolution, is
    // drawn whole.
    if (managed == nullptr || managed->owner == nullptr
        || target.getResolutionType() != rhi::ResolutionType::RelativeToShading) {
        return whole;
    }
    return rhi::RenderExecutor::ComputeViewportSize(managed->owner->getSubsamplingFactor(), glm::uvec2(0), whole,
                                                    false);
}

} // namespace

bool SunShadowsBase::drawSunlight(const rhi::RenderTarget& lightBuffer, const GBuffer& gBuffer,
                                  const rhi::RenderTarget& depthNormals, const rhi::RenderTarget& depthTrace,
                                  const world::CameraUbo::CameraBuffer& camera,
                                  const std::shared_ptr<rhi::Texture2D>& sunOcclusion, bool subsurface, bool filtered,
                                  const shadow::CloudShadows& clouds, const shadow::CircumsolarSky& circumsolar)
{
    const std::shared_ptr<rhi::Texture2D> globalMap = m_globalShadowMap.getShadowMap();
    // Leaves before anything is allocated or drawn. The camera's buffer and its object are both
    // needed: the buffer is bound for the shader, the object supplies the matrices below.
    if (!m_cascadeArray || !globalMap || !depthNormals.isTexture() || !camera.buffer || !camera.camera) {
        return false;
    }
    const uint8_t mode = settings::getSunSsShadowMode(m_registry);
    const float sharpness = m_registry.r_sunShadowSharpness.value;
    // At sharpness 1 the penumbra scale computed below is 0, so there is no variable penumbra to
    // look for.
    const bool pcss = settings::getPcss(m_registry) && mode >= 2 && sharpness != 1.0f
                      && m_registry.sys_gpu.value != static_cast<int>(rhi::GpuMode::WEB);
    // When depthTrace is the very target bound as DepthNormals, the pass does without a second
    // binding. This flag sets the macro here and decides the sampler binding further down; the two
    // must agree.
    const bool depthTracing = mode != 0 && depthTrace.isTexture() && !sameTarget(depthTrace, depthNormals);

    rhi::shader::UberParams params;
    params.setConstant("SS_SHADOWS", static_cast<int>(mode));
    params.setEmptyMacro("PCSS", pcss);
    params.setEmptyMacro("FULLRES_DEPTHTRACING", depthTracing);
    params.setEmptyMacro("LOW_QUALITY", mode < 2);
    params.setEmptyMacro("SUBSURFACE", subsurface);
    params.setEmptyMacro("FILTERED_SHADOWS", filtered);
    params.setEmptyMacro("VISUALIZE_CASCADES", m_registry.r_cascadeVisualization.value);
    params.setEmptyMacro("SUNLIGHT", true);
    // The reduced web renderer reads no storage buffers: its filter disc keeps still.
    const bool blueNoise = filtered && m_registry.sys_gpu.value != static_cast<int>(rhi::GpuMode::WEB);
    params.setEmptyMacro("BLUE_NOISE_SAMPLER", blueNoise);
    const bool cloudShadows = clouds.map != nullptr;
    params.setEmptyMacro("CLOUD_SHADOWS", cloudShadows);
    // Clouds win over the occlusion texture. The if / else-if that binds the textures below
    // follows the same precedence, so a macro never stands without its texture.
    params.setEmptyMacro("SUN_OCCLUSION", sunOcclusion != nullptr && !cloudShadows);
    shadow::setCircumsolarMacros(params, circumsolar);
    // Without a circumsolar sky the land stays black, which switches off both land macros. One
    // channel above zero is enough to switch them on.
    const glm::vec3 land = circumsolar.sky ? landSunlight(circumsolar.landAlbedo) : glm::vec3(0.0f);
    const bool landLight = glm::any(glm::greaterThan(land, glm::vec3(0.0f)));
    params.setEmptyMacro("LAND_SUNLIGHT", landLight);
    params.setEmptyMacro("LAND_MOVING_VIEW", landLight && m_viewMoving);
    // The cone's share for blocks of pixels first (the web form follows it at every pixel).
    const std::shared_ptr<rhi::TextureBase> lightTexture = lightBuffer.getTexture();
    const bool coneBlocks =
        circumsolar.sky && lightTexture && m_registry.sys_gpu.value != static_cast<int>(rhi::GpuMode::WEB);
    // The blocks' target covers the whole light buffer; while the view moves subsampled, the
    // blocks of the part drawn.
    const glm::uvec2 pixels = lightTexture ? drawnPixels(lightBuffer, *lightTexture) : glm::uvec2(0);
    // Rounds up so that a partly filled block at the edge still gets a texel: 1920 pixels give 480
    // blocks, 1921 give 481.
    const glm::uvec2 blocks = (pixels + glm::uvec2(ConeBlock - 1)) / ConeBlock;
    const glm::uvec2 whole = lightTexture ? lightTexture->getResolution(lightBuffer.mipLevel) : glm::uvec2(0);
    // Sized and compared by the whole light buffer, not by the pixels drawn, so a change of
    // subsampling alone does not reallocate the target.
    if (coneBlocks && (!m_coneOpenBlocks.isValid() || m_coneOpenPixels != whole)) {
        m_coneOpenBlocks = allocatePrivateRenderTarget(
            "SunLightConeOpenBlocks", rhi::TextureFormat::RG_32UI, (whole + glm::uvec2(ConeBlock - 1)) / ConeBlock,
            lighting::nearestClampSampler(), rhi::InitialClearState::NONE,
            rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::ATTACHMENT,
            rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1);
        m_coneOpenPixels = whole;
    }
    params.setEmptyMacro("CONE_BLOCKS", coneBlocks);

    rhi::DrawCall call;
    call.setShader("Vistrel/Lighting/SunLight.glsl", params);
    call.setRenderTargets(rhi::RenderTargetWithFlags{lightBuffer, rhi::AttachmentLoadStoreFlags{}});
    lighting::setScreenPassState(call, rhi::BlendState());

    const rhi::SamplerSpecification nearest = lighting::nearestClampSampler();
    const auto compareSampler = [](rhi::TextureFilter filter, rhi::TextureWrapMode wrap) {
        // The comparison passes where the reference depth is greater than or equal to the stored
        // one.
        return rhi::SamplerSpecification(filter, filter, wrap, wrap, wrap, rhi::TextureCompareMode::REFERENCE,
                                         rhi::TextureCompareFunction::GEQUAL);
    };
    call.uniformSampler("AlbedoTex", gBuffer[GBufferTarget::ALBEDO_MATERIAL], nearest);
    call.uniformSampler("DepthNormals", depthNormals, nearest);
    if (cloudShadows) {
        call.uniformSampler("CloudShadowMap", std::static_pointer_cast<rhi::TextureBase>(clouds.map),
                            clouds.map->getSamplingParameters());
        // Works from view-space positions: the inverse view matrix takes them to world space, then
        // worldToMap to the clouds' map.
        call.attachResource("SunCloudShadowParams",
                            rhi::DataBlock<64>::fromValue(clouds.worldToMap * camera.camera->getInverseViewMatrix()));
    } else if (sunOcclusion) {
        call.uniformSampler("SunOcclusionTex", std::static_pointer_cast<rhi::TextureBase>(sunOcclusion), nearest);
    }
    const auto cascades = std::static_pointer_cast<rhi::TextureBase>(m_cascadeArray);
    call.uniformSampler("ShadowMapCascades", cascades,
                        compareSampler(rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::CLAMP_TO_EDGE));
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    // The stored depths also show how high the casters stand that hide the sky around the sun.
    if (subsurface || (filtered && pcss) || circumsolar.sky) {
        // The same cascade array bound a second time without comparison, because a comparing
        // sampler yields only pass results and not the depth itself.
        call.uniformSampler("ShadowMapCascadesValue", cascades, nearest);
    }
    call.uniformSampler("ShadowMapGlobal", std::static_pointer_cast<rhi::TextureBase>(globalMap),
                        compareSampler(rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::REPEAT));
    if (depthTracing) {
        call.uniformSampler("DepthTraceTexture", depthTrace, nearest);
    }
    shadow::bindCircumsolarSky(call, circumsolar);
    if (mode == 3) {
        // The shadows of normal maps compare the shading normal with the surface's own.
        call.uniformSampler("GeometricNormals", gBuffer[GBufferTarget::GEOMETRIC_NORMAL], nearest);
    }

    const world::Camera& view = *camera.camera;
    if (blueNoise) {
        if (!m_blueNoise) {
            m_blueNoise = std::make_unique<BlueNoiseSampler>(getGPUResourceAllocator(), m_registry);
        }
        BlueNoiseSampler::Setup(call, m_registry, BlueNoiseSampler::VariantForUpsample(view.getUpsampleFactor()));
    }
    const glm::vec3 sun = sunUnitVector();
    SunLightParams block;
    block.globalFromView = m_globalShadowMap.getShadowMatrix() * view.getInverseViewMatrix();
    if (mode != 0) {
        block.uvProjection = world::Camera::TO_UV * view.getProjectionMatrix();
    }
    for (std::size_t i = 0; i < CascadeCount; ++i) {
        block.cascadeMatrices[i] = getCascadeTextureMatrix(view, i);
        block.cascadeDiameters[i] = glm::vec4(getCascadeMapDiameter(i), 0.0f);
        block.cascadeUtilisation[i] = glm::vec4(getCascadeShadowMapUtilization(i), 0.0f, 0.0f);
    }
    // The mat3 drops the view's translation, which must not affect a direction.
    block.sunDirectionView = glm::normalize(glm::mat3(view.getViewMatrix()) * sun);
    if (subsurface) {
        block.transmissionStrength = settings::getPolystyrolTransmissionStrength(m_registry);
    }
    block.sunColor = glm::vec3(m_sunColor.r, m_sunColor.g, m_sunColor.b);
    if (filtered) {
        // Sharpness 1 gives s = 1, a filter width of 0.5 and no penumbra; sharpness 0 gives width
        // 4 and penumbra scale 0.03. The fourth root makes the width shrink fast at first:
        // sharpness 0.0625 already gives s = 0.5 and width 2.25. Sharpness must not be negative,
        // as pow would return NaN.
        const float s = std::pow(sharpness, 0.25f);
        block.penumbraScale = (1.0f - sharpness) * 0.03f;
        block.filterWidth = 0.5f * s + 4.0f * (1.0f - s);
    }
    if (mode == 3) {
        block.sunVectorWorld = sun;
    }
    // The direction is in world space here, unlike sunDirectionView, and is set in every mode,
    // unlike sunVectorWorld.
    block.circumsolarSky = glm::vec4(sun, circumsolar.amount);
    block.coneBlocks = glm::vec4(glm::vec2(pixels), glm::vec2(blocks));
    // The w component carries the floor's height, or 0 while the global box is not valid.
    if (landLight) {
        // The ground before a surface is the floor of the scene's box.
        block.landSunlight = glm::vec4(land, m_globalBox.isValid() ? m_globalBox.getMin().y : 0.0f);
    }
    // Attached before the call is copied for the blocks' pass, so both passes read the same
    // parameters.
    call.attachResource("SunLightParams", rhi::DataBlock<128>(&block, sizeof(block)));
    if (coneBlocks) {
        // The same inputs into the blocks' target, the share alone.
        rhi::DrawCall blockCall = call;
        // This pass produces the blocks, so the macro for reading them is turned off.
        params.setEmptyMacro("CONE_BLOCKS", false);
        params.setEmptyMacro("CONE_OPEN_BLOCKS", true);
        blockCall.setShader("Vistrel/Lighting/SunLight.glsl", params);
        blockCall.setRenderTargets(rhi::RenderTargetWithFlags{m_coneOpenBlocks, rhi::AttachmentLoadStoreFlags{}});
        // Limits the pass to the blocks of the part drawn; the target itself may be larger.
        blockCall.viewportSize = blocks;
        m_executor.executeDrawCall(blockCall);
        // Bound to the main call only, after the copy was taken, so the blocks' pass never samples
        // the target it renders into. That pass must be executed first, since the main call reads
        // its result.
        call.uniformSampler("ConeOpenBlocks", m_coneOpenBlocks, lighting::nearestClampSampler());
    }
    m_executor.executeDrawCall(call);
    return true;
}

} // namespace vistrel::renderer::rl
