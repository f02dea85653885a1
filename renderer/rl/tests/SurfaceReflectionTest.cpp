// The sun's and the sky's light on surfaces of every roughness and metalness, on this machine's
// device with the validation layer on: the sky box lights a quad the sun does not reach, a smooth
// surface mirrors the sky box with the GGX reflectance of the BRDF lookup table (tinted by the
// albedo for metals, which have no diffuse light), and the sun's reflection brightens a smooth
// surface seen at the mirror angle far beyond its diffuse light, while a rough one stays close to
// it.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/passes/BrdfLookupTable.h"
#include "rl/passes/CompositeBackground.h"
#include "foundation/math/Aabb.h"
#include "rl/sky/SkyboxLighting.h"

#include "cvars/CVarRegistry.h"
#include "rhi/ClearInfo.h"
#include "rhi/Cubemap.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace reflectiontest {

constexpr glm::uvec2 Size{32, 32};
constexpr uint32_t Centre = 16 * Size.x + 16;

class SurfaceReflectionTest : public FrameTest {
protected:
    void TearDown() override
    {
        instance.reset();
        mode.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    // The quad covering the view with this material, seen from the front.
    void showQuad(const glm::vec3& albedo, float roughness, float metalness)
    {
        // The instance of the previous quad goes before its scene.
        instance.reset();
        mode.reset();
        scene = std::make_unique<QuadScene>(
            executor(), m_allocator,
            std::vector<QuadScene::Quad>{{glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)), albedo, roughness, metalness}});
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    }

    glm::vec3 skyLight(const std::shared_ptr<rhi::Cubemap>& sky, const std::shared_ptr<rhi::Texture2D>& lookup)
    {
        GBuffer gBuffer = instance->fillGBuffer();
        rhi::RenderTarget light(
            std::static_pointer_cast<rhi::TextureBase>(makeTexture(rhi::TextureFormat::RGBA_16F, Size)));
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(0.0f);
        executor().clearRenderTargets(clear, &light, 1);
        skyboxLighting(context->registry, light, sky, instance->getCameraBuffer().buffer, gBuffer, lookup, nullptr,
                       executor());
        return glm::vec3(readColours(light)[Centre]);
    }

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
};

TEST_F(SurfaceReflectionTest, TheSkyBoxIsMirroredWithTheLookupTablesReflectanceAndTintedByMetals)
{
    // The default amount: the sky's whole light.
    context->registry.r_giAmbientAmount.set(0.5f, SignalingMode::Emit);
    context->registry.g_moonPower.set(0.0f, SignalingMode::Emit);
    const glm::vec4 colour(0.2f, 0.4f, 0.6f, 1.0f);
    const glm::vec3 c(colour);
    const std::shared_ptr<rhi::Cubemap> sky = oneColourSky(colour);
    BrdfLookupTable table(executor(), m_allocator, BrdfLookupTable::LutQuality(0));
    const std::shared_ptr<rhi::Texture2D> lookup = table.getBrdfLookupTexture();
    const glm::vec3 red(0.8f, 0.1f, 0.1f);
    struct Case {
        const char* name;
        float roughness;
        float metalness;
        // What the sky adds beyond the diffuse light, and the diffuse light.
        glm::vec3 reflected;
        glm::vec3 diffuse;
        float tolerance;
    };
    const Case cases[] = {
        // Seen straight on, a smooth surface reflects its reflectance at normal incidence.
        {"SmoothDielectric", 0.0f, 0.0f, c * 0.04f, red * c, 0.006f},
        {"SmoothMetal", 0.0f, 1.0f, red * c, glm::vec3(0.0f), 0.02f},
        {"HalfMetal", 0.0f, 0.5f, glm::mix(glm::vec3(0.04f), red, 0.5f) * c, 0.5f * red * c, 0.02f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        showQuad(red, test.roughness, test.metalness);
        const glm::vec3 light = skyLight(sky, lookup);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(light[channel], test.diffuse[channel] + test.reflected[channel], test.tolerance)
                << "channel " << channel;
        }
    }
    // Without the table its analytic fit gives nearly the same.
    showQuad(red, 0.0f, 1.0f);
    const glm::vec3 fitted = skyLight(sky, nullptr);
    EXPECT_NEAR(fitted.r, red.r * c.r, 0.03f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SurfaceReflectionTest, TheSunsReflectionShinesOnSmoothSurfacesAtTheMirrorAngle)
{
    // The camera looks along -Z at the quad: a sun straight behind the camera is at the mirror
    // angle of the quad's centre.
    struct Case {
        const char* name;
        float roughness;
        float metalness;
    };
    const Case cases[] = {{"Smooth", 0.2f, 0.0f}, {"Rough", 1.0f, 0.0f}, {"SmoothMetal", 0.2f, 1.0f}};
    std::vector<float> centres;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        showQuad(glm::vec3(0.5f), test.roughness, test.metalness);
        const Aabb box(glm::vec3(-2.0f, -2.0f, -0.1f), glm::vec3(2.0f, 2.0f, 0.1f));
        centres.push_back(litBySunBehindCamera(*instance, *scene, box)[Centre].g);
    }
    // The diffuse light of albedo 0.5 under the unit sun colour is 0.5.
    EXPECT_GT(centres[0], 2.0f) << "a smooth surface shows the sun's highlight";
    EXPECT_NEAR(centres[1], 0.5f, 0.05f) << "a rough one little more than its diffuse light";
    EXPECT_GT(centres[2], centres[0]) << "a metal reflects more, tinted by its albedo";
    EXPECT_EQ(validationErrors(), "");
}

// The render instance adds the sky box's light on every surface: a quad turned away from the sun
// is lit by the sky alone, brighter than black and in the sky's colour.
TEST_F(SurfaceReflectionTest, FacesTurnedFromTheSunAreLitByTheSky)
{
    const glm::vec4 colour(0.1f, 0.2f, 0.4f, 1.0f);
    showQuad(glm::vec3(0.5f), 1.0f, 0.0f);
    CompositeBackground background;
    background.skyboxShading = oneColourSky(colour);
    instance->setBackground(background);
    instance->setSunDirection(glm::vec3(0.0f, 0.0f, -1.0f));
    instance->startPipeline();
    const glm::vec4 shaded = readColours(instance->getLightBuffer())[Centre];
    // At the default ambient amount the sky's whole light.
    EXPECT_NEAR(shaded.b, 0.5f * colour.b, 0.02f) << "the sky's blue times the albedo";
    EXPECT_GT(shaded.b, 1.5f * shaded.g);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace reflectiontest
} // namespace vistrel::renderer::rl::testing
