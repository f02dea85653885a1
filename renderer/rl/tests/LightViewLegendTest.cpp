// The light view's legend over a small window: the scale's false colours (blue at the left, red
// at the right) at the top centre at the image's own size, the values written below in white,
// the values following the fixed ends and, for automatic ends, the exposure; shown only while
// the light view is on and the image fits 0.9 of the window. Validation layer on.

#include "FrameTestSupport.h"

#include "rl/lighting/LightViewLegend.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "world/textures/TextureDataManager.h"

#include "TestEnvironment.h"

#include <filesystem>

namespace vistrel::renderer::rl::testing {
namespace {

constexpr glm::uvec2 Window{400, 200};
// The scale image the build draws: 256 x 40, its band of colours in the upper half.
constexpr glm::uvec2 Legend{256, 40};
constexpr uint32_t Left = (Window.x - Legend.x) / 2;
// The window's grey as an 8-bit target holds it.
const glm::vec4 Grey(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f);

class LightViewLegendTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(installLegendImages(context->filesystem));
        textures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                               executor(), nullptr, rhi::GpuMode::APPLE);
        legend =
            std::make_unique<lighting::LightViewLegend>(context->registry, *textures, executor(), NdcConverter::VULKAN);
    }
    void TearDown() override
    {
        legend.reset();
        textures.reset();
        FrameTest::TearDown();
    }

    rhi::RenderTarget target(const char* name, rhi::TextureFormat format, glm::uvec2 size, const glm::vec4& colour)
    {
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

    // The legend over a grey window with this exposure.
    std::vector<glm::vec4> drawn(float exposure)
    {
        const rhi::RenderTarget exposureTarget =
            target("LegendExposure", rhi::TextureFormat::R_32F, glm::uvec2(1), glm::vec4(exposure));
        const rhi::RenderTarget window =
            target("LegendWindow", rhi::TextureFormat::RGBA_8, Window, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
        legend->draw(window, Window, std::dynamic_pointer_cast<rhi::Texture2D>(exposureTarget.getTexture()));
        return readColours(window);
    }
    static glm::vec4 at(const std::vector<glm::vec4>& image, uint32_t column, uint32_t row)
    {
        return image[row * Window.x + column];
    }
    // The label rows below the band, as drawn.
    static std::vector<glm::vec4> labels(const std::vector<glm::vec4>& image)
    {
        return std::vector<glm::vec4>(image.begin() + 20 * Window.x, image.begin() + 40 * Window.x);
    }

    std::unique_ptr<world::TextureDataManager> textures;
    std::unique_ptr<lighting::LightViewLegend> legend;
};

TEST_F(LightViewLegendTest, TheScaleSitsAtTheTopCentreWithItsValuesBelow)
{
    const std::vector<glm::vec4> image = drawn(1.0f);
    const glm::vec4 dark = at(image, Left + 30, 10);
    const glm::vec4 bright = at(image, Left + Legend.x - 30, 10);
    EXPECT_GT(dark.b, 0.9f) << "the scale's dark end is blue";
    EXPECT_LT(dark.r, 0.1f);
    EXPECT_GT(bright.r, 0.9f) << "its bright end red";
    EXPECT_LT(bright.b, 0.1f);
    EXPECT_EQ(at(image, Left - 4, 10), Grey) << "left of the legend";
    EXPECT_EQ(at(image, Window.x / 2, Legend.y + 4), Grey) << "below the legend";
    const std::vector<glm::vec4> text = labels(image);
    const auto white = std::count_if(text.begin(), text.end(), [](const glm::vec4& c) { return c.r > 0.95f; });
    const auto backdrop = std::count_if(text.begin(), text.end(), [](const glm::vec4& c) { return c.r < 0.3f; });
    EXPECT_GT(white, 100) << "five values written in white";
    EXPECT_GT(backdrop, 2000) << "on a dark backdrop";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightViewLegendTest, TheValuesFollowTheFixedEndsOrTheExposure)
{
    const std::vector<glm::vec4> automatic = labels(drawn(1.0f));
    EXPECT_EQ(labels(drawn(1.0f)), automatic) << "the same exposure writes the same values";
    EXPECT_NE(labels(drawn(10.0f)), automatic) << "another exposure moves the automatic ends";
    context->registry.r_lightViewScaleMin.value = 1.0f;
    context->registry.r_lightViewScaleMax.value = 1000.0f;
    const std::vector<glm::vec4> fixed = labels(drawn(1.0f));
    EXPECT_NE(fixed, automatic);
    EXPECT_EQ(labels(drawn(10.0f)), fixed) << "fixed ends do not follow the exposure";
    context->registry.r_lightViewScaleMax.value = 0.0f;
    EXPECT_NE(labels(drawn(1.0f)), fixed) << "a zero end is chosen again";
    context->registry.r_lightViewScaleMin.value = 0.0f;
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightViewLegendTest, ItShowsOnlyWithTheLightViewAndWhereItFits)
{
    context->registry.r_lightView.value = false;
    EXPECT_FALSE(legend->isShown(Window));
    context->registry.r_lightView.value = true;
    EXPECT_TRUE(legend->isShown(Window));
    EXPECT_TRUE(legend->isShown(glm::uvec2(285, 45))) << "256 x 40 is within 0.9 of it";
    EXPECT_FALSE(legend->isShown(glm::uvec2(284, 200))) << "too narrow";
    EXPECT_FALSE(legend->isShown(glm::uvec2(400, 44))) << "too low";
    context->registry.r_lightView.value = false;
}

} // namespace
} // namespace vistrel::renderer::rl::testing
