// Debug images of one light drawn from the left edge of a colour target (the shadow maps and
// the profile hold no blue): a spot light's shadow
// map as a square, a point light's as an area twice as wide as high, right of the light's IES
// image when it has a profile; r_debugLocalLight chooses the light and -1 draws nothing. And the
// lights' volumes seen by a camera: proxies of the chosen type in red, filled volumes taking
// precedence, proxy choices of 4 and more drawing nothing, one selected light alone.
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

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

namespace vistrel::renderer::rl::testing {
namespace {

// Lights are registered with a light manager over fake physics, a debug drawing function paints
// them onto a target cleared to blue, and the texels are read back, so whatever is no longer blue
// was drawn. The first fixture gives its light a shadow map and reduces the image to one height
// per column, which shows an image's place and size as a run of equal heights. The second builds
// on it with a camera and a depth target and looks at texels where the lights are known to appear.
// In both, the lights' data must be updated after they are added and before anything is drawn.
constexpr glm::uvec2 TargetSize{700, 300};
// Serves both as the map's allocated size and as the expected size on screen. It must stay below
// the target's 300 rows, or a map could not show its full height.
constexpr unsigned MapResolution = 64;

class LightDebugViewsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A fatal assertion in the base's SetUp only leaves that function, so the failure has to
        // be asked for here before its executor and allocator are used.
        if (HasFatalFailure()) {
            return;
        }
        context->registry.r_shadowMapResProj.value = int(MapResolution);
        lights = std::make_unique<world::LightManager>(physics, context->registry, context->filesystem);
        lights->initialize(&executor(), m_allocator);
    }
    void TearDown() override
    {
        // Left to the fixture's destructor, the manager would outlive FrameTest::TearDown,
        // although it was initialized with that fixture's executor and allocator.
        lights.reset();
        FrameTest::TearDown();
    }

    template <typename Kind>
    std::shared_ptr<world::Light> addShadowedLight(uint32_t id, const std::filesystem::path& profile = {})
    {
        auto light = std::make_shared<Kind>();
        // The profile is named before the light is registered, so that the updateData below
        // already finds it.
        if (!profile.empty()) {
            light->setIesProfile(profile);
        }
        light->setTranslation(glm::vec3(0.0f, 0.0f, 1.0f));
        light->setRadius(5.0f);
        light->setIntensity(10.0f);
        lights->onEntityAdded(world::EntityId(world::EntityIDType::Api, id, 0), light);
        lights->updateData(false, false);
        // Shadow maps are kept per light type, so the manager asked for room must be the one for
        // this light's own type.
        world::LightDataManager& manager = *lights->getLightDataManager(light->getLightType());
        manager.allocateShadowmapCount(1, MapResolution, true);
        // Comes last, once the light's data and room for one map exist; the tests then assert that
        // the light holds a map index.
        lights->updateCamera(glm::vec3(0.0f));
        // An EXPECT, because an ASSERT returns without a value and would not compile in a function
        // that returns the light.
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
        // A column whose top texel is still blue keeps this 0, so 0 means nothing was drawn at the
        // top edge.
        std::vector<uint32_t> heights(TargetSize.x, 0);
        for (uint32_t column = 0; column < TargetSize.x; ++column) {
            for (uint32_t row = 0; row < TargetSize.y; ++row) {
                const glm::vec4 texel = image[row * TargetSize.x + column];
                // The margins allow for 8-bit rounding: blue passes down to 253/255, about 0.992,
                // red and green up to 2/255, about 0.008. Black counts as drawn, since it has no
                // blue.
                if (texel.b > 0.99f && texel.r < 0.01f && texel.g < 0.01f) {
                    // Stopping at the first blue texel makes the height an unbroken run from the
                    // top; anything drawn below a gap is not counted.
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
        // With heights 64, 64, 0 a run of 64 from column 0 is 2 and a run of 0 from column 2 is 1.
        // A `first` past the end gives 0.
        while (column < heights.size() && heights[column] == height) {
            ++column;
        }
        return column - first;
    }

    // Declared before the manager that is built over it, so that it is destroyed after it.
    world::testing::FakePhysics physics;
    std::unique_ptr<world::LightManager> lights;
};

TEST_F(LightDebugViewsTest, ASpotLightsMapIsASquareAtTheLeftEdge)
{
    const auto spot = addShadowedLight<world::SpotLight>(1);
    // Without a map the blank images expected next would prove nothing about the setting.
    ASSERT_NE(spot->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);
    context->registry.r_debugLocalLight.value = -1;
    EXPECT_EQ(runOf(drawnHeights(), 0, 0), TargetSize.x) << "off";
    // The setting counts lights from 0 and is not the entity's id: the only light has id 1 but is
    // chosen by 0.
    context->registry.r_debugLocalLight.value = 1;
    EXPECT_EQ(runOf(drawnHeights(), 0, 0), TargetSize.x) << "no second light";
    context->registry.r_debugLocalLight.value = 0;
    const std::vector<uint32_t> heights = drawnHeights();
    EXPECT_EQ(runOf(heights, 0, MapResolution), MapResolution) << "no profile: the map at the left edge";
    // The remaining 700 - 64 = 636 columns must be blank, so nothing else is drawn right of the
    // map.
    EXPECT_EQ(runOf(heights, MapResolution, 0), TargetSize.x - MapResolution);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightDebugViewsTest, APointLightsCubeIsTwiceAsWideRightOfItsProfile)
{
    const auto folder = context->filesystem.getDirectory(FileType::IesProfile, DirType::Writable, true);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the light's profile is loaded. It gives three vertical angles and one horizontal,
    // with intensities falling from 100 to 10.
    std::ofstream(folder / "up.ies") << "IESNA:LM-63-2002\n[TEST] profile\nTILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 50\n"
                                     << "0 90 180\n0\n100 50 10\n";
    const auto point = addShadowedLight<world::PointLight>(1, "up.ies");
    ASSERT_EQ(point->getLightType(), world::LightType::Point);
    // Without a layer there would be no profile image, and the columns counted below would not
    // start where they are expected.
    ASSERT_NE(point->getIesData().layer, world::IesProfileData::NO_LAYER);
    ASSERT_NE(point->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);
    context->registry.r_debugLocalLight.value = 0;
    const std::vector<uint32_t> heights = drawnHeights();
    const glm::uvec2 ies = world::LightManager::IES_RESOLUTION;
    // The two images are told apart by height alone, so the profile's must differ from the map's
    // 64 rows; equal heights would join into one run.
    EXPECT_EQ(runOf(heights, 0, ies.y), ies.x) << "the profile's image";
    EXPECT_EQ(runOf(heights, ies.x, MapResolution), 2 * MapResolution) << "the cube right beside it";
    // The subtraction is unsigned: the profile's width plus 128 columns for the cube must fit into
    // the target's 700.
    EXPECT_EQ(runOf(heights, ies.x + 2 * MapResolution, 0), TargetSize.x - ies.x - 2 * MapResolution);
    EXPECT_EQ(validationErrors(), "");
}

// A point light left of the centre and a spot light right of it, both 2 units in front of a
// camera that looks at them over a 64 x 64 target.
class LightVolumeViewsTest : public LightDebugViewsTest {
protected:
    static constexpr glm::uvec2 ViewSize{64, 64};

    void SetUp() override
    {
        LightDebugViewsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        point = addLight<world::PointLight>(1, glm::vec3(-1.0f, 0.0f, 0.0f));
        spot = addLight<world::SpotLight>(2, glm::vec3(1.0f, 0.0f, 0.0f));
        // One update after both lights are added, since addLight, unlike addShadowedLight, does
        // not update the data itself.
        lights->updateData(false, false);
        camera = frontCamera(ViewSize);
        // Made from the camera as it stands here, so the camera has to be set up first.
        cameraBuffer = std::make_unique<world::CameraUbo::CameraBuffer>(
            world::CameraUbo::makeCameraBuffer(camera, m_allocator, "LightVolumeViewsTest"));
    }
    void TearDown() override
    {
        cameraBuffer.reset();
        LightDebugViewsTest::TearDown();
    }

    template <typename Kind>
    std::shared_ptr<world::Light> addLight(uint32_t id, const glm::vec3& position)
    {
        auto light = std::make_shared<Kind>();
        light->setTranslation(position);
        // With the lights 2 units apart, this small radius keeps their volumes clear of each
        // other, so a texel at one light says nothing about the other.
        light->setRadius(0.5f);
        light->setIntensity(10.0f);
        lights->onEntityAdded(world::EntityId(world::EntityIDType::Api, id, 0), light);
        return light;
    }

    // Runs `draw` over a blue target and a cleared (farthest) depth; answers the colours.
    std::vector<glm::vec4> drawn(const std::function<void(const rhi::RenderTarget&, const rhi::RenderTarget&)>& draw)
    {
        rhi::TextureDefinitionParameters colour;
        colour.texFormat = rhi::TextureFormat::RGBA_8;
        colour.resolution = glm::uvec3(ViewSize, 0);
        rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(rhi::RenderTargetParameters(
            "LightVolumeViewsColour", colour, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
        rhi::TextureDefinitionParameters depthTexture;
        depthTexture.texFormat = rhi::TextureFormat::DEPTH_32F;
        depthTexture.resolution = glm::uvec3(ViewSize, 0);
        rhi::RenderTarget depth = m_renderTargets->getTextureForRenderTarget(rhi::RenderTargetParameters(
            "LightVolumeViewsDepth", depthTexture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
        executor().clearRenderTargets(clear, &target, 1);
        // Colour and depth are both cleared on each call, so no image depends on what an earlier
        // draw left behind.
        rhi::ClearInfo clearDepth;
        clearDepth.aspectMask = rhi::ClearInfo::DEPTH;
        executor().clearRenderTargets(clearDepth, &depth, 1);
        draw(target, depth);
        return readColours(target);
    }
    std::vector<glm::vec4> drawnBySettings(int proxies, int volumes, std::optional<glm::uvec2> tiles = std::nullopt)
    {
        // Both settings are written on each call, so a value from an earlier draw in the same test
        // cannot linger.
        context->registry.r_drawLightProxies.value = proxies;
        context->registry.r_drawLightVolumes.value = volumes;
        return drawn([&](const rhi::RenderTarget& target, const rhi::RenderTarget& depth) {
            lighting::debugDrawLightProxyVolumes(target, depth, context->registry, *lights, *cameraBuffer, tiles,
                                                 executor());
        });
    }
    static glm::vec4 at(const std::vector<glm::vec4>& image, uint32_t column, uint32_t row = 32)
    {
        return image[row * ViewSize.x + column];
    }
    // Exact comparison works because 0 and 1 are stored without rounding in an 8-bit channel.
    static bool untouched(const glm::vec4& texel) { return texel == glm::vec4(0.0f, 0.0f, 1.0f, 1.0f); }

    // Column 16 shows the point light's centre, column 48 the spot light's origin.
    static constexpr uint32_t PointColumn = 16;
    // One unit at the lights' distance spans 16 columns about the centre at 32: x = -1 falls on 32
    // - 16 = 16 and x = 1 on 32 + 16 = 48.
    static constexpr uint32_t SpotColumn = 48;

    world::Camera camera = frontCamera(ViewSize);
    std::unique_ptr<world::CameraUbo::CameraBuffer> cameraBuffer;
    std::shared_ptr<world::Light> point;
    std::shared_ptr<world::Light> spot;
};

TEST_F(LightVolumeViewsTest, ProxiesOfTheChosenTypeAreRedAndOtherChoicesDrawNothing)
{
    const std::vector<glm::vec4> points = drawnBySettings(1, 0);
    EXPECT_EQ(at(points, PointColumn), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)) << "point proxy";
    EXPECT_TRUE(untouched(at(points, SpotColumn))) << "spot lights are not chosen";
    EXPECT_TRUE(untouched(at(points, 32, 2))) << "far from both";
    // For these the whole image must stay blue, not just the two lights' columns.
    for (const int nothing : {0, 3, 4, 100}) {
        const std::vector<glm::vec4> image = drawnBySettings(nothing, 0);
        EXPECT_TRUE(std::all_of(image.begin(), image.end(), untouched)) << "r_drawLightProxies " << nothing;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightVolumeViewsTest, FilledVolumesTakePrecedenceOverProxies)
{
    // The two settings name different light types, so the light that appears tells which setting
    // won.
    const std::vector<glm::vec4> image = drawnBySettings(1, 2);
    EXPECT_TRUE(untouched(at(image, PointColumn))) << "the point proxies are not drawn";
    const glm::vec4 spotTexel = at(image, SpotColumn + 2);
    EXPECT_FALSE(untouched(spotTexel)) << "the spot light's volume is filled";
    EXPECT_EQ(spotTexel.r, spotTexel.g) << "grey or white, not a proxy's red";
    // Equal red and green also hold for the blue clear and for black; this bound rules both out.
    EXPECT_GE(spotTexel.r, 0.79f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightVolumeViewsTest, TheTiledViewGrowsTheProxiesByATile)
{
    const std::vector<glm::vec4> plain = drawnBySettings(1, 0);
    // Four tiles across 64 pixels make each tile 16 pixels wide.
    const std::vector<glm::vec4> tiled = drawnBySettings(1, 0, glm::uvec2(4, 4));
    const auto redCount = [](const std::vector<glm::vec4>& image) {
        return std::count(image.begin(), image.end(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    };
    EXPECT_GT(redCount(plain), 0);
    // The margin of 100 pixels keeps a few changed edge pixels from passing as growth by a tile.
    EXPECT_GT(redCount(tiled), redCount(plain) + 100) << "a quarter of the screen wider on each side, capped";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightVolumeViewsTest, ASelectedLightsProxyIsDrawnAlone)
{
    // The light is handed over directly and no registry is passed, so the draw settings play no
    // part here.
    const std::vector<glm::vec4> image = drawn([&](const rhi::RenderTarget& target, const rhi::RenderTarget& depth) {
        lighting::debugDrawLightWireframe(target, depth, spot, *lights, *cameraBuffer, executor());
    });
    EXPECT_TRUE(untouched(at(image, PointColumn)));
    EXPECT_EQ(at(image, SpotColumn + 2), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // With no light selected, the call must leave the whole image as it was cleared.
    const std::vector<glm::vec4> none = drawn([&](const rhi::RenderTarget& target, const rhi::RenderTarget& depth) {
        lighting::debugDrawLightWireframe(target, depth, nullptr, *lights, *cameraBuffer, executor());
    });
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), untouched));
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::rl::testing
