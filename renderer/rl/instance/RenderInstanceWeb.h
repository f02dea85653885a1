#pragma once

// One view of the web render path, the reduced pass order of the web-quality renderer: the
// G-buffer of the opaque scene (drawn with the web G-buffer program), the depth and normal cache,
// the sun's cascades, ambient occlusion, a lighting buffer with the sun's light (shadowed by the
// cascades, or by the global shadow map alone with r_useGlobalShadowMap), the web light
// manager's artificial lights (or, over the desktop scene side, the world's lights with their
// shadow maps) and the emissive surfaces' own light, the sky box's image lighting, the composition
// in front of the sky, outlines, the water and the transparent surfaces, depth of field and
// temporal anti-aliasing into the scene buffer; then, after the web auto exposure has metered the scene,
// the tone-mapped and sharpened final image. Without global illumination, denoising, ray-traced
// shadows, a chain of previous light buffers, a screen sky cache or stereo recycling.
//
// The frame renderer owns the instance, gives it its camera every frame (setCamera), asks for the
// high-dynamic-range image (startPipeline), updates the exposure from it and asks for the final
// image (renderAndReturnLdrResult). Render thread only.

#include "rl/caches/DepthNormalCache.h"
#include "rl/instance/RenderInstanceBase.h"
#include "rl/passes/CompositeBackground.h"
#include "rl/post/Dof.h"
#include "rl/post/MotionBlurPost.h"
#include "rl/post/SSAO.h"
#include "rl/post/TemporalAA.h"
#include "rl/targets/GBuffer.h"
#include "rl/targets/SceneBuffer.h"

#include "rhi/RenderTargetArray.h"

#include "foundation/math/Color.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <optional>

namespace vistrel::renderer::world {
class AutoFocus;
class LightManager;
class LightManagerWeb;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

class AlphapassWeb;
class RenderingMode;
class WaterRendererWeb;
class ShadowGeneratorDirectional;
class SunShadowsBase;
namespace post {
class AutoExposureWeb;
class Bloom;
class SunGlare;
} // namespace post

namespace selection {
class SelectionHighlight;
}
namespace auxrenderables {
class AuxRenderablesDrawer;
}

class RenderInstanceWeb : public RenderInstanceBase {
public:
    using Result = rhi::RenderTargetArray<rhi::ColorAndDepthEnum, 2>;

    RenderInstanceWeb(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::RenderTargetManager>& fboManager,
                      ISceneRenderingManager& sceneRenderingManager, const rhi::GPUResourceAllocatorPtr& allocator,
                      const CVarRegistry& registry, const RenderingMode& renderingMode,
                      const post::AutoExposureWeb& autoExposure, std::shared_ptr<rhi::Texture2D> brdfLookupTexture);
    ~RenderInstanceWeb() override;

    // Sizes the relative targets to the view and requests the scene buffer.
    void initialize(glm::uvec2 resolution);
    void uninitialize() override {}
    // The camera, jittered for temporal anti-aliasing, and the camera buffer of the frame.
    void setCamera(const world::Camera& camera, IWatchdog* watchdog, float subsampleFactor,
                   float upscaleFactor) override;
    const char* getGBufferShader() const override { return "Vistrel/Web/GBuffer.web.glsl"; }

    // The sky services of the composition and of the image lighting (empty: a white background
    // and no sky light).
    void setBackground(const CompositeBackground& background) { m_background = background; }
    // The sun: its direction (towards the sun), its colour and the shadow map it is shaded with
    // (owned by the frame renderer, drawn before the view runs); null: no sunlight.
    void setSun(const glm::vec3& direction, const Color& colour, const ShadowGeneratorDirectional* shadowMap)
    {
        m_sunDirection = direction;
        m_sunColor = colour;
        m_sunShadowMap = shadowMap;
    }
    // The sun's shadow maps (owned by the frame renderer, which updates their global map before the
    // view runs): the view fits and draws their cascades and shades its sunlight from them unless
    // r_useGlobalShadowMap is set. Null: the global map of setSun alone.
    void setSunShadows(SunShadowsBase* shadows) noexcept { m_sunShadows = shadows; }
    void setSectionPlane(std::optional<glm::vec4> plane) { m_sectionPlane = plane; }
    // The depth of field's automatic focus (null: the camera's own focus distance).
    void setAutoFocus(const world::AutoFocus* autoFocus) noexcept { m_dof.setAutoFocus(autoFocus); }
    // The world's lights, shaded deferred after the sun (their records and shadow maps updated by
    // the frame renderer); null: no artificial light.
    void setLightManager(const world::LightManagerWeb* lights) noexcept { m_lights = lights; }
    // The desktop scene side's lights (a render window's web path), shaded deferred after the sun
    // with the shadow maps the frame renderer draws; null: none.
    void setDesktopLightManager(const world::LightManager* lights) noexcept { m_desktopLights = lights; }

    // What the final image highlights (hovered and selected entities, drawn over it unless a
    // capture runs and sel_allowHighlightInCapture is off).
    selection::SelectionHighlight& getSelectionHighlight() noexcept { return *m_selectionHighlight; }
    // The highlights drawn from `scene`'s entities in place of the view's own scene side (what
    // they highlight and the auxiliary renderables' drawer stay).
    void setHighlightScene(ISceneRenderingManager& scene);
    // Draws the auxiliary renderables (annotations, icons, paths, gizmos) over the final image,
    // before the highlights, and those of the highlighted effects into the highlight; null: none.
    void setAuxRenderablesDrawer(auxrenderables::AuxRenderablesDrawer* drawer);
    void setCapturing(bool capturing) noexcept { m_capturing = capturing; }

    // The high-dynamic-range image of the view and its depth.
    Result startPipeline();
    // The final image of the view ("AfterTonemapping", RGBA_8; "AfterSharpening" while the view is
    // sharpened): the scene exposed by the web auto exposure's current value and tone mapped with
    // its bloom and sun glare, then blurred by the camera's motion over `lastFrameSeconds` (none:
    // the frame timer has no last frame yet, and nothing is blurred), with the auxiliary
    // renderables and then the highlights over it.
    rhi::RenderTarget renderAndReturnLdrResult(std::optional<double> lastFrameSeconds = std::nullopt);

    GBuffer fillGBuffer();
    // The lighting buffer of the last frame ("RenderInstanceWeb::LightingBuffer", or the empty
    // one with r_skipLighting).
    const rhi::RenderTarget& getLightBuffer() const noexcept { return m_lightBuffer; }
    std::shared_ptr<rhi::Texture2D> getSceneTargetCurrent() const;
    // The G-buffer depth of the last finished view frame (null while none is).
    std::shared_ptr<rhi::Texture2D> getLastDepth() const;

private:
    rhi::RenderTarget createLightingBuffer(GBuffer& gBuffer);
    rhi::RenderTarget drawOutlines(const GBuffer& gBuffer, const rhi::RenderTarget& scene);
    // The water surfaces over the composed scene (with r_water).
    void waterPass(const GBuffer& gBuffer, const rhi::RenderTarget& scene);
    // The transparent surfaces over the composed scene.
    rhi::RenderTarget alphaPass(const GBuffer& gBuffer, rhi::RenderTarget scene);
    void storeAntiAliasedScene(const rhi::RenderTarget& scene, const GBuffer& gBuffer);
    void addBloomAndGlare(const GBuffer& gBuffer);
    std::shared_ptr<rhi::Texture2D> exposureTexture() const;

    const RenderingMode& m_renderingMode;
    const post::AutoExposureWeb& m_autoExposure;
    std::shared_ptr<rhi::Texture2D> m_brdfLookupTexture;
    SceneBuffer m_sceneBuffer;
    DepthNormalCache m_depthNormalCache;
    post::TemporalAA m_temporalAA;
    post::SSAO m_ssao;
    post::Dof m_dof;
    post::MotionBlurPost m_motionBlur;
    // Only where the world's textures are reachable (through the scene rendering manager).
    std::unique_ptr<post::Bloom> m_bloom;
    std::unique_ptr<post::SunGlare> m_sunGlare;
    // Only where the world's textures are reachable, as the bloom.
    std::unique_ptr<AlphapassWeb> m_alphaPass;
    std::unique_ptr<WaterRendererWeb> m_water;
    rhi::RenderTarget m_bloomAndGlare;
    CompositeBackground m_background;
    glm::vec3 m_sunDirection{0.0f, 1.0f, 0.0f};
    Color m_sunColor{1.0f};
    // The sun's direction while this frame's sunlight brought the sky's light around the sun.
    std::optional<glm::vec3> m_circumsolarSun;
    const ShadowGeneratorDirectional* m_sunShadowMap = nullptr;
    SunShadowsBase* m_sunShadows = nullptr;
    std::optional<glm::vec4> m_sectionPlane;
    const world::LightManagerWeb* m_lights = nullptr;
    const world::LightManager* m_desktopLights = nullptr;
    rhi::RenderTarget m_lightBuffer;
    rhi::RenderTarget m_lastDepth;
    rhi::RenderTarget m_lastVelocity;
    std::unique_ptr<selection::SelectionHighlight> m_selectionHighlight;
    auxrenderables::AuxRenderablesDrawer* m_auxDrawer = nullptr;
    bool m_capturing = false;
};

} // namespace vistrel::renderer::rl
