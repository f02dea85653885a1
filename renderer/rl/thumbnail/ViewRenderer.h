#pragma once

// The thumbnails of the world's saved views: a second, reduced view pipeline beside the main
// render instances, with its own target manager (targets the thumbnail's size), G-buffer, 512 x 512
// sun shadow map, sky and transparency pass. Once per frame `update` takes the next request of the
// view data manager, renders that view into the view's own thumbnail texture and marks the
// thumbnail valid: thumbnails trickle in one per frame without disturbing the main view.
//
// Pass order: G-buffer (frustum culling once, no pre-Z), depth-normal cache, sunlight (through
// the clouds' sun occlusion), emissive surfaces and the world's lights, the sky box's light,
// composition over the sky (or white), two transparency layers, the exposure measured at once on
// the picture, then tone mapping as the main view's (the shared tone mapper, without bloom,
// vignette or automatic contrast) and anti-aliasing (FXAA) into the thumbnail. The sky and its
// light are the thumbnail sky box, drawn by the sky box drawer for the view's time of day at
// cu_thumbnailRes. Section planes, GI, temporal accumulation and the rest of the main view's
// post-processing are left out. The thumbnail's rows run from the bottom of the picture up, as in
// every target of the renderer. Render thread only.

#include "rl/caches/DepthNormalCache.h"
#include "rl/post/AutoExposure.h"
#include "rl/instance/RenderInstanceBase.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/targets/GBuffer.h"
#include "rl/transparency/AlphaPass.h"

#include "foundation/signals/SignalContainer.h"
#include "world/views/ViewEntity.h"

#include <glm/vec3.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vistrel::renderer {
class CubemapManager;
}

namespace vistrel::renderer::rhi {
class RendererErrorState;
}

namespace vistrel::renderer::world {
class ViewDataManager;
}

namespace vistrel::renderer::rl {

class FramePassWalk;
class SceneRenderingManager;
class SkyBoxDrawer;

class ViewRenderer : public RenderInstanceBase {
public:
    static constexpr glm::uvec2 ShadowMapSize{512, 512};
    // The sun of a view whose sun mode is neither a date (0) nor a direction (1): (2, 3, 1) normalised.
    static constexpr glm::vec3 FixedSunDirection{0.5345225f, 0.8017837f, 0.2672612f};

    // Throws std::bad_cast when `scene` is not the desktop scene rendering manager. The view data
    // manager outlives the view renderer.
    ViewRenderer(rhi::RenderExecutor& executor, rhi::RendererErrorState& errorState, ISceneRenderingManager& scene,
                 world::ViewDataManager& views, const CVarRegistry& registry,
                 std::shared_ptr<rhi::Texture2D> brdfLookupTexture, const rhi::GPUResourceAllocatorPtr& allocator);
    ~ViewRenderer() override;

    // Sizes the own targets to the thumbnails, makes the shadow map and registers for culling.
    void initialize(glm::ivec2 resolution);
    // The renderer's sky: thumbnails are lit and composited with its thumbnail sky box (drawn for
    // each view's time of day) and its sun occlusion. Without it a thumbnail shows a sky of its own
    // and no sky light. All three outlive the view renderer.
    void setSky(CubemapManager& cubemaps, AtmosphereRenderer& atmosphere, SkyBoxDrawer& skyBoxDrawer) noexcept
    {
        m_cubemaps = &cubemaps;
        m_atmosphere = &atmosphere;
        m_skyBoxDrawer = &skyBoxDrawer;
    }
    void uninitialize() override;
    const char* getGBufferShader() const override { return "Vistrel/Frame/FillGBuffer.glsl"; }

    // Serves at most one thumbnail request; answers whether a thumbnail was drawn.
    bool update();

    void setRenderParameter(const world::ViewParams& params);
    const world::ViewParams& getRenderParameter() const noexcept { return m_viewParams; }
    glm::vec3 getSunVec() const;
    // Draws the view whose parameters were set into the result target, in its own walk or in the
    // walk of `update` (after the sky and the sun's shadow).
    void startPipeline();
    void startPipeline(FramePassWalk& walk);
    GBuffer fillGBuffer();
    rhi::RenderTarget overlayLighting(const GBuffer& gBuffer);
    rhi::RenderTarget composite(const GBuffer& gBuffer, const rhi::RenderTarget& lit);
    // Exposure measured on `lit`, tone mapping and anti-aliasing into the result target.
    void toneMap(const GBuffer& gBuffer, const rhi::RenderTarget& lit);
    post::AutoExposure& getAutoExposure() noexcept { return m_exposure; }
    rhi::RenderTarget alphaPass(GBuffer& gBuffer, const rhi::RenderTarget& lit);

    bool isRegistered() const noexcept { return m_registered; }
    const rhi::RenderTarget& getResultTarget() const noexcept { return m_result; }
    const rhi::RenderTarget& getLightingTarget() const noexcept { return m_lighting; }

    // Where the thumbnail screenshot named `value` is written: inside the writable root, the
    // extension ".png" added when the name has none. Empty for names that are absolute or climb
    // out of the root.
    static std::optional<std::filesystem::path> ScreenshotPath(const std::filesystem::path& writableRoot,
                                                               const std::string& value);
    // Saves the last view's thumbnail as r_viewThumbScreenshot names it; false when nothing was
    // written.
    bool saveThumbnailScreenshot();

private:
    void placeSunShadow(const glm::vec3& sun);

    rhi::RendererErrorState& m_errorState;
    SceneRenderingManager& m_scene;
    world::ViewDataManager& m_views;
    DepthNormalCache m_depthNormalCache;
    rhi::RenderTarget m_result;
    rhi::RenderTarget m_lighting;
    world::ViewParams m_viewParams;
    post::AutoExposure m_exposure;
    CubemapManager* m_cubemaps = nullptr;
    AtmosphereRenderer* m_atmosphere = nullptr;
    SkyBoxDrawer* m_skyBoxDrawer = nullptr;
    ShadowGeneratorDirectional m_shadowGenerator;
    bool m_shadowMapDrawn = false;
    AtmosphereRenderer m_sky;
    AlphaPass m_alphaPass;
    std::shared_ptr<rhi::Texture2D> m_brdfLookupTexture;
    glm::uvec2 m_resolution{1, 1};
    bool m_registered = false;
    SignalContainer m_signals;
};

} // namespace vistrel::renderer::rl
