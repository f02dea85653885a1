#pragma once

// The per-view global illumination pipeline: what every ray-tracing back end shares. Once per
// frame the render instance asks it for the view's indirect light (`renderGI`) and has it added to
// the light buffer (`overlayToLightBuffer`):
// - the diffuse pass (`diffusePass`) first carries the ray cache of the previous frame over to the
//   current camera (`reprojectDiffuse`, "ReprojectedDiffuse": the history is kept where the
//   previous view showed the same surface, dropped where it showed another or none; in a stereo
//   view whose eyes recycle each other's light it merges in a share of the other eye's diffuse
//   light, vr_giMerge, where that eye saw the same surface), then traces
//   one cosine-weighted ray per pixel with the back end and blends the new samples into it: first
//   marched through the view (`traceScreenSpace`), then the rest against the structure
//   (`pathTracePass`); while the view converges or is captured it accumulates the samples'
//   squared brightness beside them ("GiLumaSqTex", carried over with the cache). Then it filters
//   the cache in space (`filterDiffuse`, its input packed by `prefilterDepthNormal`): while the
//   view is interactive in two passes of 8 samples a pixel from fixed tables of offsets (one pass
//   with a head-mounted display), while capturing in five or six à-trous passes over the 5 x 5
//   sample positions, their steps doubling, guided by the variance of each pixel's mean;
// - the specular pass (`specularPass`) traces one reflection ray per pixel (a GGX-distributed
//   direction around the mirror direction, by the surface's roughness; while the view moves one
//   per 2 x 2 block into a half-resolution target), filters it in space, accumulates it over the
//   frames in a pass of its own (`taaSpecular`, where the previous view saw the same surface) and,
//   at the higher detail levels, cleans it of lone outliers;
// - the overlay adds the diffuse albedo times the filtered indirect light and the reflectance
//   (split-sum, through the BRDF lookup table) times the traced reflection.
// Below GI mode 3 the rays look for surfaces no further than the low ranges (r_giLowRangeDiffuse,
// r_giLowRangeReflection); a ray that finds none within its range sees the sky.
// Each pass's rays are first marched across this frame's view, through the depth hierarchy of its
// depth ("TraceDepthHierarchy", the "GiParams" block): those that meet a surface there that the
// previous view showed as well take the light it showed, and only the rest, listed on
// the device, are traced against the back end's structure (the software back end dispatches
// them indirectly from the list's length). A full flush, a filtering map collecting its
// reference, or no GPU allocator (`setGPUResourceAllocator`) traces every ray against the
// structure; r_giForceSsRaysOnly traces none there (the rays the march leaves see the sky).
//
// The GI render state decides when the accumulated history is thrown away (levels of
// `GiRenderState`): flush requests raise it, and the rendering mode's per-frame evaluation
// (`processInterruptions`, as a frame-accumulation dependency) turns the highest request into
// the state of the frame: a raised level lasts one frame, is followed by one frame of level 1
// and falls to 0 unless raised again. While the state is not 0 frame accumulation restarts.
//
// Render thread only.

#include "rl/base/RendererSubclass.h"
#include "rl/frame/FrameAccumulationDependency.h"
#include "rl/settings/RenderSettingsTypes.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"
#include "rhi/shader/UberParams.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::rhi {
class Cubemap;
class DrawCall;
class SSBO;
class Texture2D;
class Texture2DArray;
class UniformBuffer;
class RenderExecutor;
class RenderTargetManager;
namespace shader {
class UberParams;
}
} // namespace vistrel::renderer::rhi
namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl {
class BlueNoiseSampler;
class GBuffer;
class RenderingMode;
class StereoRecycler;
namespace bvh {
class AccelerationStructureUpdaterBase;
}
namespace gi::hwrt {
class GIDynamicDiffuse;
class GIPathSpaceFiltering;
class MeshletBoundingBoxBvh;
} // namespace gi::hwrt
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::rl::gi {

// Levels of the GI render state (and of flush requests).
using GiRenderState = int32_t;
inline constexpr GiRenderState GiSteady = 0;
// The diffuse history is discarded.
inline constexpr GiRenderState GiHistoryReset = 1;
// The world changed (or the scene was interrupted): a history reset with limited samples.
inline constexpr GiRenderState GiSceneChanged = 2;
// The sun jumped, the resolution changed or temporal buffers were flushed: every ray traced.
inline constexpr GiRenderState GiFullFlush = 3;

// The diffuse result first, then the specular one (invalid while no specular pass runs).
struct RenderGiResult {
    rhi::RenderTarget diffuse;
    rhi::RenderTarget specular;
};

// What one frame of a view hands the pipeline.
struct GiFrameInputs {
    const GBuffer* gBuffer = nullptr;
    // This frame's packed depth and normal words ("LastDepthNormal" once cached).
    rhi::RenderTarget depthNormals;
    // The depth-normal cache's hierarchy of this frame's depth (its nearest depth per region, a
    // level a halving): the march walks it. Invalid: no march (every ray traced).
    rhi::RenderTarget depthHierarchy;
    // The previous frame's lit scene (invalid on the first frame).
    rhi::RenderTarget lastScene;
    // The sky box the rays that leave the scene see (its diffuse level at 6).
    std::shared_ptr<rhi::Cubemap> skybox;
    const world::Camera* camera = nullptr;
    // The camera of the previous frame (its history and last scene).
    const world::Camera* lastCamera = nullptr;
    glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};
    // The sun's light on a surface facing it, as the sunlight pass takes it (black: no sun).
    glm::vec3 sunColor{0.0f};
    // The view's exposure, read back only while a capture is made (it steers the samples).
    std::optional<float> exposure;
    // The view's exposure on the device (its r: the multiplier tone mapping applies): the
    // reflections' temporal pass weighs their brightness in exposed units. Null: 1.
    std::shared_ptr<rhi::Texture2D> exposureTexture;
    // The sun's shadow map over the scene around the viewer (depth, compared) with its matrix from
    // world space to the map's uv and depth, and the offset along a surface's normal that keeps
    // the surface out of its own shadow: whether a hit hidden from the previous view sees the sun.
    // Without a map a ray towards the sun tells.
    std::shared_ptr<rhi::Texture2D> sunShadowMap;
    glm::mat4 sunShadowMatrix{1.0f};
    float sunShadowNormalOffset = 0.0f;
    // The current camera's uniform buffer: the diffuse history's reprojection reads the view from
    // it. Without it the trace carries the history over itself.
    std::shared_ptr<rhi::UniformBuffer> cameraUbo;
    // The recycler of a stereo view's light (null: none): while it recycles, the diffuse history
    // takes a share (vr_giMerge) of the other eye's diffuse light where that eye saw the same
    // surface, and each frame's diffuse light is handed to it for the other eye.
    StereoRecycler* stereoRecycler = nullptr;
    // Whether the histories are looked up through the G-buffer's velocities (where each pixel's
    // surface lay in the previous view, so that they follow surfaces that moved of themselves)
    // rather than through the camera's motion alone. Without a velocity target the camera's
    // motion tells.
    bool useVelocity = false;
    // Whether a capture runs (of whatever kind): its frames trace every pixel's diffuse light,
    // moving or not.
    bool capturing = false;
    // The model entities' occlusion records ("ModelRenderManager::ObjectOcclusions", three floats
    // each, by model entity index): where reflections show transparent surfaces the panes the
    // rays meet take their sky light as far as their entity's record lets it. Null: every
    // direction open.
    std::shared_ptr<rhi::SSBO> modelOcclusions;
};

// An entry of the filter's sample positions: offset in pixels (x, y) and weight (z).
using SamplePosition = glm::vec4;

class GIBase : public RendererSubclass, public rhi::GPUResourceAllocatorUser, private FrameAccumulationDependency {
public:
    // The ray-tracing modes of the back ends.
    static constexpr int SoftwareRayTracing = 1;
    static constexpr int HardwareRayTracing = 2;
    // A sun that turns by more than about ten degrees in one step has jumped.
    static constexpr float SunJumpCosine = 0.9848f;
    // Samples the diffuse history keeps at most while the view is interactive and while it
    // converges to a still image.
    static constexpr float InteractiveHistory = 24.0f;
    static constexpr float InteractiveSpecularHistory = 8.0f;
    static constexpr float ConvergingHistory = 4096.0f;
    // The most steps of a ray's march through the previous view, in every frame. A ray the march
    // leaves goes to the structure, which answers it with the same light (the last frame's where
    // that frame showed the hit). The long marches are mostly of rays that end unanswered (out of
    // the view, behind a surface), and the device runs a group of rays as long as its longest
    // march: the march keeps the short ones, whose answers are cheaper than the trace's.
    static constexpr uint32_t ScreenSpaceSteps = 16;
    // The sky box level the rays that leave the scene see: the first pre-filtered one, slightly
    // smoothed against noise. It spreads the bright sky around the sun over the sky beyond it (it
    // holds 9 % less of the light within 25 degrees of the sun and 4 % more of the rest); the
    // sharp level holds the sky as it is, but rays reading it took 0.84 to 0.92 of the sky a wall
    // leaves to the ground in its shade, over the view's traced frames.
    static constexpr float MissedRaysSkyLevel = 1.0f;
    // The kinds of traced rays.
    enum class TracedPass { Diffuse = 0, Specular = 1, Alpha = 2 };

    GIBase(rhi::RenderExecutor& executor, const CVarRegistry& registry,
           const std::shared_ptr<rhi::RenderTargetManager>& targets, const RenderingMode& renderingMode);
    ~GIBase() override;
    GIBase(const GIBase&) = delete;
    GIBase& operator=(const GIBase&) = delete;

    virtual void setBvhUpdater(const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& updater) = 0;
    virtual bool isAccelerationStructureReady() = 0;
    virtual int rayTracingMode() const = 0;
    // The share of the newest structure against the one before it while a video at a fixed frame
    // rate is captured (the updater's interval blending); 0 otherwise and without an updater. Above
    // 0 the reflections and the transparent layers' reflections are traced against both, outside
    // the interactive state, and blended by it.
    virtual float getAccelerationStructureBlendWeight() const = 0;

    // Once after construction (its GPU allocator set): the sun's direction as first seen, the
    // flush sources and the interactive filter's offset buffers.
    void initialize(const glm::vec3& sunDirection);

    // The frame's indirect light of the view; invalid targets when nothing could be traced.
    RenderGiResult renderGI(const GiFrameInputs& inputs);
    // Adds the result's diffuse light and reflection into the light buffer over the G-buffer's
    // geometry (the reflection only with the camera's uniform buffer; without a lookup table the
    // reflectance comes from an analytic fit).
    void overlayToLightBuffer(const rhi::RenderTarget& lightBuffer, const RenderGiResult& result,
                              const GBuffer& gBuffer, const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                              const std::shared_ptr<rhi::Texture2D>& brdfLookup) const;

    // The reflection rays that the transparency pass requests for its transparent layers: per
    // pixel the surface's depth bits and its shading normal word with the roughness (0: none),
    // in `requests` (rg32ui). Tiled requests hold one request per 2 x 2 pixels, full-resolution
    // ones one per pixel; the layers firstLayer up to layerCount are served.
    struct AlphaRayRequests {
        enum class RequestType : int32_t { TILED = 0, FULL_RESOLUTION = 1 };
        AlphaRayRequests(const rhi::RenderTarget& requests, RequestType type, const glm::ivec2& layers);

        rhi::RenderTarget requests;
        RequestType type;
        int32_t firstLayer;
        int32_t layerCount;
    };
    // The requests' reflected radiance (rgb) and ray lengths (a; -1 where the ray left the scene)
    // in "AlphaRadianceAndRaysLengths", cleared to (0, 0, 0, 1) where nothing was traced: the
    // reflection rays are marched through the previous view, and from reflection mode HIGH on
    // those it leaves are traced against the structure (below it they see the sky). Invalid
    // without the frame's camera, last camera or sky box.
    rhi::RenderTarget renderAlphaReflections(const AlphaRayRequests& requests, const GiFrameInputs& inputs,
                                             settings::ReflectionMode mode);

    // The rendering mode's per-frame question (also callable directly): 0 or 2.
    InterruptionRequest processInterruptions(InterruptionRequest request) override;
    // Raises the flush request to at least `level`; answers the new request.
    GiRenderState onFlushGIRequest(GiRenderState level) noexcept;
    // The next frame traces without history, as the first one did (no interruption asked for).
    void dropHistory() noexcept { m_diffuseRayCache = rhi::RenderTarget(); }
    // The sun step of `renderGI`: the share of diffuse history a sun move leaves; a jump also
    // requests a full flush.
    float updateSunlightChangeFactor(const glm::vec3& sunDirection);
    // e^(-angle x speed) between the normalised directions (exactly 1 when unchanged); the current
    // direction is stored into `previous`.
    static float SunChangeFactor(glm::vec3& previous, const glm::vec3& current, float speed) noexcept;

    GiRenderState getRenderState() const noexcept { return m_renderState; }
    GiRenderState getFlushRequest() const noexcept { return m_flushRequest; }
    float getSunlightChangeFactor() const noexcept { return m_sunlightChangeFactor; }
    settings::DenoiserConfig getDenoiserConfig() const noexcept { return m_denoiserConfig; }
    // How often the paths of pass `pass` go on from a hidden surface they meet (NUM_BOUNCES):
    // none for the transparent layers' reflections; below the highest detail level or with a
    // head-mounted display none; else the diffuse light's once while the view is interactive and
    // twice above, the reflections' twice above the interactive state only.
    int pathBounces(TracedPass pass) const;
    // The path-space filtering map the traced rays share their samples through (null: none).
    void setPSF(const hwrt::GIPathSpaceFiltering* psf) noexcept { m_psf = psf; }
    // The probe grid (null: none): with its secondary rays on, the rays take its light at the
    // hits the previous view did not show; with its primary rays on, the overlay takes its light
    // at the view's surfaces in place of the traced diffuse light.
    void setDDGI(const hwrt::GIDynamicDiffuse* ddgi) noexcept { m_ddgi = ddgi; }
    // The meshlet boxes (null: none): on the hardware tracer the traced rays of the passes that
    // r_meshletRayQueries names are also asked of them, and after the frame's passes they count
    // the meshlets those rays pass through.
    void setMeshletBBBvh(hwrt::MeshletBoundingBoxBvh* boxes) noexcept { m_meshletBBBvh = boxes; }
    // Every ray path traced (no screen-space shortcut) this frame (also while the filtering map
    // collects a reference).
    bool bvhTracingOnlyFrame() const noexcept;
    // Whether each trace (each subpass on the software tracer) goes to the device on its own
    // rather than with the frame: with r_giFlushAfterPathTrace while a capture converges or every
    // ray path is traced.
    bool submitsEachTrace() const noexcept;
    // The ray cache after the frame's tracing (rgb mean radiance, a samples).
    const rhi::RenderTarget& getDiffuseRayCache() const noexcept { return m_diffuseRayCache; }
    // Makes the pipelines of a capture's filter of the diffuse light (its packing with the
    // samples' variance and its variance-guided passes) ahead of the capture, once the view has
    // traced; filters nothing.
    void prepareCapturePipelines(const world::Camera& camera);
    // The frame's traced reflections filtered in space at the view's resolution, before their
    // accumulation (rgb, a 1; invalid: none yet).
    const rhi::RenderTarget& getFilteredSpecular() const noexcept { return m_filteredSpecular; }
    // The spatial filter of the reflections: nine taps on a disc whose radius grows with the
    // roughness squared, at roughness 1 this share of the view's height through its vertical
    // field (1 / tan of its half), at most the last pixels.
    static constexpr size_t SpecularFilterTaps = 9;
    static constexpr float SpecularFilterSpread = 0.25f;
    static constexpr float SpecularFilterMostRadius = 16.0f;
    // The least radius over a sparsely traced cache (one texel of each 2 x 2 block of a half-size
    // one: a traced texel for each 4 x 4 pixels).
    static constexpr float SparseSpecularFilterLeastRadius = 3.0f;
    // The reflection cache `cache` (rgb mean radiance, a samples; at the view's resolution or at
    // half of it) filtered in space over `size` pixels into `output` (RGBA_16F, storage): per pixel
    // nine taps on a disc, turned by the frame's `sampleIndex`, weighed by the surfaces' normals and
    // roughness (`normals`, the G-buffer's words) and distances (`distances`, R_32F, 0 without
    // geometry); the disc's size by `camera`'s field. `sparseTurn`: the half-size cache was traced
    // sparsely (sparseTrace) at that turn's texel of each 2 x 2 block of texels and its pixel
    // (getSparseReflectionTurn), which stands for its block.
    static void SpecularFilterPass(rhi::RenderExecutor& executor, const rhi::RenderTarget& normals,
                                   const rhi::RenderTarget& cache, const rhi::RenderTarget& distances,
                                   const rhi::RenderTarget& output, const world::Camera& camera, glm::uvec2 size,
                                   unsigned sampleIndex, std::optional<uint32_t> sparseTurn = std::nullopt);
    // Whether the last frame's reflections were cleaned of outliers after the filter (quality
    // states above 0 without a headset or side-by-side stereo).
    bool getSpecularCleaned() const noexcept { return m_specularCleaned; }
    // Removes the lone outliers of the reflections `input` (sampled) over `size` pixels into
    // `output` (RGBA_16F, storage): a pixel brighter than each of its ring's neighbours of its own
    // surface (by `distances`, R_32F, 0 without geometry) takes their brightest, per channel; the
    // ring turns by the frame's `sampleIndex`.
    static void CleanupSpecular(rhi::RenderExecutor& executor, const rhi::RenderTarget& input,
                                const rhi::RenderTarget& distances, const rhi::RenderTarget& output, glm::uvec2 size,
                                unsigned sampleIndex, float inverseTanHalfFov = 1.0f);
    // The reflections accumulated over the frames, kept for the next frame (invalid: none yet).
    rhi::RenderTarget getSpecularHistoryBuffer() const { return m_specularHistory; }
    // The frame's traced reflections before their filters ("SpecularRayCastResult"; at half the
    // view's resolution while it moves).
    const rhi::RenderTarget& getSpecularRayCastResult() const noexcept { return m_specularCache; }
    // The spread of the accumulated reflections' brightness (invalid while they are not
    // accumulated).
    const rhi::RenderTarget& getSpecularVarianceHistory() const noexcept { return m_specularVarianceHistory; }
    // The traces' distances of the frame (R_32F: the distance from the eye to each pixel's
    // surface, 0 without one).
    const rhi::RenderTarget& getSurfaceDistances() const noexcept { return m_distances; }
    // The mean squared brightness of the diffuse ray cache's samples ("GiLumaSqTex", R_32F),
    // accumulated and carried over with the cache while the view converges or is captured: with
    // the cache's mean it gives the variance the capture filter is guided by.
    const rhi::RenderTarget& getLumaSqTexture() const noexcept { return m_lumaSqTexture; }
    // How often the diffuse history was carried over by its own pass ("ReprojectedDiffuse").
    uint64_t getReprojectionCount() const noexcept { return m_reprojections; }
    // "GiInvalidateParams" of the diffuse history's reprojection (std140, 288 bytes): the
    // current view's points to the previous view's uv (rows from the bottom; the product taken in
    // double precision) and to its view space; the headset merge's terms (the current view's
    // points to the other eye's uv and depth and to its view space, the share merged); the
    // previous camera's depth terms and its sampling ratio to the current one's; the share of the
    // history kept; the history's and the output's resolution divisors.
    struct GiInvalidateParams {
        glm::mat4 reprojection{1.0f};
        glm::mat4 currentToLastView{1.0f};
        glm::mat4 dominantReprojection{0.0f};
        glm::mat4 dominantToView{0.0f};
        glm::vec2 lastDepthToPos{0.0f};
        glm::vec2 subsampleRatio{1.0f};
        float historyWeight = 0.0f;
        float vrMerge = 0.0f;
        uint32_t historyDivisor = 1;
        uint32_t outputDivisor = 1;
    };
    static GiInvalidateParams InvalidateParameters(const world::Camera& current, const world::Camera& last,
                                                   float historyWeight, bool halfResHistory = false,
                                                   bool halfResOutput = false);
    // The headset merge's terms of `params`: the current view's points to the other eye's
    // (`dominant`) uv and depth and to its view space, and the share of its light taken (`merge`).
    static void SetMergeParameters(GiInvalidateParams& params, const world::Camera& current,
                                   const world::Camera& dominant, float merge);
    // What the reprojection reads: the previous ray cache (RGBA_32F) and, when valid, its
    // squared brightness (R_32F); the previous frame's depth-normal words (RG_32UI); this frame's
    // depth-normal words, the current camera's uniform buffer and, when valid, the G-buffer's
    // velocities (RG, current minus previous place in [0, 1] coordinates of the view; invalid:
    // the camera's motion of the parameters tells). With both of the other eye's diffuse ray cache
    // (RGBA_32F) and depth (the G-buffer's, reversed) valid, its light is merged into the history
    // (VR_MERGE, by the parameters' merge terms). `macros` are the pass's own to start from (the
    // headset's eye).
    struct ReprojectionInputs {
        rhi::RenderTarget history;
        rhi::RenderTarget lumaSq;
        rhi::RenderTarget lastDepthNormals;
        rhi::RenderTarget depthNormals;
        std::shared_ptr<rhi::UniformBuffer> cameraUbo;
        rhi::RenderTarget velocity;
        rhi::RenderTarget dominantDiffuse;
        rhi::RenderTarget dominantDepth;
        rhi::shader::UberParams macros;
    };
    // Draws the reprojection of `inputs` with `params` into `reprojected` (RGBA_32F) and, with
    // the squared brightness, `reprojectedLumaSq` (R_32F).
    static void ReprojectionPass(rhi::RenderExecutor& executor, const ReprojectionInputs& inputs,
                                 const GiInvalidateParams& params, const rhi::RenderTarget& reprojected,
                                 const rhi::RenderTarget& reprojectedLumaSq);
    // "GiTaaSpecParams" of the reflections' temporal pass (std140, 148 bytes): the current view's
    // points to the previous view's uv (as its texels lie; the product taken in double precision)
    // and to its view space, the previous camera's depth terms and its sampling ratio to the
    // current one's, and the blend value (the new frame's least share; with a rolling average its
    // share exactly). The current view's own terms come from its camera's uniform buffer.
    struct GiTaaSpecParams {
        glm::mat4 reprojection{1.0f};
        glm::mat4 lastViewFromView{1.0f};
        glm::vec2 lastDepthToPos{0.0f};
        glm::vec2 subsampleRatio{1.0f};
        float blend = 0.0f;
    };
    // The block for `camera` after `lastCamera`; the previous view's space and depth terms only
    // where the pass reads the previous frame's surfaces (`lastSurfaces`).
    static GiTaaSpecParams SpecularTaaParameters(const world::Camera& camera, const world::Camera& lastCamera,
                                                 float blend, bool lastSurfaces = true);
    // Whether the reflections' temporal pass reads the previous frame's depth and normals: not
    // with a head-mounted display below the highest detail level, unless the frames' mean
    // converges the view (`rollingAverage`); there the history counts wherever the reprojection
    // finds it.
    static bool SpecularTaaReadsLastSurfaces(const CVarRegistry& registry, bool rollingAverage);
    // What the reflections' temporal pass reads: this frame's filtered reflections (rgb) and the
    // accumulated ones of the previous frame (rgb the mean, a its samples); this frame's depth
    // (reversed, its r) and shading-normal words; the previous frame's depth-normal words
    // (RG_32UI; read where the setup says so); the current camera's uniform buffer; the view's
    // exposure (its r, the multiplier
    // tone mapping applies; null or not above 0: 1); when valid, the G-buffer's velocities
    // (invalid: the camera's motion of the parameters tells) and the previous frame's brightness
    // moments.
    struct SpecularTaaInputs {
        rhi::RenderTarget input;
        rhi::RenderTarget history;
        rhi::RenderTarget depth;
        rhi::RenderTarget normals;
        rhi::RenderTarget lastDepthNormals;
        std::shared_ptr<rhi::UniformBuffer> cameraUbo;
        std::shared_ptr<rhi::Texture2D> exposure;
        rhi::RenderTarget velocity;
        rhi::RenderTarget variance;
    };
    // How the pass blends: by the frames' mean (the new frame weighs the blend value exactly,
    // ROLLING_AVERAGE), the most samples the history keeps, and the quality state; the macros it
    // starts from (the foveation's), whether a head-mounted display shows the view (VR) and
    // whether the previous frame's surfaces are read (`SpecularTaaReadsLastSurfaces`).
    struct SpecularTaaSetup {
        bool rollingAverage = false;
        float maxHistory = InteractiveSpecularHistory;
        settings::QualityState quality = settings::QualityState::DEFAULT;
        rhi::shader::UberParams macros{};
        bool vr = false;
        bool lastSurfaces = true;
    };
    // The setup of a frame of `registry`'s settings, its foveation `recycler`'s (null: none).
    static SpecularTaaSetup MakeSpecularTaaSetup(const CVarRegistry& registry, const StereoRecycler* recycler,
                                                 bool rollingAverage, float maxHistory, settings::QualityState quality);
    // Draws the temporal pass of `inputs` with `params` into `accumulated` (rgb the mean, a its
    // samples) and `variance` (the exposed brightness's mean and mean square, their samples, and
    // the log2 of the exposure they were taken at).
    static void SpecularTaaPass(rhi::RenderExecutor& executor, const SpecularTaaInputs& inputs,
                                const GiTaaSpecParams& params, const SpecularTaaSetup& setup,
                                const rhi::RenderTarget& accumulated, const rhi::RenderTarget& variance);
    // The pass's draw call, not executed.
    static rhi::DrawCall SpecularTaaCall(const SpecularTaaInputs& inputs, const GiTaaSpecParams& params,
                                         const SpecularTaaSetup& setup, const rhi::RenderTarget& accumulated,
                                         const rhi::RenderTarget& variance);
    // Whether the frame's diffuse traces accumulate the squared brightness (no denoiser, a quality
    // state above the interactive one), and whether the last one did.
    bool outputsLumaSq() const;
    // Whether this frame's traces are sparse: the diffuse light at one pixel of each 4 x 4 block
    // (SparseDiffuseBlock), another each frame (all 16 over 16 frames), the others keeping their
    // history; the reflections at one texel of each 2 x 2 block of their half-size cache, another
    // each frame, the filter taking it for the block. While the camera moves at the interactive
    // quality (as the automatic subsampling adapts then), never while the view converges or a
    // capture runs, nor for a headset's or a stereo view's eyes, whose light is merged between
    // them.
    bool sparseTrace(const GiFrameInputs& inputs) const;
    // The sparse traces' turn after `dispatches` diffuse traces (0 to 15: the quarter of the
    // diffuse block, or the reflections' texel, its two low bits; the pixel within that its next
    // two), the side of the diffuse blocks (the trace's too), and the place in a 2 x 2 block that a
    // turn's two low bits give.
    static uint32_t SparseTurn(uint64_t dispatches) noexcept;
    static constexpr uint32_t SparseDiffuseBlock = 4;
    static glm::ivec2 SparseTurnOffset(uint32_t turn) noexcept;
    // The turn of the last frame's sparsely traced reflection cache (none: traced whole): the
    // traced texel of each 2 x 2 block is SparseTurnOffset(turn), and its traced pixel
    // SparseTurnOffset(turn >> 2).
    std::optional<uint32_t> getSparseReflectionTurn() const noexcept { return m_sparseReflectionTurn; }
    bool lumaSqWritten() const noexcept { return m_lumaSqWritten; }
    // Diffuse rays traced so far (one dispatch a frame).
    uint64_t getDiffuseDispatchCount() const noexcept { return m_diffuseDispatches; }
    // Which accumulation of the view the last frame's traces belonged to (the blue-noise tiles'
    // shift follows it): a new one each frame whose sample index does not advance.
    uint32_t getBlueNoiseAccumulation() const noexcept { return m_accumulation; }
    // The march through the previous view before the structure (on by default); off, every ray
    // is traced against the structure.
    void setScreenSpaceTracing(bool on) noexcept { m_screenSpaceTracing = on; }
    // How many rays the pass's last march left for the structure (read back from the device,
    // which waits for it); none when that pass's last trace had no march.
    std::optional<uint32_t> downloadListedRayCount(TracedPass pass) const;

    // Samples a pixel of the frame's diffuse pass: 1, but while capturing without a denoiser the
    // capture's count (r_giSppDiffuseQuality by the detail level), fewer at a low exposure (the
    // share (exposure / r_giSppExposureMax)^r_giSppExposurePow) and at most 4 after a scene change
    // or flush. That count is the whole capture's: the ray cache keeps every sample of a
    // capture's `captureFrames` convergence frames, so they share it out: convergence frame
    // `captureFrame` (from 0) traces floor((k + 1) n / N) - floor(k n / N) of the n samples, so
    // that N frames trace n in all, at most MaxCaptureFrameSamples each; no frame of a capture
    // costs more than a few. A capture frame before its convergence starts (`captureFrame`
    // BeforeConvergence) traces one: the first convergence frame drops its history. Without
    // `captureFrames` (0) the answer is the whole count. Never 0: a dark capture still traces
    // one sample.
    static constexpr int MaxCaptureFrameSamples = 4;
    static constexpr int BeforeConvergence = -1;
    static int DiffuseSampleCount(const CVarRegistry& registry, settings::QualityState quality,
                                  settings::DenoiserConfig denoiser, std::optional<float> exposure, GiRenderState state,
                                  int captureFrames = 0, int captureFrame = 0);
    // The capture filter's taps over the 5 x 5 neighbourhood (x outer, y inner): the Gaussian
    // ones (e^(-0.4 r^2), 1 at the centre) and the equally weighted ones (1).
    static std::vector<SamplePosition> SvgfSamplePositions();
    static std::vector<SamplePosition> UniformSamplePositions();
    // The interactive filter's tables of pixel offsets, by display.
    enum class SamplePositionTypes { Realtime = 0, Vr = 1 };
    // One interactive pass: its offsets (a uniform array of x, y, 0, 0) and how many of them a
    // pixel takes.
    struct SamplePositions {
        std::shared_ptr<rhi::UniformBuffer> buffer;
        int32_t sampleCount = 0;
    };
    static constexpr int32_t InteractiveSamples = 8;
    // The offsets of pass `pass` of the table `type` (empty for a pass the table does not have):
    // Realtime pass 0 72 wide offsets, pass 1 72 wide then 72 fine ones; Vr pass 0 72.
    static std::vector<glm::ivec4> SampleOffsets(SamplePositionTypes type, int pass);
    // The frame's row of the jitter table (by the frame's sample index modulo 8).
    static glm::ivec4 JitterRow(unsigned sampleIndex) noexcept;
    // The shift of the blue-noise sampler's tiles over the view (x | y << 16, each below 128) for
    // an accumulation of the view and one trace of its frames (the trace's seed offset).
    static uint32_t BlueNoiseTileShift(uint32_t accumulation, uint32_t trace) noexcept;
    // The passes of the capture filter at `shadingResolution`: log2(largest side / 66) times
    // `iterationScale`, rounded, within 5 to 6 (6 where it is negative).
    static int CapturePassCount(glm::vec2 shadingResolution, float iterationScale) noexcept;
    // The interactive passes' offset buffers under each key; built by `initSamplePositionUbos` in
    // `initialize` (none without a GPU allocator: the filter then only unpacks the light).
    const std::vector<SamplePositions>& samplePositions(SamplePositionTypes type) const;
    // Builds the interactive filter's offset buffers (again replacing those there were).
    void initSamplePositionUbos();
    // What the last `filterDiffuse` did: its passes and whether they were the capture filter's.
    struct FilterRun {
        int passes = 0;
        bool capturing = false;
        // The capture filter guided by the variance of the accumulated samples.
        bool varianceGuided = false;
    };
    FilterRun getLastFilterRun() const noexcept { return m_lastFilter; }
    // The sample indices of the last frame's diffuse traces, as their blocks carried them: the
    // trace's ("PathtraceParams") and, where it marched, the march's ("GiParams").
    struct DiffuseSampleIndices {
        uint32_t traced = 0;
        std::optional<uint32_t> marched{};
    };
    const std::vector<DiffuseSampleIndices>& getDiffuseSampleIndices() const noexcept { return m_diffuseSampleIndices; }
    // Where the frame's diffuse samples start in the sampler's sequence: after those that
    // DiffuseSampleCount gave the frames before it (by the frame's sample index, 0 with a denoiser)
    // of the count `samples` over `captureFrames`, and 32 further on for the first eye of a stereo
    // view that recycles its light, so that the two eyes' rays differ.
    static uint32_t FirstDiffuseSampleIndex(uint32_t frameSampleIndex, uint32_t samples, uint32_t captureFrames,
                                            bool denoiser, bool firstStereoEye) noexcept;
    // The filtered diffuse light of the frame (rgb, a the ray cache's samples; invalid: none yet).
    const rhi::RenderTarget& getFilteredDiffuse() const noexcept { return m_filteredDiffuse; }
    // Packs what the filter reads of each of `size` pixels into one RGBA_32UI texel of `packed`
    // (storage): the ray cache's radiance (`rayCache`, RGBA_32F) as half floats, the normal word
    // of `depthNormals` and the distance from the eye (`distances`, its r). With `lumaSq` (its g
    // the mean squared brightness of the cache's samples, as the traces' distances hold it) and
    // `variance` (R_32F, storage) it also writes each pixel's variance of the cache's mean
    // brightness there, taken over the 3 x 3 pixels of its own surface around it.
    static void PackForFilter(rhi::RenderExecutor& executor, const rhi::RenderTarget& rayCache,
                              const rhi::RenderTarget& distances, const rhi::RenderTarget& depthNormals,
                              const rhi::RenderTarget& packed, glm::uvec2 size,
                              const rhi::RenderTarget& lumaSq = rhi::RenderTarget(),
                              const rhi::RenderTarget& variance = rhi::RenderTarget());
    // One pass of the spatial filter over the packed pixels of `source`: each becomes the
    // weighted mean of the pixels around it, by the surfaces' normals and distances; the capture
    // filter's at `taps` times `step`, the interactive one's at the `positions` of the pass. With
    // the capture filter's `variance` (R_32F) a neighbour counts also by how far its brightness
    // lies from the pixel's, measured in the pixel's standard deviations (a noisy pixel takes in
    // its neighbours, a converged one keeps its own light), and `varianceOut` (R_32F, storage)
    // receives the variance of the pass's weighted mean, the next pass's `variance`.
    // `camera` is the view's (its shading resolution and sampling ratio; the jitter row by
    // `sampleIndex`). With `rayCache` valid (the last pass) `output` (RGBA_32F, storage) receives
    // the radiance and the ray cache's sample counts; without it `output` (RGBA_32UI, storage)
    // the packed result.
    struct FilterPassSetup {
        bool lastPass = false;
        bool capturing = false;
        int step = 1;
        const std::vector<SamplePosition>* taps = nullptr;
        const SamplePositions* positions = nullptr;
        bool fineFallback = false;
        unsigned sampleIndex = 0;
        rhi::RenderTarget variance;
        rhi::RenderTarget varianceOut;
    };
    // How many standard deviations of a pixel's brightness a neighbour's may differ by before it
    // counts for about a third (e^-1) in the capture filter.
    static constexpr float VarianceStoppingSigma = 4.0f;
    // The pixels of `output` a filter pass over `source` writes: the view's sampled part of the
    // source (its sampling ratio), a texel wider against rounding. The pass runs over these alone:
    // an invocation beyond would return at once, yet on the software device a third of the
    // pass's time went to them at a 0.6 sampling ratio.
    static glm::uvec2 FilteredSize(const rhi::RenderTarget& source, const rhi::RenderTarget& output,
                                   const world::Camera& camera);
    static void FilterPass(rhi::RenderExecutor& executor, const rhi::RenderTarget& source,
                           const rhi::RenderTarget& output, const rhi::RenderTarget& rayCache,
                           const world::Camera& camera, const FilterPassSetup& setup);

    // "PathtraceParams" of the traces (std140, 480 bytes, zero-filled): the camera's rotation
    // (3 x 3 in a 4 x 4) inverted, the sun's shadow map's matrix and its inverse transpose, the
    // rotation, the inverse view, the camera's frustum terms, the sun's direction and light, the
    // shaded size and its inverse, the eye, the blue-noise sampler's sample index, the ray range,
    // one pixel's angle (halved while the view is interactive), the sun's height, the ambient
    // brightness, the spread of a ray's cone a unit away, the structure's blend weight, the
    // projection type, r_lightBrightness, the number of materials (0: no scene textures), the
    // frame's seed, the software tracer's subpass (its most invocations and its index) and the
    // transparent surfaces' image-based light in reflections.
    struct PathtraceParameters {
        glm::mat4 inverseRotation{1.0f};
        glm::mat4 sunShadowMatrix{0.0f};
        glm::mat4 sunShadowMatrixInverseTranspose{0.0f};
        glm::mat4 rotation{1.0f};
        glm::mat4 inverseView{1.0f};
        glm::vec4 xyToPos{0.0f};
        glm::vec4 sunDirection{0.0f};
        glm::vec4 sunColor{0.0f};
        glm::uvec2 shadingResolution{0};
        glm::vec2 inverseShadingResolution{0.0f};
        glm::vec4 zero{0.0f};
        glm::vec4 eye{0.0f};
        glm::vec2 depthToPos{0.0f};
        uint32_t sampleIndex = 0;
        float rayRange = 0.0f;
        float pixelAngle = 0.0f;
        float sunHeight = 0.0f;
        float ambientBrightness = 0.0f;
        float coneSpread = 0.0f;
        float blendWeight = 0.0f;
        int32_t projectionType = 0;
        float lightBrightness = 0.0f;
        uint32_t materialCount = 0;
        uint32_t randomSeed = 0;
        uint32_t maxInvocations = 0;
        uint32_t padding = 0;
        float alphaIblAmount = 0.0f;
    };
    // The "PathtraceParams" attached to `call`, if a block of their size is.
    static std::optional<PathtraceParameters> AttachedPathtraceParameters(const rhi::DrawCall& call);

    // "GiParams" of the march (std140, 624 bytes). The depth-normal cache holds this frame's
    // depth while the passes run: its hierarchy's camera (the "hierarchy" one here) is the
    // current camera, and the march's matrices take the current view to it.
    struct GiParams {
        glm::mat4 hierarchyProjection{1.0f};
        glm::mat4 hierarchyInverseProjection{1.0f};
        // The current camera's shading pixels (x, y, reversed depth) to the hierarchy's view.
        glm::mat4 currentPixelsToHierarchyView{1.0f};
        glm::mat4 currentViewToHierarchyView{1.0f};
        // Alpha pass: the requests' camera's view from the hierarchy's view.
        glm::mat4 alternativeView{0.0f};
        // Diffuse pass: the hierarchy's projection to pixels of the trace resolution.
        glm::mat4 projectionToTracePixels{0.0f};
        // The hierarchy's projection to pixels of "LastDepthNormal" (under the subsampling).
        glm::mat4 projectionToDepthPixels{0.0f};
        glm::mat4 alphaAddition{0.0f};
        glm::uvec2 shadingResolution{0};
        glm::vec2 inverseShadingResolution{0.0f};
        std::array<uint32_t, 4> unused0{};
        std::array<uint32_t, 4> zero{};
        std::array<uint32_t, 2> unused1{};
        glm::vec2 depthToPos{0.0f};
        glm::vec2 traceResolution{0.0f};
        std::array<uint32_t, 3> unused2{};
        uint32_t sampleIndex = 0;
        int32_t projectionType = 0;
        // 1 for an orthographic camera, else tan(half the wider field of view).
        float fovFactor = 1.0f;
        uint32_t unused3 = 0;
        float diffuseSamples = 0.0f;
        int32_t firstLayer = 0;
        uint32_t unused4 = 0;
    };
    // The block of a march of `pass` over `grid` (the trace resolution) as `current` sees it,
    // the depth taken with `hierarchy` at `depthResolution`; `alternative` is the alpha
    // requests' camera.
    static GiParams ScreenSpaceParameters(TracedPass pass, const world::Camera& current, const world::Camera& hierarchy,
                                          glm::uvec2 grid, glm::uvec2 depthResolution, unsigned sampleIndex,
                                          float diffuseSamples, const world::Camera* alternative = nullptr);

protected:
    // Runs the ray-generation shader over the draw call's dispatch against the back end's
    // structure, a pixel's path taking `raysPerPath` segments at most; false when nothing ran.
    // `previous` traces against the structure before the newest instead (nothing runs where the
    // back end keeps none).
    virtual bool traceRays(rhi::DrawCall& call, std::string_view shader, const rhi::shader::UberParams& params,
                           uint32_t raysPerPath, bool previous) = 0;
    // The trace of the rays of `call` (its inputs bound, `macros` its ray kind) against the back
    // end's structure over the `traced` pixels, with what the hidden hits take their light from
    // (lightmaps, materials, the path-space filtering map, the probe grid) and the meshlet boxes'
    // ray requests; false when nothing ran. With a blend weight above 0 outside the interactive
    // state the reflections' and transparent layers' rays are traced a second time against the
    // structure before the newest (BLENDING_PASS, the weight in the parameters, the cache read and
    // written), which blends its result into the first one's by the weight; the diffuse rays never
    // are. Both traces define BVH_BLENDING. `upsample` is the view's upsampling factor (the
    // second trace's sample index lies by the sampler's tables for it further on).
    bool pathTracePass(rhi::DrawCall& call, rhi::shader::UberParams& macros, TracedPass pass, glm::uvec2 traced,
                       glm::vec2 upsample);
    // How the back end groups the requested layers into traces into `result`.
    virtual void renderAlphaReflectionsImpl(const AlphaRayRequests& requests, const GiFrameInputs& inputs,
                                            const rhi::RenderTarget& result, settings::ReflectionMode mode) = 0;
    // One trace of the requests' layers into `result`; false when nothing ran (no requests, no
    // layers, or no diffuse trace of the frame before it). With `screenSpaceOnly` the rays are
    // only marched through the previous view (those it leaves see the sky).
    bool traceAlphaRequests(const AlphaRayRequests& requests, const GiFrameInputs& inputs,
                            const rhi::RenderTarget& result, bool screenSpaceOnly = false);
    // While `traceRays` serves the rays a march listed: the list's length on the device (its
    // dispatch covers the whole grid; the list may be shorter). Null otherwise.
    const std::shared_ptr<rhi::SSBO>& listedRayCount() const noexcept { return m_listedRayCount; }
    const CVarRegistry& registry;

private:
    void requestTextures(const GBuffer& gBuffer);
    // A target of the shading resolution times `ratio`.
    rhi::RenderTarget requestTarget(const GBuffer& gBuffer, std::string_view name, rhi::TextureFormat format,
                                    glm::vec2 ratio = glm::vec2(1.0f)) const;
    // What a trace blends its new samples into: the cache of `pass` as `camera` saw it, its
    // surfaces' distances from that camera's eye, and the share of its samples kept (0: none).
    // The trace itself carries each pixel's surface over into that view and keeps the history
    // where the distance found there matches its own.
    // With `carried` the history already lies at each pixel of the current view (it is read
    // there); the camera and distances still tell which hits that view showed.
    struct TraceHistory {
        const world::Camera* camera = nullptr;
        rhi::RenderTarget distances;
        float weight = 0.0f;
        bool carried = false;
    };
    // Traces the frame's samples into a fresh ray cache from the previous one; false when no ray
    // ran. `reflectionHistory` is what the frame's reflections blend with: the previous frame's
    // surfaces as the last camera saw them, dropped on a reset.
    bool diffusePass(const GiFrameInputs& inputs, TraceHistory& reflectionHistory);
    // Whether the frame's diffuse history is dropped (a raised render state, the first frame of a
    // still's convergence, a capture's or a view's, r_giRecalculateDiffuse).
    bool diffuseHistoryReset() const;
    // The previous frame's diffuse cache `history` (and its squared brightness `lumaSq`, when
    // valid) carried over to the current view: kept where the last camera saw the same surface
    // (by that frame's depth and normals `lastDepthNormals`; where it saw the pixel's surface by
    // the velocities when the inputs ask for them), dropped elsewhere and everywhere on a reset
    // (`reset`), scaled by the sun's move otherwise ("ReprojectedDiffuse", "ReprojectLumaSq" or
    // invalid). Without a previous frame (or the camera's uniform buffer) nothing is drawn and
    // `history` and `lumaSq` come back as they are.
    std::pair<rhi::RenderTarget, rhi::RenderTarget>
    reprojectDiffuse(const rhi::RenderTarget& history, const rhi::RenderTarget& lumaSq, const GiFrameInputs& inputs,
                     const rhi::RenderTarget& lastDepthNormals, bool reset);
    // The frame's reflections for the overlay (`specular`: cleaned of lone outliers where the
    // detail level says so) and as accumulated (`accumulated`, the next frame's history); both
    // invalid when nothing was traced. Destroyed the accumulated first.
    struct SpecularPassResult {
        rhi::RenderTarget specular;
        rhi::RenderTarget accumulated;
    };
    // Traces this frame's reflection rays (`history` holds the previous frame's surfaces as the
    // last camera saw them, dropped on a reset), filters them in space and accumulates them over
    // the frames (`taaSpecular`) where `accumulatesSpecular` says so.
    SpecularPassResult specularPass(const GiFrameInputs& inputs, const TraceHistory& history);
    // Whether the reflections are accumulated this frame: the GI state steady, a history there (and
    // the previous frame's surfaces where the pass reads them, and the camera's uniform buffer) and
    // not a still view converging by the frames' mean at the view's own resolution.
    bool accumulatesSpecular(const GiFrameInputs& inputs, const TraceHistory& history) const;
    // Whether the rendering mode converges a still view by the mean of its frames.
    bool rollingAverageConvergence() const;
    // Whether the reflections' temporal pass blends by the frames' mean this frame (from the
    // convergence's second frame on).
    bool specularRollingAverage() const;
    // The reflections `input` (filtered in space) blended into the accumulated ones `history` of
    // the previous frame where the last view saw the same surface (by that frame's depth and
    // normals, looked up through the velocities where the inputs ask for them; "SpecularTaaTemp"), the
    // history clamped to the new frame's neighbourhood widened by the spread of the pixel's
    // brightness over the frames ("GiVarianceSpec", kept as the next frame's variance history).
    rhi::RenderTarget taaSpecular(const GiFrameInputs& inputs, const rhi::RenderTarget& input,
                                  const rhi::RenderTarget& history, const TraceHistory& last);
    // One sample of a pass: `history` is what it blends into; the frame's distances go to
    // `distances`.
    // `sampleIndex` is where its rays take their numbers from the sampler's sequence (the
    // reflections': the frame's).
    bool traceSample(const GiFrameInputs& inputs, const TraceHistory& history, uint32_t sample,
                     const rhi::RenderTarget& distances, TracedPass pass,
                     std::optional<uint32_t> sampleIndex = std::nullopt);
    // The second trace of `first` (whose macros are `macros`) against the structure before the
    // newest, blended into its result by `blendWeight`; false when nothing ran.
    bool traceBlendingIteration(const rhi::DrawCall& first, const rhi::shader::UberParams& macros, uint32_t raysPerPath,
                                float blendWeight, glm::vec2 upsample);
    // The march's count of the rays it left for pass `pass` ("GI::NumDesiredPathRays" and the
    // others), made when missing.
    const std::shared_ptr<rhi::SSBO>& requestPathRaysCounterBuffer(TracedPass pass);
    // The march's list of the pixels whose rays it left, at least `pixels` entries (one a pixel
    // of the largest grid so far; the smallest list while nothing is marched).
    const std::shared_ptr<rhi::SSBO>& allocateRayLocationBuffer(uint64_t pixels);
    // The diffuse filter's input packed ("GiBlurred") and, for the capture filter (`svgf`) while
    // the squared brightness is accumulated, the variance of each pixel's mean brightness
    // ("GiVarianceTexFiltered"; invalid otherwise).
    std::pair<rhi::RenderTarget, rhi::RenderTarget> prefilterDepthNormal(const GiFrameInputs& inputs, bool svgf);
    // The size of the view's shaded part.
    glm::vec2 traceResolution(const GiFrameInputs& inputs) const;
    // What a trace's parameters switch at run time, so that the passes share one pipeline: the
    // reflection's rays, one pixel of each 2 x 2 block, the rays of the march's list alone; and
    // whether the rays are the transparent layers' reflections (from their first layer on:
    // `firstAlphaLayer`).
    struct TraceSwitches {
        bool specular = false;
        bool halfRes = false;
        bool listed = false;
        bool alpha = false;
        bool firstAlphaLayer = false;
        // The rays' sample index in the sampler's sequence (none: the frame's, 0 for the
        // reflections with a denoiser).
        std::optional<uint32_t> sampleIndex{};
        // The sparse trace of one pixel or texel of each 2 x 2 block a frame (sparseTrace).
        bool sparse = false;
    };
    // A trace's parameters and inputs, without its dispatch: into `cache` and `distances`, from
    // `history` (weighted by historyWeight) as seen from `last`. Its optional inputs (the sun's
    // shadow map, the lightmaps) are bound or stood in for, so that `macros` (which gets the
    // lightmaps' format) is the same in every world.
    rhi::DrawCall prepareTraceCall(const GiFrameInputs& inputs, const TraceHistory& last, uint32_t seedOffset,
                                   const TraceSwitches& switches, const rhi::RenderTarget& cache,
                                   const rhi::RenderTarget& distances, const rhi::RenderTarget& history,
                                   rhi::shader::UberParams& macros);
    // Which transparent surfaces a trace's rays see, and whether they read the occlusion records.
    struct TraceTransparency {
        bool alphaHq = false;
        bool seesTransparent = false;
        bool occlusionRecords = false;
    };
    // The steps of prepareTraceCall: what the rays see of the transparent surfaces (its macros
    // set), the path-tracing block, the trace's own block attached, and the textures bound.
    TraceTransparency traceTransparency(const GiFrameInputs& inputs, const TraceSwitches& switches,
                                        rhi::shader::UberParams& macros) const;
    PathtraceParameters pathtraceBlock(const GiFrameInputs& inputs, const TraceSwitches& switches,
                                       const TraceTransparency& transparency) const;
    void attachTraceBlock(rhi::DrawCall& call, const GiFrameInputs& inputs, const TraceHistory& lastHistory,
                          uint32_t seedOffset, const TraceSwitches& switches,
                          const TraceTransparency& transparency) const;
    void bindTraceInputs(rhi::DrawCall& call, const GiFrameInputs& inputs, const TraceHistory& lastHistory,
                         const TraceSwitches& switches, const rhi::RenderTarget& cache,
                         const rhi::RenderTarget& distances, const rhi::RenderTarget& history, bool occlusionRecords,
                         rhi::shader::UberParams& macros);
    // The 1 x 1 depth map bound as the sun's while there is none; made at the first call.
    const std::shared_ptr<rhi::Texture2D>& sunShadowMapStandIn();
    rhi::RenderTarget filterDiffuse(const GiFrameInputs& inputs);
    // The frame's reflection cache filtered in space into "FilteredSpecular" (the view's
    // resolution) by the surfaces' normals, distances and roughness.
    rhi::RenderTarget filterSpecular(const GiFrameInputs& inputs);
    enum class MarchResult { NotMarched, Listed, AllAnswered };
    // Marches the rays of the trace `call` (its inputs bound, `grid` its launch grid, `macros` its
    // ray kind) through the previous view. Listed: the rays left are listed, `call` serves them
    // (made with `listed`, the list bound); AllAnswered: none is left for the structure
    // (`raysOnly`: those the march cannot answer see the sky); NotMarched: every ray is left (the
    // trace binds a list it does not read).
    MarchResult traceScreenSpace(const GiFrameInputs& inputs, rhi::DrawCall& call, rhi::shader::UberParams& macros,
                                 glm::uvec2 grid, TracedPass pass, bool raysOnly);
    // Whether the pass's traced rays are asked of the meshlet boxes this frame.
    bool usesRayQueries(TracedPass pass) const;
    // The hardware trace's ray requests: to the boxes where they ask for the pass's rays, else
    // none.
    void bindRayQueries(rhi::DrawCall& call, rhi::shader::UberParams& macros, TracedPass pass, glm::uvec2 resolution);
    // Whether the march can run this frame.
    bool screenSpaceTracingActive() const noexcept;
    // Whether the march runs this frame over `grid` (it needs the frame's depth hierarchy).
    bool marches(const GiFrameInputs& inputs, glm::uvec2 grid) const noexcept;

    const RenderingMode& m_renderingMode;
    GiRenderState m_flushRequest = GiSceneChanged;
    GiRenderState m_renderState = GiSceneChanged;
    glm::vec3 m_sunVector{0.0f, 1.0f, 0.0f};
    float m_sunlightChangeFactor = 1.0f;
    settings::DenoiserConfig m_denoiserConfig = settings::DenoiserConfig::OFF;
    settings::DenoiserConfig m_previousDenoiserConfig = settings::DenoiserConfig::OFF;
    rhi::RenderTarget m_diffuseRayCache;
    // This frame's distances from the eye to each pixel's surface (0: none); the next frame's
    // traces tell by them which of their hits the previous view showed.
    rhi::RenderTarget m_distances;
    // The depth-normal words of the frame last traced (replaced at the end of `renderGI`): the
    // temporal passes' test of which surfaces the previous view showed.
    rhi::RenderTarget m_lastDepthNormals;
    // The mean squared brightness of the diffuse samples ("GiLumaSqTex"); whether the last diffuse
    // trace wrote it (else it is no history), and whether it lies at the pixels of the cache the
    // next trace reads (carried over with it, or the frame's own).
    rhi::RenderTarget m_lumaSqTexture;
    bool m_lumaSqWritten = false;
    bool m_lumaSqHistory = false;
    // Whether this frame's diffuse history was carried over by its own pass, and how often it was.
    bool m_historyCarried = false;
    uint64_t m_reprojections = 0;
    // The reflections accumulated over the frames (rgb mean radiance, a samples), and the
    // brightness's mean and mean square over them (r, g; b their samples; invalid while the
    // accumulation does not run).
    rhi::RenderTarget m_specularHistory;
    rhi::RenderTarget m_specularVarianceHistory;
    // This frame's traced reflections (rgb radiance, a 1; at half the view's resolution while it
    // moves).
    rhi::RenderTarget m_specularCache;
    rhi::RenderTarget m_filteredSpecular;
    std::optional<uint32_t> m_sparseReflectionTurn;
    bool m_specularCleaned = false;
    bool m_hasHistory = false;
    std::vector<SamplePosition> m_svgfSamplePositions;
    std::vector<SamplePosition> m_uniformSamplePositions;
    std::array<std::vector<SamplePositions>, 2> m_samplePositionUbos;
    FilterRun m_lastFilter;
    std::vector<DiffuseSampleIndices> m_diffuseSampleIndices;
    rhi::RenderTarget m_filteredDiffuse;
    uint64_t m_diffuseDispatches = 0;
    const hwrt::GIPathSpaceFiltering* m_psf = nullptr;
    bool m_screenSpaceTracing = true;
    // The march's list of the pixels whose rays it left ("GI::PathraysLocations") and each
    // pass's count of them ("GI::NumDesiredPathRays"; null until that pass marched).
    std::shared_ptr<rhi::SSBO> m_rayLocations;
    std::array<std::shared_ptr<rhi::SSBO>, 3> m_missedRays;
    std::array<bool, 3> m_marched{};
    std::shared_ptr<rhi::SSBO> m_listedRayCount;
    const hwrt::GIDynamicDiffuse* m_ddgi = nullptr;
    hwrt::MeshletBoundingBoxBvh* m_meshletBBBvh = nullptr;
    // Whether this frame's passes asked the meshlet boxes for rays.
    bool m_rayQueriesRequested = false;
    // What the hardware traces write their requests into while no boxes ask for them.
    std::shared_ptr<rhi::SSBO> m_rayQueryStandIn;
    std::shared_ptr<rhi::Texture2D> m_sunShadowMapStandIn;
    std::shared_ptr<rhi::Texture2DArray> m_lightmapsStandIn;
    // The traces' first numbers of each ray: made with the first trace.
    std::unique_ptr<BlueNoiseSampler> m_blueNoiseSampler;
    // Which accumulation of the view the frame belongs to (a new one where the frame sample
    // index does not advance) and that index: the sampler's tiles are shifted per accumulation.
    uint32_t m_accumulation = 0;
    std::optional<unsigned> m_accumulationSampleIndex;
};

} // namespace vistrel::renderer::rl::gi
