// The clear coat of opaque clear-coat surfaces in the frame, traced by the GI pass on this
// machine's ray-tracing device with both kinds of tracer: a coated cube facing the camera reflects
// a wall behind the camera at the wall's distance, and its coat adds that reflection to the
// picture; r_alphaClearCoat 0 leaves the coat out (nothing is traced for it).
#include "RayTracingRendererTest.h"

#include "rl/instance/RenderInstance.h"
#include "rl/transparency/AlphaPass.h"

#include "world/World.h"
#include "world/materials/Material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing::clear_coat_reflection_test {

constexpr glm::uvec2 FrameSize(16, 16);
constexpr uint32_t Middle = (FrameSize.y / 2) * FrameSize.x + FrameSize.x / 2;

class ClearCoatReflectionTest : public RayTracingRendererTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (!setUpSteadyRayTracingWorld(FrameSize)) {
            return;
        }
        CVarRegistry& registry = context->registry;
        // High: the detail level whose reflections are traced against the structure.
        registry.sys_spec.set(2, SignalingMode::Emit);
        world::MaterialParams coat;
        // A black base: the picture of the cube is its reflections alone.
        coat.albedoColor = Color(0.0f, 0.0f, 0.0f);
        coat.materialType = world::MaterialType::CLEARCOAT;
        theWorld->addMaterial(world::Material::GenerateMaterialId("CoatedCube"), coat, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("CoatWall"), world::MaterialParams(), {});
        // The cube's front face lies at z = 0.3, facing the camera at z = 2.
        addCube(CubeModel, Cube, "CoatedCube", glm::mat3(0.6f), glm::vec3(0.0f));
        // A white slab behind the camera, its face towards the cube at z = 3.1.
        addCube(WallModel, Wall, "CoatWall",
                glm::mat3(glm::vec3(8.0f, 0.0f, 0.0f), glm::vec3(0.0f, 8.0f, 0.0f), glm::vec3(0.0f, 0.0f, 0.2f)),
                glm::vec3(0.0f, 0.0f, 3.2f));
        ASSERT_TRUE(switchWorld());
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        sceneBounds = Aabb(glm::vec3(-4.0f, -4.0f, -1.0f), glm::vec3(4.0f, 4.0f, 3.5f));
        if (GetParam()) {
            registry.r_rtx.set(0, SignalingMode::Emit);
        }
        makeRenderer();
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }
    // The scene's light at the middle of the view (before exposure and tone mapping), the mean
    // of `frames` frames (the traced light is noisy).
    glm::vec4 middleLight(int frames)
    {
        glm::vec4 sum(0.0f);
        for (int i = 0; i < frames; ++i) {
            frame();
            const std::vector<glm::vec4> light =
                readColours(renderer->getRenderInstance(0).getSceneBuffer()[SceneBufferTarget::CURRENT]);
            sum += light.size() > Middle ? light[Middle] : glm::vec4(-1.0f);
        }
        return sum / float(frames);
    }

    const world::EntityId CubeModel{world::EntityIDType::Api, 93, 0};
    const world::EntityId Cube{world::EntityIDType::Api, 93, 1};
    const world::EntityId WallModel{world::EntityIDType::Api, 94, 0};
    const world::EntityId Wall{world::EntityIDType::Api, 94, 1};
};

TEST_P(ClearCoatReflectionTest, TheCoatReflectsTheWallBehindTheCameraAndBrightensThePicture)
{
    frame();
    renderer->setGlobalIllumination(true);
    ASSERT_TRUE(framesUntilBuilt(true));
    frame();
    frame();
    AlphaPass* alpha = renderer->getRenderInstance(0).getAlphaPass();
    ASSERT_NE(alpha, nullptr);
    ASSERT_TRUE(alpha->drawClearCoat());
    const rhi::RenderTarget& reflections = alpha->getLastClearCoatReflections();
    ASSERT_TRUE(reflections.isValid()) << "the coat's reflections were traced";
    const std::vector<glm::vec4> traced = readColours(reflections);
    ASSERT_EQ(traced.size(), size_t(FrameSize.x * FrameSize.y));
    // The coat is a mirror: the ray of the middle, straight back, meets the wall behind the
    // camera 2.8 away.
    float nearest = std::numeric_limits<float>::max();
    for (uint32_t row = FrameSize.y / 2 - 1; row <= FrameSize.y / 2; ++row) {
        for (uint32_t column = FrameSize.x / 2 - 1; column <= FrameSize.x / 2; ++column) {
            const float length = traced[row * FrameSize.x + column].a;
            if (length >= 0.0f) {
                nearest = std::min(nearest, length);
            }
        }
    }
    EXPECT_NEAR(nearest, 2.8f, 0.15f) << "the coat's rays meet the wall behind the camera";
    EXPECT_EQ(traced[0], glm::vec4(0.0f)) << "nothing is requested where no coat is";
    const glm::vec4 reflected = traced[Middle];
    const glm::vec4 coated = middleLight(6);

    context->registry.r_alphaClearCoat.set(false, SignalingMode::Emit);
    frame(InterruptionRequest::SCENE_CHANGE);
    const glm::vec4 plain = middleLight(6);
    EXPECT_FALSE(alpha->getLastClearCoatReflections().isValid()) << "nothing traced for the coat";
    // The coat adds its reflectance at normal incidence (0.04) of the wall's light.
    EXPECT_GT(coated.g - plain.g, 0.5f * 0.04f * reflected.g) << "the coat's reflection over the black base";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Tracers, ClearCoatReflectionTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Software" : "Hardware");
                         });

} // namespace vistrel::renderer::rl::testing::clear_coat_reflection_test
