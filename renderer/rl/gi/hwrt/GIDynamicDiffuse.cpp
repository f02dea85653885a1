/*
 * Keeps a grid of light probes around the viewer and renews it by ray tracing. updateProbeData
 * places the grid, carries out requested resets, traces rays into two ray textures, blends them
 * into the radiance and depth atlases, renews the tile borders, and then relocates and classifies
 * the probes where that is enabled. setFrameInputs has to come first, since placement, sun and sky
 * are read from m_frame. Probes live in slots that wrap around as the grid moves, and m_base,
 * m_previousBase and m_slotsPlaced tell the shaders which slots still hold their probe.
 * shadePrimaryRays and debugRenderProbes only read the result.
 */
#include "rl/gi/hwrt/GIDynamicDiffuse.h"

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/bvh/BvhStrategy.h"
#include "rl/gi/GISoftwareRaytracing.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/settings/RenderSettings.h"
#include "rl/targets/GBuffer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/Cubemap.h"
#include "rhi/DepthStencilState.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTarget.h"
#include "rhi/shader/UberParams.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace vistrel::renderer::rl::gi::hwrt {

namespace {

using BvhInstance = bvh::AccelerationStructureUpdaterBase::BvhInstance;

constexpr const char* TraceShader = "Vistrel/GI/DDGI/DDGITraceProbeRay.rgen";
constexpr const char* BlendShader = "Vistrel/GI/DDGI/DDGIBlendProbeRays.glsl";
constexpr const char* BorderShader = "Vistrel/GI/DDGI/DDGIProbeBorderUpdate.glsl";
constexpr const char* RelocationShader = "Vistrel/GI/DDGI/DDGIRelocateProbes.glsl";
constexpr const char* ClassificationShader = "Vistrel/GI/DDGI/DDGIClassifyProbes.glsl";
constexpr const char* ShadeShader = "Vistrel/GI/DDGI/DDGIShadePrimaryRays.glsl";
constexpr const char* DebugShader = "Vistrel/GI/DDGI/DDGIDebugProbes.glsl";
// Texels along the edge of one probe's square tile in the radiance atlas, and below in the depth
// atlas; allocateProbeTextures sizes the atlases by them.
constexpr uint32_t RadianceTile = 8;
constexpr uint32_t DepthTile = 16;
constexpr int SphereSegments = 20;
// The trace's rays a ray of a probe takes at most on the software tracer: its own and one towards
// the sun.
constexpr uint32_t RaysPerProbeRay = 2;

// "GiProbeFrameParams" (std140).
struct ProbeFrameParams {
    // The lowest grid coordinate on each axis, counted in probe spacings.
    glm::ivec4 base{0};
    // The placement to compare `base` with; w is 1 when the slots hold probes of an earlier update
    // and 0 when all of them start afresh.
    glm::ivec4 previousBase{0};
    // Sky amount, shadow normal offset, ray range.
    glm::vec4 light{1.0f, 0.0f, 1.0f, 0.0f};
};
// Two ivec4 and one vec4 of 16 bytes each; a change here must be matched in the shaders' block.
static_assert(sizeof(ProbeFrameParams) == 48);

rhi::RenderTarget targetOf(const std::shared_ptr<rhi::Texture2D>& texture)
{
    return rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(texture));
}

std::shared_ptr<rhi::TextureBase> baseOf(const std::shared_ptr<rhi::Texture2D>& texture)
{
    return std::static_pointer_cast<rhi::TextureBase>(texture);
}

const rhi::SamplerSpecification NearestSampler{0x3C00000000F8A489ull};

} // namespace

namespace detail {

// The same seed gives the same rotation. The matrix is a half turn about the unit axis (c2 *
// sqrt(z), s2 * sqrt(z), sqrt(1 - z)), followed by a turn of 2 pi * u1 about z, so it never
// mirrors and quat_cast may take it.
glm::vec4 computeRandomRotation(uint64_t seed)
{
    std::mt19937_64 generator(seed);
    const float scale = 5.42101086242752217e-20f; // 2^-64
    // Each number is drawn in its own statement, which fixes their order. Rounding to float can
    // bring a value up to exactly 1, but not above, so the square root below never sees a negative
    // number.
    const float u1 = float(generator()) * scale;
    const float u2 = float(generator()) * scale;
    const float u3 = float(generator()) * scale;
    const float turn = 6.2831855f;
    const float s1 = std::sin(turn * u1);
    const float c1 = std::cos(turn * u1);
    const float s2 = std::sin(turn * u2);
    const float c2 = std::cos(turn * u2);
    const float z = u3;
    const float s = 2.0f * std::sqrt(z * (1.0f - z));
    glm::mat3 m;
    m[0] = glm::vec3(c1 * (2.0f * z * c2 * c2 - 1.0f) - s1 * (2.0f * z * s2 * c2),
                     s1 * (2.0f * z * c2 * c2 - 1.0f) + c1 * (2.0f * z * s2 * c2), c2 * s);
    m[1] = glm::vec3(c1 * (2.0f * z * s2 * c2) - s1 * (2.0f * z * s2 * s2 - 1.0f),
                     c1 * (2.0f * z * s2 * s2 - 1.0f) + s1 * (2.0f * z * s2 * c2), s2 * s);
    m[2] = glm::vec3(s * (c1 * c2 - s1 * s2), s * (c1 * s2 + s1 * c2), 1.0f - 2.0f * z);
    const glm::quat q = glm::quat_cast(m);
    // Written out as x, y, z, w, so the shader's order does not depend on how glm stores a
    // quaternion.
    return glm::vec4(q.x, q.y, q.z, q.w);
}

} // namespace detail

// A single depth texel with a comparison sampler, which keeps the trace shader's "ShadowMap"
// binding filled in frames without a sun shadow map; getShadingParams tells the shader through
// sunShadowMapBound whether a real one is there.
std::shared_ptr<rhi::Texture2D> allocateSunShadowMapStandIn(const rhi::GPUResourceAllocatorUser& user, const char* name)
{
    const rhi::SamplerSpecification compare(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST,
                                            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureCompareMode::REFERENCE,
                                            rhi::TextureCompareFunction::GEQUAL);
    return user.allocate2DTexture(
        name, rhi::TextureFormat::DEPTH_32F, glm::uvec2(1), compare, rhi::InitialClearState::CLEAR,
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::ATTACHMENT
            | rhi::TextureUsageFlagBits::TRANSFER_DEST,
        rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
}

GIDynamicDiffuse::GIDynamicDiffuse(rhi::RenderExecutor& executor, std::shared_ptr<rhi::GPUResourceAllocator> allocator,
                                   const CVarRegistry& registry, const RenderingMode& renderingMode)
    : rhi::GPUResourceAllocatorUser("GIDirectDiffuse", std::move(allocator), 0,
                                    rhi::GpuMemoryTrackerBase::AllocationGroup::GI)
    , m_executor(executor)
    , m_registry(registry)
    , m_renderingMode(renderingMode)
    , m_gridParameters(std::make_unique<ProbeGridParameters>())
{
    // The counts have to be set before the allocations below, which take their sizes from them.
    m_gridParameters->numberOfProbes = DEFAULT_NUMBER_OF_PROBES;
    m_gridParameters->probeSpacing = DEFAULT_PROBE_SPACING;
    m_gridParameters->probeRayRotation = detail::computeRandomRotation(0);
    allocateProbeTextures();
    allocateRayTextures();
    updateDebugInstanceBuffer();
    // 20 x 20 cells of 6 vertices make 2400 vertices, or 7200 floats and 28800 bytes. The vertices
    // are kept because debugRenderProbes takes its vertex count from them.
    m_probeSphere = SphereVertices(SphereSegments);
    const unsigned bytes = unsigned(m_probeSphere.size() * sizeof(float)) / 4 * 4;
    m_debugProbeVertices =
        allocateBufferPtr<rhi::VBO>("DDGIDebugProbeVertices", bytes, nullptr, rhi::BufferUsageFlagBits::VERTEX,
                                    rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    m_executor.updateBufferData(*m_debugProbeVertices, m_probeSphere.data(), MemoryAmount(bytes), MemoryOffset(0));
    requestProbeReset();
}

GIDynamicDiffuse::~GIDynamicDiffuse() = default;

void GIDynamicDiffuse::setFrameInputs(const ProbeFrameInputs& inputs)
{
    m_frame = inputs;
}

uint32_t GIDynamicDiffuse::getProbeCount() const noexcept
{
    const glm::uvec3& n = m_gridParameters->numberOfProbes;
    return n.x * n.y * n.z;
}

// Read from the setting on each call, so a change of mode takes effect without rebuilding the
// grid.
bool GIDynamicDiffuse::isPrimaryRayShadingEnabled() const noexcept
{
    return PrimaryRayShading(m_registry.r_ddgiMode.value);
}

bool GIDynamicDiffuse::isSecondaryRayShadingEnabled() const noexcept
{
    return SecondaryRayShading(m_registry.r_ddgiMode.value);
}

// Only raises flags, so it may be called before any acceleration structure exists, and repeated
// requests cost one reset. processResetRequests does the work in the next update that gets as far
// as tracing.
void GIDynamicDiffuse::requestProbeReset() noexcept
{
    m_resetRadianceAndDepthRequested = true;
    requestProbeStatusReset();
}

// Restarts the probes' offsets and classes alone and leaves the gathered radiance and depth in
// place.
void GIDynamicDiffuse::requestProbeStatusReset() noexcept
{
    m_resetClassificationRequested = true;
    m_resetRelocationRequested = true;
}

// ---- Resources -------------------------------------------------------------------------------

void GIDynamicDiffuse::allocateProbeTextures()
{
    const glm::uvec3& n = m_gridParameters->numberOfProbes;
    // One tile a probe: x and y side by side along the width, z along the height. A grid of 8 x 4
    // x 8 gives 32 x 8 tiles, so a radiance atlas of 256 x 64 texels and a depth atlas of 512 x
    // 128.
    const glm::uvec2 tiles(n.x * n.y, n.z);
    const rhi::TextureUsageFlags atlasUsage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE)
                                              | rhi::TextureUsageFlagBits::SAMPLED
                                              | rhi::TextureUsageFlagBits::TRANSFER_DEST;
    const auto allocate = [this](const char* name, rhi::TextureFormat format, glm::uvec2 size,
                                 const rhi::SamplerSpecification& sampler, rhi::TextureUsageFlags usage) {
        return allocate2DTexture(name, format, size, sampler, rhi::InitialClearState::CLEAR, usage,
                                 rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                                 rhi::Multisample::SAMPLES_1, false);
    };
    m_radianceTexture = allocate("DDGIProbeMapRadiance", rhi::TextureFormat::RGBA_16F, tiles * RadianceTile,
                                 rhi::SamplerSpecification::LinearClampToEdge, atlasUsage);
    m_depthTexture = allocate("DDGIProbeMapDepth", rhi::TextureFormat::RG_16F, tiles * DepthTile,
                              rhi::SamplerSpecification::LinearClampToEdge, atlasUsage);
    // A single texel for each probe, holding both its offset and its class, which is why
    // relocation and classification share this texture.
    m_offsetClassificationTexture =
        allocate("DDGIProbeOffsetClassification", rhi::TextureFormat::RGBA_16F, tiles, NearestSampler,
                 rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE) | rhi::TextureUsageFlagBits::SAMPLED
                     | rhi::TextureUsageFlagBits::TRANSFER_DEST);
    // The new textures hold nothing of the old probes, so everything restarts, and with
    // m_slotsPlaced false the blend does not take any slot for one already filled.
    requestProbeReset();
    m_slotsPlaced = false;
}

void GIDynamicDiffuse::allocateRayTextures()
{
    // A column for each ray and a row for each probe, the same layout the trace dispatches;
    // neither side may be 0.
    const glm::uvec2 size(std::max(m_gridParameters->numberOfProbeRays, 1u), std::max(getProbeCount(), 1u));
    // Cleared once when made.
    const rhi::TextureUsageFlags usage =
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE) | rhi::TextureUsageFlagBits::TRANSFER_DEST;
    // Written by the trace and read by blendProbeInformation.
    m_traceResultsTexture =
        allocate2DTexture("DDGIProbeTraceResults", rhi::TextureFormat::RGBA_16F, size, NearestSampler,
                          rhi::InitialClearState::CLEAR, usage, rhi::MipMapLevels(1),
                          rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
    // Written by the same trace, but read by relocation and classification.
    m_traceRayDataTexture = allocate2DTexture(
        "DDGIProbeTraceRayData", rhi::TextureFormat::RGBA_16F, size, rhi::SamplerSpecification::LinearClampToEdge,
        rhi::InitialClearState::CLEAR, usage, rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
        rhi::Multisample::SAMPLES_1, false);
}

// Remakes everything sized by the probe count; this throws away the gathered light. A count of 0
// on an axis becomes 1.
void GIDynamicDiffuse::updateNumberOfProbes(const glm::uvec3& counts)
{
    m_gridParameters->numberOfProbes = glm::max(counts, glm::uvec3(1));
    allocateProbeTextures();
    allocateRayTextures();
    updateDebugInstanceBuffer();
}

// The atlases do not depend on the ray count, so they and their light survive this change.
void GIDynamicDiffuse::updateNumberOfProbeRays(uint32_t rays)
{
    m_gridParameters->numberOfProbeRays = std::max(rays, 1u);
    allocateRayTextures();
}

std::vector<glm::uvec3> GIDynamicDiffuse::DebugInstances(const glm::uvec3& counts)
{
    const glm::uvec3 n = glm::max(counts, glm::uvec3(1));
    std::vector<glm::uvec3> records(size_t(n.x) * n.y * n.z);
    for (uint32_t j = 0; j < records.size(); ++j) {
        // A slot index runs along x first, then z, then y, as in probeGridPosition. With counts
        // (4, 3, 2), index 13 is x = 13 % 4 = 1, y = 13 / 8 = 1 and z = (13 % 8) / 4 = 1.
        records[j] = glm::uvec3(j % n.x, j / (n.x * n.z), (j % (n.x * n.z)) / n.x);
    }
    return records;
}

// Must follow each change of the probe counts, because debugRenderProbes draws getProbeCount()
// instances out of this buffer.
void GIDynamicDiffuse::updateDebugInstanceBuffer()
{
    const std::vector<glm::uvec3> records = DebugInstances(m_gridParameters->numberOfProbes);
    const unsigned bytes = unsigned(records.size() * sizeof(glm::uvec3));
    m_debugProbeInstances =
        allocateBufferPtr<rhi::VBO>("DDGIDebugProbeInstances", bytes, nullptr, rhi::BufferUsageFlagBits::VERTEX,
                                    rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    m_executor.updateBufferData(*m_debugProbeInstances, records.data(), MemoryAmount(bytes), MemoryOffset(0));
}

std::vector<float> GIDynamicDiffuse::SphereVertices(int segments)
{
    // Fewer than 3 segments would enclose no volume.
    segments = std::max(segments, 3);
    const float pi = std::numbers::pi_v<float>;
    const auto point = [&](int ring, int around) {
        const float theta = pi * float(ring) / float(segments);
        const float phi = 2.0f * pi * float(around) / float(segments);
        return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    };
    std::vector<float> vertices;
    // Each cell adds two triangles, 6 vertices of 3 floats. At the poles two corners of a cell
    // fall together, so one of its triangles has no area there and draws nothing.
    vertices.reserve(size_t(segments) * size_t(segments) * 18);
    const auto add = [&vertices](const glm::vec3& p) { vertices.insert(vertices.end(), {p.x, p.y, p.z}); };
    for (int ring = 0; ring < segments; ++ring) {
        for (int around = 0; around < segments; ++around) {
            // Counter-clockwise seen from outside.
            const glm::vec3 a = point(ring, around);
            const glm::vec3 b = point(ring + 1, around);
            const glm::vec3 c = point(ring + 1, around + 1);
            const glm::vec3 d = point(ring, around + 1);
            add(a);
            add(d);
            add(c);
            add(a);
            add(c);
            add(b);
        }
    }
    return vertices;
}

// ---- Placement and parameters ----------------------------------------------------------------

glm::ivec3 GIDynamicDiffuse::GridBaseFor(const glm::vec3& viewer, const glm::uvec3& counts, const glm::vec3& spacing)
{
    // Keeps a spacing of zero from dividing by zero.
    const glm::vec3 step = glm::max(spacing, glm::vec3(1e-4f));
    // Rounds to the nearest grid point; floor does so for negative positions too, where a plain
    // conversion to int would cut towards zero.
    const glm::ivec3 nearest(glm::floor(viewer / step + 0.5f));
    // With the viewer at 5.3, a spacing of 2 and 8 probes, the nearest point is 3 and the base 3 -
    // 7 / 2 = 0, so the grid spans coordinates 0 to 7. An even count leaves one probe more above
    // the viewer than below.
    return nearest - (glm::ivec3(glm::max(counts, glm::uvec3(1))) - 1) / 2;
}

glm::vec3 GIDynamicDiffuse::probeGridPosition(uint32_t index) const
{
    const glm::ivec3 n(glm::max(m_gridParameters->numberOfProbes, glm::uvec3(1)));
    // An index past the end wraps around instead of leaving the grid.
    const int j = int(index % std::max(getProbeCount(), 1u));
    const glm::ivec3 slot(j % n.x, j / (n.x * n.z), (j % (n.x * n.z)) / n.x);
    // The one coordinate in the grid's range that equals the slot modulo the count; the second
    // modulo is for negative differences. With 8 probes and base 3, slot 1 gives (1 - 3) % 8 = -2,
    // then 6, so coordinate 9. When the base moves on to 4, only slot 3 changes, from coordinate 3
    // to 11; the others keep their probes and their light.
    const glm::ivec3 coordinate = m_base + (((slot - m_base) % n) + n) % n;
    return glm::vec3(coordinate) * m_gridParameters->probeSpacing;
}

ProbeShadingParameters GIDynamicDiffuse::getShadingParams() const
{
    ProbeShadingParameters params;
    params.sunShadowMatrix = m_frame.sunShadowMatrix;
    // The inverse transpose carries normals through the sun's matrix, which the matrix itself
    // would skew under uneven scaling.
    params.sunShadowMatrixInverseTranspose = glm::transpose(glm::inverse(m_frame.sunShadowMatrix));
    params.sunColor = glm::vec4(m_frame.sunColor, 0.0f);
    // Normalising a zero vector would give NaN, so without a sun direction sunVector keeps its
    // default.
    if (glm::length(m_frame.sunDirection) > 0.0f) {
        params.sunVector = glm::vec4(glm::normalize(m_frame.sunDirection), 0.0f);
    }
    params.diffuseRange = settings::getGiDiffuseRange(m_registry);
    // A sun below the horizon counts as height 0.
    params.sunHeight = std::max(m_frame.sunDirection.y, 0.0f);
    params.lightBrightness = m_registry.r_lightBrightness.value;
    params.sunShadowMapBound = m_frame.sunShadowMap ? 1.0f : 0.0f;
    return params;
}

void GIDynamicDiffuse::attachFrameParams(rhi::DrawCall& call, bool tracing) const
{
    ProbeFrameParams params;
    params.base = glm::ivec4(m_base, 0);
    // Only the trace and the blend pass `tracing`, since they must tell slots whose probe changed.
    // The other passes get the same base twice, so to them no probe has moved.
    params.previousBase = glm::ivec4(tracing ? m_previousBase : m_base, m_slotsPlaced ? 1 : 0);
    params.light = glm::vec4(settings::getIblAmbientAmount(m_registry), m_frame.sunShadowNormalOffset,
                             settings::getGiDiffuseRange(m_registry), 0.0f);
    call.attachResource("GiProbeGridParams", rhi::DataBlock<128>::fromValue(*m_gridParameters));
    call.attachResource("GiProbeFrameParams", rhi::DataBlock<128>::fromValue(params));
}

// The trace, blend, border and shading passes share these macros, so that they agree on whether
// probes carry offsets and classes.
void GIDynamicDiffuse::setSharedUberParams(rhi::shader::UberParams& params) const
{
    params.setEmptyMacro("USE_CLASSIFICATION", m_probeClassificationEnabled);
    params.setEmptyMacro("USE_RELOCATION", m_probeRelocationEnabled);
}

void GIDynamicDiffuse::setSharedResourceBindings(rhi::DrawCall& call) const
{
    attachFrameParams(call, false);
    call.uniformSampler("ProbeRadianceMap", baseOf(m_radianceTexture), rhi::SamplerSpecification::LinearClampToEdge);
    call.uniformSampler("ProbeDepthMap", baseOf(m_depthTexture), rhi::SamplerSpecification::LinearClampToEdge);
    // The same condition that defines either of the macros in setSharedUberParams, so a shader
    // built without both gets no such binding.
    if (m_probeClassificationEnabled || m_probeRelocationEnabled) {
        call.uniformSampler("ProbeOffsetStatus", baseOf(m_offsetClassificationTexture), NearestSampler);
    }
}

glm::uvec3 GIDynamicDiffuse::ShadeDispatchGroups(const glm::vec2& size)
{
    // One group for 32 x 16 pixels, rounded up so that the right and upper rests are covered: 1920
    // x 1080 gives 60 x 68 groups. The factors have to fit the shader's group size.
    return glm::uvec3(uint32_t(std::ceil(size.x * 0.03125f)), uint32_t(std::ceil(size.y * 0.0625f)), 1);
}

uint32_t GIDynamicDiffuse::ProbeGroups(uint32_t probes)
{
    // One group for 32 probes, rounded up: 100 probes take 4 groups.
    return uint32_t(std::ceil(float(probes) * 0.03125f));
}

// ---- The update ------------------------------------------------------------------------------

bool GIDynamicDiffuse::updateProbeData(bvh::AccelerationStructureUpdaterBase& updater, uint64_t seed)
{
    m_gridParameters->probeRayRotation = detail::computeRandomRotation(seed);
    // Without a usable structure the update ends here; the atlases, the placement and pending
    // resets stay as they were.
    if (!updater.isReadyForUse() || !updater.hasValidAccelerationStructure(int(BvhInstance::Primary))) {
        return false;
    }
    // m_previousBase keeps where the slots' probes stood until a trace fills them anew.
    m_base = GridBaseFor(m_frame.viewer, m_gridParameters->numberOfProbes, m_gridParameters->probeSpacing);
    // Slots whose probe left the grid start afresh: the blend finds them by the two placements.
    if (m_resetRadianceAndDepthRequested) {
        // Stays false until an update completes, so a reset whose trace then fails still makes the
        // next blend start every slot afresh.
        m_slotsPlaced = false;
    }
    // Has to come before the trace, which may read the atlases for further bounces and the probes'
    // offsets and classes.
    processResetRequests();
    // A failed trace leaves the ray textures without new results, so nothing may be blended from
    // them, and m_previousBase keeps naming the last placement that was filled.
    if (!traceProbeRays(updater, 0)) {
        return false;
    }
    blendProbeInformation();
    // The borders are filled from the blended tiles, so they come after the blend; first radiance,
    // then depth.
    updateProbeBorders(true);
    updateProbeBorders(false);
    // Both passes read this update's ray data, so they can only run after the trace; what they
    // write takes effect on probe rays in the next update.
    if (m_probeRelocationEnabled) {
        relocateProbes();
    }
    if (m_probeClassificationEnabled) {
        classifyProbes();
    }
    // Set only once the slots really hold probes of m_base; from here the next update compares its
    // placement with this one.
    m_slotsPlaced = true;
    m_previousBase = m_base;
    ++m_updates;
    return true;
}

void GIDynamicDiffuse::processResetRequests()
{
    // Each flag falls once its pass is issued, and the three are separate because a status reset
    // can be asked for without clearing the light.
    if (m_resetRadianceAndDepthRequested) {
        radianceAndDepthReset();
        m_resetRadianceAndDepthRequested = false;
    }
    if (m_resetRelocationRequested) {
        relocateProbesReset();
        m_resetRelocationRequested = false;
    }
    if (m_resetClassificationRequested) {
        classifyProbesReset();
        m_resetClassificationRequested = false;
    }
}

void GIDynamicDiffuse::radianceAndDepthReset()
{
    // Zeroes the two atlases only; offsets and classes are reset by shader passes of their own.
    m_executor.clearTextureGpuData(baseOf(m_radianceTexture), glm::vec4(0.0f), 0);
    m_executor.clearTextureGpuData(baseOf(m_depthTexture), glm::vec4(0.0f), 0);
}

bool GIDynamicDiffuse::traceProbeRays(bvh::AccelerationStructureUpdaterBase& updater, int accelerationStructureIndex)
{
    // The trace binds the skybox, so without one nothing is traced and the whole update is given
    // up.
    if (!m_frame.skybox) {
        return false;
    }
    const uint32_t rays = std::max(m_gridParameters->numberOfProbeRays, 1u);
    const uint32_t probes = std::max(getProbeCount(), 1u);
    rhi::shader::UberParams params;
    params.setEmptyMacro("WHITE_MODE", m_registry.r_polystyrolMode.value || m_registry.r_paperModelMode.value);
    params.setEmptyMacro("USE_LIGHTMAPS", settings::useBvhLightmaps(m_registry));
    // The hits take their faces' albedo.
    params.setEmptyMacro("GI_HIT_ALBEDO", true);
    params.setEmptyMacro("DIFFUSE", true);
    setSharedUberParams(params);
    params.setEmptyMacro("MULTIPLE_BOUNCES", m_multipleBounceAccumulationEnabled);

    rhi::DrawCall call;
    attachFrameParams(call, true);
    call.attachResource("GiShadingParams", rhi::DataBlock<128>::fromValue(getShadingParams()));
    call.uniformSampler("Skybox", std::static_pointer_cast<rhi::TextureBase>(m_frame.skybox),
                        m_frame.skybox->getSamplingParameters());
    // Made the first time a frame comes without a sun shadow map and kept for later ones.
    if (!m_frame.sunShadowMap && !m_sunShadowMapStandIn) {
        m_sunShadowMapStandIn = allocateSunShadowMapStandIn(*this, "GIDynamicDiffuse::SunShadowMapStandIn");
    }
    const std::shared_ptr<rhi::Texture2D>& sunShadowMap =
        m_frame.sunShadowMap ? m_frame.sunShadowMap : m_sunShadowMapStandIn;
    call.uniformSampler("ShadowMap", std::static_pointer_cast<rhi::TextureBase>(sunShadowMap),
                        sunShadowMap->getSamplingParameters());
    lighting::bindStorageImage(call, "ProbeTraceResults", targetOf(m_traceResultsTexture), rhi::ImageAccessType::WRITE,
                               rhi::ImageUnitFormat::RGBA16F);
    lighting::bindStorageImage(call, "ProbeTraceRayData", targetOf(m_traceRayDataTexture), rhi::ImageAccessType::WRITE,
                               rhi::ImageUnitFormat::RGBA16F);
    if (m_probeClassificationEnabled || m_probeRelocationEnabled) {
        call.uniformSampler("ProbeOffsetStatus", baseOf(m_offsetClassificationTexture), NearestSampler);
    }
    // These are the atlases of earlier updates, as the blend overwrites them only after the trace.
    // That lets light travel one bounce further with each update; after a reset they are black.
    if (m_multipleBounceAccumulationEnabled) {
        call.uniformSampler("ProbeRadianceMap", baseOf(m_radianceTexture),
                            rhi::SamplerSpecification::LinearClampToEdge);
        call.uniformSampler("ProbeDepthMap", baseOf(m_depthTexture), rhi::SamplerSpecification::LinearClampToEdge);
    }
    // The software tracer has no ray tracing pipeline, so it runs a compute variant of the same
    // shader, split into subpasses under the ray limit of the settings. With 256 probes of 100
    // rays and 2 traced rays for each, that is 51200 rays. A result of 0 counts as not traced.
    if (auto* software = dynamic_cast<bvh::BvhStrategy*>(&updater)) {
        // The rays of all probes as one grid, a row a probe.
        return GISoftwareRaytracing::TraceInSubpasses(
                   *software, call, GISoftwareRaytracing::ComputeShaderFor(TraceShader), params,
                   glm::uvec2(rays, probes), m_registry.r_giPathTraceMaxMegaRayCount.value, RaysPerProbeRay)
               > 0;
    }
    // As in the ray textures, x is the ray and y the probe.
    call.setupRaytracingDispatch(glm::uvec3(rays, probes, 1), 1);
    return updater.executeRaytracingCall(call, TraceShader, params, accelerationStructureIndex, BvhInstance::Primary);
}

void GIDynamicDiffuse::blendProbeInformation()
{
    const glm::uvec3& n = m_gridParameters->numberOfProbes;
    rhi::shader::UberParams params;
    // Compiled into the shader as a constant, so a change of the ray count needs another variant;
    // it has to agree with the width of the trace results.
    params.setConstant("BLEND_RAYS_PER_PROBE", int(m_gridParameters->numberOfProbeRays));
    params.setEmptyMacro("BLEND_RADIANCE", true);
    setSharedUberParams(params);
    rhi::DrawCall call;
    call.setShader(BlendShader, params);
    // With the previous base the shader can tell slots taken over by another probe, whose old
    // texels must not be mixed in.
    attachFrameParams(call, true);
    // One group for each probe tile, in the atlas's own arrangement of tiles.
    call.setupComputeDispatchGroups(glm::uvec3(n.x * n.y, n.z, 1));
    lighting::bindStorageImage(call, "ProbeTraceResults", targetOf(m_traceResultsTexture), rhi::ImageAccessType::READ,
                               rhi::ImageUnitFormat::RGBA16F);
    if (m_probeClassificationEnabled) {
        lighting::bindStorageImage(call, "ProbeOffsetStatus", targetOf(m_offsetClassificationTexture),
                                   rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RGBA16F);
    }
    lighting::bindStorageImage(call, "ProbeTexture", targetOf(m_radianceTexture), rhi::ImageAccessType::READ_WRITE,
                               rhi::ImageUnitFormat::RGBA16F);
    m_executor.executeDrawCall(call);
    // The second dispatch blends depth: it reuses the call with its other bindings and changes
    // only the shader variant and the image written, whose format has two channels.
    params.setEmptyMacro("BLEND_RADIANCE", false);
    call.setShader(BlendShader, params);
    lighting::bindStorageImage(call, "ProbeTexture", targetOf(m_depthTexture), rhi::ImageAccessType::READ_WRITE,
                               rhi::ImageUnitFormat::RG16F);
    m_executor.executeDrawCall(call);
}

// Linear filtering near the edge of a tile reaches its border texels, so these have to be renewed
// after each blend, or sampling would pick up stale values there.
void GIDynamicDiffuse::updateProbeBorders(bool radiance)
{
    const glm::uvec3& n = m_gridParameters->numberOfProbes;
    rhi::shader::UberParams params;
    params.setEmptyMacro("BORDER_RADIANCE", radiance);
    params.setEmptyMacro("BORDER_HORIZONTAL", false);
    setSharedUberParams(params);
    rhi::DrawCall call;
    call.setShader(BorderShader, params);
    attachFrameParams(call, false);
    call.setupComputeDispatchGroups(glm::uvec3(n.x * n.y, n.z, 1));
    lighting::bindStorageImage(call, "ProbeTexture", targetOf(radiance ? m_radianceTexture : m_depthTexture),
                               rhi::ImageAccessType::READ_WRITE,
                               radiance ? rhi::ImageUnitFormat::RGBA16F : rhi::ImageUnitFormat::RG16F);
    if (m_probeClassificationEnabled) {
        lighting::bindStorageImage(call, "ProbeOffsetStatus", targetOf(m_offsetClassificationTexture),
                                   rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RGBA16F);
    }
    m_executor.executeDrawCall(call);
    // The second direction runs on the same call and bindings, after the first one has written its
    // texels.
    params.setEmptyMacro("BORDER_HORIZONTAL", true);
    call.setShader(BorderShader, params);
    m_executor.executeDrawCall(call);
}

// Common body of relocation, classification and their resets. `stage` is the one macro that
// selects what the shader does, and the flags bind only the inputs which that stage reads; the
// offset and class texture is bound for writing in all of them.
void GIDynamicDiffuse::dispatchPerProbe(const char* shader, const char* stage, bool rayData, bool radiance)
{
    rhi::shader::UberParams params;
    params.setEmptyMacro(stage, true);
    rhi::DrawCall call;
    call.setShader(shader, params);
    attachFrameParams(call, false);
    call.setupComputeDispatchGroups(glm::uvec3(ProbeGroups(getProbeCount()), 1, 1));
    lighting::bindStorageImage(call, "ProbeOffsetStatus", targetOf(m_offsetClassificationTexture),
                               rhi::ImageAccessType::READ_WRITE, rhi::ImageUnitFormat::RGBA16F);
    if (rayData) {
        lighting::bindStorageImage(call, "ProbeTraceRayData", targetOf(m_traceRayDataTexture),
                                   rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RGBA16F);
    }
    if (radiance) {
        lighting::bindStorageImage(call, "ProbeTexture", targetOf(m_radianceTexture), rhi::ImageAccessType::READ,
                                   rhi::ImageUnitFormat::RGBA16F);
    }
    m_executor.executeDrawCall(call);
}

void GIDynamicDiffuse::relocateProbes()
{
    // Works from the ray data alone and stores each probe's result in the shared offset texture.
    dispatchPerProbe(RelocationShader, "STAGE_RELOCATION", true, false);
}

void GIDynamicDiffuse::classifyProbes()
{
    // Runs after relocation and also reads the radiance atlas, so the blend must be done by then.
    dispatchPerProbe(ClassificationShader, "STAGE_CLASSIFICATION", true, true);
}

void GIDynamicDiffuse::relocateProbesReset()
{
    // Needs no ray data, so it can run before the first trace; the same holds for
    // classifyProbesReset.
    dispatchPerProbe(RelocationShader, "STAGE_RELOCATION_RESET", false, false);
}

void GIDynamicDiffuse::classifyProbesReset()
{
    dispatchPerProbe(ClassificationShader, "STAGE_CLASSIFICATION_RESET", false, false);
}

// ---- What reads the grid ---------------------------------------------------------------------

void GIDynamicDiffuse::shadePrimaryRays(const rhi::RenderTarget& result,
                                        const std::shared_ptr<rhi::UniformBuffer>& camera, const GBuffer& gBuffer,
                                        glm::uvec2 size) const
{
    // Without a camera or a texture to write to, the result is left untouched and nothing is
    // reported.
    if (!camera || !result.isTexture()) {
        return;
    }
    rhi::shader::UberParams params;
    setSharedUberParams(params);
    rhi::DrawCall call;
    call.setShader(ShadeShader, params);
    setSharedResourceBindings(call);
    call.uniformBuffer("CameraDataUbo", camera);
    // The shader needs the true size, because the group count is rounded up and reaches past the
    // image's edge.
    call.attachResource("GiShadePrimaryRaysParams", rhi::DataBlock<64>::fromValue(size));
    const rhi::SamplerSpecification nearest = lighting::nearestClampSampler();
    call.uniformSampler("DepthTexture", gBuffer[GBufferTarget::DEPTH], nearest);
    call.uniformSampler("NormalTexture", gBuffer[GBufferTarget::NORMAL], nearest);
    call.uniformSampler("AlbedoTexture", gBuffer[GBufferTarget::ALBEDO_MATERIAL], nearest);
    // The image is bound as RGBA32F, so the caller's target has to fit that format.
    lighting::bindStorageImage(call, "GiResult", result, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA32F);
    call.setupComputeDispatchGroups(ShadeDispatchGroups(glm::vec2(size)));
    m_executor.executeDrawCall(call);
}

void GIDynamicDiffuse::debugRenderProbes(const rhi::RenderTarget& target,
                                         const std::shared_ptr<rhi::UniformBuffer>& camera,
                                         const GBuffer& gBuffer) const
{
    if (!camera || !target.isTexture()) {
        return;
    }
    // Classes can be shown only while classification is running.
    const bool showClassification = m_probeClassificationEnabled && m_probeClassificationVisualized;
    rhi::shader::UberParams params;
    params.setEmptyMacro("SHOW_PROBE_CLASSIFICATION", showClassification);
    // The mode is compiled in as a macro value, so each mode is a shader variant of its own.
    params.setMacro("DEBUG_VIEW_MODE", std::to_string(m_debugViewMode));
    setSharedUberParams(params);
    rhi::DrawCall call;
    call.setShader(DebugShader, params);
    // Drawn against the G-buffer's depth, so the scene's surfaces hide the probes behind them.
    call.setRenderTargets(target, gBuffer[GBufferTarget::DEPTH]);
    attachFrameParams(call, false);
    call.uniformSampler("ProbeRadianceMap", baseOf(m_radianceTexture), rhi::SamplerSpecification::LinearClampToEdge);
    call.uniformSampler("ProbeDepthMap", baseOf(m_depthTexture), rhi::SamplerSpecification::LinearClampToEdge);
    // Narrower than in the other passes: classification alone does not need the texture here
    // unless the classes are shown.
    if (showClassification || m_probeRelocationEnabled) {
        call.uniformSampler("ProbeOffsetStatus", baseOf(m_offsetClassificationTexture), NearestSampler);
    }
    call.uniformBuffer("CameraDataUbo", camera);
    rhi::DrawCall::VertexInputInfo input;
    // Binding 0 holds the sphere's positions and binding 1 the records of DebugInstances; both are
    // three 32-bit values, hence 12 bytes, the first read per vertex and the second per instance.
    input.bindings[0] = {m_debugProbeVertices, 0, rhi::VertexFormat::RGB32_SFLOAT, 12, 0, 0, 0};
    input.bindings[1] = {m_debugProbeInstances, 1, rhi::VertexFormat::RGB32_UINT, 12, 0, 1, 0};
    input.numBindings = 2;
    call.setVertexInputInfo(input);
    call.pipelineState.blend = rhi::BlendState(rhi::ColorBlendAttachment(), glm::vec4(0.0f));
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    // Relies on the outward winding SphereVertices gives its triangles.
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
    // Three floats a vertex, so 7200 floats draw 2400 vertices for each probe.
    call.setupDrawArraysInstancedBaseInstance(rhi::PrimitiveType::TRIANGLES, 0, int(m_probeSphere.size() / 3),
                                              int(getProbeCount()), 0);
    m_executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl::gi::hwrt
