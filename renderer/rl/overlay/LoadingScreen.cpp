/*
 * Paints a background, two further pictures and a tip over the window, back to front, and decides
 * once a frame whether they are due. updateVisibility() carries the state from one frame to the
 * next in two flags that isShown() and draw() rely on, so it runs before them. The three picture
 * methods call loadPictures() themselves, which lets them be used without draw(). They turn
 * picture and window sizes into rectangles in screen coordinates, -1 to 1 across the window, and
 * drawPicture() passes these to the shared drawer.
 */
#include "rl/overlay/LoadingScreen.h"

#include "rl/overlay/ScreenTextureDrawer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/RenderTarget.h"
#include "rhi/Texture2D.h"
#include "world/textures/TextureDataManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vistrel::renderer::rl::overlay {
namespace {

const rhi::SamplerSpecification Repeat(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                       rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT,
                                       rhi::TextureWrapMode::REPEAT);

// At least 1 x 1, so the ratios and the aspect test below cannot divide by zero, for instance with
// a window size of 0.
glm::vec2 windowSize(const CVarRegistry& registry)
{
    return glm::vec2(glm::max(registry.r_windowResolution.value, glm::ivec2(1)));
}

glm::vec2 pictureSize(const rhi::Texture2D& picture)
{
    return glm::max(glm::vec2(float(picture.getWidth()), float(picture.getHeight())), glm::vec2(1.0f));
}

} // namespace

LoadingScreen::LoadingScreen(world::TextureDataManager& textures, FilesystemBase& filesystem,
                             const CVarRegistry& registry, const ScreenTextureDrawer& drawer)
    : m_tipOfTheDay(textures, filesystem, registry)
    , m_registry(registry)
    , m_drawer(drawer)
    , m_textures(textures)
    , m_background(DefaultBackground)
{
    if (!registry.g_loadingScreenCustom.value.empty()) {
        m_customBackground = true;
        m_background = registry.g_loadingScreenCustom.value;
    }
}

// Const because the const draw methods call it, hence the mutable textures and flag. The flag is
// set before the loads, so a picture that came back null is not requested again and its draw
// method returns early from then on.
void LoadingScreen::loadPictures() const
{
    if (m_picturesLoaded) {
        return;
    }
    m_picturesLoaded = true;
    m_backgroundTexture = m_textures.getTextureFromFile(
        m_background, Repeat, LoadTextureFlags(LoadTextureFlagBits::Mipmaps) | LoadTextureFlagBits::ConvertTo8BitRgb,
        false);
    m_signetTexture = m_textures.getTextureFromFile(Signet, Repeat, LoadTextureFlags(), false);
    m_letteringTexture = m_textures.getTextureFromFile(Lettering, Repeat, LoadTextureFlags(), false);
}

void LoadingScreen::updateVisibility(bool texturesLoading)
{
    // Shown at the last frame (the variable may have gone off in this frame's world switch, which
    // also starts the model's texture loads).
    m_staysForTextures = texturesLoading && m_shownLastFrame;
    // Must follow the line above, which needs the previous frame's value. With the variable
    // switched off while textures load, the screen still counts as shown, so it holds itself up
    // frame after frame. The first frame without loading turns both flags false, and a later load
    // then finds nothing to prolong. A forced draw does not count as shown.
    m_shownLastFrame = isShown();
}

bool LoadingScreen::isShown() const
{
    return m_registry.g_displayLoadingScreen.value || m_staysForTextures;
}

void LoadingScreen::draw(const rhi::RenderTarget& target, bool force) const
{
    if (!isShown() && !force) {
        return;
    }
    drawBackgroundTexture(target);
    if (m_customBackground) {
        return;
    }
    drawVistrelFont(target);
    drawVistrelLogo(target);
    if (m_registry.g_loadingScreenOverlayTipOfTheDay.value) {
        m_tipOfTheDay.draw(target, m_drawer);
    }
}

void LoadingScreen::drawPicture(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& picture,
                                const glm::vec2& min, const glm::vec2& max) const
{
    m_drawer.drawTextureOnScreen(target, picture, min, max, windowSize(m_registry), ScreenTextureDrawer::AlphaBlend(),
                                 Color(1.0f, 1.0f, 1.0f, 1.0f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, nullptr, true);
}

void LoadingScreen::drawBackgroundTexture(const rhi::RenderTarget& target) const
{
    loadPictures();
    if (!m_backgroundTexture) {
        return;
    }
    // The larger ratio overflows the window and the other side fits exactly. A 1920 x 1080 picture
    // in a 1000 x 1000 window gives r = (1.92, 1.08), so x runs from -1.78 to 1.78 and y from -1
    // to 1.
    const glm::vec2 r = pictureSize(*m_backgroundTexture) / windowSize(m_registry);
    if (r.x > r.y) {
        drawPicture(target, m_backgroundTexture, glm::vec2(-r.x / r.y, -1.0f), glm::vec2(r.x / r.y, 1.0f));
    } else {
        drawPicture(target, m_backgroundTexture, glm::vec2(-1.0f, -r.y / r.x), glm::vec2(1.0f, r.y / r.x));
    }
}

void LoadingScreen::drawVistrelFont(const rhi::RenderTarget& target) const
{
    loadPictures();
    if (!m_letteringTexture) {
        return;
    }
    const glm::vec2 screen = windowSize(m_registry);
    const glm::vec2 size = pictureSize(*m_letteringTexture);
    // At most half the window's width and never enlarged: 1200 pixels of lettering in a 1920 pixel
    // window give k = 0.8, so 960 pixels.
    const float k = std::min(0.5f * screen.x / size.x, 1.0f);
    const glm::vec2 e = GetAnchoredPoint(AnchorPoint::Center, 0.5f * k * size, screen);
    drawPicture(target, m_letteringTexture, glm::vec2(-e.x, 0.2f - e.y), glm::vec2(e.x, 0.2f + e.y));
}

void LoadingScreen::drawVistrelLogo(const rhi::RenderTarget& target) const
{
    loadPictures();
    if (!m_signetTexture) {
        return;
    }
    const glm::vec2 screen = windowSize(m_registry);
    // Passes ratios from about 1.3 to 1.9: 1920 x 1080 (1.78) shows the signet, 2560 x 1080 (2.37)
    // does not.
    if (std::abs(double(screen.x) / double(screen.y) - 1.6) > 0.3) {
        return;
    }
    const glm::vec2 size = pictureSize(*m_signetTexture);
    const float k = std::min(0.7f * std::min(screen.x / size.x, screen.y / size.y), 1.0f);
    const glm::vec2 e = GetAnchoredPoint(AnchorPoint::Center, 0.5f * k * size, screen);
    // Centred on x = 1, the right border, so the right half of the rectangle lies outside the
    // window.
    drawPicture(target, m_signetTexture, glm::vec2(1.0f - e.x, -0.1f - e.y), glm::vec2(1.0f + e.x, -0.1f + e.y));
}

} // namespace vistrel::renderer::rl::overlay
