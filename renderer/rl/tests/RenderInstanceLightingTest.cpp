// The lighting step and the bloom and glare of a render instance over a world drawn through the
// scene rendering manager: a glowing cube adds its light to the light buffer unless emissive
// surfaces are switched off, skipping the lighting leaves the light buffer as it was, and every
// frame leaves the bloom of its scene (with the sun's ghosts) for tone mapping unless both are
// off. The validation layer stays silent throughout.

#include "SceneWorldTest.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/post/Bloom.h"

#include "cvars/CVarRegistry.h"
#include "rhi/RenderTargetManager.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderProcedural.h"

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl::testing {
namespace lightingtest {

constexpr glm::uvec2 Size{16, 16};
constexpr uint32_t Centre = 8 * 16 + 8;
constexpr uint32_t Corner = 0;

const world::EntityId CubeModel(world::EntityIDType::Api, 41, 0);
const world::EntityId Cube(world::EntityIDType::Api, 41, 1);

class RenderInstanceLightingTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        CullingTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        makeSceneWorld();
        // A unit cube about the origin glowing red, in front of the front camera.
        world::MaterialParams glowing;
        glowing.emissiveColor = Color(1.0f, 0.0f, 0.0f, 30.6f);
        addUnitCubeWorld("LightingTestGlow", glowing, CubeModel, Cube);
        if (HasFatalFailure()) {
            return;
        }

        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
    }
    void TearDown() override
    {
        instance.reset();
        mode.reset();
        SceneWorldTest::TearDown();
    }

    void frame()
    {
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        instance->startPipeline();
    }
    std::vector<glm::vec4> lightBuffer() { return readColours(instance->getLightBuffer()); }

    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
};

TEST_F(RenderInstanceLightingTest, EmissiveSurfacesGlowInTheLightBufferUnlessSwitchedOff)
{
    frame();
    std::vector<glm::vec4> light = lightBuffer();
    ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
    EXPECT_GT(light[Centre].r, 0.5f) << "the glowing cube";
    EXPECT_EQ(light[Centre].g, 0.0f);
    EXPECT_EQ(light[Corner].r, 0.0f) << "nothing glows beside the cube";

    context->registry.r_emissive.value = false;
    frame();
    light = lightBuffer();
    EXPECT_EQ(light[Centre].r, 0.0f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceLightingTest, SkippingTheLightingLeavesTheLightBufferAsItWas)
{
    frame();
    const float glow = lightBuffer()[Centre].r;
    ASSERT_GT(glow, 0.5f);
    context->registry.r_emissive.value = false;
    context->registry.r_skipLighting.value = true;
    frame();
    EXPECT_EQ(lightBuffer()[Centre].r, glow) << "neither cleared nor drawn";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderInstanceLightingTest, EveryFrameLeavesItsBloomAndGlareForToneMapping)
{
    instance->setSunDirection(glm::normalize(glm::vec3(0.2f, 0.2f, -1.0f)));
    frame();
    const rhi::RenderTarget& bloom = instance->getBloomGlareTarget();
    ASSERT_TRUE(bloom.isValid());
    const glm::uvec2 first = bloom.getTargetTextureResolution();
    EXPECT_EQ(first.y, unsigned(post::Bloom::FirstLevelHeight)) << "the bloom's first level";
    const std::vector<glm::vec4> texels = readColours(bloom);
    EXPECT_GT(texels[(first.y / 2u) * first.x + first.x / 2u].r, 0.0f) << "the cube's glow spreads";

    // Bloom off and the sun behind the camera: nothing for tone mapping to add.
    context->registry.r_bloomIntensity.value = 0.0f;
    instance->setSunDirection(glm::normalize(glm::vec3(0.0f, 0.2f, 1.0f)));
    frame();
    EXPECT_FALSE(instance->getBloomGlareTarget().isValid());

    // Bloom off with the sun in view: the glare alone.
    instance->setSunDirection(glm::normalize(glm::vec3(0.2f, 0.2f, -1.0f)));
    frame();
    EXPECT_TRUE(instance->getBloomGlareTarget().isValid());
    EXPECT_EQ(validationErrors(), "");
}

} // namespace lightingtest
} // namespace vistrel::renderer::rl::testing
