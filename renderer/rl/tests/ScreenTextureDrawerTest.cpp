// Overlay pictures: rectangles blended from several anchors and rectangles symmetric about the
// centre; a turned picture keeps its pixel proportions on a screen that is not square; on the
// device a picture from an image file lands at its anchor, upright, and nowhere else; an invalid
// target draws nothing; and the frame's exposure applies only on a high-dynamic-range target.
// Validation layer on.

#include "OverlayTestSupport.h"

#include "rl/overlay/ScreenTextureDrawer.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "textures/ImageLoader.h"
#include "world/textures/TextureDataManager.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <vector>

namespace vistrel::renderer::rl::testing {
namespace screentexturedrawertest {

using overlay::AnchorPoint;
using overlay::ScreenTextureDrawer;

// Checks the overlay's rectangle arithmetic and its drawing, with the expected numbers worked out
// by hand. The first two tests call free functions on plain values and need no device. The others
// run in a fixture that builds a texture manager and a drawer on the executor of FrameTest: they
// clear a target, draw one picture or flat colour into it, read the pixels back and then ask for
// validation errors. Rectangles are in normalised coordinates from -1 to 1 with y up, whereas
// pixels read back are counted in rows from the top.
constexpr glm::vec2 Screen{1000.0f, 500.0f};

// Compares the pair as lowest and highest corner, one coordinate at a time, so a failure shows
// which edge is off; `what` names the case, because the reported line is the same for every
// caller.
void expectRect(const std::pair<glm::vec2, glm::vec2>& rect, glm::vec2 min, glm::vec2 max, const char* what)
{
    EXPECT_NEAR(rect.first.x, min.x, 1e-5f) << what;
    EXPECT_NEAR(rect.first.y, min.y, 1e-5f) << what;
    EXPECT_NEAR(rect.second.x, max.x, 1e-5f) << what;
    EXPECT_NEAR(rect.second.y, max.y, 1e-5f) << what;
}

TEST(OverlayRects, WeightedAnchorsBlendTheirRectangles)
{
    // Normalised coordinates span 2 across the screen, so 100 of 1000 pixels and 50 of 500 both
    // come to 0.2. The equal numbers on the two axes below follow from this choice of size.
    const glm::vec2 size(100.0f, 50.0f);
    // Left and right edges at equal weight: the picture in the middle of the screen's height.
    expectRect(overlay::getWeightedAnchoredRect({{AnchorPoint::Left, 1.0}, {AnchorPoint::Right, 1.0}}, glm::vec2(0.0f),
                                                size, Screen),
               {-0.1f, -0.1f}, {0.1f, 0.1f}, "left and right");
    // Three quarters towards the top left corner from the bottom left one.
    expectRect(overlay::getWeightedAnchoredRect({{AnchorPoint::TopLeft, 3.0}, {AnchorPoint::BottomLeft, 1.0}},
                                                glm::vec2(0.0f), size, Screen),
               {-1.0f, 0.35f}, {-0.8f, 0.55f}, "weighted");
    // With no anchors the offset still counts: 10 pixels of 1000 are 0.02, which moves the centred
    // -0.1 to 0.1 over to -0.08 to 0.12.
    expectRect(overlay::getWeightedAnchoredRect({}, glm::vec2(10.0f, 0.0f), size, Screen), {-0.08f, -0.1f},
               {0.12f, 0.1f}, "no anchors: the centre");
    // The weights sum to zero here although the list is not empty, so a test for an empty list
    // alone would not cover this case.
    expectRect(overlay::getWeightedAnchoredRect({{AnchorPoint::Top, 0.0}}, glm::vec2(0.0f), size, Screen),
               {-0.1f, -0.1f}, {0.1f, 0.1f}, "no weight: the centre, not a division by zero");
}

TEST(OverlayRects, CenteredRectanglesAreSymmetricAboutTheMiddle)
{
    // The same size as above, so half the picture is 0.1 on both axes.
    const glm::vec2 size(100.0f, 50.0f);
    expectRect(overlay::getCenteredRect(AnchorPoint::Center, size, Screen), {-0.1f, -0.1f}, {0.1f, 0.1f}, "centre");
    // The top edge lies at 1 and half the picture is 0.1, so the anchored picture has its middle
    // at 0.9. That distance becomes the half height of the symmetric rectangle, while x, which is
    // not anchored, keeps the half width of 0.1.
    expectRect(overlay::getCenteredRect(AnchorPoint::Top, size, Screen), {-0.1f, -0.9f}, {0.1f, 0.9f}, "top");
    expectRect(overlay::getCenteredRect(AnchorPoint::Right, size, Screen), {-0.9f, -0.1f}, {0.9f, 0.1f}, "right");
    // A corner is anchored on both axes, so both half extents are 1 - 0.1 = 0.9. The signs of the
    // corner are lost in the symmetry.
    expectRect(overlay::getCenteredRect(AnchorPoint::BottomLeft, size, Screen), {-0.9f, -0.9f}, {0.9f, 0.9f}, "corner");
    // The cast makes a value that stands for an unknown anchor; the result has to be a rectangle
    // of no area at the centre and not leftover numbers.
    expectRect(overlay::getCenteredRect(static_cast<AnchorPoint>(9), size, Screen), {0.0f, 0.0f}, {0.0f, 0.0f},
               "unknown anchor: empty");
}

// Adds a texture manager and a drawer to the frame fixture, both created anew for each test.
class ScreenTextureDrawerTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would go on to use a context that may not have been set up.
        if (HasFatalFailure()) {
            return;
        }
        textures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                               executor(), nullptr, rhi::GpuMode::APPLE);
        drawer = std::make_unique<ScreenTextureDrawer>(executor(), NdcConverter::VULKAN);
    }
    void TearDown() override
    {
        // Members go in the reverse order of their creation and before the base fixture, whose
        // executor, file system and registry they were built with. GoogleTest calls TearDown even
        // after a fatal failure in SetUp; resetting an empty pointer then does nothing.
        drawer.reset();
        textures.reset();
        FrameTest::TearDown();
    }

    // An 8 x 4 picture file whose upper two rows are red and lower two blue, loaded.
    std::shared_ptr<rhi::Texture2D> redOverBlue()
    {
        std::vector<uint8_t> rgba;
        // Rows bottom first, as image files keep them.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 8; ++column) {
                // Row 0 is the bottom one, so rows 2 and 3 are the upper half and become red.
                const bool upper = row >= 2;
                rgba.insert(rgba.end(), {uint8_t(upper ? 255 : 0), 0, uint8_t(upper ? 0 : 255), 255});
            }
        }
        const std::filesystem::path folder = context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly);
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "redOverBlue.png";
        TextureUtils::ImageLoader image;
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one, so a failed save is only recorded here and the caller checks the picture it gets.
        EXPECT_TRUE(image.loadFromRawData(rgba, {8, 4}, TextureUtils::PixelFormat::PF_RGBA) && image.saveImage(file));
        // Nearest filtering keeps red and blue from mixing where the rows meet, so the pixels can
        // be compared exactly.
        const rhi::SamplerSpecification nearest(
            rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST, rhi::TextureWrapMode::CLAMP_TO_EDGE,
            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE);
        return textures->getTextureFromFile("redOverBlue.png", nearest, LoadTextureFlags(), true);
    }

    rhi::RenderTarget clearedTarget(const char* name, rhi::TextureFormat format, glm::uvec2 size,
                                    const glm::vec4& colour)
    {
        // Fetches a target of an absolute size from the manager and fills it with one colour. It
        // serves both for the targets drawn into and for the one-pixel exposure texture.
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = format;
        texture.resolution = glm::uvec3(size, 0);
        rhi::RenderTarget made = m_renderTargets->getTextureForRenderTarget(
            rhi::RenderTargetParameters(name, texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = colour;
        executor().clearRenderTargets(clear, &made, 1);
        return made;
    }

    std::unique_ptr<world::TextureDataManager> textures;
    std::unique_ptr<ScreenTextureDrawer> drawer;
};

TEST_F(ScreenTextureDrawerTest, ATurnedPictureKeepsItsPixelProportions)
{
    // 100 x 50 pixels in the middle of a 1000 x 500 screen, turned a quarter.
    const std::array<glm::vec2, 4> corners =
        drawer->cornersFor({-0.1f, -0.1f}, {0.1f, 0.1f}, Screen, glm::half_pi<float>(), false);
    // The bounds start inside out, beyond any corner expected here, so the first corner replaces
    // both.
    glm::vec2 low(10.0f);
    glm::vec2 high(-10.0f);
    for (const glm::vec2& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    // Multiplying by half the screen turns a normalised length back into pixels: 0.1 * 500 = 50
    // across, and 0.4 * 250 = 100 down.
    EXPECT_NEAR((high.x - low.x) * Screen.x / 2.0f, 50.0f, 1e-3f) << "50 pixels wide";
    EXPECT_NEAR((high.y - low.y) * Screen.y / 2.0f, 100.0f, 1e-3f) << "100 pixels high";
    // Counter-clockwise with y up: the left top corner goes to the left bottom.
    EXPECT_NEAR(corners[0].x, -0.05f, 1e-5f);
    // The corner starts at (-0.1, 0.1), which is (-50, 25) pixels from the middle. A quarter turn
    // makes that (-25, -50), or (-0.05, -0.2). Turning the normalised values directly would give
    // (-0.1, -0.1) and a distorted picture.
    EXPECT_NEAR(corners[0].y, -0.2f, 1e-5f);
}

TEST_F(ScreenTextureDrawerTest, AnAnchoredPictureLandsAtItsAnchorUpright)
{
    const std::shared_ptr<rhi::Texture2D> picture = redOverBlue();
    ASSERT_TRUE(picture);
    // The expected region below relies on the picture being drawn at its own 8 x 4 pixels.
    ASSERT_EQ(picture->getWidth(), 8u);
    const glm::uvec2 size(32, 32);
    const rhi::RenderTarget target = makeTarget(size);
    executor().clearRenderTargets(target);
    // 2 pixels from the left, 3 from the bottom.
    drawer->drawTextureAnchored(target, picture, glm::vec2(2.0f, 3.0f), AnchorPoint::BottomLeft, glm::vec2(size),
                                nullptr, ScreenTextureDrawer::AlphaBlend(), Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, true);
    const std::vector<uint32_t> pixels = readPixels(target);
    const uint32_t red = vulkan::testing::rgba(255, 0, 0, 255);
    const uint32_t blue = vulkan::testing::rgba(0, 0, 255, 255);
    for (uint32_t y = 0; y < size.y; ++y) {
        for (uint32_t x = 0; x < size.x; ++x) {
            // Three pixels from the bottom of 32 rows leave row 28 as the lowest one covered, and
            // four rows up from there start at 25. Across, the 8 columns run from 2 to 9.
            const bool inside = x >= 2 && x < 10 && y >= 25 && y < 29;
            const uint32_t expected = !inside ? 0u : (y < 27 ? red : blue);
            ASSERT_EQ(pixels[y * size.x + x], expected) << x << ", " << y << " (rows from the top)";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ScreenTextureDrawerTest, AnInvalidTargetDrawsNothing)
{
    // The picture and the rectangle are valid, so the target is the only reason for drawing
    // nothing.
    EXPECT_NO_THROW(drawer->drawTextureOnScreen(rhi::RenderTarget(), redOverBlue(), {-1.0f, -1.0f}, {1.0f, 1.0f},
                                                Screen, ScreenTextureDrawer::AlphaBlend(), Color(1.0f),
                                                glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, nullptr, true));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ScreenTextureDrawerTest, TheExposureAppliesOnlyOnHighDynamicRangeTargets)
{
    // One texel holding 4. The expected values below show that the colour is divided by it.
    const rhi::RenderTarget exposure =
        clearedTarget("DrawerExposure", rhi::TextureFormat::R_32F, glm::uvec2(1), glm::vec4(4.0f));
    const auto exposureTexture = std::dynamic_pointer_cast<rhi::Texture2D>(exposure.getTexture());
    ASSERT_TRUE(exposureTexture);
    struct Case {
        const char* name;
        rhi::TextureFormat format;
        bool withExposure;
        float expected;
    };
    // Only the first case has both a floating-point target and an exposure, giving 0.8 / 4 = 0.2.
    // Each of the others takes one of the two away and has to keep 0.8.
    const Case cases[] = {{"HdrTarget", rhi::TextureFormat::RGBA_16F, true, 0.2f},
                          {"HdrNoExposure", rhi::TextureFormat::RGBA_16F, false, 0.8f},
                          {"LdrTarget", rhi::TextureFormat::RGBA_8, true, 0.8f}};
    for (const Case& c : cases) {
        const rhi::RenderTarget target = clearedTarget(c.name, c.format, glm::uvec2(4), glm::vec4(0.0f));
        // A flat colour over the whole target, no picture.
        drawer->drawTextureOnScreen(target, nullptr, {-1.0f, -1.0f}, {1.0f, 1.0f}, glm::vec2(4.0f), rhi::BlendState(),
                                    Color(0.8f, 0.8f, 0.8f, 1.0f), glm::vec4(0.0f), 0.0f,
                                    c.withExposure ? exposureTexture : nullptr, true);
        // Index 5 in a target 4 pixels wide is column 1 of row 1, an inner pixel; the whole target
        // has the same colour.
        EXPECT_NEAR(readColours(target)[5].r, c.expected, 0.01f) << c.name;
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace screentexturedrawertest
} // namespace vistrel::renderer::rl::testing
