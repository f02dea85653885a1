// Renderer: the overlays over the views and the window (font, screen text, loading screen, screen
// overlays).

#include "rl/renderer/Renderer.h"

#include "rl/bvh/BvhDebugDraw.h"
#include "rl/scene/SceneRenderingManager.h"

#include "rhi/Texture2D.h"

#include "textures/scene/SceneTextureManagementBase.h"
#include "world/textures/TextureDataManager.h"

namespace vistrel::renderer::rl {

void Renderer::initializeOverlays()
{
    m_lastFrameEnd = std::chrono::steady_clock::now();
    m_overlayClock = overlay::OverlayClock{
        [start = m_start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); },
        [this] { return m_lastFrameSeconds; }};
    m_font = std::make_unique<overlay::Font>(m_allocator, m_executor, m_registry);
    // The screen text reads whichever clock the renderer follows at the time.
    m_screenText =
        std::make_shared<overlay::ScreenText>(m_registry,
                                              overlay::OverlayClock{[this] { return m_overlayClock.getTotalElapsed(); },
                                                                    [this]() -> std::optional<double> {
                                                                        return m_overlayClock.lastFrameDuration
                                                                                   ? m_overlayClock.lastFrameDuration()
                                                                                   : std::nullopt;
                                                                    }},
                                              *m_font, m_ndcConverter);
    if (auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager)) {
        m_loadingScreen = std::make_unique<overlay::LoadingScreen>(scene->getTextureDataManager(), m_filesystem,
                                                                   m_registry, m_screenTextureDrawer);
        // The light view's legend is drawn with the window's other overlays (drawOverlays).
        m_screenOverlay = std::make_unique<overlay::ScreenOverlay>(
            m_registry, scene->getTextureDataManager(), m_screenTextureDrawer, nullptr, nullptr, m_ndcConverter);
    }
}

void Renderer::updateLoadingScreenState()
{
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    const SceneTextureManagementBase* textures =
        scene ? scene->getTextureDataManager().getSceneTextureManagement() : nullptr;
    if (m_loadingScreen) {
        m_loadingScreen->updateVisibility(textures != nullptr && textures->isLoadingTextures());
    }
}

void Renderer::drawLoadingScreen() const
{
    if (!m_loadingScreen) {
        return;
    }
    // The shadow structure not yet ready for use at all (not merely for this camera).
    const bool busy = isUpdatingAnyBvh(nullptr);
    m_loadingScreen->draw(rhi::RenderTarget(rhi::ScreenRenderTarget{}), busy);
}

void Renderer::drawPreCaptureOverlays(const EyeResults& results) const
{
    if (!m_screenOverlay || m_renderInstances.empty()) {
        return;
    }
    const std::shared_ptr<rhi::Texture2D> exposure =
        m_renderInstances.front()->getAutoExposure().getCurrentExposureTexture();
    m_screenOverlay->setCapture(m_captureSink);
    for (size_t i = 0; i < m_renderInstances.size(); ++i) {
        if (results.targets[i].isValid()) {
            m_screenOverlay->drawPreCapture(
                results.targets[i], glm::ivec2(m_renderInstances[i]->getCurrentCamera().getResolution()), exposure);
        }
    }
}

void Renderer::drawPostCaptureOverlays(const rhi::RenderTarget& screen)
{
    if (!m_screenOverlay || m_renderInstances.empty()) {
        return;
    }
    m_screenOverlay->setCapture(m_captureSink);
    m_screenOverlay->setWorldUpdating(m_worldUpdating && m_worldUpdating());
    // No headset is ever found on the desktop.
    m_screenOverlay->setHeadsetFound(false);
    m_screenOverlay->drawPostCapture(screen, m_timeOfDay, m_overlayClock, *m_font, getMainCamera().getResolution(),
                                     m_renderInstances.front()->getAutoExposure().getCurrentExposureTexture());
}

void Renderer::drawText(const rhi::RenderTarget& target) const
{
    if (m_screenText && m_screenText->hasTextToRender()) {
        m_screenText->renderStackedText(target);
    }
}

void Renderer::drawBvhDebugView(const EyeResults& results)
{
    const int giMode = m_registry.r_giDebugDraw.value;
    const int shadowInstance = m_registry.r_shadowBVHDebugDraw.value;
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    const rhi::RenderTarget& image = results.targets[0];
    if ((giMode <= 0 && shadowInstance < 0) || scene == nullptr || m_renderInstances.empty() || !image.isTexture()) {
        return;
    }
    if (!m_bvhDebugDraw) {
        m_bvhDebugDraw =
            std::make_unique<bvh::BvhDebugDraw>(m_executor, m_registry, m_targetManager, getUsedGpu(), *scene);
    }
    const bool shadows = shadowInstance >= 0;
    const auto mode = bvh::BvhDebugDraw::DebugMode(giMode > 0 ? giMode : 1);
    const std::pair<rhi::RenderTarget, std::string> drawn = m_bvhDebugDraw->draw(
        shadows ? m_shadowBVHUpdater : m_giBVHUpdater, getMainCamera(), nullptr, shadows ? shadowInstance : 0, mode);
    const auto texture = std::dynamic_pointer_cast<rhi::Texture2D>(drawn.first.getTexture());
    if (texture) {
        const glm::vec2 size(image.getTargetTextureResolution());
        m_screenTextureDrawer.drawTextureOnScreen(image, texture, glm::vec2(-1.0f), glm::vec2(1.0f), size,
                                                  rhi::BlendState(), Color(1.0f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f),
                                                  0.0f, nullptr, false);
    }
    if (m_screenText) {
        const char* structure = shadows ? (shadowInstance == 0 ? "sun shadow" : "lights' shadow") : "GI";
        const std::string& text = texture ? drawn.second : drawn.second.empty() ? std::string("No BVH") : drawn.second;
        m_screenText->printMessage(overlay::ScreenTextType::Shadowed, 0.0f, "BVH debug view (%s): %s", structure,
                                   text.c_str());
    }
}

void Renderer::postFrameUpdate()
{
    const auto now = std::chrono::steady_clock::now();
    m_lastFrameSeconds = std::chrono::duration<double>(now - m_lastFrameEnd).count();
    m_lastFrameEnd = now;
    if (m_screenText) {
        m_screenText->postUpdate();
    }
}

} // namespace vistrel::renderer::rl
