// The web render path's view beside the desktop one, on this machine's device with the validation
// layer on: the same quads, lit by the same sun (with its shadow map) and sky box, give the same
// lighting buffer and, at the camera's own exposure, the same final image within a small bound;
// and the web auto exposure meters a scene and adapts as its update modes say.

#include "FrameTestSupport.h"
#include "LampFlux.h"
#include "WebSceneTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/instance/RenderInstanceWeb.h"
#include "rl/passes/BrdfLookupTable.h"
#include "rl/post/AutoExposureWeb.h"
#include "rl/shadows/ShadowBias.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"

#include "world/lights/LightManagerWeb.h"
#include "world/lights/PointLight.h"

#include "control/automatic/ExposureControl.h"
#include "control/camera/CameraSettings.h"
#include "cvars/CVarRegistry.h"
#include "foundation/math/Aabb.h"
#include "rhi/ClearInfo.h"
#include "rhi/Cubemap.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace webinstance {

// pixelOf takes no size argument, so the views are rendered at the size shared by its own header.
// With another size its indices would land on other texels.
constexpr glm::uvec2 Size = webscene::ViewSize;
// The bound of the comparison: a difference of at most this share of the desktop's value (or of
// one, for values below one) per channel, in the lighting buffer and in the final image.
constexpr float RelativeBound = 0.03f;
// The final image's bound in 8-bit steps.
constexpr float LdrBound = 3.0f / 255.0f;
// The animation step of the frames here.
constexpr double FrameSeconds = 1.0 / 60.0;

using webscene::litQuads;
using webscene::pixelOf;

// SetUp builds one scene, sky, shadow map and camera, and desktopView and webView both render from
// them, so a difference between two views comes from the render path and not from its inputs. Each
// view function builds a new render instance, while the objects held here live for the whole test.
class RenderInstanceWebTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so without
        // this check the code below would go on to use a context that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        CVarRegistry& registry = context->registry;
        // These four effects alter the final pixels after lighting. With them off, the two paths'
        // images can be held to a bound of three 8-bit steps.
        registry.r_dithering.value = false;
        registry.r_tempAa.value = false;
        registry.r_sharpening.value = 0.0f;
        registry.r_motionblur.value = 0.0f;
        scene = std::make_unique<QuadScene>(executor(), m_allocator, litQuads());
        mode = std::make_unique<RenderingMode>(context->registry);
        // One colour in every direction makes the sky's light independent of how the cubemap is
        // oriented. The same cubemap serves for shading and for the composition.
        sky = oneColourSky(glm::vec4(0.3f, 0.4f, 0.5f, 1.0f));
        background.skyboxShading = sky;
        background.skyboxComposite = sky;
        lookup = std::make_unique<BrdfLookupTable>(executor(), m_allocator, BrdfLookupTable::LutQuality(0));
        shadowMap = std::make_unique<ShadowGeneratorDirectional>(executor(), *scene, m_allocator);
        shadowMap->initialize(glm::uvec2(64));
        // The box spans z from -1.1 to 0.1, so it holds the quads at z 0 and the backdrop at z -1
        // with a margin of 0.1 on either side.
        const Aabb casters(glm::vec3(-4.0f, -4.0f, -1.1f), glm::vec3(4.0f, 4.0f, 0.1f));
        // SunDirection points towards the sun and the shadow camera looks the way the light
        // travels, hence the minus sign.
        EXPECT_TRUE(
            shadowMap->setLightSource(casters, -SunDirection, casters.getCenter(), glm::vec3(0.0f, 1.0f, 0.0f), true));
        // The map is drawn once, after the light source is set, and both paths then read this same
        // map.
        shadowMap->drawShadowmap(ShadowBias{0.0f, 0.002f, 0.0f});
        autoExposure = std::make_unique<post::AutoExposureWeb>(m_allocator, executor(), registry, m_renderTargets);
        camera = std::make_unique<world::Camera>(frontCamera(Size));
        // A fixed exposure of 1 scales both final images alike, although webView still runs the
        // metering pass.
        CameraParams params;
        params.setAutoexposure(false);
        params.setExposure(1.0f);
        camera->updateFromParams(params);
    }
    // The objects here were built from the base fixture's executor, allocator and render targets,
    // so they are released before the base TearDown. The shadow map also goes before the scene it
    // was constructed with.
    void TearDown() override
    {
        autoExposure.reset();
        shadowMap.reset();
        lookup.reset();
        mode.reset();
        scene.reset();
        // The background holds two shared references to the sky. They have to be dropped too, or
        // resetting the sky below would leave the cubemap alive past the base TearDown.
        background = CompositeBackground();
        sky.reset();
        FrameTest::TearDown();
    }

    // Both buffers are read back as flat arrays of texels, so one index from pixelOf addresses the
    // same pixel in the light and in the image.
    struct View {
        std::vector<glm::vec4> light;
        std::vector<glm::vec4> image;
    };

    // Renders one frame through the desktop path. The background, sun and camera are set before
    // startPipeline, which fills the lighting buffer; the final image comes from the separate call
    // after it.
    View desktopView()
    {
        RenderInstance instance(executor(), m_renderTargets, *scene, m_allocator, context->registry, *mode,
                                lookup->getBrdfLookupTexture());
        instance.initialize(Size);
        instance.setBackground(background);
        instance.setSunDirection(SunDirection);
        instance.setSunShadowGenerator(shadowMap.get(), Color(1.0f));
        instance.setExposureUpdateMode(world::ExposureUpdateMode::Instant);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        instance.setCamera(*camera, nullptr, 1.0f, 1.0f);
        instance.startPipeline();
        View view;
        view.light = readColours(instance.getLightBuffer());
        view.image = readColours(instance.renderAndReturnLdrResult());
        return view;
    }

    // Renders the same frame through the web path. Without an argument the instance gets a null
    // light manager, and the sun and sky alone light the scene. A given manager must already hold
    // its lights and camera data, since nothing here updates it.
    View webView(const world::LightManagerWeb* lights = nullptr)
    {
        RenderInstanceWeb instance(executor(), m_renderTargets, *scene, m_allocator, context->registry, *mode,
                                   *autoExposure, lookup->getBrdfLookupTexture());
        instance.initialize(Size);
        instance.setLightManager(lights);
        instance.setBackground(background);
        instance.setSun(SunDirection, Color(1.0f), shadowMap.get());
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        instance.setCamera(*camera, nullptr, 1.0f, 1.0f);
        instance.startPipeline();
        // On this path the caller runs the metering. It needs the scene target and depth that
        // startPipeline has produced, and it comes before the final image is made. The exposure
        // object outlives the instance, so Instant mode matters: it gives the previous value no
        // weight, and a second webView does not depend on the first.
        autoExposure->calcExposure(world::ExposureUpdateMode::Instant, instance.getSceneTargetCurrent(),
                                   instance.getLastDepth(), mode->currentFrameSampleIndex(), sky,
                                   instance.getCurrentCamera(), FrameSeconds);
        View view;
        view.light = readColours(instance.getLightBuffer());
        view.image = readColours(instance.renderAndReturnLdrResult());
        return view;
    }

    // Towards the sun, a little to the right of and above the camera's back.
    static inline const glm::vec3 SunDirection = glm::normalize(glm::vec3(0.3f, 0.3f, 1.0f));
    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    // Shared with the two skybox slots of the background.
    std::shared_ptr<rhi::Cubemap> sky;
    CompositeBackground background;
    std::unique_ptr<BrdfLookupTable> lookup;
    std::unique_ptr<ShadowGeneratorDirectional> shadowMap;
    // Keeps its exposure from one update to the next, which the metering test relies on.
    std::unique_ptr<post::AutoExposureWeb> autoExposure;
    std::unique_ptr<world::Camera> camera;
};

TEST_F(RenderInstanceWebTest, TheWebViewShowsTheDesktopViewsLitQuads)
{
    const View desktop = desktopView();
    const View web = webView();
    // The loop below uses one index for both views, so unequal sizes have to end the test here.
    ASSERT_EQ(desktop.light.size(), web.light.size());
    ASSERT_EQ(desktop.image.size(), web.image.size());
    ASSERT_EQ(validationErrors(), "");

    // The scene is lit as it should be on both paths: the quads show their colours, and the red
    // quad's shadow darkens the backdrop below the sun's light.
    const uint32_t red = pixelOf(glm::vec2(-0.9f, 0.6f), 0.0f);
    const uint32_t green = pixelOf(glm::vec2(0.9f, 0.6f), 0.0f);
    const uint32_t blue = pixelOf(glm::vec2(0.0f, -0.8f), 0.0f);
    // The second argument is the z of the surface: 0 for the quads, -1 for the backdrop behind
    // them.
    const uint32_t backdrop = pixelOf(glm::vec2(0.9f, -0.8f), -1.0f);
    // The red quad's shadow falls on the backdrop below and left of it.
    const uint32_t shadowed = pixelOf(glm::vec2(-1.2f, 0.1f), -1.0f);
    // Two views that are wrong in the same way would pass the comparison further down, so each is
    // first checked on its own.
    for (const View* view : {&desktop, &web}) {
        SCOPED_TRACE(view == &desktop ? "desktop" : "web");
        EXPECT_GT(view->light[red].r, 4.0f * view->light[red].g);
        EXPECT_GT(view->light[green].g, 3.0f * view->light[green].r);
        EXPECT_GT(view->light[blue].b, view->light[blue].r);
        EXPECT_GT(view->light[backdrop].r, 0.4f) << "the sunlit backdrop";
        // From the backdrop point (-1.2, 0.1, -1), one unit of z towards the sun moves 0.3 in x
        // and in y and reaches (-0.9, 0.4, 0), just below the point sampled on the red quad.
        EXPECT_LT(view->light[shadowed].r, 0.5f * view->light[backdrop].r) << "the red quad's shadow";
        EXPECT_GT(view->image[backdrop].r, 0.1f) << "the final image shows the scene";
    }

    // Misses are counted and checked once after the loop, so a broken path gives one message with
    // the largest difference instead of a failure per texel.
    size_t lightMisses = 0;
    size_t imageMisses = 0;
    float largest = 0.0f;
    for (size_t i = 0; i < desktop.light.size(); ++i) {
        // Red, green and blue are compared; alpha is left out.
        for (int c = 0; c < 3; ++c) {
            const float d = desktop.light[i][c];
            const float difference = std::abs(web.light[i][c] - d);
            largest = std::max(largest, difference / std::max(1.0f, std::abs(d)));
            // A desktop value of 2.0 allows a difference of 0.06. A value of 0.2 allows 0.03,
            // because the scale does not go below one and dark texels are not held to a tiny
            // bound.
            if (difference > RelativeBound * std::max(1.0f, std::abs(d))) {
                ++lightMisses;
            }
            if (std::abs(web.image[i][c] - desktop.image[i][c]) > LdrBound) {
                ++imageMisses;
            }
        }
    }
    EXPECT_EQ(lightMisses, 0u) << "largest relative difference " << largest;
    EXPECT_EQ(imageMisses, 0u);
    EXPECT_EQ(validationErrors(), "");
}

// A point light before the backdrop adds its light to the web view's lighting buffer around it
// and nowhere far from it.
TEST_F(RenderInstanceWebTest, TheWebLightManagersLightsAddToTheLightingBuffer)
{
    // The same view without the light manager is the baseline that both checks below subtract
    // from.
    const View dark = webView();
    world::LightManagerWeb lights(context->registry, context->filesystem);
    ASSERT_TRUE(lights.initialize(&executor(), m_allocator));
    auto light = std::make_shared<world::PointLight>();
    light->setId(world::EntityId(world::EntityIDType::Api, 1, 0));
    // The light stands half a unit in front of the backdrop. With a radius of 1 it reaches a disc
    // of about 0.87 around (0.9, -0.8) there, as the square root of 1 - 0.25.
    light->setXForm(XForm(glm::mat3(1.0f), glm::vec3(0.9f, -0.8f, -0.5f)));
    light->setRadius(1.0f);
    light->setIntensity(lampFlux(30.0f));
    light->setColor(Color(1.0f, 1.0f, 1.0f));
    // The manager receives its lights, updates its data and takes the camera before the view is
    // rendered. The camera is the one webView passes to its instance.
    lights.updateLights({light});
    lights.updateData(false, false);
    lights.updateCamera(*camera);
    const View lit = webView(&lights);
    const uint32_t near = pixelOf(glm::vec2(0.9f, -0.8f), -1.0f);
    // This point is about 2.9 units from the light, well outside its radius of 1.
    const uint32_t far = pixelOf(glm::vec2(-1.2f, 1.2f), -1.0f);
    EXPECT_GT(lit.light[near].r, dark.light[near].r + 0.1f) << "the light's pool on the backdrop";
    EXPECT_NEAR(lit.light[far].r, dark.light[far].r, 1e-3f) << "beyond the light's radius";
    EXPECT_EQ(validationErrors(), "");
}

// The console variables that take passes out of the web view: without lighting the lighting
// buffer stays black (the composition shows the sky box's light alone), and outlines redraw the
// quads' edges.
TEST_F(RenderInstanceWebTest, LightingCanBeSkippedAndOutlinesDrawn)
{
    CVarRegistry& registry = context->registry;
    const View plain = webView();
    // Each variable is put back before the next view, so the unlit and the outlined view each
    // differ from the plain one by a single setting.
    registry.r_skipLighting.set(true, SignalingMode::Emit);
    const View unlit = webView();
    registry.r_skipLighting.set(false, SignalingMode::Emit);
    registry.r_outlines.set(1.0f, SignalingMode::Emit);
    const View outlined = webView();
    registry.r_outlines.set(0.0f, SignalingMode::Emit);

    // The comparison with zero is exact and covers the colour channels; alpha may hold anything.
    EXPECT_TRUE(std::all_of(unlit.light.begin(), unlit.light.end(), [](const glm::vec4& texel) {
        return glm::vec3(texel) == glm::vec3(0.0f);
    })) << "no light without lighting";
    const uint32_t backdrop = pixelOf(glm::vec2(0.9f, -0.8f), -1.0f);
    EXPECT_LT(unlit.image[backdrop].r, plain.image[backdrop].r);
    size_t changed = 0;
    for (size_t i = 0; i < plain.image.size(); ++i) {
        // A texel counts as changed when any colour channel differs at all. This works because the
        // two frames share every other input.
        changed += glm::vec3(outlined.image[i]) != glm::vec3(plain.image[i]) ? 1 : 0;
    }
    EXPECT_GT(changed, 0u) << "the outlines change the image";
    EXPECT_LT(changed, plain.image.size() / 2) << "along the edges only";
    EXPECT_EQ(validationErrors(), "");
}

// The weight is the share of the previous exposure that is kept: 0 takes the new value, 1 holds
// the old one. The function is static, so no device or fixture is needed.
TEST(AutoExposureWebWeights, FollowTheUpdateModes)
{
    using Mode = world::ExposureUpdateMode;
    struct Case {
        const char* name;
        Mode mode;
        double seconds;
        float speed;
        float weight;
    };
    // Gradual keeps 2^(-speed * seconds): speed 1.2 over 0.02 s gives about 0.984. The 0.5 s frame
    // is counted as 0.05 s and gives about 0.959, so a stall cannot make the exposure jump.
    const Case cases[] = {
        {"AdaptsWithTheFrame", Mode::Gradual, 0.02, 1.2f, float(std::pow(2.0, -1.2 * 0.02))},
        {"ALongFrameAdaptsAsOneOfAFiftieth", Mode::Gradual, 0.5, 1.2f, float(std::pow(2.0, -1.2 * 0.05))},
        {"NoSpeedHolds", Mode::Gradual, 0.02, 0.0f, 1.0f},
        {"InstantTakesTheNewValue", Mode::Instant, 0.02, 1.2f, 0.0f},
        {"FrozenKeepsTheLast", Mode::Frozen, 0.02, 1.2f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<float> weight = post::AutoExposureWeb::EyeAdaptionWeight(c.mode, c.seconds, c.speed);
        ASSERT_TRUE(weight.has_value());
        EXPECT_FLOAT_EQ(*weight, c.weight);
    }
    // A value outside the known modes gives an empty result rather than some default weight.
    EXPECT_FALSE(post::AutoExposureWeb::EyeAdaptionWeight(Mode(7), 0.02, 1.2f).has_value());
}

// The updates build on each other: Instant sets a known exposure, Frozen must hold it after the
// scene brightens, and Gradual then starts from that held value. Changing their order would change
// the expected numbers.
TEST_F(RenderInstanceWebTest, TheAutoExposureMetersTheSceneAndAdaptsAsItsModesSay)
{
    // The texture is asked for anew at each reading, so the test does not assume that an update
    // leaves the same one current. Red holds the exposure and green the metered luminance.
    const auto exposureOf = [this] {
        return readColours(
            rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(autoExposure->getCurrentExposureTexture())));
    };
    ASSERT_NEAR(exposureOf()[0].r, post::AutoExposureWeb::InitialExposure, 1e-9f) << "before the first update";

    // A uniform scene of luminance 0.5 under the camera's automatic exposure.
    const std::shared_ptr<rhi::Texture2D> uniform = makeTexture(rhi::TextureFormat::RGBA_16F, Size);
    rhi::RenderTarget target(std::static_pointer_cast<rhi::TextureBase>(uniform));
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR;
    clear.color = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    executor().clearRenderTargets(clear, &target, 1);
    // The fixture's camera has automatic exposure turned off, so this test needs its own.
    world::Camera automatic = frontCamera(Size);
    CameraParams params;
    params.setAutoexposure(true);
    automatic.updateFromParams(params);
    const world::CameraSettings settings(automatic.getDofAmount(), automatic.getHorizontalFov(),
                                         automatic.getExposure());
    // The exposure is inversely proportional to the luminance, here 0.5. Doubling the luminance
    // therefore halves it, which the gradual step below uses.
    const float metered = 0.04f * 0.6f * settings.getAutoExposureMultiplier() / 0.5f;

    using Mode = world::ExposureUpdateMode;
    autoExposure->calcExposure(Mode::Instant, uniform, nullptr, 0, sky, automatic, FrameSeconds);
    EXPECT_NEAR(exposureOf()[0].r, metered, metered * 1e-3f) << "an instant update takes the metered value";
    EXPECT_NEAR(exposureOf()[0].g, 0.5f, 1e-3f) << "the metered luminance";

    // Twice as bright: frozen holds, gradual moves part of the way in log space.
    clear.color = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    executor().clearRenderTargets(clear, &target, 1);
    autoExposure->calcExposure(Mode::Frozen, uniform, nullptr, 1, sky, automatic, FrameSeconds);
    EXPECT_NEAR(exposureOf()[0].r, metered, metered * 1e-3f);
    autoExposure->calcExposure(Mode::Gradual, uniform, nullptr, 2, sky, automatic, FrameSeconds);
    // Reading the optional directly relies on Gradual giving a weight, as the weights test checks.
    const float keep = *post::AutoExposureWeb::EyeAdaptionWeight(Mode::Gradual, FrameSeconds,
                                                                 context->registry.r_exposureAdaptionSpeed.value);
    // The new target is metered / 2, one step lower in log2, so the result is metered * 2^(keep -
    // 1). A keep of 0.98, for example, would give about 0.986 * metered.
    const float expected = std::exp2(glm::mix(std::log2(metered / 2.0f), std::log2(metered), keep));
    EXPECT_NEAR(exposureOf()[0].r, expected, expected * 1e-3f);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace webinstance
} // namespace vistrel::renderer::rl::testing
