// The debug views a render instance draws over its final image, chosen by their console
// variables: a point light's filled volume, the light's bounding box as lines, and nothing while
// every view is off (the debug target is then never made). A big unlit quad behind the light
// keeps the final image black where no view draws. And the fade from the last interactive image
// over the first converging frame. Validation layer on.

#include "FrameTestSupport.h"

#include "../../world/tests/FakePhysics.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"

#include "rhi/RenderTargetManager.h"
#include "world/entities/EntityId.h"
#include "world/lights/LightManager.h"
#include "world/lights/PointLight.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace vistrel::renderer::rl::testing {
namespace debugviewstest {

constexpr glm::uvec2 Size{64, 64};
// The point light at (-1, 0, 0) seen from (0, 0, 2): its centre lands on column 16 of row 32.
constexpr uint32_t LightCentre = 32 * 64 + 16;
constexpr uint32_t Black = 0u; // red, green and blue bytes

class RenderInstanceDebugViewsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        context->registry.r_dithering.value = false;
        // Behind the light and filling the view: black, as nothing lights it.
        const glm::mat4 wall =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -1.0f)), glm::vec3(20.0f, 20.0f, 1.0f));
        scene =
            std::make_unique<QuadScene>(executor(), m_allocator, std::vector<QuadScene::Quad>{{wall, glm::vec3(0.5f)}});
        lights = std::make_unique<world::LightManager>(physics, context->registry, context->filesystem);
        lights->initialize(&executor(), m_allocator);
        auto light = std::make_shared<world::PointLight>();
        light->setTranslation(glm::vec3(-1.0f, 0.0f, 0.0f));
        light->setRadius(0.5f);
        light->setIntensity(10.0f);
        lights->onEntityAdded(world::EntityId(world::EntityIDType::Api, 1, 0), light);
        lights->updateData(false, false);
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
    }
    void TearDown() override
    {
        instance.reset();
        mode.reset();
        lights.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    // One frame of the view from `camera`; the final image's pixels.
    std::vector<uint32_t> frame(const world::Camera& camera)
    {
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        return frameInState(camera);
    }
    // The same in the accumulation state the rendering mode is in.
    std::vector<uint32_t> frameInState(const world::Camera& camera)
    {
        instance->setCamera(camera, nullptr, 1.0f, 1.0f);
        instance->startPipeline();
        std::vector<uint32_t> pixels = readPixels(instance->renderAndReturnLdrResult());
        instance->setCurrentCameraAsLastCamera();
        return pixels;
    }
    static uint32_t rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

    world::testing::FakePhysics physics;
    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<world::LightManager> lights;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
};

TEST_F(RenderInstanceDebugViewsTest, EachViewDrawsWhatItsVariableNames)
{
    const auto brightPixels = [](const std::vector<uint32_t>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFu) > 200u; });
    };
    // Without the light manager the light views have nothing to show.
    struct Case {
        const char* name;
        int volumes; // r_drawLightVolumes
        int boxes; // r_drawBoundingBoxes
        bool withLights;
    };
    const Case cases[] = {
        {"all off", 0, 0, true},
        {"point volumes", 1, 0, true},
        {"light boxes", 0, 5, true},
        {"light oriented boxes", 0, 6, true},
        {"meshlet boxes (not built)", 0, 3, true},
        {"point volumes, no lights", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context->registry.r_drawLightVolumes.value = c.volumes;
        context->registry.r_drawBoundingBoxes.value = c.boxes;
        instance->setLightManager(c.withLights ? lights.get() : nullptr);
        const std::vector<uint32_t> pixels = frame(frontCamera(Size));
        ASSERT_EQ(pixels.size(), size_t(Size.x * Size.y));
        const bool volume = c.volumes > 0 && c.withLights;
        const bool box = c.boxes >= 5 && c.withLights;
        if (volume) {
            EXPECT_GE(pixels[LightCentre] & 0xFFu, 200u) << "the volume is filled grey or lighter";
            EXPECT_EQ(pixels[LightCentre] & 0xFFu, (pixels[LightCentre] >> 8) & 0xFFu);
        } else {
            EXPECT_EQ(rgb(pixels[LightCentre]), Black) << "nothing drawn over the light's centre";
        }
        if (box) {
            EXPECT_GT(brightPixels(pixels), 20) << "the box's edges in white";
        }
        if (!volume && !box) {
            EXPECT_EQ(brightPixels(pixels), 0) << "the wall stays black";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The first converging frame shows the last interactive image over the new one at an opacity of 1
// minus the accumulation percentage; a later interactive frame shows only itself.
TEST_F(RenderInstanceDebugViewsTest, TheLastInteractiveImageFadesOutOverTheConvergingImage)
{
    // Frames of the black wall until the still image starts converging, then a converging frame
    // that looks away from the wall at the white background.
    context->registry.r_forceQualityMode.set(1, SignalingMode::Emit);
    std::vector<uint32_t> interactive;
    for (int i = 0; i < 4; ++i) {
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        if (mode->getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING) {
            break;
        }
        interactive = frameInState(frontCamera(Size));
    }
    ASSERT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::CONVERGING);
    ASSERT_FALSE(interactive.empty());
    ASSERT_EQ(rgb(interactive[LightCentre]), Black);

    world::Camera away = frontCamera(Size);
    away.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const float percentage = mode->getFrameAccumulationPercentage();
    ASSERT_LT(percentage, 1.0f);
    const std::vector<uint32_t> faded = frameInState(away);
    ASSERT_EQ(faded.size(), size_t(Size.x * Size.y));
    // White under black at opacity 1 - percentage.
    const float expected = 255.0f * percentage;
    EXPECT_NEAR(float(faded[LightCentre] & 0xFFu), expected, 3.0f);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace debugviewstest
} // namespace vistrel::renderer::rl::testing
