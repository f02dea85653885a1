#pragma once

// The loading screen shown instead of the scene while a model loads: a background picture
// covering the window with its proportions kept, the product lettering above the middle, the
// product signet on the right edge (on windows of about 16:10) and the tip of the day. A custom
// background (g_loadingScreenCustom, read when the screen is built) replaces all of it. Drawn
// while g_displayLoadingScreen is on, or when forced. Pictures are loaded when it is first drawn;
// a missing one shows as the texture data manager gives it. Once g_displayLoadingScreen goes off
// while the scene's textures load, the screen stays until they have arrived (so the model does
// not show untextured first); later loads do not bring it back. Render thread only.

#include "rl/overlay/TipOfTheDay.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace vistrel::renderer::rl::overlay {

class LoadingScreen {
public:
    static constexpr const char* DefaultBackground = "Vistrel/Common/loadingscreen_background.png";
    static constexpr const char* Lettering = "Vistrel/Common/vistrel_logo_loading.png";
    static constexpr const char* Signet = "Vistrel/Common/vistrel_signet.png";

    LoadingScreen(world::TextureDataManager& textures, FilesystemBase& filesystem, const CVarRegistry& registry,
                  const ScreenTextureDrawer& drawer);

    // Once a frame, before drawing: whether the scene's textures are loading.
    void updateVisibility(bool texturesLoading);
    // Shown by g_displayLoadingScreen or staying for the textures that were loading.
    bool isShown() const;
    // Nothing while not shown, unless forced.
    void draw(const rhi::RenderTarget& target, bool force) const;

    void drawBackgroundTexture(const rhi::RenderTarget& target) const;
    void drawVistrelFont(const rhi::RenderTarget& target) const;
    void drawVistrelLogo(const rhi::RenderTarget& target) const;

    bool hasCustomBackground() const noexcept { return m_customBackground; }
    const TipOfTheDay& getTipOfTheDay() const noexcept { return m_tipOfTheDay; }

private:
    // The background, lettering and signet, loaded at the first call.
    void loadPictures() const;
    // Draws the whole picture into the rectangle (y up) over a window of the registry's size.
    void drawPicture(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& picture,
                     const glm::vec2& min, const glm::vec2& max) const;

    TipOfTheDay m_tipOfTheDay;
    const CVarRegistry& m_registry;
    const ScreenTextureDrawer& m_drawer;
    world::TextureDataManager& m_textures;
    std::string m_background;
    mutable std::shared_ptr<rhi::Texture2D> m_backgroundTexture;
    mutable std::shared_ptr<rhi::Texture2D> m_letteringTexture;
    mutable std::shared_ptr<rhi::Texture2D> m_signetTexture;
    mutable bool m_picturesLoaded = false;
    bool m_customBackground = false;
    bool m_staysForTextures = false;
    bool m_shownLastFrame = false;
};

} // namespace vistrel::renderer::rl::overlay
