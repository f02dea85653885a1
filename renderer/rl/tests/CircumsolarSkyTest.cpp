// The sky's light from around the sun goes with the sun's: under an even sky and a sun too faint
// to light anything itself, a plate high above a wide ground shades the ground far from it from
// the sun, through the view's cascades and through the global map alone. That ground loses the
// sky's light from the cone around the sun, the ground as far out on the sun's side and the open
// ground keep all of it, and both ways light the open ground alike. The plate stands far enough
// above the ground that the ambient occlusion does not see it from either patch. The validation
// layer stays silent throughout.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/shadows/SunShadows.h"

#include "rhi/RenderTargetManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace circumsolartest {

constexpr glm::uvec2 Size{32, 32};
constexpr float Height = 12.0f;
constexpr float CameraDistance = 40.0f;

// Column c of the middle row shows the ground from x = c - 16 to c - 15.
uint32_t pixel(uint32_t column, uint32_t row = 16)
{
    return row * Size.x + column;
}

class CircumsolarSkyTest : public SkyLitQuadsTest {
protected:
    void SetUp() override
    {
        SkyLitQuadsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A 200 x 200 ground facing the camera (+z is up here) and a 3 x 3 plate 12 units above it.
        const glm::mat4 ground = glm::scale(glm::mat4(1.0f), glm::vec3(200.0f));
        const glm::mat4 plate =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, Height)), glm::vec3(3.0f));
        startSkyLit({{ground, glm::vec3(1.0f)}, {plate, glm::vec3(1.0f)}}, Size, 1.0f);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        sunShadows = std::make_unique<SunShadows>(executor(), *scene, context->registry, m_allocator);
        // 32 units of ground across the view.
        viewCamera = std::make_unique<world::Camera>(2.0f * std::atan(16.0f / CameraDistance), CameraParams::HORIZONTAL,
                                                     Size, glm::vec2(0.05f, 1000.0f));
        viewCamera->setupViewMatrix(glm::vec3(0.0f, 0.0f, CameraDistance), glm::vec3(0.0f, 0.0f, -1.0f),
                                    glm::vec3(0.0f, 1.0f, 0.0f));
    }
    void TearDown() override
    {
        sunShadows.reset();
        viewCamera.reset();
        SkyLitQuadsTest::TearDown();
    }

    // One frame under a black sun from the upper right, through the cascades or the global map.
    std::vector<glm::vec4> renderLit(bool cascades)
    {
        mode->interrupt(RenderingMode::InterruptionRequest::SCENE_CHANGE);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        const glm::vec3 sun = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
        const Aabb sceneBox(glm::vec3(-100.0f, -100.0f, 0.0f), glm::vec3(100.0f, 100.0f, Height + 0.5f));
        sunShadows->setSun(sun, Color(0.0f));
        sunShadows->setShadowmapResolution(settings::QualityState::DEFAULT);
        sunShadows->updateGlobalShadowMap(viewCamera->getPosition(), sceneBox, false,
                                          RenderingMode::FrameAccumulationState::RESTARTED, false, false);
        instance->setSunDirection(sun);
        instance->setSunShadowGenerator(&sunShadows->getGlobalShadowMapConst(), Color(0.0f));
        instance->setSunShadows(cascades ? sunShadows.get() : nullptr);
        instance->setCamera(*viewCamera, nullptr, 1.0f, 1.0f);
        instance->startPipeline();
        return readColours(instance->getLightBuffer());
    }

    std::unique_ptr<SunShadows> sunShadows;
    std::unique_ptr<world::Camera> viewCamera;
};

TEST_F(CircumsolarSkyTest, GroundInTheSunsShadowLosesTheSkyAroundTheSun)
{
    float openGround[2] = {0.0f, 0.0f};
    for (const bool cascades : {true, false}) {
        SCOPED_TRACE(cascades ? "cascades" : "global map");
        const std::vector<glm::vec4> light = renderLit(cascades);
        ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
        // The plate's shadow falls 12 units towards -x: x from -13.5 to -10.5 (columns 3 and 4).
        const float shadowed = light[pixel(3)].r;
        const float open = light[pixel(16, 1)].r;
        openGround[cascades ? 0 : 1] = open;
        ASSERT_GT(open, 0.5f) << "the sky lights the open ground";
        // An even sky's cone of 25 degrees about a sun 45 degrees from the normal brings
        // (2 pi (1 - cos 25)) / pi * cos 45 of its light, about 0.13 (less the reflection's share).
        EXPECT_LT(shadowed, 0.92f * open) << "the shaded ground loses the sky around the sun";
        EXPECT_GT(shadowed, 0.82f * open) << "but keeps the rest of the sky";
        EXPECT_NEAR(light[pixel(4)].r, shadowed, 0.01f * open);
        EXPECT_NEAR(light[pixel(28)].r, open, 0.01f * open) << "the ground on the sun's side keeps it";
    }
    EXPECT_NEAR(openGround[0], openGround[1], 0.01f * openGround[0]);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace circumsolartest
} // namespace vistrel::renderer::rl::testing
