#pragma once

// The renderer's fixed pictures over the frame. Before the frame is captured or shown: the
// user's custom overlay (g_customOverlay, its picture g_customOverlayTexture at its anchor and
// margins; not in panoramas), so it is also in captured images. On the window only, after the
// frame: the headset search picture while vr_hmd is on, the running capture's progress bar with
// its kind's icon (a panorama also shows its picture so far), a spinning icon while the world
// updates, the light view's legend, and while no capture runs the time of day's digits with a
// sun or moon icon for a second after the time changes (on a window that has room for them), and
// the viewfinder frame
// (rec_drawViewfinderOverlay outside stereo). Pictures load on first use; a missing one shows as
// the texture data manager gives it. Render thread only.

#include "rl/overlay/AnchoredRect.h"
#include "rl/overlay/DrawBlock.h"
#include "rl/overlay/OverlayClock.h"

#include "foundation/math/NdcConverter.h"
#include "foundation/signals/SignalContainer.h"

#include <glm/vec2.hpp>

#include <limits>
#include <memory>
#include <string>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderTarget;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class TextureDataManager;
class TimeOfDay;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {
class ICaptureFrameSink;
class OverlayFont;
namespace lighting {
class LightViewLegend;
}
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::rl::overlay {

class ScreenTextureDrawer;

inline constexpr const char* BITMAP_BATCH = "Vistrel/Standard/exportBatch.png";
inline constexpr const char* BITMAP_PANORAMA = "Vistrel/Standard/exportPanorama.png";
inline constexpr const char* BITMAP_SUN_ICON = "Vistrel/Common/sun-icon.png";
inline constexpr const char* BITMAP_MOON_ICON = "Vistrel/Common/moon-icon.png";
inline constexpr const char* BITMAP_DAYTIME = "Vistrel/Common/daytime_back.png";
inline constexpr const char* BITMAP_EXPORT_VIDEO = "Vistrel/Standard/exportVideo.png";
inline constexpr const char* BITMAP_EXPORT_SCREENSHOT = "Vistrel/Common/exportScreen.png";
inline constexpr const char* BITMAP_CAPTURE_PROGRESS = "Vistrel/Common/progressBar.png";
inline constexpr const char* BITMAP_HMD_SEARCH = "Vistrel/Standard/oculusScreen.png";
inline constexpr const char* BITMAP_UPDATE = "Vistrel/Standard/update.png";
inline constexpr const char* BITMAP_VIEWFINDER = "Vistrel/Standard/viewfinder.png";

class ScreenOverlay : private SignalContainer {
public:
    struct ProgressBarTextures {
        std::shared_ptr<rhi::Texture2D> progressBar;
        std::shared_ptr<rhi::Texture2D> screenshot;
        std::shared_ptr<rhi::Texture2D> batch;
        std::shared_ptr<rhi::Texture2D> video;
        std::shared_ptr<rhi::Texture2D> panorama;
    };

    // `capture` may be null (no capture ever runs); `legend` may be null (no legend).
    ScreenOverlay(const CVarRegistry& registry, world::TextureDataManager& textures, const ScreenTextureDrawer& drawer,
                  const lighting::LightViewLegend* legend, const ICaptureFrameSink* capture, NdcConverter converter);
    ~ScreenOverlay() override;

    void initialize();
    // An empty path keeps the image there is.
    void updateCustomOverlay(const std::string& path);

    void drawPreCapture(const rhi::RenderTarget& target, const glm::ivec2& screenSize,
                        const std::shared_ptr<rhi::Texture2D>& exposure) const;
    void drawCustomOverlay(const rhi::RenderTarget& target, const glm::ivec2& screenSize,
                           const std::shared_ptr<rhi::Texture2D>& exposure) const;
    void drawPostCapture(const rhi::RenderTarget& target, const world::TimeOfDay& timeOfDay, const OverlayClock& timer,
                         OverlayFont& font, const glm::uvec2& cameraResolution,
                         const std::shared_ptr<rhi::Texture2D>& exposure);

    void drawOverlays(const rhi::RenderTarget& target, const OverlayClock& timer,
                      const std::shared_ptr<rhi::Texture2D>& exposure) const;
    void drawTimeDigits(const rhi::RenderTarget& target, const world::TimeOfDay& timeOfDay, const OverlayClock& timer,
                        OverlayFont& font);
    void drawCaptureProgressbar(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& icon) const;
    void drawPanoramaProgressbar(const rhi::RenderTarget& target) const;
    void drawOculusSearchIcon(const rhi::RenderTarget& target) const;
    void drawViewfinderOverlay(const rhi::RenderTarget& target, const glm::uvec2& cameraResolution) const;

    bool textureFitsIntoWindow(const std::shared_ptr<rhi::Texture2D>& texture, float margin) const;
    // Whether what it draws changes from frame to frame: the update icon spins, or the time of
    // day's label fades.
    bool isAnimating(const OverlayClock& timer) const;
    // The time of day's label: hours and minutes of `hour` (in [0, 24)), two digits each.
    static std::string TimeLabel(float hour);

    // Set by the owner every frame.
    void setWorldUpdating(bool updating) noexcept { m_worldUpdating = updating; }
    void setHeadsetFound(bool found) noexcept { m_headsetFound = found; }
    // The capture whose progress shows (null: none).
    void setCapture(const ICaptureFrameSink* capture) noexcept { m_capture = capture; }
    bool isViewfinderShown() const noexcept { return m_viewfinderShown; }
    bool isCustomOverlayEnabled() const noexcept { return m_customOverlayEnabled; }
    AnchorPoint getCustomOverlayAnchor() const noexcept { return m_customOverlayAnchor; }
    glm::vec2 getCustomOverlayMargin() const noexcept { return m_customOverlayMargin; }

private:
    const std::shared_ptr<rhi::Texture2D>& getOrLoad(const char* path, std::shared_ptr<rhi::Texture2D>& cache) const;
    glm::vec2 windowSize() const;
    void drawAt(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& picture, AnchorPoint anchor,
                const glm::vec2& offset, float rotation = 0.0f,
                const std::shared_ptr<rhi::Texture2D>& exposure = nullptr) const;
    void drawStretched(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& picture,
                       const glm::vec2& min, const glm::vec2& max) const;

    bool m_headsetSearchShown = false;
    bool m_headsetFound = false;
    bool m_customOverlayEnabled = false;
    bool m_worldUpdating = false;
    bool m_viewfinderShown = false;
    glm::vec2 m_customOverlayMargin{0.0f};
    AnchorPoint m_customOverlayAnchor = AnchorPoint::TopLeft;
    world::TextureDataManager& m_textures;
    const CVarRegistry& m_registry;
    const ScreenTextureDrawer& m_drawer;
    const lighting::LightViewLegend* m_legend;
    const ICaptureFrameSink* m_capture;
    NdcConverter m_converter;
    mutable std::shared_ptr<rhi::Texture2D> m_sunIcon;
    mutable std::shared_ptr<rhi::Texture2D> m_moonIcon;
    mutable std::shared_ptr<rhi::Texture2D> m_daytimeBackground;
    mutable std::shared_ptr<rhi::Texture2D> m_updateIcon;
    mutable std::shared_ptr<rhi::Texture2D> m_headsetSearch;
    mutable std::shared_ptr<rhi::Texture2D> m_viewfinder;
    std::shared_ptr<rhi::Texture2D> m_customOverlayTexture;
    mutable ProgressBarTextures m_progressBarTextures;
    // No change yet: the digits first show at the first change of the time of day, not for the
    // window's first second.
    double m_lastTimeChange = -std::numeric_limits<double>::infinity();
    DrawBlock m_block;
};

} // namespace vistrel::renderer::rl::overlay
