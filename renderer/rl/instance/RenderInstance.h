#pragma once

// One view of one frame: G-buffer, lighting, composition, transparency, temporal filtering and
// the final image, in a fixed pass order. The frame renderer owns one instance per view, gives
// it its camera every frame (setCamera), asks it for the high-dynamic-range image (startPipeline)
// and then for the final image (renderAndReturnLdrResult).
//
// The light buffer takes the sun (traced, from the view's cascades or from the global shadow map),
// the sky box's light, global illumination and the artificial lights (tiled or deferred). Ambient
// occlusion darkens the sky box's light; outlines follow the opaque composition and depth of field the transparency pass. Temporal
// anti-aliasing jitters the camera and resolves the composed scene into the scene buffer (a view
// shaded at a lower resolution is copied there instead, stretched from the shaded part of its
// target). The final image is the scene exposed by the view's automatic exposure, tone mapped,
// while the view is interactive sharpened, then blurred by the camera's motion and, while the
// focus is adjusted, marked at the focal plane. Render thread only.
//
// In stereo the eye that is not dominant this frame reprojects the dominant eye's light through
// the shared stereo recycler instead of lighting its G-buffer; grass (the renderer's, shared by
// the views) is drawn into the G-buffer after the geometry.
//
// Slices: RenderInstance.cpp (camera, frame order), RenderInstanceGBuffer.cpp (G-buffer filling),
// RenderInstanceFinalImage.cpp (final image and debug views), RenderInstanceLighting.cpp
// (lighting overlay, bloom and glare).

#include "rl/caches/DepthNormalCacheWithDepthHierarchy.h"
#include "rl/fog/Fog.h"
#include "rl/geometry/IndicatorGeometryBuffers.h"
#include "rl/instance/GBufferPassProperties.h"
#include "rl/instance/RenderInstanceBase.h"
#include "rl/lighting/LightBufferChain.h"
#include "rl/passes/CompositeBackground.h"
#include "rl/post/AutoExposure.h"
#include "rl/post/Bloom.h"
#include "rl/post/Dof.h"
#include "rl/post/DofIndicator.h"
#include "rl/post/MotionBlurPost.h"
#include "rl/selection/SelectionHighlight.h"
#include "rl/post/SSAO.h"
#include "rl/post/SunGlare.h"
#include "rl/post/TemporalAA.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/sky/CircumsolarSamples.h"
#include "rl/targets/GBuffer.h"
#include "rl/targets/SceneBuffer.h"
#include "rl/transparency/AlphaPass.h"

#include "rhi/GraphicsApiMode.h"
#include "rhi/RenderTargetArray.h"
#include "rhi/RendererErrorState.h"

#include "foundation/math/Color.h"
#include "foundation/meshes/IndicatorGeometry.h"

#include <glm/vec3.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vistrel::renderer::world {
class LightManager;
}

namespace vistrel::renderer::rl {

class FramePassWalk;
class RenderingMode;
class ShadowGeneratorDirectional;
class GrassRenderer;
class StereoRecycler;
class SunShadowsBase;
namespace lighting {
class TiledLightShading;
}
namespace bvh {
class AccelerationStructureUpdaterBase;
}
namespace auxrenderables {
class AuxRenderablesDrawer;
}
namespace gi {
class GIBase;
struct GiFrameInputs;
namespace hwrt {
class GIDynamicDiffuse;
class GIPathSpaceFiltering;
class MeshletBoundingBoxBvh;
} // namespace hwrt
} // namespace gi
namespace denoiser {
class NvDenoiser;
}
class SkyScreenRenderer;
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::vulkan {
class VulkanRaytracingSunlight;
}

namespace vistrel::renderer::capture {
class LayeredAccumulator;
}

namespace vistrel::renderer::rl {

// What decides whether a kind of shadow is ray traced this frame.
struct RaytracedShadowsInputs {
    bool hardwareUpdater = false; // the shadow updater runs on ray-tracing hardware
    rhi::GraphicsApiMode apiMode = rhi::GraphicsApiMode::NONE;
    bool headMountedDisplay = false; // vr_hmd
    int mode = 0; // r_rtxSunLight or r_rtxArtificialLights
    bool converging = false; // frame accumulation state 2
    int captureProcess = 0; // 0 none, 5 video capture
};

class RenderInstance : public RenderInstanceBase {
public:
    using Result = rhi::RenderTargetArray<rhi::ColorAndDepthEnum, 2>;

    RenderInstance(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::RenderTargetManager>& fboManager,
                   ISceneRenderingManager& sceneRenderingManager, const rhi::GPUResourceAllocatorPtr& allocator,
                   const CVarRegistry& registry, const RenderingMode& renderingMode,
                   std::shared_ptr<rhi::Texture2D> brdfLookupTexture);
    ~RenderInstance() override;

    // Sizes the relative targets and requests the scene buffer.
    void initialize(glm::uvec2 resolution);
    void uninitialize() override;
    void setCamera(const world::Camera& camera, IWatchdog* watchdog, float subsampleFactor,
                   float upscaleFactor) override;
    const char* getGBufferShader() const override { return "Vistrel/Frame/FillGBuffer.glsl"; }

    // The high-dynamic-range image of the view and its depth.
    Result startPipeline();
    // The final image of the view (RGBA_8, "AfterTonemapping"): this frame's exposure measured on
    // the scene, then the scene tone mapped with its bloom and glare.
    rhi::RenderTarget renderAndReturnLdrResult();
    // Once after the frame that completed the view's convergence: makes the pipelines of the
    // passes' variants that only a still's frames use (full-resolution ambient occlusion, the
    // capture's filter of the traced light, its temporal pass, sky, tone mapping and tight fit of
    // the cascades), so that a first still costs what a later one does. Run while the rendering
    // mode reads as capturing (RenderingMode::CaptureQualityScope); draws nothing. Answers whether
    // it made them.
    bool prepareCapturePipelines();
    // How the next final image's exposure follows the last one (once; then gradual again).
    void setExposureUpdateMode(world::ExposureUpdateMode mode) noexcept { m_exposureUpdateMode = mode; }
    const post::AutoExposure& getAutoExposure() const noexcept { return *m_autoExposure; }
    // The animation clock's total in seconds at this frame: the screen sky's contrails move with it.
    void setAnimationTime(double seconds) noexcept { m_animationTime = seconds; }
    // The automatic focus depth of field follows when the camera asks for it (the renderer's;
    // null: the camera's focal distance).
    void setAutoFocus(const world::AutoFocus* autoFocus) noexcept { m_dof.setAutoFocus(autoFocus); }
    const post::Dof& getDof() const noexcept { return m_dof; }
    // The marking of the focal plane, told of focus changes by the renderer.
    post::DofIndicator& getDofIndicator() noexcept { return m_dofIndicator; }
    // The highlight of hovered and selected entities over the final image (its provider set by
    // the render window).
    selection::SelectionHighlight& getSelectionHighlight() noexcept { return m_selectionHighlight; }

    // The sky services the composition uses and the sun direction of the frame.
    void setBackground(const CompositeBackground& background) { m_background = background; }
    void setSunDirection(const glm::vec3& sunDirection) { m_sunDirection = sunDirection; }
    void setSectionPlane(std::optional<glm::vec4> plane) { m_sectionPlane = plane; }
    // The sun's shadow map generator (owned by the renderer, drawn before the instances run) and
    // the sun's colour: the lighting step shades the G-buffer with them. Null: no sunlight.
    void setSunShadowGenerator(const ShadowGeneratorDirectional* generator, const Color& sunColor)
    {
        m_sunShadowGenerator = generator;
        m_sunColor = sunColor;
    }
    // The sun's cascaded maps (owned by the renderer, their global map updated before the
    // instances run): the lighting step draws this view's cascades and lights the G-buffer with
    // them unless r_useGlobalShadowMap is set. Null: the global map alone.
    void setSunShadows(SunShadowsBase* sunShadows) { m_sunShadows = sunShadows; }
    // The world's lights, shaded after the sun in the lighting step; null: no artificial light.
    // The GPU decides between tiled and deferred shading of the lights.
    void setLightManager(const world::LightManager* lights, rhi::GpuMode gpuMode = rhi::GpuMode::UNDETERMINED)
    {
        m_lights = lights;
        m_gpuMode = gpuMode;
    }
    // The scene's acceleration structures for global illumination: a new updater makes the GI
    // pipeline of its kind (a Vulkan updater the hardware back end; other kinds none yet), null
    // drops it. While the pipeline exists, its structure is built and the GI mode is 2 or more,
    // the lighting step adds the traced indirect light in place of the sky box's diffuse light.
    void setGiBVHUpdater(std::shared_ptr<bvh::AccelerationStructureUpdaterBase> updater);
    // The path-space filtering map of the GI rays (null: none); counts its frames while GI runs.
    void setPSF(gi::hwrt::GIPathSpaceFiltering* psf);
    // The probe grid the GI passes read (null: none); with r_ddgiDebugView its probes are drawn
    // over the view after the depth of field.
    void setDDGI(const gi::hwrt::GIDynamicDiffuse* ddgi);
    // The meshlet boxes the GI passes ask for their rays (null: none).
    void setMeshletBBBvh(gi::hwrt::MeshletBoundingBoxBvh* boxes);
    gi::GIBase* getGI() noexcept { return m_gi.get(); }
    // The scene's acceleration structures for ray-traced shadows (the renderer's shadow updater,
    // shared by the views); null: none, shadows come from shadow maps.
    void setShadowBVHUpdater(std::shared_ptr<bvh::AccelerationStructureUpdaterBase> updater)
    {
        m_shadowBVHUpdater = std::move(updater);
    }
    const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& getShadowBVHUpdater() const noexcept
    {
        return m_shadowBVHUpdater;
    }
    // The ray-traced sunlight (owned by the renderer, shared by the views): the lighting step
    // lights the view's G-buffer with it in place of the sun's shadow maps while
    // useRaytracedSunShadows answers true and r_useGlobalShadowMap is off. Null: shadow maps.
    void setRaytracedSunlight(vulkan::VulkanRaytracingSunlight* sunlight) noexcept { m_raytracedSunlight = sunlight; }
    // Draws the auxiliary renderables over the final image, before the selection highlight; null
    // draws none.
    // Also draws the highlighted renderables' silhouettes for the selection highlight.
    void setAuxRenderablesDrawer(auxrenderables::AuxRenderablesDrawer* drawer);
    // A developer's drawing over the final image (its depth, the view's camera), after the
    // selection highlight and never in a capture; empty draws none. The depth, a target of the
    // image's size, is made when the drawing first asks for it: a drawing with nothing to show
    // costs no pass.
    using DepthBesideImage = std::function<rhi::RenderTarget()>;
    using DebugOverlay =
        std::function<void(const rhi::RenderTarget& image, const DepthBesideImage& depth, const world::Camera& camera)>;
    void setDebugOverlay(DebugOverlay overlay) { m_debugOverlay = std::move(overlay); }
    // The sky drawn behind the scene (owned by the renderer); null keeps the sky-box or white
    // background of the composition.
    void setAtmosphere(AtmosphereRenderer* atmosphere, const AtmosphereRenderer::Parameters& parameters)
    {
        m_atmosphere = atmosphere;
        m_atmosphereParameters = parameters;
    }

    // The view's screen sky cache (built by the frame renderer, which owns the sky services):
    // with it the background sky is the cache, redrawn a sixteenth at a time, or the sky box
    // when a loaded one is used; without it the atmosphere draws the whole sky every frame.
    void setScreenSky(std::unique_ptr<SkyScreenRenderer> skyScreen);
    SkyScreenRenderer* getScreenSky() noexcept { return m_skyScreen.get(); }
    // The stereo recycler shared by the eyes (owned by the renderer); null: every frame of this
    // view runs the full lighting.
    void setStereoRecycler(StereoRecycler* recycler) noexcept { m_stereoRecycler = recycler; }
    // The grass shared by the views (owned by the renderer, which places the blades each frame);
    // null: no grass.
    void setGrassRenderer(GrassRenderer* grass) noexcept { m_grass = grass; }
    // Whether this frame takes the full lighting path: the recycler answers dominant, or a
    // screenshot or batch screenshot is running, or the recycler holds no dominant light yet.
    bool runsFullLighting() const;
    // Keeps, replaces or drops the screenshot's layer accumulator and adds this frame's layers.
    void accumulateScreenshotLayers(const GBuffer& gBuffer);
    rhi::RenderTarget getLastLightBuffer() const { return m_lightBufferChain.getLastLightBuffer(); }

    int calcForcedLodLevel() const;

    // Lighting overlay, bloom and glare (RenderInstanceLighting.cpp).
    // The running capture (0 none, 1 preparing, 2 screenshot, 3 batch, 4 panorama, 5 video), given
    // by the frame renderer every frame while a capture controller receives its frames.
    void setCaptureProcess(int process) noexcept { m_captureProcess = process; }
    // A capture runs and has not yet made progress: its first frame redraws every sun cascade
    // (again after an interruption or a restart).
    void setCaptureStarting(bool starting) noexcept { m_captureStarting = starting; }
    // A screenshot's extra layers so far (while one accumulates with them asked for), else null.
    const capture::LayeredAccumulator* getLayeredAccumulator() const noexcept { return m_layeredAccumulator.get(); }
    bool useRaytracedSunShadows() const;
    bool useRaytracedArtificialLightsShadows() const;
    // Ray tracing is used when the updater runs on hardware, the executor is not of API mode 1,
    // no head-mounted display is in use and the mode is 1, or 2 while converging or capturing
    // (but not while capturing a video).
    static bool RaytracedShadowsWanted(const RaytracedShadowsInputs& inputs);
    // Tiled shading of the artificial lights: asked for, and not on the GPU modes that shade
    // deferred (AMD, Intel, Apple and other vendors).
    static bool TiledLightShadingWanted(bool requested, rhi::GpuMode gpuMode);
    // The bloom and glare of the last frame (empty when both were off): tone mapping adds it.
    const rhi::RenderTarget& getBloomGlareTarget() const noexcept { return m_bloomGlareTarget; }
    void releaseBloomGlareTarget() { m_bloomGlareTarget = rhi::RenderTarget(); }
    // The transparency pass of this view; null when the scene has no scene rendering manager.
    AlphaPass* getAlphaPass() noexcept { return m_alphaPass.get(); }
    const SceneBuffer& getSceneBuffer() const noexcept { return m_sceneBuffer; }
    const rhi::RenderTarget& getLightBuffer() const noexcept { return m_lightBuffer; }
    std::shared_ptr<rhi::Texture2D> getSceneTargetCurrent() const;
    // The source drawn into a new RGB_8 texture ("RenderInstance::SceneDownsampled") of the
    // camera's shading resolution; null for a null source.
    std::shared_ptr<rhi::Texture2D> getSubsampledScene(const std::shared_ptr<rhi::Texture2D>& source) const;
    // There is no upscaler on this platform: never in use, and the upscale factor is left as it is.
    bool isUsingDLSS() const noexcept { return false; }
    void dlssInitializationAndUpscaleFactor(glm::uvec2 resolution, float& upscaleFactor) const noexcept;

    // G-buffer filling (RenderInstanceGBuffer.cpp).
    GBuffer fillGBuffer();
    void gBufferZFillPass(GBuffer* gBuffer, const rhi::RenderTarget& depth, const GBufferPassProperties& properties,
                          const world::CameraUbo::CameraBuffer& buffer, GeometryPassType passType);
    rhi::DrawCall prepareZFillOpaqueShaderDrawCall(const rhi::RenderTarget& depth,
                                                   const std::optional<glm::vec4>& sectionPlane,
                                                   const world::CameraUbo::CameraBuffer& buffer,
                                                   bool writeStencil) const;
    void gBufferGeometryPass(GBuffer& gBuffer, const GBufferPassProperties& properties,
                             const world::CameraUbo::CameraBuffer& buffer);
    // Debug draw of the model entity r_drawModelEntity names (the last one past the end), of its
    // index collector r_drawIndexCollector (-1: all); the depth and geometry passes draw it alone.
    void renderModelEntity(const rhi::DrawCall& drawCall) const;
    // The grass blades into the G-buffer (velocities with wind), then the grass surfaces' normals.
    void gBufferGrassPass(GBuffer& gBuffer);
    // Depth and normals of this frame, and the depth hierarchy, for the next frame's passes.
    void fillDepthNormalCache(GBuffer& gBuffer);
    // The depth of the nearest transparent and water surfaces over `depth` ("AlphaDepth", of its
    // resolution type); an empty target without a transparency pass.
    rhi::RenderTarget alphaDepth(const rhi::RenderTarget& depth);
    const DepthNormalCacheWithDepthHierarchy& getDepthNormalCache() const noexcept { return m_depthNormalCache; }

private:
    float lodBias() const;
    void initLightBufferRenderTarget();
    // The second eye's light reprojected from the dominant eye's (the stereo recycler).
    void recycleLighting(GBuffer& gBuffer);
    // A view of a world without surfaces: the composition shows the sky at every pixel and reads
    // no light, so nothing is lit; the light buffer is cleared. The depth-normal cache and the
    // occlusion's history keep the last lit frame and its camera, with which they agree.
    void lightViewWithoutSurfaces();
    // The view's lighting passes in its walk: the full path (depth-normal cache; sun, sky light,
    // traced light, emissive surfaces and artificial lights into the light buffer, all but the
    // cache skipped with r_skipLighting, leaving the light buffer as it is), or the other eye's.
    void lightScene(FramePassWalk& walk, GBuffer& gBuffer);
    // What the full path's lighting passes share, from the first of them.
    struct FrameLighting;
    FrameLighting beginLighting();
    void drawSunlight(GBuffer& gBuffer, FrameLighting& lighting);
    void drawSkyLight(GBuffer& gBuffer, const FrameLighting& lighting);
    void drawTracedLight(GBuffer& gBuffer, const FrameLighting& lighting);
    void drawEmissive(GBuffer& gBuffer);
    void drawArtificialLights(GBuffer& gBuffer, const FrameLighting& frame);
    // The view's traced indirect light into the light buffer; false (nothing drawn) while the GI
    // pipeline cannot trace this frame.
    void overlayGlobalIllumination(GBuffer& gBuffer);
    // Whether the traced light is drawn this frame. A world that arrived in an empty one is drawn
    // without it (the sky's light in its place) until the GI structure holds it: traced against
    // the empty world's stand-in its rays would meet none of it, and those are the most costly
    // passes of the new world's first frame.
    bool globalIlluminationWanted();
    bool giAwaitsWorldStructure() const;
    // Whether the sky box's pass and its ambient occlusion are left out of a frame whose traced
    // light is drawn (`gi`) or not: by day, when the pass would add only the moon's ambient light.
    bool skyBoxLightLeftOut(bool gi) const;
    // Whether the world has anything to draw into the view's G-buffer (a model entity).
    // Without it no pixel is a surface: the traced light would land nowhere and is not traced.
    bool sceneHasSurfaces() const;
    // Whether the view shows the sky alone: no surface in the world, one eye, no capture and no
    // depth of field. Such a frame has no edges to anti-alias or sharpen and nothing whose motion
    // blurs: it draws the sky through the fog, bloom, exposure and tone mapping, unjittered.
    bool showsOnlySky() const;
    // What the GI pipeline traces this frame's view from.
    gi::GiFrameInputs giFrameInputs(const GBuffer& gBuffer) const;
    // The ambient occlusion that darkens the sky's light; null where the detail level turns
    // global illumination off.
    std::shared_ptr<rhi::Texture2D> ambientOcclusion(const GBuffer& gBuffer);
    // The bloom of the anti-aliased scene with the sun glare added: bloomGlareTarget.
    void addBloomAndGlare(const GBuffer& gBuffer);
    RaytracedShadowsInputs raytracedShadowsInputs(int mode) const;
    rhi::RenderTarget alphaPass(GBuffer& gBuffer, const rhi::RenderTarget& scene);
    // The composed scene with outlines along its edges ("OutlineTarget", r_outlines above 0).
    rhi::RenderTarget drawOutlines(const GBuffer& gBuffer, const rhi::RenderTarget& scene);
    // The height fog of the view (r_fog above 0, a perspective camera and a sky to light it);
    // empty otherwise.
    FogResult drawFog(GBuffer& gBuffer);
    // The composed scene resolved by temporal anti-aliasing into the scene buffer's current
    // target, or copied there (r_tempAa off, shaded at a lower resolution, or the first frame at
    // the full resolution again, whose history is the stretched scene).
    void storeAntiAliasedScene(const rhi::RenderTarget& scene, const GBuffer& gBuffer);
    // The tone-mapped image sharpened ("AfterSharpening") while the view is interactive.
    // The exposure measured on this frame's scene and the scene tone mapped into `result`; the
    // seconds since the last final image.
    double toneMap(const rhi::RenderTarget& result);
    rhi::RenderTarget sharpenInteractive(const rhi::RenderTarget& toneMapped);
    // The final image blurred by the motion of this frame (r_motionblur above 0, a perspective
    // camera, no head-mounted display or panorama capture).
    rhi::RenderTarget motionBlur(const rhi::RenderTarget& image, double seconds);
    // The view's depth as a depth attachment beside `image`: the G-buffer's own where it has the
    // image's size and was shaded whole, else its shaded part stretched over a pooled target of
    // the image's size ("StretchedViewDepth"); empty without a depth.
    rhi::RenderTarget depthBesideImage(const rhi::RenderTarget& image);
    void renderDebugRts(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget);
    // Debug views (RenderInstanceDebugViews.cpp), each drawn into the debug target when its
    // console variable asks for it; the target is made (and cleared) by the first view that draws.
    rhi::RenderTarget getOrInitializeDebugTarget(rhi::RenderTarget& debugTarget) const;
    void drawDebugViews(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget);
    void drawDebugBoundingBoxes(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget);
    void drawDebugArtificialLights(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget) const;
    void drawDebugAlphaOcclusionData(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget) const;
    void drawDebugWireframes(const rhi::RenderTarget& depth, rhi::RenderTarget& debugTarget);
    void drawOver(rhi::RenderTarget& result, const rhi::RenderTarget& source, rhi::shader::UberParams params,
                  float opacity, glm::vec2 scale);
    std::shared_ptr<rhi::Texture2D> exposureTexture() const;
    // The tone mapping of a still's final image, its pipeline made (RenderInstanceFinalImage.cpp).
    void prepareCaptureToneMapping();
    // Seconds since the last final image (0 for the first).
    double frameDuration();

    const RenderingMode& m_renderingMode;
    std::shared_ptr<rhi::Texture2D> m_brdfLookupTexture;
    DepthNormalCacheWithDepthHierarchy m_depthNormalCache;
    SceneBuffer m_sceneBuffer;
    // Whether the scene buffer's current target holds a scene stretched from a lower shading
    // resolution (the next frame's history, too blurred to resolve a full-resolution frame into).
    bool m_sceneStretched = false;
    // This frame's and the previous frame's light buffers; `m_lightBuffer` is the chain's
    // current one as of the last initLightBufferRenderTarget.
    lighting::LightBufferChain m_lightBufferChain;
    rhi::RenderTarget m_lightBuffer;
    StereoRecycler* m_stereoRecycler = nullptr;
    GrassRenderer* m_grass = nullptr;
    rhi::RenderTarget m_viewDepthTarget;
    rhi::RenderTarget m_motionBlurVelocityTarget;
    rhi::RenderTarget m_bloomGlareTarget;
    rhi::RenderTarget m_lastInteractiveLdrTarget;
    CompositeBackground m_background;
    glm::vec3 m_sunDirection{0.0f, 1.0f, 0.0f};
    std::optional<glm::vec4> m_sectionPlane;
    const ShadowGeneratorDirectional* m_sunShadowGenerator = nullptr;
    SunShadowsBase* m_sunShadows = nullptr;
    Color m_sunColor{1.0f};
    AtmosphereRenderer* m_atmosphere = nullptr;
    const world::LightManager* m_lights = nullptr;
    rhi::GpuMode m_gpuMode = rhi::GpuMode::UNDETERMINED;
    // Made on the first frame that shades lights tiled, dropped on one that shades them deferred.
    std::unique_ptr<lighting::TiledLightShading> m_tiledLightShading;
    std::shared_ptr<bvh::AccelerationStructureUpdaterBase> m_shadowBVHUpdater;
    std::shared_ptr<bvh::AccelerationStructureUpdaterBase> m_giBVHUpdater;
    std::unique_ptr<gi::GIBase> m_gi;
    // The frames drawn without the traced light while the GI structure did not hold the world.
    int m_giHeldFrames = 0;
    gi::hwrt::GIPathSpaceFiltering* m_psf = nullptr;
    const gi::hwrt::GIDynamicDiffuse* m_ddgi = nullptr;
    gi::hwrt::MeshletBoundingBoxBvh* m_meshletBBBvh = nullptr;
    std::unique_ptr<denoiser::NvDenoiser> m_denoiser;
    vulkan::VulkanRaytracingSunlight* m_raytracedSunlight = nullptr;
    auxrenderables::AuxRenderablesDrawer* m_auxDrawer = nullptr;
    DebugOverlay m_debugOverlay;
    AtmosphereRenderer::Parameters m_atmosphereParameters;
    std::unique_ptr<SkyScreenRenderer> m_skyScreen;
    // Only over a scene rendering manager (a scene without one has no transparent draws).
    std::unique_ptr<AlphaPass> m_alphaPass;
    // Made with the first foggy frame under an atmosphere (and again for another atmosphere).
    std::unique_ptr<Fog> m_fog;
    // Only where the world's textures are reachable (through the scene rendering manager).
    std::unique_ptr<post::Bloom> m_bloom;
    std::unique_ptr<post::SunGlare> m_sunGlare;
    // The sky box's light around the sun, read once a frame for the sunlight and sky light passes.
    sky::CircumsolarSamples m_circumsolarSamples;
    post::TemporalAA m_temporalAA;
    post::SSAO m_ssao;
    post::Dof m_dof;
    post::DofIndicator m_dofIndicator;
    post::MotionBlurPost m_motionBlur;
    selection::SelectionHighlight m_selectionHighlight;
    int m_captureProcess = 0;
    bool m_captureStarting = false;
    // The capture's start drew every cascade on an earlier frame.
    bool m_captureStartDrawn = false;
    std::unique_ptr<capture::LayeredAccumulator> m_layeredAccumulator;
    // Final image (RenderInstanceFinalImage.cpp).
    std::unique_ptr<post::AutoExposure> m_autoExposure;
    world::ExposureUpdateMode m_exposureUpdateMode = world::ExposureUpdateMode::Gradual;
    double m_animationTime = 0.0;
    // The camera's exposure and automatic exposure at the last frame's exposure.
    std::optional<std::pair<float, bool>> m_lastExposureSetting;
    std::optional<std::chrono::steady_clock::time_point> m_lastFinalImage;
    // startPipeline drew the scene of this frame (a skipped frame measures no histogram).
    bool m_sceneDrawnThisFrame = false;
    // This frame's showsOnlySky, taken when its camera is set.
    bool m_skyOnly = false;
    // The G-buffer of the frame that completed the convergence, until the capture's pipelines
    // are made over its targets.
    std::optional<GBuffer> m_convergedGBuffer;
    // The lines of the bounding-box and shadow-frustum views, refilled every final image.
    meshes::IndicatorGeometry m_indicatorGeometry;
    IndicatorGeometryBuffers m_indicatorBuffers;
};

} // namespace vistrel::renderer::rl
