// Debug images of one light drawn from the left edge of a colour target (the shadow maps and
// the profile hold no blue): a spot light's shadow
// map as a square, a point light's as an area twice as wide as high, right of the light's IES
// image when it has a profile; r_debugLocalLight chooses the light and -1 draws nothing.
// Validation layer on.

#include "FrameTestSupport.h"

#include "../../world/tests/FakePhysics.h"

#include "rl/lighting/LightDebugViews.h"

#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/TextureBase.h"
#include "world/entities/EntityId.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/LightManager.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

#include <fstream>

namespace vistrel::renderer::rl::testing {
namespace {

constexpr glm::uvec2 TargetSize{700, 300};
constexpr unsigned MapResolution = 64;

class LightDebugViewsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        context->registry.r_shadowMapResProj.value = int(MapResolution);
        lights = std::make_unique<world::LightManager>(physics, context->registry, context->filesystem);
        lights->initialize(&executor(), m_allocator);
    }
    void TearDown() override
    {
        lights.reset();
        FrameTest::TearDown();
    }

    template <typename Kind>
    std::shared_ptr<world::Light> addShadowedLight(uint32_t id, const std::filesystem::path& profile = {})
    {
        auto light = std::make_shared<Kind>();
        if (!profile.empty()) {
            light->setIesProfile(profile);
        }
        light->setTranslation(glm::vec3(0.0f, 0.0f, 1.0f));
        light->setRadius(5.0f);
        light->setIntensity(10.0f);
        lights->onEntityAdded(world::EntityId(world::EntityIDType::Api, id, 0), light);
        lights->updateData(false, false);
        world::LightDataManager& manager = *lights->getLightDataManager(light->getLightType());
        manager.allocateShadowmapCount(1, MapResolution, true);
        lights->updateCamera(glm::vec3(0.0f));
        EXPECT_EQ(lights->getShadowmapsTexture(light->getLightType())->getResolution(0).x, MapResolution);
        return light;
    }

    // Draws the chosen light's images over a blue target; answers per column how many rows from
    // the top were drawn over.
    std::vector<uint32_t> drawnHeights()
    {
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_8;
        texture.resolution = glm::uvec3(TargetSize, 0);
        rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(rhi::RenderTargetParameters(
            "LightDebugViewsTest", texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
        executor().clearRenderTargets(clear, &target, 1);
        lighting::debugDrawLocalLight(target, rhi::RenderTarget(), context->registry, *lights, executor());
        const std::vector<glm::vec4> image = readColours(target);
        std::vector<uint32_t> heights(TargetSize.x, 0);
        for (uint32_t column = 0; column < TargetSize.x; ++column) {
            for (uint32_t row = 0; row < TargetSize.y; ++row) {
                const glm::vec4 texel = image[row * TargetSize.x + column];
                if (texel.b > 0.99f && texel.r < 0.01f && texel.g < 0.01f) {
                    break;
                }
                heights[column] = row + 1;
            }
        }
        return heights;
    }

    // The columns from `first` on that were drawn `height` rows high, up to the first that was not.
    static uint32_t runOf(const std::vector<uint32_t>& heights, uint32_t first, uint32_t height)
    {
        uint32_t column = first;
        while (column < heights.size() && heights[column] == height) {
            ++column;
        }
        return column - first;
    }

    world::testing::FakePhysics physics;
    std::unique_ptr<world::LightManager> lights;
};

TEST_F(LightDebugViewsTest, ASpotLightsMapIsASquareAtTheLeftEdge)
{
    const auto spot = addShadowedLight<world::SpotLight>(1);
    ASSERT_NE(spot->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);
    context->registry.r_debugLocalLight.value = -1;
    EXPECT_EQ(runOf(drawnHeights(), 0, 0), TargetSize.x) << "off";
    context->registry.r_debugLocalLight.value = 1;
    EXPECT_EQ(runOf(drawnHeights(), 0, 0), TargetSize.x) << "no second light";
    context->registry.r_debugLocalLight.value = 0;
    const std::vector<uint32_t> heights = drawnHeights();
    EXPECT_EQ(runOf(heights, 0, MapResolution), MapResolution) << "no profile: the map at the left edge";
    EXPECT_EQ(runOf(heights, MapResolution, 0), TargetSize.x - MapResolution);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightDebugViewsTest, APointLightsCubeIsTwiceAsWideRightOfItsProfile)
{
    const auto folder = context->filesystem.getDirectory(FileType::IesProfile, DirType::Writable, true);
    std::ofstream(folder / "up.ies") << "IESNA:LM-63-2002\n[TEST] profile\nTILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 50\n"
                                     << "0 90 180\n0\n100 50 10\n";
    const auto point = addShadowedLight<world::PointLight>(1, "up.ies");
    ASSERT_EQ(point->getLightType(), world::LightType::Point);
    ASSERT_NE(point->getIesData().layer, world::IesProfileData::NO_LAYER);
    ASSERT_NE(point->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);
    context->registry.r_debugLocalLight.value = 0;
    const std::vector<uint32_t> heights = drawnHeights();
    const glm::uvec2 ies = world::LightManager::IES_RESOLUTION;
    EXPECT_EQ(runOf(heights, 0, ies.y), ies.x) << "the profile's image";
    EXPECT_EQ(runOf(heights, ies.x, MapResolution), 2 * MapResolution) << "the cube right beside it";
    EXPECT_EQ(runOf(heights, ies.x + 2 * MapResolution, 0), TargetSize.x - ies.x - 2 * MapResolution);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::rl::testing
