#pragma once

// The probe grid of the GI pipeline (dynamic diffuse global illumination): a regular grid of light
// probes around the viewer, kept up to date by rays traced from every probe against the GI
// structure, with either kind of tracer (the hardware one's ray-tracing dispatch, or the software
// one's compute shaders over the renderer's own hierarchy). Once a frame (`updateProbeData`) each
// probe traces its rays (turned by a rotation drawn from the frame's seed), the results are
// blended into two atlases (radiance: the mean incoming radiance of the cosine-weighted
// hemisphere around each direction; depth: the mean distance to the surfaces around each
// direction and its square), the atlases' tile borders are refreshed, and the probes are moved
// out of surfaces they stand too close to (relocation) and switched off where they are shut in
// (classification), both kept in one small texture.
//
// Where the grid stands: the probe of world grid coordinate w stands at w x probeSpacing (plus
// its offset); the grid covers its counts' coordinates around the viewer's nearest grid point and
// follows the viewer from frame to frame. A probe that stays inside the grid as it moves keeps its
// slot (w mod counts) and its history; a slot that takes a new probe starts afresh.
//
// The GI passes read the atlases (`setSharedUberParams`, `setSharedResourceBindings`): with
// r_ddgiMode 2 or 3 the traced rays take the grid's light at hits that the previous view did not
// show (the secondary rays), with 1 or 3 the overlay takes the grid's light at the visible surfaces
// in place of the traced diffuse light (`shadePrimaryRays`, the primary rays). r_ddgiDebugView
// draws every probe as a small sphere (`debugRenderProbes`). The renderer keeps the grid while
// global illumination runs and r_ddgiMode asks for a bounce or r_ddgiDebugView is set.
//
// Render thread only; the GPU work is ordered by submission.

#include "rhi/GPUResourceAllocatorUser.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::rhi {
class Cubemap;
class DrawCall;
class RenderExecutor;
class RenderTarget;
class Texture2D;
class UniformBuffer;
class VBO;
namespace shader {
class UberParams;
}
} // namespace vistrel::renderer::rhi
namespace vistrel::renderer::rl {
class GBuffer;
class RenderingMode;
namespace bvh {
class AccelerationStructureUpdaterBase;
}
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::rl::gi::hwrt {

namespace detail {
// A rotation drawn uniformly from the seed (a 64-bit Mersenne Twister's first three outputs), as a
// unit quaternion (x, y, z, w). The same seed gives the same rotation.
glm::vec4 computeRandomRotation(uint64_t seed);
} // namespace detail

// "GiProbeGridParams", byte for byte (92 bytes). The fields marked as kept are read by no shader.
struct ProbeGridParameters {
    glm::uvec3 numberOfProbes{32, 4, 32};
    uint32_t numberOfProbeRays = 144;
    glm::vec3 probeSpacing{1.0f};
    // The exponent of the depth atlas's weight of a ray by its cosine to the texel's direction.
    float depthSharpness = 50.0f;
    // How far a shaded point moves along its normal and towards the eye before it asks the
    // probes, in tenths of the smallest spacing.
    float normalBias = 0.012f;
    float kept36 = 2.015f;
    float viewBias = 0.013f;
    float kept44 = 0.06f;
    // x, y, z, w.
    glm::vec4 probeRayRotation{0.0f, 0.0f, 0.0f, 1.0f};
    // How much of a probe's value the next frame keeps.
    float hysteresis = 0.97f;
    float kept68 = 5.0f;
    // The share of a probe's rays that hit closer than minFrontfaceDistance beyond which it
    // counts as shut in.
    float backfaceThreshold = 0.25f;
    // The nearest surface a probe keeps, in spacings (the smallest): a nearer one pushes it away.
    float minFrontfaceDistance = 0.1f;
    float kept80 = 0.12f;
    uint32_t kept84 = 0;
    // The share of its material's diffuse albedo a traced hit sends back (the albedo itself where
    // the hit's material is not known).
    float hitAlbedo = 0.8f;
};
static_assert(sizeof(ProbeGridParameters) == 92);

// "GiShadingParams" (176 bytes) of the trace pass.
struct ProbeShadingParameters {
    // World space to the sun's shadow map's uv and depth, and its inverse transpose.
    glm::mat4 sunShadowMatrix{1.0f};
    glm::mat4 sunShadowMatrixInverseTranspose{1.0f};
    glm::vec4 sunColor{0.0f};
    glm::vec4 sunVector{0.0f};
    float diffuseRange = 0.0f;
    // The sun vector's y, 0 when it is not positive.
    float sunHeight = 0.0f;
    float lightBrightness = 1.0f;
    // 1 where the sun's shadow map is bound, 0 where a stand-in is (the rays then look for the sun
    // themselves): a switch rather than a variant.
    float sunShadowMapBound = 0.0f;
};
static_assert(sizeof(ProbeShadingParameters) == 176);

// A 1x1 depth map a trace samples as the sun's shadow map while there is none (its switch then
// says it is not read), so that the trace keeps one pipeline while the map comes and goes.
std::shared_ptr<rhi::Texture2D> allocateSunShadowMapStandIn(const rhi::GPUResourceAllocatorUser& user,
                                                            const char* name);

// What the grid's rays see of the frame: where the viewer stands, the sun (its direction, its
// light on a surface facing it as the sunlight pass takes it, its shadow map over the scene with
// the map's matrix and normal offset; no map: a ray towards the sun tells) and the sky box.
struct ProbeFrameInputs {
    glm::vec3 viewer{0.0f};
    glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};
    glm::vec3 sunColor{0.0f};
    std::shared_ptr<rhi::Cubemap> skybox;
    std::shared_ptr<rhi::Texture2D> sunShadowMap;
    glm::mat4 sunShadowMatrix{1.0f};
    float sunShadowNormalOffset = 0.0f;
};

class GIDynamicDiffuse : public rhi::GPUResourceAllocatorUser {
public:
    static inline const glm::uvec3 DEFAULT_NUMBER_OF_PROBES{32, 4, 32};
    static inline const glm::vec3 DEFAULT_PROBE_SPACING{1.0f, 1.0f, 1.0f};

    GIDynamicDiffuse(rhi::RenderExecutor& executor, std::shared_ptr<rhi::GPUResourceAllocator> allocator,
                     const CVarRegistry& registry, const RenderingMode& renderingMode);
    ~GIDynamicDiffuse() override;
    GIDynamicDiffuse(const GIDynamicDiffuse&) = delete;
    GIDynamicDiffuse& operator=(const GIDynamicDiffuse&) = delete;

    // The frame's viewer, sun and sky, before its update.
    void setFrameInputs(const ProbeFrameInputs& inputs);
    // The frame's update: the rays' rotation from the seed, then (while the updater has a
    // structure, of either kind) the pending resets, the trace, the blend, the borders, the
    // relocation and the classification. False when nothing was traced (the atlases keep their
    // contents and the resets stay pending).
    bool updateProbeData(bvh::AccelerationStructureUpdaterBase& updater, uint64_t seed);
    // The pending resets alone: atlases, relocation, classification.
    void processResetRequests();

    // The passes of the update.
    bool traceProbeRays(bvh::AccelerationStructureUpdaterBase& updater, int accelerationStructureIndex);
    void blendProbeInformation();
    void updateProbeBorders(bool radiance);
    void relocateProbes();
    void classifyProbes();
    void radianceAndDepthReset();
    void relocateProbesReset();
    void classifyProbesReset();

    // Reset requests: they only set flags, served by the next update.
    void requestProbeReset() noexcept;
    void requestProbeRadianceAndDepthReset() noexcept { m_resetRadianceAndDepthRequested = true; }
    void requestProbeStatusReset() noexcept;
    void requestProbeClassificationReset() noexcept { m_resetClassificationRequested = true; }
    void requestProbeRelocationReset() noexcept { m_resetRelocationRequested = true; }
    bool isRadianceAndDepthResetRequested() const noexcept { return m_resetRadianceAndDepthRequested; }
    bool isClassificationResetRequested() const noexcept { return m_resetClassificationRequested; }
    bool isRelocationResetRequested() const noexcept { return m_resetRelocationRequested; }

    // New counts reallocate the probe textures (and request every reset), the ray textures and
    // the debug view's instances; a new ray count only the ray textures. Counts of 0 count as 1.
    void updateNumberOfProbes(const glm::uvec3& counts);
    void updateNumberOfProbeRays(uint32_t rays);
    uint32_t getProbeCount() const noexcept;
    ProbeGridParameters& getProbeGridParameters() noexcept { return *m_gridParameters; }
    const ProbeGridParameters& getProbeGridParameters() const noexcept { return *m_gridParameters; }
    ProbeShadingParameters getShadingParams() const;

    // For a settings panel to bind; they take effect in the next pass that reads them.
    bool* getProbeClassificationEnabled() noexcept { return &m_probeClassificationEnabled; }
    bool* getProbeClassificationVisualized() noexcept { return &m_probeClassificationVisualized; }
    bool* getProbeRelocationEnabled() noexcept { return &m_probeRelocationEnabled; }
    bool* getProbeMultipleBounceAccumulationEnabled() noexcept { return &m_multipleBounceAccumulationEnabled; }
    int32_t* getDebugViewMode() noexcept { return &m_debugViewMode; }

    // r_ddgiMode 1 or 3, and 2 or 3.
    bool isPrimaryRayShadingEnabled() const noexcept;
    bool isSecondaryRayShadingEnabled() const noexcept;
    static bool PrimaryRayShading(int32_t mode) noexcept { return (mode & ~2) == 1; }
    static bool SecondaryRayShading(int32_t mode) noexcept { return (mode & ~1) == 2; }

    // What every pass that reads the grid defines and binds: USE_CLASSIFICATION and
    // USE_RELOCATION by the flags; the two blocks, "ProbeRadianceMap", "ProbeDepthMap" and, with
    // classification or relocation, "ProbeOffsetStatus".
    void setSharedUberParams(rhi::shader::UberParams& params) const;
    void setSharedResourceBindings(rhi::DrawCall& call) const;

    // The grid's light at the surfaces of the G-buffer's first `size` pixels into `result`
    // (RGBA_32F, storage), in the traced diffuse light's units.
    void shadePrimaryRays(const rhi::RenderTarget& result, const std::shared_ptr<rhi::UniformBuffer>& camera,
                          const GBuffer& gBuffer, glm::uvec2 size) const;
    // Every probe as a small sphere into `target`, depth-tested against (and writing) the
    // G-buffer's depth.
    void debugRenderProbes(const rhi::RenderTarget& target, const std::shared_ptr<rhi::UniformBuffer>& camera,
                           const GBuffer& gBuffer) const;
    void updateDebugInstanceBuffer();

    // The world grid coordinate of the grid's lowest probe with the viewer at `viewer`.
    static glm::ivec3 GridBaseFor(const glm::vec3& viewer, const glm::uvec3& counts, const glm::vec3& spacing);
    // Where the grid stood at its last update.
    glm::ivec3 getGridBase() const noexcept { return m_base; }
    // The world position of probe `index` (its slot) at the last update, without its offset.
    glm::vec3 probeGridPosition(uint32_t index) const;
    // The slot of each probe index: x fastest, then z, then y.
    static std::vector<glm::uvec3> DebugInstances(const glm::uvec3& counts);
    // Work groups of the primary shading over `size` pixels, and of the per-probe passes.
    static glm::uvec3 ShadeDispatchGroups(const glm::vec2& size);
    static uint32_t ProbeGroups(uint32_t probes);

    const std::shared_ptr<rhi::Texture2D>& getRadianceTexture() const noexcept { return m_radianceTexture; }
    const std::shared_ptr<rhi::Texture2D>& getDepthTexture() const noexcept { return m_depthTexture; }
    const std::shared_ptr<rhi::Texture2D>& getOffsetClassificationTexture() const noexcept
    {
        return m_offsetClassificationTexture;
    }
    const std::shared_ptr<rhi::Texture2D>& getTraceResultsTexture() const noexcept { return m_traceResultsTexture; }
    // Updates that traced so far.
    uint64_t getUpdateCount() const noexcept { return m_updates; }
    // The sphere's vertices (three floats each, a triangle list).
    static std::vector<float> SphereVertices(int segments);

private:
    void allocateProbeTextures();
    void allocateRayTextures();
    // "GiProbeFrameParams" of this frame (`tracing`: with the previous placement of the slots).
    void attachFrameParams(rhi::DrawCall& call, bool tracing) const;
    void dispatchPerProbe(const char* shader, const char* stage, bool rayData, bool radiance);

    rhi::RenderExecutor& m_executor;
    const CVarRegistry& m_registry;
    const RenderingMode& m_renderingMode;
    std::unique_ptr<ProbeGridParameters> m_gridParameters;
    ProbeFrameInputs m_frame;
    std::shared_ptr<rhi::Texture2D> m_radianceTexture;
    std::shared_ptr<rhi::Texture2D> m_depthTexture;
    std::shared_ptr<rhi::Texture2D> m_offsetClassificationTexture;
    std::shared_ptr<rhi::Texture2D> m_traceResultsTexture;
    std::shared_ptr<rhi::Texture2D> m_traceRayDataTexture;
    std::shared_ptr<rhi::Texture2D> m_sunShadowMapStandIn;
    bool m_resetRadianceAndDepthRequested = false;
    bool m_probeClassificationEnabled = true;
    bool m_probeClassificationVisualized = false;
    bool m_resetClassificationRequested = false;
    int32_t m_debugViewMode = 0;
    bool m_probeRelocationEnabled = true;
    bool m_resetRelocationRequested = false;
    bool m_multipleBounceAccumulationEnabled = true;
    std::vector<float> m_probeSphere;
    std::shared_ptr<rhi::VBO> m_debugProbeVertices;
    std::shared_ptr<rhi::VBO> m_debugProbeInstances;
    // Where the grid stands this frame and where its slots' probes stood (none before the first
    // update and after new counts).
    glm::ivec3 m_base{0};
    glm::ivec3 m_previousBase{0};
    bool m_slotsPlaced = false;
    uint64_t m_updates = 0;
};

} // namespace vistrel::renderer::rl::gi::hwrt
