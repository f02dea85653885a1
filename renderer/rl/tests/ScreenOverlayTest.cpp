// The screen overlays on the device: the custom overlay at its anchor and margins (before the
// capture, but not in panoramas), a screenshot's progress bar with its icon (none on a window
// too small for the icon), the time of day's digits with the sun or moon icon for a second after
// the time changed, and the viewfinder frame outside stereo only. Validation layer on.

#include "OverlayTestSupport.h"

#include "rl/frame/CaptureFrameSink.h"
#include "rl/overlay/Font.h"
#include "rl/overlay/ScreenOverlay.h"
#include "rl/overlay/ScreenTextureDrawer.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/RenderExecutor.h"
#include "textures/ImageLoader.h"
#include "world/textures/TextureDataManager.h"
#include "world/time/TimeOfDay.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace screenoverlaytest {

using overlay::OverlayClock;
using overlay::ScreenOverlay;
using overlay::ScreenTextureDrawer;

class FakeCapture : public ICaptureFrameSink {
public:
    bool isCaptureFrameComplete(bool) const override { return false; }
    void onCaptureFrameFinished(const capture::CaptureTextures&, size_t, rhi::RenderExecutor&) override {}
    bool isCaptureActive() const override { return process >= 2; }
    uint32_t getActiveProcessKind() const override { return process; }
    float getProgress() const override { return progress; }
    bool showRendererProgressBar() const override { return process >= 2; }

    uint32_t process = 0;
    float progress = 0.0f;
};

class ScreenOverlayTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(installOverlayImages(context->filesystem));
        textures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                               executor(), nullptr, rhi::GpuMode::APPLE);
        drawer = std::make_unique<ScreenTextureDrawer>(executor(), NdcConverter::VULKAN);
        overlay = std::make_unique<ScreenOverlay>(context->registry, *textures, *drawer, nullptr, &capture,
                                                  NdcConverter::VULKAN);
        overlay->initialize();
        font = std::make_unique<overlay::Font>(m_allocator, executor(), context->registry);
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
    }
    void TearDown() override
    {
        timeOfDay.reset();
        font.reset();
        overlay.reset();
        drawer.reset();
        textures.reset();
        FrameTest::TearDown();
    }

    // The window's overlays after a frame on a black window of `window` pixels.
    std::vector<glm::vec4> postCapture(glm::uvec2 window)
    {
        context->registry.r_windowResolution.set(glm::ivec2(window), SignalingMode::Silent);
        size = window;
        const rhi::RenderTarget target = makeTarget(window);
        executor().clearRenderTargets(target);
        overlay->drawPostCapture(target, *timeOfDay, clock, *font, glm::uvec2(window / 2u), nullptr);
        return readColours(target);
    }
    // The pixels of `image` for which `match` holds, as (x, y) from the top left.
    std::vector<glm::uvec2> where(const std::vector<glm::vec4>& image,
                                  const std::function<bool(const glm::vec4&)>& match) const
    {
        std::vector<glm::uvec2> found;
        for (uint32_t y = 0; y < size.y; ++y) {
            for (uint32_t x = 0; x < size.x; ++x) {
                if (match(image[y * size.x + x])) {
                    found.emplace_back(x, y);
                }
            }
        }
        return found;
    }
    static bool lit(const glm::vec4& p) { return p != glm::vec4(0.0f); }

    FakeCapture capture;
    double seconds = 10.0;
    OverlayClock clock{[this] { return seconds; }, [] { return std::optional<double>(1.0 / 60.0); }};
    std::unique_ptr<world::TextureDataManager> textures;
    std::unique_ptr<ScreenTextureDrawer> drawer;
    std::unique_ptr<ScreenOverlay> overlay;
    std::unique_ptr<overlay::Font> font;
    std::unique_ptr<world::TimeOfDay> timeOfDay;
    glm::uvec2 size{0};
};

TEST_F(ScreenOverlayTest, TheCustomOverlaySitsAtItsAnchorAndMarginsButNotInPanoramas)
{
    const std::filesystem::path folder = context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly);
    std::vector<uint8_t> green;
    for (int i = 0; i < 10 * 5; ++i) {
        green.insert(green.end(), {0, 255, 0, 255});
    }
    TextureUtils::ImageLoader image;
    ASSERT_TRUE(image.loadFromRawData(green, {10, 5}, TextureUtils::PixelFormat::PF_RGBA)
                && image.saveImage(folder / "customOverlay.png"));
    CVarRegistry& registry = context->registry;
    registry.g_customOverlay.set(true, SignalingMode::Emit);
    registry.g_customOverlayAnchor.set(6, SignalingMode::Emit);
    registry.g_customOverlayMarginX.set(10, SignalingMode::Emit);
    registry.g_customOverlayMarginY.set(20, SignalingMode::Emit);
    registry.g_customOverlayTexture.set("customOverlay.png", SignalingMode::Emit);
    ASSERT_TRUE(overlay->isCustomOverlayEnabled());

    size = glm::uvec2(100, 50);
    const rhi::RenderTarget target = makeTarget(size);
    for (const uint32_t process : {2u, 4u}) {
        capture.process = process;
        executor().clearRenderTargets(target);
        overlay->drawPreCapture(target, glm::ivec2(size), nullptr);
        const std::vector<glm::uvec2> drawn = where(readColours(target), lit);
        if (process == 4) {
            EXPECT_TRUE(drawn.empty()) << "no custom overlay in a panorama";
            continue;
        }
        // Its top right corner 10 pixels from the right edge and 20 from the top.
        ASSERT_EQ(drawn.size(), 50u);
        EXPECT_EQ(drawn.front(), glm::uvec2(80, 20));
        EXPECT_EQ(drawn.back(), glm::uvec2(89, 24));
    }
    registry.g_customOverlay.set(false, SignalingMode::Emit);
    capture.process = 0;
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ScreenOverlayTest, AScreenshotShowsItsProgressBarAboveTheBottomEdge)
{
    capture.process = 2;
    capture.progress = 0.5f;
    const std::vector<glm::vec4> image = postCapture({600, 300});
    const auto orange = [](const glm::vec4& p) { return p.r > 0.8f && p.g > 0.4f && p.g < 0.7f && p.b < 0.3f; };
    const std::vector<glm::uvec2> bar = where(image, orange);
    ASSERT_FALSE(bar.empty());
    glm::uvec2 low(~0u), high(0u);
    for (const glm::uvec2& p : bar) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // From 215 pixels left of the middle to 496 * 0.5 - 215 = 33 right of it; 82 to 113 above
    // the bottom (32 to 63 above the point 50 pixels up).
    EXPECT_NEAR(float(low.x), 300.0f - 215.0f, 1.0f);
    EXPECT_NEAR(float(high.x), 300.0f + 33.0f, 1.0f);
    EXPECT_NEAR(float(low.y), 300.0f - 113.0f, 1.0f);
    EXPECT_NEAR(float(high.y), 300.0f - 82.0f, 1.0f);
    // The icon (64 x 64) in the middle, 50 pixels above the bottom edge.
    EXPECT_TRUE(lit(image[(300 - 60) * 600 + 300]));
    EXPECT_FALSE(lit(image[(300 - 20) * 600 + 300])) << "below the icon";
    // A window not much larger than the icon shows no bar at all.
    EXPECT_TRUE(where(postCapture({64, 64}), lit).empty());
    capture.process = 0;
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ScreenOverlayTest, TheTimeOfDayShowsForASecondAfterItChanged)
{
    font->initialize(13, builtOverlayFont());
    EXPECT_EQ(ScreenOverlay::TimeLabel(7.0f + 6.0f / 60.0f), "07:06");
    EXPECT_EQ(ScreenOverlay::TimeLabel(18.0f), "18:00");
    EXPECT_EQ(ScreenOverlay::TimeLabel(23.999f), "23:59");
    const auto yellow = [](const glm::vec4& p) { return p.r > 0.8f && p.g > 0.6f && p.b < 0.5f; };
    const auto pale = [](const glm::vec4& p) { return p.b > 0.7f && p.r > 0.6f && p.b > p.r; };
    const auto inCorner = [](const std::vector<glm::uvec2>& points) {
        return std::all_of(points.begin(), points.end(), [](const glm::uvec2& p) { return p.x >= 240 && p.y >= 80; });
    };
    seconds = 0.5;
    EXPECT_TRUE(where(postCapture({400, 200}), lit).empty()) << "no change yet, in the window's first second";
    seconds = 10.0;
    EXPECT_TRUE(where(postCapture({400, 200}), lit).empty()) << "no change yet";

    timeOfDay->setHour(7.1f);
    seconds = 20.0;
    std::vector<glm::vec4> image = postCapture({400, 200});
    const std::vector<glm::uvec2> sun = where(image, yellow);
    EXPECT_GT(sun.size(), 20u) << "the sun icon by day";
    EXPECT_TRUE(inCorner(sun));
    const std::vector<glm::uvec2> drawn = where(image, lit);
    EXPECT_TRUE(inCorner(drawn)) << "all of it in the bottom right corner";
    timeOfDay->postUpdate();
    seconds = 20.5;
    EXPECT_FALSE(where(postCapture({400, 200}), lit).empty()) << "half a second later";
    seconds = 21.5;
    EXPECT_TRUE(where(postCapture({400, 200}), lit).empty()) << "gone after a second";

    timeOfDay->setHour(18.0f);
    image = postCapture({400, 200});
    EXPECT_TRUE(where(image, yellow).empty()) << "at 18:00 the moon";
    EXPECT_GT(where(image, pale).size(), 20u);
    timeOfDay->postUpdate();
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ScreenOverlayTest, TheViewfinderShowsOutsideStereoOnly)
{
    CVarRegistry& registry = context->registry;
    seconds = 1000.0;
    registry.rec_drawViewfinderOverlay.set(true, SignalingMode::Emit);
    EXPECT_TRUE(overlay->isViewfinderShown());
    // The frame around the camera's picture: its corner marks at the picture's edges.
    EXPECT_FALSE(where(postCapture({256, 144}), lit).empty());
    registry.r_stereoMode.set(1, SignalingMode::Emit);
    EXPECT_FALSE(overlay->isViewfinderShown());
    EXPECT_TRUE(where(postCapture({256, 144}), lit).empty());
    registry.r_stereoMode.set(0, SignalingMode::Emit);
    EXPECT_TRUE(overlay->isViewfinderShown());
    registry.rec_drawViewfinderOverlay.set(false, SignalingMode::Emit);
    // While a capture runs neither the viewfinder nor the digits are drawn.
    registry.rec_drawViewfinderOverlay.set(true, SignalingMode::Emit);
    capture.process = 3;
    capture.progress = 0.0f;
    timeOfDay->setHour(9.0f);
    const std::vector<glm::vec4> image = postCapture({800, 400});
    for (uint32_t y = 0; y < 200; ++y) {
        ASSERT_FALSE(lit(image[y * 800 + 400])) << "no viewfinder cross in the middle, row " << y;
    }
    capture.process = 0;
    timeOfDay->postUpdate();
    // Set before the overlay was set up (by a configuration file): shown from the start.
    ScreenOverlay later(registry, *textures, *drawer, nullptr, &capture, NdcConverter::VULKAN);
    later.initialize();
    EXPECT_TRUE(later.isViewfinderShown());
    registry.rec_drawViewfinderOverlay.set(false, SignalingMode::Emit);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace screenoverlaytest
} // namespace vistrel::renderer::rl::testing
