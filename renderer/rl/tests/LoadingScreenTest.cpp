// The loading screen on the device, over windows of several shapes: the background covers the
// window, the lettering stands above the middle, the signet on the right edge only on windows of
// about 16:10, the tip of the day below the middle where there is room; a custom background
// replaces all of it; it shows while g_displayLoadingScreen is on or it is forced, and once the
// variable goes off it stays while the scene's textures still load and goes when they are
// loaded. Its pictures are loaded when it is first drawn. The tips are the numbered pictures up to
// the first missing number. Validation layer on.

#include "OverlayTestSupport.h"

#include "rl/overlay/LoadingScreen.h"
#include "rl/overlay/ScreenTextureDrawer.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "textures/ImageLoader.h"
#include "world/textures/TextureDataManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace loadingscreentest {

using overlay::LoadingScreen;
using overlay::ScreenTextureDrawer;
using overlay::TipOfTheDay;

// A picture file of one colour below the test's texture folder.
void writePicture(FilesystemBase& filesystem, const std::filesystem::path& relative, glm::uvec2 size,
                  const glm::u8vec4& colour)
{
    const std::filesystem::path file = filesystem.getDirectory(FileType::Texture, DirType::ReadOnly) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::vector<uint8_t> rgba;
    for (uint32_t i = 0; i < size.x * size.y; ++i) {
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    }
    TextureUtils::ImageLoader image;
    ASSERT_TRUE(image.loadFromRawData(rgba, size, TextureUtils::PixelFormat::PF_RGBA) && image.saveImage(file));
}

class LoadingScreenTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        textures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                               executor(), nullptr, rhi::GpuMode::APPLE);
        drawer = std::make_unique<ScreenTextureDrawer>(executor(), NdcConverter::VULKAN);
    }
    void TearDown() override
    {
        screen.reset();
        drawer.reset();
        textures.reset();
        FrameTest::TearDown();
    }
    void build()
    {
        screen = std::make_unique<LoadingScreen>(*textures, context->filesystem, context->registry, *drawer);
    }

    // The loading screen over a window reported as `window`, drawn into a target of its shape
    // `scale` times smaller, cleared to black first.
    std::vector<glm::vec4> drawn(glm::uvec2 window, uint32_t scale, bool force = false)
    {
        context->registry.r_windowResolution.set(glm::ivec2(window), SignalingMode::Silent);
        size = window / scale;
        const rhi::RenderTarget target = makeTarget(size);
        executor().clearRenderTargets(target);
        screen->draw(target, force);
        return readColours(target);
    }
    glm::vec4 at(const std::vector<glm::vec4>& image, uint32_t x, uint32_t y) const { return image[y * size.x + x]; }
    // Whether the image holds a pixel of the product's orange (the signet, the tip's title) in
    // the columns and rows given (from the top).
    bool orangeIn(const std::vector<glm::vec4>& image, glm::uvec2 from, glm::uvec2 to) const
    {
        for (uint32_t y = from.y; y < to.y; ++y) {
            for (uint32_t x = from.x; x < to.x; ++x) {
                const glm::vec4 p = at(image, x, y);
                if (p.r > 0.5f && p.r > p.b + 0.3f) {
                    return true;
                }
            }
        }
        return false;
    }
    static bool black(const glm::vec4& p) { return p == glm::vec4(0.0f); }

    std::unique_ptr<world::TextureDataManager> textures;
    std::unique_ptr<ScreenTextureDrawer> drawer;
    std::unique_ptr<LoadingScreen> screen;
    glm::uvec2 size{0};
};

TEST_F(LoadingScreenTest, TheScreenCoversTheWindowWithLetteringSignetAndTip)
{
    ASSERT_TRUE(installOverlayImages(context->filesystem));
    build();
    EXPECT_FALSE(screen->hasCustomBackground());
    EXPECT_EQ(textures->getCachedTextureCount(), 0u) << "nothing loaded before the screen is drawn";
    const std::vector<glm::vec4> image = drawn({1920, 1080}, 8);
    EXPECT_EQ(textures->getCachedTextureCount(), 4u) << "background, lettering, signet and tip";
    ASSERT_TRUE(screen->getTipOfTheDay().getTexture());
    for (const glm::vec4& p : image) {
        ASSERT_FALSE(black(p)) << "the background covers the window";
    }
    // The lettering (600 x 120 at its own size) centred a tenth of the height above the middle:
    // rows 47 to 61, columns 83 to 157 of 240 x 135.
    int letters = 0;
    for (uint32_t y = 0; y < size.y; ++y) {
        for (uint32_t x = 0; x < size.x; ++x) {
            const glm::vec4 p = at(image, x, y);
            // The lettering's warm white (the tip's text is a cool one).
            if (p.r > 0.6f && p.g > 0.6f && p.r > p.b + 0.05f) {
                ++letters;
                EXPECT_TRUE(y >= 46 && y <= 62 && x >= 82 && x <= 158) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(letters, 40) << "the lettering's strokes";
    EXPECT_TRUE(orangeIn(image, {size.x - 4, 40}, {size.x, 100})) << "the signet on the right edge";
    EXPECT_TRUE(orangeIn(image, {60, 90}, {180, 120})) << "the tip's title below the middle";
    EXPECT_FALSE(orangeIn(image, {0, 0}, {size.x - 30, 40})) << "nothing orange at the top";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LoadingScreenTest, ItShowsWhileTheVariableIsOnOrWhileTexturesThatWereLoadingStillLoad)
{
    ASSERT_TRUE(installOverlayImages(context->filesystem));
    build();
    CVarRegistry& registry = context->registry;
    const auto shows = [this] {
        const std::vector<glm::vec4> image = drawn({320, 200}, 10);
        return !black(image[0]);
    };
    registry.g_displayLoadingScreen.set(true, SignalingMode::Emit);
    screen->updateVisibility(false);
    EXPECT_TRUE(screen->isShown());
    EXPECT_TRUE(shows());
    // The model is in: the variable goes off in the frame its textures start to load.
    registry.g_displayLoadingScreen.set(false, SignalingMode::Emit);
    screen->updateVisibility(true);
    EXPECT_TRUE(shows()) << "the textures still load";
    screen->updateVisibility(false);
    EXPECT_FALSE(shows()) << "the textures are loaded";
    screen->updateVisibility(true);
    EXPECT_FALSE(shows()) << "later loads do not bring it back";
    EXPECT_FALSE(screen->isShown());
    const std::vector<glm::vec4> forced = drawn({320, 200}, 10, true);
    EXPECT_FALSE(black(forced[0])) << "a forced screen shows";
    registry.g_displayLoadingScreen.set(true, SignalingMode::Silent);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LoadingScreenTest, ACustomBackgroundReplacesTheWholeScreen)
{
    ASSERT_TRUE(installOverlayImages(context->filesystem));
    writePicture(context->filesystem, "custom/loading.png", {40, 10}, {0, 255, 0, 255});
    context->registry.g_loadingScreenCustom.set("custom/loading.png", SignalingMode::Silent);
    build();
    EXPECT_TRUE(screen->hasCustomBackground());
    // A 4:1 picture over a 16:10 window: cut at the sides, covering the window.
    for (const glm::vec4& p : drawn({1600, 1000}, 20)) {
        ASSERT_EQ(p, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)) << "only the custom picture";
    }
    context->registry.g_loadingScreenCustom.set("", SignalingMode::Silent);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LoadingScreenTest, TheSignetAndTheTipNeedRoom)
{
    ASSERT_TRUE(installOverlayImages(context->filesystem));
    build();
    struct Case {
        glm::uvec2 window;
        uint32_t scale;
        bool signet;
        bool tip;
    };
    const Case cases[] = {{{1920, 1080}, 20, true, true},
                          {{2560, 1080}, 20, false, true},
                          {{1280, 1024}, 16, false, true},
                          // Wide and low: no tip; 800 high: the 800-pixel tip at its own size.
                          {{2400, 700}, 20, false, false},
                          {{2400, 800}, 20, false, true},
                          // Half of 600 is narrower than 350 pixels.
                          {{600, 400}, 5, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.x << " x " << c.window.y);
        context->registry.g_loadingScreenOverlayTipOfTheDay.value = true;
        const std::vector<glm::vec4> withTip = drawn(c.window, c.scale);
        EXPECT_EQ(orangeIn(withTip, {size.x - 3, 0}, {size.x, size.y}), c.signet) << "signet";
        context->registry.g_loadingScreenOverlayTipOfTheDay.value = false;
        const std::vector<glm::vec4> withoutTip = drawn(c.window, c.scale);
        EXPECT_EQ(withTip != withoutTip, c.tip) << "tip";
    }
    context->registry.g_loadingScreenOverlayTipOfTheDay.value = true;
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LoadingScreenTest, TipsAreTheNumberedPicturesUpToTheFirstMissingNumber)
{
    const std::filesystem::path tips = std::filesystem::path("Vistrel") / "Standard" / "TipOfTheDay";
    writePicture(context->filesystem, tips / "1.png", {10, 10}, {255, 0, 0, 255});
    writePicture(context->filesystem, tips / "2.png", {20, 20}, {255, 0, 0, 255});
    writePicture(context->filesystem, tips / "4.png", {40, 40}, {255, 0, 0, 255});
    std::set<uint32_t> widths;
    // The library's generator runs on from where it is: two dozen choices see both pictures.
    for (int choice = 0; choice < 24; ++choice) {
        const TipOfTheDay tip(*textures, context->filesystem, context->registry);
        ASSERT_TRUE(tip.getTexture());
        widths.insert(tip.getTexture()->getWidth());
    }
    EXPECT_EQ(widths, (std::set<uint32_t>{10, 20})) << "1 and 2, never 4";
    std::filesystem::remove_all(context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly) / tips);
    const TipOfTheDay none(*textures, context->filesystem, context->registry);
    EXPECT_FALSE(none.getTexture()) << "no tip without 1.png";
}

} // namespace loadingscreentest
} // namespace vistrel::renderer::rl::testing
