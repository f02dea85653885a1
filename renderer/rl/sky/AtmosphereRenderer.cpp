/*
 * Builds the draw calls for the sky, the cloud shadow map and the sun occlusion texel, and
 * computes the matrix that ties the shadow map to the world. The passes share one cloud layer,
 * read afresh from the console values and the wind at each call, so clouds, shadows and dimmed sun
 * agree. A sky draw takes its sun from the parameters it is given, while the shadow and occlusion
 * passes use the stored sun, so setHourSunDirection comes first and getParameters passes that sun
 * on. Shadow maps and occluder are made on first use and stay empty without an allocator.
 */
#include "rl/sky/AtmosphereRenderer.h"

#include "rl/lighting/ScreenPassState.h"
#include "rl/sky/MultipleScattering.h"
#include "rl/sky/SkyPassState.h"

#include "rhi/ClearInfo.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/RendererErrorState.h"
#include "rhi/Texture2D.h"

#include "control/environment/HorizonPlate.h"
#include "control/environment/WindProperties.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/math/MathUtils.h"
#include "world/textures/TextureDataManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel::renderer::rl {
namespace {

// The shadow projection is fitted to the corners of this box. With the sun overhead its 120,000
// units spread over 256 texels, about 469 units each, so a larger box gives coarser shadows.
const glm::vec3 CloudBoxMin{-60000.0f, 0.0f, -60000.0f};
const glm::vec3 CloudBoxMax{60000.0f, 5500.0f, 60000.0f};

// "CloudShadowAaParams", 132 bytes.
struct CloudShadowAaParams {
    // Zero until a first update has stored its matrix; that update has no history to look up.
    glm::mat4 previousShadowMatrix{0.0f};
    glm::mat4 inverseShadowMatrix{1.0f};
    float weight = 1.0f;
};

// "NightSkyParams", 112 bytes: the night sky and the high clouds.
struct NightSkyParams {
    // A mat4 although a rotation needs nine floats: shader blocks pad matrix columns to 16 bytes,
    // which a packed glm::mat3 does not.
    glm::mat4 skyRotation{1.0f};
    // xyz is the direction to the moon, w its angular radius in radians.
    glm::vec4 moonDirection{0.0f};
    float starBrightness = 0.0f;
    float moonPower = 0.0f;
    // The square root of r_cloudCirrusAmount.
    float cirrusAmount = 0.0f;
    // Keeps cirrusOffset at byte 96; at byte 92 it would break the 8-byte alignment a vec2 has in
    // a shader block.
    float padding0 = 0.0f;
    // Metres the cirrus has been carried: the cloud layer's offset.
    glm::vec2 cirrusOffset{0.0f};
    glm::vec2 padding1{0.0f};
};
// 64 for the matrix, 16 for the moon, 16 for the four floats and 16 for the two vec2 make 112; a
// new member has to keep this sum in step with the shader's block.
static_assert(sizeof(NightSkyParams) == 112);

// The moon's angular radius at r_moonSize 1 (radians), and how far it stands from the point
// opposite the sun, towards the sun's side of the sky frame (radians).
constexpr float MoonRadius = 0.0045f;
// About 23 degrees.
constexpr float MoonFromOpposition = 0.4f;

// The cirrus image is repeated over the high cloud layer, trilinearly filtered.
rhi::SamplerSpecification cirrusSampler()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR,
                                     rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT,
                                     rhi::TextureWrapMode::REPEAT);
}

} // namespace

// Builds a frame around the sun whose rows are a, s and b, so the rotation takes the sun's
// direction to +Y and the stars turn with it. With the sun at the zenith, a is +Z and b is -X,
// which puts the moon at about (-0.39, -0.92, 0), below the horizon.
AtmosphereRenderer::NightSky AtmosphereRenderer::NightSkyFor(const glm::vec3& sunDirection,
                                                             const CVarRegistry* registry)
{
    NightSky night;
    // Normalising a zero vector would give not-a-number in all that follows, so a zero direction
    // counts as the zenith, as in MakeParams.
    const glm::vec3 s = glm::length(sunDirection) > 0.0f ? glm::normalize(sunDirection) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The frame that turns with the sun (the time of day's sky rotation): its axes a, s, b.
    const glm::vec3 across = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), s);
    glm::vec3 a(1.0f, 0.0f, 0.0f);
    glm::vec3 b(0.0f, 0.0f, 1.0f);
    // The cross product vanishes for a sun along the x axis. The rotation then stays the identity,
    // and b stays +Z, which is still at right angles to the sun, so the moon's direction below
    // holds.
    if (glm::length(across) >= 1e-6f) {
        a = glm::normalize(across);
        b = glm::cross(a, s);
        night.skyRotation = glm::transpose(glm::mat3(a, s, b));
    }
    // s and b are perpendicular unit vectors, so the moon stands exactly MoonFromOpposition away
    // from -s; normalising just removes rounding.
    night.moonDirection = glm::normalize(-s * std::cos(MoonFromOpposition) + b * std::sin(MoonFromOpposition));
    const float moonSize = registry ? registry->r_moonSize.value : 1.0f;
    night.moonRadius = MoonRadius * moonSize;
    night.starBrightness = (registry ? registry->r_starBrightness.value : 1.0f) * 5.0f;
    night.moonPower = registry ? registry->g_moonPower.value : 1.0f;
    return night;
}

// Creates no GPU resources. The executor and the registry are held by reference and by pointer, so
// both must outlive this object.
AtmosphereRenderer::AtmosphereRenderer(rhi::RenderExecutor& executor, std::shared_ptr<rhi::RenderTargetManager> manager,
                                       rhi::GPUResourceAllocatorPtr allocator, const CVarRegistry* registry)
    : GPUResourceAllocatorUser("AtmosphereRenderer",
                               allocator ? std::optional<rhi::GPUResourceAllocatorPtr>(allocator) : std::nullopt)
    , m_executor(executor)
    , m_manager(std::move(manager))
    , m_registry(registry)
{
}

// Defined here because the header merely forward-declares HorizonPlate, and destroying the
// unique_ptr needs the complete type.
AtmosphereRenderer::~AtmosphereRenderer() = default;

void AtmosphereRenderer::SetSkyPipelineState(rhi::DrawCall& call)
{
    lighting::setScreenPassState(call, rhi::BlendState());
}

// Leaves contrailTime, upsampleStep and updateCoordinate at their defaults, so the block describes
// a draw of every pixel without contrail drift until the caller sets them.
AtmosphereRenderer::SkyAtmosphereParams AtmosphereRenderer::MakeParams(const glm::mat4& inverseViewProjection,
                                                                       const glm::vec3& eye,
                                                                       const Parameters& parameters)
{
    SkyAtmosphereParams params;
    params.inverseViewProjection = inverseViewProjection;
    params.eyePosition = eye;
    // A zero direction would leave the shader without a sun: it then stands at the zenith.
    params.sunDirection = glm::length(parameters.sunDirection) > 0.0f ? glm::normalize(parameters.sunDirection)
                                                                      : glm::vec3(0.0f, 1.0f, 0.0f);
    params.sunIntensity = parameters.sunIntensity;
    params.groundAlbedo = parameters.groundAlbedo;
    // A viewer below the ground is lifted onto it: -5 becomes 0.
    params.viewerHeight = std::max(parameters.viewerHeight, 0.0f);
    return params;
}

rhi::DrawCall AtmosphereRenderer::drawAtmosphereDrawCall(const glm::mat4& inverseViewProjection, const glm::vec3& eye,
                                                         SkyAtmosphereParams& parameters, DrawType type,
                                                         bool fullUpdate) const
{
    // The caller's block is changed: whatever view it held is replaced, so it matches the call
    // afterwards.
    parameters.inverseViewProjection = inverseViewProjection;
    parameters.eyePosition = eye;
    rhi::shader::UberParams macros;
    macros.setEmptyMacro("SKY_SCREEN", type == DrawType::Screen);
    macros.setEmptyMacro("SKY_CUBEMAP", type == DrawType::Cubemap);
    // Left out just for a screen draw with fullUpdate off; a cube map face is always drawn whole.
    macros.setEmptyMacro("FULL_SKY_UPDATE", type != DrawType::Screen || fullUpdate);
    // Without a registry the sky has no high clouds.
    macros.setConstant("NUM_PLANES", m_registry ? std::max(m_registry->r_cloudContrails.value, 0) : 0);
    macros.setEmptyMacro("CIRRUS_TEXTURE", m_cirrus != nullptr);
    // The low clouds the shadows and the sun occlusion see; without a registry, or at density 0,
    // the sky of the air alone.
    const CloudLayer clouds = getCloudLayer();
    // The registry is tested as well because the default layer has density 0.5 and would otherwise
    // bring clouds into a sky without a registry. The same flag sets the macro and attaches the
    // block, which must go together.
    const bool lowClouds = m_registry && clouds.density > 0.0f;
    macros.setEmptyMacro("LOW_CLOUDS", lowClouds);
    rhi::DrawCall call;
    call.setShader("Vistrel/Lighting/SkyAtmosphere.glsl", macros);
    SetSkyPipelineState(call);
    if (lowClouds) {
        call.attachResource("CloudLayerParams", rhi::DataBlock<64>::fromValue(clouds));
    }
    if (m_cirrus) {
        call.uniformSampler("CirrusTex", std::static_pointer_cast<rhi::TextureBase>(m_cirrus), cirrusSampler());
    }
    call.attachResource("SkyAtmosphereParams", rhi::DataBlock<128>::fromValue(parameters));
    // Uses the sun of the given parameters, not the stored one, so night sky and daylight of one
    // draw share a sun.
    const NightSky night = NightSkyFor(parameters.sunDirection, m_registry);
    NightSkyParams nightParams;
    nightParams.skyRotation = glm::mat4(night.skyRotation);
    nightParams.moonDirection = glm::vec4(night.moonDirection, night.moonRadius);
    nightParams.starBrightness = night.starBrightness;
    nightParams.moonPower = night.moonPower;
    if (m_registry) {
        // Clamped before the root, as a negative amount would give not-a-number. An amount of 0.25
        // is passed on as 0.5, and 4 as 1.
        nightParams.cirrusAmount = std::sqrt(std::clamp(m_registry->r_cloudCirrusAmount.value, 0.0f, 1.0f));
        // The low layer's offset, wind included, so that low and high clouds drift together.
        nightParams.cirrusOffset = clouds.offset;
    }
    call.attachResource("NightSkyParams", rhi::DataBlock<128>::fromValue(nightParams));
    const std::vector<glm::vec4>& multiple = sky::MultipleScattering::forAlbedo(parameters.groundAlbedo)->texels();
    call.attachResource("SkyMultipleScattering",
                        rhi::DataBlock<128>(multiple.data(), multiple.size() * sizeof(glm::vec4)));
    return call;
}

rhi::RenderTarget AtmosphereRenderer::drawSky(const world::CameraUbo::CameraBuffer& camera,
                                              const Parameters& parameters)
{
    if (!camera.buffer || !camera.camera) {
        return {};
    }
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    rhi::RenderTarget target = m_manager->getTextureForRenderTarget(
        rhi::RenderTargetParameters("SkyAtmosphere", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));

    // The matrix without jitter keeps the sky's view rays from shifting with the frame's subpixel
    // offset.
    const glm::mat4 inverse = glm::inverse(camera.camera->getUnjitteredViewProjectionMat4());
    SkyAtmosphereParams params = MakeParams(inverse, camera.camera->getPosition(), parameters);
    rhi::DrawCall call = drawAtmosphereDrawCall(inverse, camera.camera->getPosition(), params, DrawType::Screen, true);
    // The old contents may be discarded because this is a full update, which writes every pixel; a
    // partial one would need them.
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, sky::discardPreviousContents()});
    m_executor.executeDrawCall(call);
    return target;
}

void AtmosphereRenderer::setHourSunDirection(float hour, const glm::vec3& sunDirection)
{
    m_hour = hour;
    // Kept at unit length and never zero, since CloudShadowMatrixFor normalises it without a check
    // of its own.
    m_sunDirection = glm::length(sunDirection) > 0.0f ? glm::normalize(sunDirection) : glm::vec3(0.0f, 1.0f, 0.0f);
}

// viewerHeight keeps the default of Parameters, 2 metres.
AtmosphereRenderer::Parameters AtmosphereRenderer::getParameters() const
{
    Parameters parameters;
    parameters.sunDirection = m_sunDirection;
    parameters.sunIntensity = m_sunIntensity;
    parameters.groundAlbedo = m_landAlbedo;
    return parameters;
}

void AtmosphereRenderer::loadCirrusTexture(world::TextureDataManager& textures, const std::filesystem::path& file)
{
    // Without the invalid-texture stand-in: its picture would show as cirrus all over the sky.
    m_cirrus = textures.getTextureFromFile(
        file, cirrusSampler(), LoadTextureFlags(LoadTextureFlagBits::Mipmaps) | LoadTextureFlagBits::NoInvalidTexture,
        false);
    // A texture object can come back without a usable image. Dropping it keeps the rule that a
    // non-null m_cirrus can be sampled, on which the CIRRUS_TEXTURE macro relies. An image loaded
    // earlier is lost too when a later load fails.
    if (m_cirrus && !m_cirrus->checkValidity()) {
        m_cirrus.reset();
    }
    if (!m_cirrus) {
        LOGE << "Sky: the cirrus image " << file.string()
             << " could not be read; the cirrus is drawn from the sky's own noise";
    }
}

void AtmosphereRenderer::setHorizonPlate(std::unique_ptr<world::HorizonPlate> plate)
{
    m_horizonPlate = std::move(plate);
}

bool AtmosphereRenderer::isHorizonPlateLoaded() const
{
    return m_horizonPlate && m_horizonPlate->isPlateLoaded();
}

AtmosphereRenderer::CloudLayer AtmosphereRenderer::getCloudLayer() const
{
    CloudLayer layer;
    if (m_registry) {
        layer.bottom = m_registry->r_cloudHeight.value;
        layer.thickness = m_registry->r_cloudRange.value;
        layer.offset = glm::vec2(m_registry->r_cloudOffsetX.value, m_registry->r_cloudOffsetZ.value);
        layer.density = m_registry->r_cloudDensity.value;
        layer.variety = m_registry->r_cloudVariety.value;
    }
    // Added to the console offset: 5000, 5000 with a wind offset of 120, -30 gives 5120, 4970.
    if (m_wind) {
        // The first two wind offsets: metres the wind has blown since the start.
        layer.offset += glm::vec2(m_wind->getWindOffsets());
    }
    return layer;
}

void AtmosphereRenderer::bindCloudLayer(rhi::DrawCall& call) const
{
    call.attachResource("CloudLayerParams", rhi::DataBlock<64>::fromValue(getCloudLayer()));
}

// Looks from the origin towards the sun, fits an orthographic projection around the cloud box and
// moves the result to texture space. The direction need not be normalised but must not be zero.
glm::mat4 AtmosphereRenderer::CloudShadowMatrixFor(const glm::vec3& sunDirection)
{
    const glm::vec3 forward = glm::normalize(sunDirection);
    // Perpendicular to the sun by construction, as -z * y + y * z is 0; a sun at the zenith gives
    // +Z.
    glm::vec3 up(0.0f, -sunDirection.z, sunDirection.y);
    // A sun along the x axis leaves that up vector zero: the depth axis serves instead.
    if (glm::length(up) < 1e-6f) {
        up = glm::vec3(0.0f, 0.0f, 1.0f);
    }
    const glm::mat4 view = glm::lookAtRH(glm::vec3(0.0f), forward, up);
    // Inverted extremes, so that the first corner replaces both. lowest() is needed because min()
    // of a float is the smallest positive value.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    // Each bit of the index picks one axis: corner 5 (binary 101) is x max, y min, z max.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 point((corner & 1) ? CloudBoxMax.x : CloudBoxMin.x,
                              (corner & 2) ? CloudBoxMax.y : CloudBoxMin.y,
                              (corner & 4) ? CloudBoxMax.z : CloudBoxMin.z);
        const glm::vec3 transformed = glm::vec3(view * glm::vec4(point, 1.0f));
        low = glm::min(low, transformed);
        high = glm::max(high, transformed);
    }
    const glm::mat4 projection = util::math::OrthoProjection(low.x, high.x, low.y, high.y, glm::vec2(low.z, high.z));
    // Maps [-1, 1] to [0, 1] by halving and adding 0.5. With the sun overhead, x = 30,000 projects
    // to 0.5 and lands at 0.75.
    const glm::mat4 bias(glm::vec4(0.5f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.5f, 0.0f, 0.0f),
                         glm::vec4(0.0f, 0.0f, 0.5f, 0.0f), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    return bias * projection * view;
}

void AtmosphereRenderer::allocateRenderTargets()
{
    // The targets stay empty, which is why both callers test again after calling this.
    if (!getGPUResourceAllocator()) {
        return;
    }
    const rhi::TextureUsageFlags mapUsage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED)
                                            | rhi::TextureUsageFlagBits::ATTACHMENT
                                            | rhi::TextureUsageFlagBits::TRANSFER_DEST;
    // Cleared when made: the first update blends the new map over the history by weight 1, and
    // memory a released texture left behind (not a number) would stay in every later blend.
    for (rhi::RenderTarget& map : m_cloudShadowMaps) {
        map = rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(allocate2DTexture(
            "AtmosphereRenderer::ShadowMap", rhi::TextureFormat::RGBA_16F, glm::uvec2(CloudShadowMapSize),
            sky::clampSampler(rhi::TextureFilter::LINEAR), rhi::InitialClearState::CLEAR, mapUsage,
            rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1,
            false)));
    }
    // Read back as well: the scene export takes the sun's occlusion from it.
    m_sunOccluder = rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(
        allocate2DTexture("AtmosphereRenderer::SunOccluderTexture", rhi::TextureFormat::RGBA_16F, glm::uvec2(1),
                          lighting::nearestClampSampler(), rhi::InitialClearState::NONE,
                          rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE)
                              | rhi::TextureUsageFlagBits::SAMPLED | rhi::TextureUsageFlagBits::ATTACHMENT
                              | rhi::TextureUsageFlagBits::TRANSFER_DEST | rhi::TextureUsageFlagBits::TRANSFER_SOURCE,
                          rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                          rhi::Multisample::SAMPLES_1, false)));
    // The texture is made without an initial clear, so this gives it a defined value: 1, the full
    // sun, until an occlusion is drawn.
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR;
    clear.color = glm::vec4(1.0f);
    m_executor.clearRenderTargets(clear, &m_sunOccluder, 1);
}

// Draws the raw map into slot 2, moves the last result to slot 1, and blends the two into slot 0.
// The map is drawn for the stored sun; timeOfDaySun just chooses the weight.
void AtmosphereRenderer::updateShadowMap(const glm::vec3& timeOfDaySun)
{
    // A missing registry counts as switched on. The occluder is kept, so the sun occlusion works
    // without the maps.
    if (m_registry && !m_registry->r_cloudShadowmap.value) {
        for (rhi::RenderTarget& map : m_cloudShadowMaps) {
            map = rhi::RenderTarget();
        }
        return;
    }
    if (!m_cloudShadowMaps[0].isTexture()) {
        allocateRenderTargets();
        if (!m_cloudShadowMaps[0].isTexture()) {
            return;
        }
    }
    const glm::mat4 shadowMatrix = getShadowMatrix();
    const glm::mat4 inverseShadowMatrix = glm::inverse(shadowMatrix);

    rhi::DrawCall raw;
    raw.setShader("Vistrel/Sky/CloudShadow.glsl", {});
    raw.setRenderTargets(rhi::RenderTargetWithFlags{m_cloudShadowMaps[2], sky::discardPreviousContents()});
    SetSkyPipelineState(raw);
    raw.attachResource("CloudShadowParams", rhi::DataBlock<64>::fromValue(inverseShadowMatrix));
    bindCloudLayer(raw);
    raw.attachResource("CloudSunParams", rhi::DataBlock<64>::fromValue(glm::vec4(m_sunDirection, 0.0f)));
    m_executor.executeDrawCall(raw);

    // Must come before the resolve: it turns the last result into the history and frees the other
    // texture as target. Without it the pass would read the texture it writes.
    std::swap(m_cloudShadowMaps[0], m_cloudShadowMaps[1]);

    CloudShadowAaParams params;
    // The history was drawn with the last update's matrix, so it has to be looked up with that
    // one.
    params.previousShadowMatrix = m_previousShadowMatrix;
    params.inverseShadowMatrix = inverseShadowMatrix;
    // A move of 0.01 gives 0.15, one of 0.05 or more gives 1. At 0.15 an old map still counts for
    // 0.85^10, about 20 percent, after ten updates. The stored sun starts at zero, so a first unit
    // vector is a distance of 1 away and takes weight 1.
    params.weight = glm::distance(timeOfDaySun, m_previousSun) < SlowSunMove ? SlowSunWeight : 1.0f;
    m_lastWeight = params.weight;
    rhi::DrawCall resolve;
    resolve.setShader("Vistrel/Sky/CloudShadowAa.glsl", {});
    resolve.setRenderTargets(rhi::RenderTargetWithFlags{m_cloudShadowMaps[0], sky::discardPreviousContents()});
    SetSkyPipelineState(resolve);
    resolve.uniformSampler("History", m_cloudShadowMaps[1], m_cloudShadowMaps[1].getTextureSamplingParameters());
    resolve.uniformSampler("NewMap", m_cloudShadowMaps[2], m_cloudShadowMaps[2].getTextureSamplingParameters());
    resolve.attachResource("CloudShadowAaParams", rhi::DataBlock<128>::fromValue(params));
    bindCloudLayer(resolve);
    m_executor.executeDrawCall(resolve);

    // Stored once the resolve has used the old values. The move is measured from one update to the
    // next, so many small steps never add up to a replacement.
    m_previousSun = timeOfDaySun;
    m_previousShadowMatrix = shadowMatrix;
}

void AtmosphereRenderer::drawSunOcclusion(bool clearSky)
{
    if (!m_sunOccluder.isTexture()) {
        allocateRenderTargets();
        if (!m_sunOccluder.isTexture()) {
            return;
        }
    }
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR;
    clear.color = glm::vec4(1.0f);
    // Cleared before the console value is tested, so switching the occlusion off leaves the full
    // sun rather than the last dimmed value.
    m_executor.clearRenderTargets(clear, &m_sunOccluder, 1);
    if (m_registry && !m_registry->r_sunOcclusion.value) {
        return;
    }
    rhi::shader::UberParams macros;
    macros.setEmptyMacro("CLEAR_SKY", clearSky);
    macros.setEmptyMacro("HORIZONPLATE", isHorizonPlateLoaded());
    // The web path draws the occlusion as a one-pixel fragment pass.
    const bool web = m_registry && m_registry->sys_gpu.value == int(rhi::GpuMode::WEB);
    macros.setEmptyMacro("FRAGMENT_OCCLUSION", web);
    rhi::DrawCall call;
    call.setShader("Vistrel/Sky/sunOcclusion.glsl", macros);
    if (web) {
        call.setRenderTargets(rhi::RenderTargetWithFlags{m_sunOccluder, sky::discardPreviousContents()});
    }
    SetSkyPipelineState(call);
    // Follows the CLEAR_SKY macro: a clear sky gets neither cloud nor sun block.
    if (!clearSky) {
        bindCloudLayer(call);
        call.attachResource("CloudSunParams", rhi::DataBlock<64>::fromValue(glm::vec4(m_sunDirection, 0.0f)));
    }
    // Elsewhere a compute dispatch of a single work item writes the one texel as a storage image,
    // so no render target is set.
    if (!web) {
        call.uniformImageTexture("SunOcclusionWrite",
                                 rhi::TextureImageBinding{m_sunOccluder.getTexture(), rhi::ImageAccessType::WRITE,
                                                          rhi::ImageUnitFormat::RGBA16F},
                                 true);
        call.setupComputeDispatchWorkItems(glm::uvec3(1));
    }
    m_executor.executeDrawCall(call);
}

std::shared_ptr<rhi::Texture2D> AtmosphereRenderer::getSunOcclusion() const
{
    return std::dynamic_pointer_cast<rhi::Texture2D>(m_sunOccluder.getTexture());
}

// The swap in updateShadowMap changes which texture is in slot 0, so fetch this again after each
// update; a pointer kept from before then holds the history.
std::shared_ptr<rhi::Texture2D> AtmosphereRenderer::getCloudShadowMap() const
{
    return std::dynamic_pointer_cast<rhi::Texture2D>(m_cloudShadowMaps[0].getTexture());
}

} // namespace vistrel::renderer::rl
