/*
 * Draws pictures and the time label over a frame, placing them by pixel offsets from anchor
 * points. initialize() copies settings into members and keeps them current through signals; the
 * draw methods read those members and the flags the owner sets. A frame goes through
 * drawPreCapture() and then drawPostCapture(), which branches into progress bars, update icon,
 * legend, digits and viewfinder. Built-in textures are loaded by getOrLoad() into mutable members,
 * so drawing them can stay const. m_lastTimeChange links drawTimeDigits(), which writes it, to
 * isAnimating().
 */
#include "rl/overlay/ScreenOverlay.h"

#include "rl/frame/CaptureFrameSink.h"
#include "rl/lighting/LightViewLegend.h"
#include "rl/overlay/OverlayFont.h"
#include "rl/overlay/ScreenTextureDrawer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/RenderTarget.h"
#include "rhi/Texture2D.h"
#include "world/textures/TextureDataManager.h"
#include "world/time/TimeOfDay.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vistrel::renderer::rl::overlay {
namespace {

// The capture kinds as the capture controller numbers them.
enum class Process : uint32_t { None = 0, Preparing = 1, Screenshot = 2, BatchScreenshot = 3, Panorama = 4, Video = 5 };

const glm::vec4 WholePicture(0.0f, 0.0f, 1.0f, 1.0f);
const Color White(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

// Takes no ownership: what is passed by reference or pointer must outlive this object, though the
// capture can be swapped through setCapture(). Settings have no effect until initialize() runs.
ScreenOverlay::ScreenOverlay(const CVarRegistry& registry, world::TextureDataManager& textures,
                             const ScreenTextureDrawer& drawer, const lighting::LightViewLegend* legend,
                             const ICaptureFrameSink* capture, NdcConverter converter)
    : m_textures(textures)
    , m_registry(registry)
    , m_drawer(drawer)
    , m_legend(legend)
    , m_capture(capture)
    , m_converter(converter)
{
}

ScreenOverlay::~ScreenOverlay() = default;

void ScreenOverlay::initialize()
{
    const CVarRegistry& r = m_registry;
    r.g_customOverlay.valueChangedSignal.create_connection([this](bool, bool now) { m_customOverlayEnabled = now; },
                                                           obtainSlot());
    r.g_customOverlayTexture.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { updateCustomOverlay(m_registry.g_customOverlayTexture.value); }, obtainSlot());
    r.g_customOverlayAnchor.valueChangedSignal.create_connection(
        [this](int, int now) { m_customOverlayAnchor = static_cast<AnchorPoint>(now); }, obtainSlot());
    r.g_customOverlayMarginX.valueChangedSignal.create_connection(
        [this](int, int now) { m_customOverlayMargin.x = float(now); }, obtainSlot());
    r.g_customOverlayMarginY.valueChangedSignal.create_connection(
        [this](int, int now) { m_customOverlayMargin.y = float(now); }, obtainSlot());
    r.vr_hmd.valueChangedSignal.create_connection([this](bool, bool now) { m_headsetSearchShown = now; }, obtainSlot());
    // The viewfinder depends on two settings, so both handlers work out the same condition, taking
    // their own new value from the signal and the other from the registry. With the overlay on,
    // r_stereoMode going from 0 to 1 hides it and going back to 0 shows it again.
    r.rec_drawViewfinderOverlay.valueChangedSignal.create_connection(
        [this](bool, bool now) { m_viewfinderShown = now && m_registry.r_stereoMode.value == 0; }, obtainSlot());
    r.r_stereoMode.valueChangedSignal.create_connection(
        [this](int, int now) { m_viewfinderShown = now == 0 && m_registry.rec_drawViewfinderOverlay.value; },
        obtainSlot());
    // Values set before the window was set up (a configuration file's) count from the start.
    m_customOverlayEnabled = r.g_customOverlay.value;
    m_headsetSearchShown = r.vr_hmd.value;
    m_viewfinderShown = r.rec_drawViewfinderOverlay.value && r.r_stereoMode.value == 0;
    updateCustomOverlay(r.g_customOverlayTexture.value);
}

// m_lastTimeChange starts at minus infinity, so the time test is false until a first change is
// recorded. The 1.0 must match the cut-off in drawTimeDigits(), or this answer would disagree with
// what is drawn.
bool ScreenOverlay::isAnimating(const OverlayClock& timer) const
{
    return m_worldUpdating || timer.getTotalElapsed() - m_lastTimeChange <= 1.0;
}

void ScreenOverlay::updateCustomOverlay(const std::string& path)
{
    if (path.empty()) {
        return;
    }
    // Clamping keeps linear filtering from blending in the opposite edge at the picture's border.
    const rhi::SamplerSpecification clamp(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                          rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                          rhi::TextureWrapMode::CLAMP_TO_EDGE);
    m_customOverlayTexture =
        m_textures.getTextureFromFile(path, clamp, LoadTextureFlags(LoadTextureFlagBits::ConvertTo8BitRgb), true);
    m_customOverlayAnchor = static_cast<AnchorPoint>(m_registry.g_customOverlayAnchor.value);
    m_customOverlayMargin =
        glm::vec2(float(m_registry.g_customOverlayMarginX.value), float(m_registry.g_customOverlayMarginY.value));
}

// Fills the caller's slot on first use and returns a reference to that slot. A slot still null
// after a load is tried again at the next call. `cache` must be the slot that belongs to `path`,
// because the path is not looked at once the slot is filled.
const std::shared_ptr<rhi::Texture2D>& ScreenOverlay::getOrLoad(const char* path,
                                                                std::shared_ptr<rhi::Texture2D>& cache) const
{
    if (!cache) {
        const rhi::SamplerSpecification repeat(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                               rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT,
                                               rhi::TextureWrapMode::REPEAT);
        cache = m_textures.getTextureFromFile(path, repeat, LoadTextureFlags(), false);
    }
    return cache;
}

// At least 1 by 1, because callers divide by the result.
glm::vec2 ScreenOverlay::windowSize() const
{
    return glm::vec2(glm::max(m_registry.r_windowResolution.value, glm::ivec2(1)));
}

// `margin` is the share of the window to leave free in each direction: with 0.1 and a window 1000
// wide, a texture up to 900 wide fits. A null texture does not fit, which lets callers skip their
// own null check.
bool ScreenOverlay::textureFitsIntoWindow(const std::shared_ptr<rhi::Texture2D>& texture, float margin) const
{
    if (!texture) {
        return false;
    }
    const glm::vec2 window = windowSize();
    return float(texture->getWidth()) <= (1.0f - margin) * window.x
           && float(texture->getHeight()) <= (1.0f - margin) * window.y;
}

void ScreenOverlay::drawAt(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& picture,
                           AnchorPoint anchor, const glm::vec2& offset, float rotation,
                           const std::shared_ptr<rhi::Texture2D>& exposure) const
{
    m_drawer.drawTextureAnchored(target, picture, offset, anchor, windowSize(), exposure,
                                 ScreenTextureDrawer::AlphaBlend(), White, rotation, true);
}

// `min` and `max` run from -1 to 1 across the window with y up, so one pixel is 2 / window. A null
// picture draws nothing.
void ScreenOverlay::drawStretched(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& picture,
                                  const glm::vec2& min, const glm::vec2& max) const
{
    if (!picture) {
        return;
    }
    m_drawer.drawTextureOnScreen(target, picture, min, max, windowSize(), ScreenTextureDrawer::AlphaBlend(), White,
                                 WholePicture, 0.0f, nullptr, true);
}

void ScreenOverlay::drawPreCapture(const rhi::RenderTarget& target, const glm::ivec2& screenSize,
                                   const std::shared_ptr<rhi::Texture2D>& exposure) const
{
    if (m_capture != nullptr && m_capture->getActiveProcessKind() == uint32_t(Process::Panorama)) {
        return;
    }
    drawCustomOverlay(target, screenSize, exposure);
}

// Measures against `screenSize`, where the other pictures use the window's size. The margins do
// not apply to a centred overlay.
void ScreenOverlay::drawCustomOverlay(const rhi::RenderTarget& target, const glm::ivec2& screenSize,
                                      const std::shared_ptr<rhi::Texture2D>& exposure) const
{
    if (!m_customOverlayEnabled || !m_customOverlayTexture || screenSize.x <= 0 || screenSize.y <= 0) {
        return;
    }
    const glm::vec2 screen(screenSize);
    // Through the converter like every other picture: a view's image has the window's convention,
    // and without it the overlay would land mirrored top to bottom.
    if (m_customOverlayAnchor == AnchorPoint::Center) {
        m_drawer.drawTextureAnchoredCentered(target, m_customOverlayTexture, AnchorPoint::Center,
                                             ScreenTextureDrawer::AlphaBlend(), screen, exposure, White, true);
    } else {
        m_drawer.drawTextureAnchored(target, m_customOverlayTexture, m_customOverlayMargin, m_customOverlayAnchor,
                                     screen, exposure, ScreenTextureDrawer::AlphaBlend(), White, 0.0f, true);
    }
}

// Not const, because drawTimeDigits() records when the time last changed. That method is skipped
// during an active capture, so a change made then is not recorded.
void ScreenOverlay::drawPostCapture(const rhi::RenderTarget& target, const world::TimeOfDay& timeOfDay,
                                    const OverlayClock& timer, OverlayFont& font, const glm::uvec2& cameraResolution,
                                    const std::shared_ptr<rhi::Texture2D>& exposure)
{
    if (m_headsetSearchShown && !m_headsetFound) {
        drawOculusSearchIcon(target);
    }
    drawOverlays(target, timer, exposure);
    if (m_capture == nullptr || !m_capture->isCaptureActive()) {
        drawTimeDigits(target, timeOfDay, timer, font);
        drawViewfinderOverlay(target, cameraResolution);
    }
}

void ScreenOverlay::drawOverlays(const rhi::RenderTarget& target, const OverlayClock& timer,
                                 const std::shared_ptr<rhi::Texture2D>& exposure) const
{
    // A null capture counts as kind 0, None, so the Video case can use m_capture without a null
    // check.
    const auto process = static_cast<Process>(m_capture != nullptr ? m_capture->getActiveProcessKind() : 0u);
    switch (process) {
    case Process::Screenshot:
        drawCaptureProgressbar(target, getOrLoad(BITMAP_EXPORT_SCREENSHOT, m_progressBarTextures.screenshot));
        break;
    case Process::BatchScreenshot:
        drawCaptureProgressbar(target, getOrLoad(BITMAP_BATCH, m_progressBarTextures.batch));
        break;
    case Process::Panorama:
        drawPanoramaProgressbar(target);
        break;
    case Process::Video:
        // Asked here although drawCaptureProgressbar() asks too: the icon is an argument, so it
        // would be loaded even with the bar hidden.
        if (m_capture->showRendererProgressBar()) {
            drawCaptureProgressbar(target, getOrLoad(BITMAP_EXPORT_VIDEO, m_progressBarTextures.video));
        }
        break;
    case Process::None:
    case Process::Preparing:
        if (m_worldUpdating) {
            // Clockwise at one turn per 2 pi seconds.
            drawAt(target, getOrLoad(BITMAP_UPDATE, m_updateIcon), AnchorPoint::BottomLeft, glm::vec2(25.0f),
                   -float(timer.getTotalElapsed()), exposure);
        }
        break;
    }
    if (m_legend != nullptr && m_registry.r_lightView.value
        && textureFitsIntoWindow(m_legend->getOverlayTexture(), 0.1f)) {
        m_legend->draw(target, glm::uvec2(windowSize()), exposure);
    }
}

void ScreenOverlay::drawCaptureProgressbar(const rhi::RenderTarget& target,
                                           const std::shared_ptr<rhi::Texture2D>& icon) const
{
    if (m_capture == nullptr || !m_capture->showRendererProgressBar() || !textureFitsIntoWindow(icon, 0.1f)) {
        return;
    }
    const glm::vec2 window = windowSize();
    drawAt(target, icon, AnchorPoint::Bottom, glm::vec2(0.0f, 50.0f));
    // The same anchor and offset as the icon's, so the bar keeps its place relative to the icon at
    // any window size.
    const glm::vec2 p = GetAnchoredPoint(AnchorPoint::Bottom, glm::vec2(0.0f, 50.0f), window);
    const float f = std::clamp(m_capture->getProgress(), 0.0f, 1.0f);
    // In pixels, the left edge lies 215 left of p and the right edge 496 * f - 215 from it. At f =
    // 0 both are at -215 and the bar has no width; at 0.5 the right edge is at 33 and at 1 it is
    // at 281. The bar spans 32 to 63 pixels above p.
    drawStretched(target, getOrLoad(BITMAP_CAPTURE_PROGRESS, m_progressBarTextures.progressBar),
                  glm::vec2(p.x - 430.0f / window.x, p.y + 64.0f / window.y),
                  glm::vec2(p.x + 2.0f * (496.0f * f - 215.0f) / window.x, p.y + 126.0f / window.y));
}

void ScreenOverlay::drawPanoramaProgressbar(const rhi::RenderTarget& target) const
{
    if (m_capture == nullptr || !m_capture->showRendererProgressBar()) {
        return;
    }
    drawCaptureProgressbar(target, getOrLoad(BITMAP_PANORAMA, m_progressBarTextures.panorama));
    const glm::vec2 window = windowSize();
    const glm::vec2 p = GetAnchoredPoint(AnchorPoint::Bottom, glm::vec2(0.0f, 50.0f), window);
    // In pixels, the panorama so far spans 36 to 280 right of p and 102 to 202 above it: 244 by
    // 100, whatever the texture's own shape.
    drawStretched(target, m_capture->getPanoramaWipTexture(),
                  glm::vec2(p.x + 72.0f / window.x, p.y + 204.0f / window.y),
                  glm::vec2(p.x + 560.0f / window.x, p.y + 404.0f / window.y));
}

void ScreenOverlay::drawOculusSearchIcon(const rhi::RenderTarget& target) const
{
    drawAt(target, getOrLoad(BITMAP_HMD_SEARCH, m_headsetSearch), AnchorPoint::Center, glm::vec2(0.0f));
}

void ScreenOverlay::drawViewfinderOverlay(const rhi::RenderTarget& target, const glm::uvec2& cameraResolution) const
{
    if (!m_viewfinderShown) {
        return;
    }
    const glm::vec2 window = windowSize();
    const glm::vec2 r(cameraResolution);
    // Gives a centred frame of cameraResolution pixels: 960 by 540 in a 1920 by 1080 window spans
    // -0.5 to 0.5. A camera larger than the window puts the frame's edges outside it.
    drawStretched(target, getOrLoad(BITMAP_VIEWFINDER, m_viewfinder), -r / window, r / window);
}

// Splits one count of whole minutes, so hour and minute cannot disagree: 7.0999999 gives
// 425.999994, the added 0.001 lifts it past 426, and the label is 07:06 instead of 07:05. The hour
// wraps, so 24.0 prints 00:00.
std::string ScreenOverlay::TimeLabel(float hour)
{
    // Whole minutes, allowing for the hour's float rounding (7:06 is stored as 7.0999999).
    const long minutes = std::lround(std::floor(double(hour) * 60.0 + 1e-3));
    char label[16];
    std::snprintf(label, sizeof(label), "%02ld:%02ld", (minutes / 60) % 24, minutes % 60);
    return label;
}

void ScreenOverlay::drawTimeDigits(const rhi::RenderTarget& target, const world::TimeOfDay& timeOfDay,
                                   const OverlayClock& timer, OverlayFont& font)
{
    // A window too small for the digits' backdrop would be covered by them.
    if (timeOfDay.hasFixedSunVec() || !textureFitsIntoWindow(getOrLoad(BITMAP_DAYTIME, m_daytimeBackground), 0.1f)) {
        return;
    }
    const float h = world::TimeOfDay::CalculateHourWithinDay(timeOfDay.getHour());
    // Comes after the early return, so a change made under a fixed sun or in too small a window
    // does not start the display.
    if (timeOfDay.timeChangedThisFrame()) {
        m_lastTimeChange = timer.getTotalElapsed();
    }
    const double t = timer.getTotalElapsed() - m_lastTimeChange;
    if (t > 1.0) {
        return;
    }
    // alpha runs from 0 to 1 over the twelve hours from 6:00 and again from 18:00, and the sine
    // turns it into an arc. At 6:00 the lift is 0, at 9:00 alpha is 0.25 and the lift about 21
    // pixels, at 12:00 it is 30. The moon follows the same arc and peaks at midnight.
    const float alpha = std::fmod((6.0f + h) / 12.0f, 1.0f);
    const float lift = 30.0f * std::sin((1.0f - alpha) * glm::pi<float>());
    // Exactly 6:00 and 18:00 count as night; the icons swap there, where the lift is 0.
    const bool day = h > 6.0f && h < 18.0f;
    drawAt(target, day ? getOrLoad(BITMAP_SUN_ICON, m_sunIcon) : getOrLoad(BITMAP_MOON_ICON, m_moonIcon),
           AnchorPoint::BottomRight, glm::vec2(53.0f, 45.0f + lift));
    // Drawn after the icon, so it covers the icon where the two overlap.
    drawAt(target, getOrLoad(BITMAP_DAYTIME, m_daytimeBackground), AnchorPoint::BottomRight, glm::vec2(20.0f, 22.0f));
    const glm::vec2 p = GetAnchoredPoint(AnchorPoint::BottomRight, glm::vec2(100.0f, 42.0f), windowSize());
    // Squared, so the digits fade fastest at first: 0.25 is left after half a second. The icon and
    // backdrop do not use it.
    const float fade = float((1.0 - t) * (1.0 - t));
    font.beginPrint(m_block);
    // The font takes fractions from the top left, while p has y up and runs from -1 to 1: (0.5,
    // -0.8) becomes (0.75, 0.9).
    font.pushLineToPrint(m_block, 0.5f * p.x + 0.5f, 0.5f - 0.5f * p.y, TimeLabel(h), Color(1.0f, 1.0f, 1.0f, fade),
                         1.0f, m_converter);
    font.endPrint(m_block, target);
}

} // namespace vistrel::renderer::rl::overlay
