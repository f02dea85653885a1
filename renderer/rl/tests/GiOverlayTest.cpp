// The indirect light's overlay onto the light buffer on this machine's device (validation layer
// on): the filtered diffuse light times the albedo the G-buffer holds, added to geometry only; in
// both white styles times the white the G-buffer draws them with.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/gi/GISoftwareRaytracing.h"
#include "rl/targets/GBuffer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

namespace vistrel::renderer::rl::testing {
namespace {

constexpr glm::uvec2 Size{32, 32};

class GiOverlayTest : public FrameTest {};

TEST_F(GiOverlayTest, AddsTheDiffuseLightTimesTheAlbedoAndInTheWhiteStylesTimesTheirWhite)
{
    const glm::vec3 albedo(0.5f);
    const QuadView view(*this, albedo, Size);
    gi::GISoftwareRaytracing gi(executor(), context->registry, m_renderTargets, *view.mode);
    const glm::vec4 indirect(0.2f, 0.4f, 0.6f, 1.0f);
    gi::RenderGiResult result;
    const std::shared_ptr<rhi::Texture2D> diffuse = makeTexture(rhi::TextureFormat::RGBA_32F, Size);
    executor().clearTextureGpuData(diffuse, indirect, 0);
    result.diffuse = rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(diffuse));

    struct Case {
        const char* name;
        bool paperModel;
        bool polystyrol;
        glm::vec3 albedo;
    };
    // The G-buffer draws every surface of both white styles at 0.9: the sun, the sky and the
    // bounced light see them alike.
    const Case cases[] = {
        {"Standard", false, false, albedo},
        {"PaperModel", true, false, glm::vec3(0.9f)},
        {"Polystyrol", false, true, glm::vec3(0.9f)},
    };
    const glm::vec4 base(0.1f, 0.1f, 0.1f, 1.0f);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        context->registry.r_paperModelMode.set(test.paperModel, SignalingMode::Emit);
        context->registry.r_polystyrolMode.set(test.polystyrol, SignalingMode::Emit);
        const rhi::RenderTarget light = clearedColourTarget(Size, base);
        gi.overlayToLightBuffer(light, result, *view.gBuffer, nullptr, nullptr);
        const std::vector<glm::vec4> colours = readColours(light);
        ASSERT_EQ(colours.size(), size_t(Size.x * Size.y));
        const glm::vec4 centre = colours[16 * Size.x + 16];
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(centre[channel], base[channel] + test.albedo[channel] * indirect[channel], 0.005f)
                << "channel " << channel;
            EXPECT_NEAR(colours[16 * Size.x + 2][channel], base[channel], 1e-4f) << "no geometry: unchanged";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::rl::testing
