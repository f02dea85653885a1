// The land's sunlit bounce that the sky box shows below the horizon follows the sun's shadow on the
// ground before a surface: a long wall facing away from a sun 57.75 degrees high, under an even
// sky (y is up here), loses of that bounce the share of the lower half-space its own shadow on the
// ground fills, while the same wall high above the ground, whose shadow falls far from it, keeps
// nearly all of it. Each wall is drawn with the sky box's land and again without it (a loaded
// sky box, whose light is left whole): the difference at the wall's middle is the land's radiance
// from the sun times the half of the sphere below the horizon times the shaded share, which for a
// wall much longer than high is 1 - y / sqrt(y^2 + d^2) of it for the strip of ground from
// the wall's foot to d away seen from the height y. The ambient occlusion is left out, as with a
// headset at the Low level. The validation layer stays silent.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/passes/CompositeBackground.h"
#include "rl/shadows/SunShadows.h"

#include "foundation/math/Aabb.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace landsunlighttest {

constexpr glm::uvec2 Size{32, 32};
constexpr float WallHeight = 6.0f;
constexpr float WallLength = 80.0f;
constexpr float CameraDistance = 24.0f;
const float SunElevation = glm::radians(57.75f);
constexpr glm::vec3 LandAlbedo{0.2f};
constexpr float WallAlbedo = 0.8f;

// The share of the lower half-space's light a point at height y on a wall facing +z sees from the
// ground between d0 and d1 before the wall (a wall much longer than both).
float stripShare(float y, float d0, float d1)
{
    return y / std::hypot(y, d0) - y / std::hypot(y, d1);
}

struct WallCase {
    const char* name;
    float bottom;
};

void PrintTo(const WallCase& wall, std::ostream* out)
{
    *out << wall.name;
}

class LandSunlightTest : public SkyLitQuadsTest, public ::testing::WithParamInterface<WallCase> {
protected:
    // A wide ground at y = 0 and a wall facing +z from `bottom` to `bottom` + WallHeight up, the
    // camera level with the wall's middle, straight before it.
    void startWall(float bottom)
    {
        const glm::mat4 ground =
            glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0)), glm::vec3(400.0f));
        const glm::mat4 wall =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, bottom + 0.5f * WallHeight, 0.0f)),
                       glm::vec3(WallLength, WallHeight, 1.0f));
        startSkyLit({{ground, glm::vec3(1.0f)}, {wall, glm::vec3(WallAlbedo)}}, Size, 1.0f);
        context->registry.vr_hmd.value = true;
        context->registry.sys_spec.value = 0;
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        sunShadows = std::make_unique<SunShadows>(executor(), *scene, context->registry, m_allocator);
        viewCamera = std::make_unique<world::Camera>(glm::radians(60.0f), CameraParams::HORIZONTAL, Size,
                                                     glm::vec2(0.05f, 1000.0f));
        middle = bottom + 0.5f * WallHeight;
        viewCamera->setupViewMatrix(glm::vec3(0.0f, middle, CameraDistance), glm::vec3(0.0f, 0.0f, -1.0f),
                                    glm::vec3(0.0f, 1.0f, 0.0f));
        sceneTop = bottom + WallHeight + 0.5f;
    }
    void TearDown() override
    {
        sunShadows.reset();
        viewCamera.reset();
        SkyLitQuadsTest::TearDown();
    }

    // The light at the view's middle (the wall's middle) with the sky box's land of `land`.
    float wallLight(const glm::vec3& land)
    {
        CompositeBackground background;
        background.skyboxShading = sky;
        background.skyboxComposite = sky;
        background.landAlbedo = land;
        instance->setBackground(background);
        mode->interrupt(RenderingMode::InterruptionRequest::SCENE_CHANGE);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        const Aabb sceneBox(glm::vec3(-200.0f, 0.0f, -200.0f), glm::vec3(200.0f, sceneTop, 200.0f));
        sunShadows->setSun(sun(), Color(1.0f));
        sunShadows->setShadowmapResolution(settings::QualityState::DEFAULT);
        sunShadows->updateGlobalShadowMap(viewCamera->getPosition(), sceneBox, false,
                                          RenderingMode::FrameAccumulationState::RESTARTED, false, false);
        instance->setSunDirection(sun());
        instance->setSunShadowGenerator(&sunShadows->getGlobalShadowMapConst(), Color(1.0f));
        instance->setSunShadows(sunShadows.get());
        instance->setCamera(*viewCamera, nullptr, 1.0f, 1.0f);
        instance->startPipeline();
        const std::vector<glm::vec4> light = readColours(instance->getLightBuffer());
        if (light.size() != size_t(Size.x * Size.y)) {
            ADD_FAILURE() << "the light buffer has " << light.size() << " texels";
            return 0.0f;
        }
        // The four texels about the view's middle.
        float sum = 0.0f;
        for (const uint32_t row : {Size.y / 2 - 1, Size.y / 2}) {
            for (const uint32_t column : {Size.x / 2 - 1, Size.x / 2}) {
                sum += light[row * Size.x + column].r;
            }
        }
        return 0.25f * sum;
    }
    // Behind the wall (from -z), 57.75 degrees high.
    static glm::vec3 sun() { return glm::vec3(0.0f, std::sin(SunElevation), -std::cos(SunElevation)); }

    std::unique_ptr<SunShadows> sunShadows;
    std::unique_ptr<world::Camera> viewCamera;
    float middle = 0.0f;
    float sceneTop = 0.0f;
};

} // namespace landsunlighttest

using landsunlighttest::LandSunlightTest;
using landsunlighttest::WallCase;

TEST_P(LandSunlightTest, AWallLosesTheLandsSunlitBounceByTheShareOfItsGroundInItsShadow)
{
    const WallCase& wall = GetParam();
    // The land's radiance from the sun (a sun of radiance 1 on a white surface facing it).
    using namespace landsunlighttest;
    const float landRadiance = LandAlbedo.r * std::sin(SunElevation);
    const float fullShare = WallAlbedo * landRadiance * 0.5f;
    startWall(wall.bottom);
    const float tangent = std::tan(SunElevation);
    const float shaded = stripShare(middle, wall.bottom / tangent, (wall.bottom + WallHeight) / tangent);
    const float whole = wallLight(glm::vec3(0.0f));
    const float mended = wallLight(LandAlbedo);
    ASSERT_GT(whole, 0.5f) << "the sky lights the wall";
    EXPECT_NEAR(whole - mended, fullShare * shaded, 0.1f * fullShare)
        << "the wall loses the bounce of its shaded ground (" << shaded << " of the lower half-space's), of " << whole;
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Walls, LandSunlightTest,
                         ::testing::Values(WallCase{"OnTheGroundItsShadowBeforeIt", 0.0f},
                                           WallCase{"HighAboveTheGroundItsShadowFarFromIt", 40.0f}),
                         [](const ::testing::TestParamInfo<WallCase>& info) { return std::string(info.param.name); });

} // namespace vistrel::renderer::rl::testing
