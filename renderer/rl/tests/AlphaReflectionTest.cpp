// The reflections of transparent surfaces traced by the GI pass on this machine's ray-tracing
// device, with both kinds of tracer: a glass cube facing the camera reflects an opaque wall behind
// the camera at the wall's distance (a water cube too, on the high-performance path), and without
// the wall its reflection rays leave the scene; the
// glass cube behind it, the layer behind, gets reflection rays of its own, also on the
// high-performance path: they meet the nearer glass on the hardware tracer, which shows glass in
// its reflections, else the wall. At the Medium detail level, whose reflections are not traced
// against the structure, the glass reflects the sky: nothing is traced for it.
#include "RayTracingRendererTest.h"

#include "rl/instance/RenderInstance.h"
#include "rl/transparency/AlphaPass.h"

#include "world/World.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderProcedural.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace vistrel::renderer::rl::testing::alpha_reflection_test {

constexpr glm::uvec2 FrameSize(16, 16);

struct ReflectionCase {
    const char* name;
    bool software;
    bool wall;
    int sysSpec;
    // The high-performance path: every layer shaded in one pass, the reflections tiled.
    bool fastPath = false;
    // The cubes are water rather than glass.
    bool water = false;
};

class AlphaReflectionTest : public RayTracingRendererTest, public ::testing::WithParamInterface<ReflectionCase> {
protected:
    void SetUp() override
    {
        if (!setUpRayTracingWorld(FrameSize)) {
            return;
        }
        CVarRegistry& registry = context->registry;
        // High: the detail level whose reflections are traced against the structure.
        registry.sys_spec.set(GetParam().sysSpec, SignalingMode::Emit);
        registry.r_alphaForceHighPerformancePass.set(GetParam().fastPath, SignalingMode::Emit);
        world::MaterialParams glass;
        glass.opacity = 0.5f;
        if (GetParam().water) {
            glass.materialType = world::MaterialType::WATER;
        }
        theWorld->addMaterial(world::Material::GenerateMaterialId("ReflectionWall"), world::MaterialParams(), {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("ReflectionGlass"), glass, {});
        // The glass's front face lies at z = 0.3, facing the camera at z = 2.
        addCube(GlassModel, Glass, "ReflectionGlass", glm::mat3(0.6f), glm::vec3(0.0f));
        // A second glass cube behind it, its front face at z = -0.7: the second stored layer.
        ASSERT_EQ(theWorld->addModelInstance(BackGlass, glm::mat3(0.6f), glm::vec3(0.0f, 0.0f, -1.0f)),
                  world::WorldResult::OK);
        if (GetParam().wall) {
            // A slab behind the camera, its face towards the glass at z = 3.1.
            addCube(WallModel, Wall, "ReflectionWall",
                    glm::mat3(glm::vec3(8.0f, 0.0f, 0.0f), glm::vec3(0.0f, 8.0f, 0.0f), glm::vec3(0.0f, 0.0f, 0.2f)),
                    glm::vec3(0.0f, 0.0f, 3.2f));
        }
        ASSERT_TRUE(switchWorld());
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        sceneBounds = Aabb(glm::vec3(-4.0f, -4.0f, -1.0f), glm::vec3(4.0f, 4.0f, 3.5f));
        if (GetParam().software) {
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

    const world::EntityId GlassModel{world::EntityIDType::Api, 91, 0};
    const world::EntityId Glass{world::EntityIDType::Api, 91, 1};
    const world::EntityId BackGlass{world::EntityIDType::Api, 91, 2};
    const world::EntityId WallModel{world::EntityIDType::Api, 92, 0};
    const world::EntityId Wall{world::EntityIDType::Api, 92, 1};
};

TEST_P(AlphaReflectionTest, TheNearestGlassReflectsWhatLiesBehindTheCamera)
{
    frame();
    renderer->setGlobalIllumination(true);
    ASSERT_TRUE(framesUntilBuilt(true));
    frame();
    frame();
    AlphaPass* alpha = renderer->getRenderInstance(0).getAlphaPass();
    ASSERT_NE(alpha, nullptr);
    const rhi::RenderTarget& reflections = alpha->getLastReflections();
    ASSERT_TRUE(reflections.isValid()) << "the glass's reflections were traced";
    const std::vector<glm::vec4> traced = readColours(reflections);
    ASSERT_EQ(traced.size(), size_t(FrameSize.x * FrameSize.y));
    // The view's middle shows the glass's front face, straight ahead.
    const glm::vec4 middle = traced[(FrameSize.y / 2) * FrameSize.x + FrameSize.x / 2];
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(middle[c], 0.0f);
        EXPECT_LT(middle[c], 1.0e4f);
    }
    if (GetParam().wall && GetParam().sysSpec >= 2) {
        // The rays scatter by the glass's roughness (0.3), one a pixel a frame: a quarter of them
        // leave more than some 18 degrees off the mirrored view and meet the wall further off,
        // or (a few hundredths) pass by it. The nearest ray of the pixels in the middle that hold
        // the nearest layer's reflection (each pixel where it is traced one a pixel, else the
        // first of each 2 x 2 block of the tiled ones) over four frames meets the wall straight
        // behind the camera, 2.8 away, and none a surface nearer (pixels without a request hold 0).
        const bool tiled = alpha->getLastReflections().getTexture() == alpha->getLastTiledReflections().getTexture();
        float nearest = std::numeric_limits<float>::max();
        for (int i = 0; i < 4; ++i) {
            const std::vector<glm::vec4> lengths = i == 0 ? traced : readColours(alpha->getLastReflections());
            ASSERT_EQ(lengths.size(), traced.size());
            for (uint32_t row = FrameSize.y / 2 - 2; row <= FrameSize.y / 2 + 1; ++row) {
                for (uint32_t column = FrameSize.x / 2 - 2; column <= FrameSize.x / 2 + 1; ++column) {
                    if (tiled && (row % 2 != 0 || column % 2 != 0)) {
                        continue;
                    }
                    const float length = lengths[row * FrameSize.x + column].a;
                    if (length > 0.0f) {
                        nearest = std::min(nearest, length);
                    }
                }
            }
            frame();
        }
        EXPECT_NEAR(nearest, 2.8f, 0.15f) << "the rays meet the wall behind the camera";
    } else {
        EXPECT_EQ(middle.a, -1.0f) << "the ray leaves the scene";
        EXPECT_GT(middle.r + middle.g + middle.b, 0.0f) << "and brings the sky's light";
    }
    // Where no glass is, nothing was requested.
    EXPECT_EQ(traced[0], glm::vec4(0.0f));
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(AlphaReflectionTest, TheGlassBehindTheNearestLayerGetsItsOwnReflection)
{
    if (GetParam().water) {
        GTEST_SKIP() << "water takes only the nearest of the stored layers";
    }
    // Frames above the interactive state, whose layers' rays all see the glass where reflections
    // show it.
    context->registry.r_forceQualityMode.set(1, SignalingMode::Emit);
    frame();
    renderer->setGlobalIllumination(true);
    ASSERT_TRUE(framesUntilBuilt(true));
    frame();
    AlphaPass* alpha = renderer->getRenderInstance(0).getAlphaPass();
    ASSERT_NE(alpha, nullptr);
    // The cube behind is the second stored layer: its requests lie at the second pixel of each
    // 2 x 2 block of the tiled ones. Its rays meet the nearer cube's far face 0.4 away where the
    // hardware structure holds the glass, else the wall behind the camera 3.8 away.
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < 4; ++i) {
        frame();
        const rhi::RenderTarget& tiled = alpha->getLastTiledReflections();
        ASSERT_TRUE(tiled.isValid()) << "the layers behind the nearest one were traced";
        const std::vector<glm::vec4> lengths = readColours(tiled);
        ASSERT_EQ(lengths.size(), size_t(FrameSize.x * FrameSize.y));
        for (uint32_t row = FrameSize.y / 2 - 2; row <= FrameSize.y / 2 + 1; row += 2) {
            for (uint32_t column = FrameSize.x / 2 - 1; column <= FrameSize.x / 2 + 1; column += 2) {
                const glm::vec4 reflection = lengths[row * FrameSize.x + column];
                for (int c = 0; c < 3; ++c) {
                    EXPECT_GE(reflection[c], 0.0f);
                }
                if (reflection.a > 0.0f) {
                    nearest = std::min(nearest, reflection.a);
                }
            }
        }
    }
    if (!GetParam().software && GetParam().sysSpec >= 2) {
        EXPECT_NEAR(nearest, 0.4f, 0.1f) << "the second layer's rays meet the nearer glass";
    } else if (GetParam().wall && GetParam().sysSpec >= 2) {
        EXPECT_NEAR(nearest, 3.8f, 0.2f) << "the second layer's rays meet the wall behind the camera";
    } else {
        EXPECT_EQ(nearest, std::numeric_limits<float>::max()) << "they leave the scene";
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Tracers, AlphaReflectionTest,
                         ::testing::Values(ReflectionCase{"HardwareWithWall", false, true, 2},
                                           ReflectionCase{"SoftwareWithWall", true, true, 2},
                                           ReflectionCase{"HardwareOpen", false, false, 2},
                                           ReflectionCase{"HardwareFastPathWithWall", false, true, 2, true},
                                           ReflectionCase{"HardwareFastPathWaterWithWall", false, true, 2, true, true},
                                           ReflectionCase{"MediumLevelReflectsTheSky", false, true, 1}),
                         [](const ::testing::TestParamInfo<ReflectionCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace vistrel::renderer::rl::testing::alpha_reflection_test
