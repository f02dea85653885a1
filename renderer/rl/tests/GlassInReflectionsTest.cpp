// Glass and water in traced reflections, drawn by the frame renderer on this machine's ray-tracing
// device: a polished metal floor lies before a green glass pane (or a sheet of green water)
// standing at x = 0.5 in the sun, 1 high. Where the floor mirrors the pane (x between 1/3 and 1/2,
// seen from (0, 0, 2)) its reflection rays meet the pane, which shows its own green light over the
// sky behind it, tinted green (the water: the green light of its body, which lets nothing of the
// sky far behind it through); as far on the other side the floor mirrors the sky. Glass shows from
// the High detail level on, water beside it at Ultra or above the interactive state (its variant
// of the trace; the view here rests, and above the interactive state its reflections are traced
// at every pixel). Where reflections do not show transparent materials, or water below both, the
// rays pass the pane and the floor mirrors the sky there too. The transparent surfaces' depth goes into the depth-normal cache where
// reflections show them, and into its depth hierarchy's second channel. The water's rays are all traced against the structure (the march through
// the view would find the water the view shows). The validation layer stays silent.

#include "RayTracingRendererTest.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/caches/DepthNormalCache.h"
#include "rl/gi/GIBase.h"
#include "rl/instance/RenderInstance.h"

#include "world/materials/Material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace glassreflectiontest {

constexpr glm::uvec2 FrameSize{32, 32};

// The mean colour of the floor's pixels whose x lies in [low, high] and |y| below 0.5: the camera
// at (0, 0, 2) sees x and y in [-2, 2].
glm::vec3 floorMean(const std::vector<glm::vec4>& texels, float low, float high)
{
    return groundMeanColour(texels, FrameSize, low, high, 0.5f);
}

// How much green stands out of red and blue.
float greenness(const glm::vec3& c)
{
    return c.g / std::max(std::max(c.r, c.b), 1e-6f);
}

struct GlassCase {
    const char* name;
    bool water;
    int sysSpec;
    // r_forceQualityMode: -1 the view's own (higher once it rests), 0 the interactive state.
    int quality;
    // Whether reflections show transparent materials (r_alphaInReflections).
    bool alphaInReflections;
    // Whether the floor mirrors the pane.
    bool seen;
};

std::ostream& operator<<(std::ostream& out, const GlassCase& c)
{
    return out << c.name;
}

class GlassInReflectionsTest : public RayTracingRendererTest, public ::testing::WithParamInterface<GlassCase> {
protected:
    void SetUp() override
    {
        if (!setUpSteadyRayTracingWorld(FrameSize)) {
            return;
        }
        CVarRegistry& registry = context->registry;
        registry.sys_spec.set(GetParam().sysSpec, SignalingMode::Emit);
        registry.r_forceQualityMode.set(GetParam().quality, SignalingMode::Emit);
        registry.r_alphaInReflections.set(GetParam().alphaInReflections, SignalingMode::Emit);
        world::MaterialParams mirror;
        mirror.metallic = 1.0f;
        mirror.roughness = 0.05f;
        world::MaterialParams glass;
        glass.albedoColor = Color(0.1f, 1.0f, 0.1f);
        glass.tintColor = Color(0.1f, 1.0f, 0.1f);
        glass.opacity = 0.4f;
        glass.roughness = 0.05f;
        if (GetParam().water) {
            glass.materialType = world::MaterialType::WATER;
            glass.waterParams.waterColor = Color(0.05f, 0.7f, 0.02f);
        }
        theWorld->addMaterial(world::Material::GenerateMaterialId("GlassMirror"), mirror, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("GlassPane"), glass, {});
        ASSERT_EQ(theWorld->createModelFromRawData(FloorModel, quadRaw("GlassMirror")), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(Floor, glm::mat3(2.0f), glm::vec3(0.0f)), world::WorldResult::OK);
        // The pane at x = 0.5 facing the floor's left part: 1 high, 3 wide.
        ASSERT_EQ(theWorld->createModelFromRawData(PaneModel, quadRaw("GlassPane")), world::WorldResult::OK);
        const glm::mat3 standing(glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(0.0f, 1.5f, 0.0f),
                                 glm::vec3(-1.0f, 0.0f, 0.0f));
        ASSERT_EQ(theWorld->addModelInstance(Pane, standing, glm::vec3(0.5f, 0.0f, 0.5f)), world::WorldResult::OK);
        ASSERT_TRUE(switchWorld());
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        // The sun 21 degrees over the sky's horizon (the sky's up is +Y, the floor faces +Z): lower,
        // a clear day's haze yellows it and brightens the sky around it, which the floor mirrors
        // beside the pane.
        timeOfDay->setSunVec(glm::vec3(-0.8f, 0.5f, 1.0f));
        sceneBounds = Aabb(glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec3(2.0f, 2.0f, 1.0f));
        makeRenderer();
        renderer->setGlobalIllumination(false);
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }

    // The light buffer `frames` frames after global illumination first traced; empty when it never
    // did.
    std::vector<glm::vec4> tracedLight(int frames)
    {
        frame();
        renderer->setGlobalIllumination(true);
        if (!framesUntilBuilt(true)) {
            return {};
        }
        gi::GIBase* gi = nullptr;
        for (int i = 0; i < 50 && !(gi && gi->getDiffuseDispatchCount() > 0); ++i) {
            frame();
            gi = renderer->getRenderInstance(0).getGI();
        }
        if (!gi || gi->getDiffuseDispatchCount() == 0) {
            return {};
        }
        EXPECT_EQ(gi->rayTracingMode(), gi::GIBase::HardwareRayTracing);
        if (GetParam().water) {
            // Every ray against the structure: the march through the last frame would find the
            // water the view shows.
            gi->setScreenSpaceTracing(false);
            gi->onFlushGIRequest(gi::GiHistoryReset);
        }
        for (int i = 0; i < frames; ++i) {
            frame();
        }
        return readColours(renderer->getRenderInstance(0).getLightBuffer());
    }

    // The transparent surfaces' depth `paneDepth` (reversed: 0 where none lies) holds the pane's
    // where the view sees it, its point on the pane along the pixel's ray projected, and nothing
    // over the open floor before it; the depth hierarchy's first level takes it as its second
    // channel (the nearest of each texel's 2 x 2 pixels), beside the floor's in its first.
    void expectPaneDepthInTheHierarchy(const rhi::RenderTarget& paneDepth)
    {
        const RenderInstance& instance = renderer->getRenderInstance(0);
        const std::vector<glm::vec4> depths = readColours(paneDepth);
        ASSERT_EQ(depths.size(), size_t(FrameSize.x * FrameSize.y));
        // Ground x 0.75 lies behind the pane's point at height 2/3, y 0 in the middle of the view.
        const glm::uvec2 pane(uint32_t((0.75f + 2.0f) / 4.0f * float(FrameSize.x)), FrameSize.y / 2);
        const glm::uvec2 open(uint32_t((-1.0f + 2.0f) / 4.0f * float(FrameSize.x)), FrameSize.y / 2);
        const glm::vec2 ground = (glm::vec2(pane) + 0.5f) / glm::vec2(FrameSize) * 4.0f - 2.0f;
        // Along the ray from (0, 0, 2) through the ground point, where x is the pane's 0.5.
        const float along = 0.5f / ground.x;
        const glm::vec3 onPane = glm::vec3(0.0f, 0.0f, 2.0f) + along * (glm::vec3(ground, 0.0f) - glm::vec3(0, 0, 2));
        const glm::vec4 clip = instance.getCurrentCamera().getUnjitteredViewProjectionMat4() * glm::vec4(onPane, 1.0f);
        const float expected = clip.z / clip.w;
        ASSERT_GT(expected, 0.0f);
        EXPECT_NEAR(depths[pane.y * FrameSize.x + pane.x].x, expected, 0.01f * expected) << "the pane";
        EXPECT_EQ(depths[open.y * FrameSize.x + open.x].x, 0.0f) << "the open floor";

        const rhi::RenderTarget& hierarchy = instance.getDepthNormalCache()[DepthNormal::DEPTH_HIERARCHY];
        ASSERT_TRUE(hierarchy.isTexture());
        const glm::uvec2 levelSize = hierarchy.getTexture()->getResolution(0);
        ASSERT_EQ(levelSize, FrameSize / 2u);
        const std::vector<glm::vec4> levels = readColours(hierarchy);
        ASSERT_EQ(levels.size(), size_t(levelSize.x * levelSize.y));
        const auto nearestOfBlock = [&](const glm::uvec2& texel) {
            float nearest = 0.0f;
            for (uint32_t dy = 0; dy < 2; ++dy) {
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    nearest = std::max(nearest, depths[(texel.y * 2 + dy) * FrameSize.x + texel.x * 2 + dx].x);
                }
            }
            return nearest;
        };
        for (const glm::uvec2& pixel : {pane, open}) {
            const glm::uvec2 texel = pixel / 2u;
            const glm::vec4 level = levels[texel.y * levelSize.x + texel.x];
            EXPECT_EQ(level.y, nearestOfBlock(texel)) << "the hierarchy's texel " << texel.x << ", " << texel.y;
            EXPECT_GT(level.x, 0.0f) << "the floor's depth beside it";
        }
    }

    const world::EntityId FloorModel{world::EntityIDType::Api, 71, 0};
    const world::EntityId Floor{world::EntityIDType::Api, 71, 1};
    const world::EntityId PaneModel{world::EntityIDType::Api, 72, 0};
    const world::EntityId Pane{world::EntityIDType::Api, 72, 1};
};

TEST_P(GlassInReflectionsTest, APolishedFloorMirrorsTheGreenPaneWhereReflectionsShowGlass)
{
    const std::vector<glm::vec4> light = tracedLight(20);
    ASSERT_EQ(light.size(), size_t(FrameSize.x * FrameSize.y)) << "global illumination traced";
    const glm::vec3 mirrored = floorMean(light, 0.36f, 0.48f);
    // The floor a little nearer the camera mirrors the sky just above the pane.
    const glm::vec3 sky = floorMean(light, 0.15f, 0.3f);
    ASSERT_GT(sky.b, 0.0f) << "the floor away from the pane reflects the sky";
    const auto described = [&] {
        return ::testing::Message() << "mirrored " << mirrored.r << " " << mirrored.g << " " << mirrored.b << ", sky "
                                    << sky.r << " " << sky.g << " " << sky.b;
    };
    if (GetParam().seen) {
        // The pane's green light, and the sky behind it through its green tint.
        EXPECT_GT(greenness(mirrored), greenness(sky) + 0.3f) << described();
        EXPECT_LT(mirrored.b, 0.7f * sky.b) << described();
    } else {
        EXPECT_LT(std::abs(greenness(mirrored) - greenness(sky)), 0.15f) << described();
    }
    // The structure keeps the pane in the batches of its class where reflections show transparent
    // materials.
    using Updater = vulkan::VulkanRaytracingAccelerationStructureUpdateManager;
    const auto* hardware = dynamic_cast<const Updater*>(renderer->getGiBVHUpdater().get());
    ASSERT_NE(hardware, nullptr);
    const auto& batches = hardware->getASData(Updater::BvhInstance::Primary).batching.batchCountPerType;
    EXPECT_EQ(batches[Updater::GeometryType::Water], GetParam().water && GetParam().alphaInReflections ? 1u : 0u);
    EXPECT_EQ(batches[Updater::GeometryType::Alpha], !GetParam().water && GetParam().alphaInReflections ? 1u : 0u);
    // The depth-normal cache holds the pane's depth where reflections show transparent materials.
    const rhi::RenderTarget& paneDepth = renderer->getRenderInstance(0).getDepthNormalCache()[DepthNormal::ALPHA_DEPTH];
    EXPECT_EQ(paneDepth.isTexture(), GetParam().alphaInReflections);
    if (paneDepth.isTexture()) {
        expectPaneDepthInTheHierarchy(paneDepth);
    }
    EXPECT_EQ(validationErrors(), "");
}

// The pane's occlusion record (r_skipAlphaOcclusionUpdate keeps the one the test writes), the sun
// behind the pane, so that its side the floor mirrors takes the sky's light alone: a shut record
// takes that light off the pane in the floor's mirror image of it where reflections show glass (the
// traced pane finds its entity's record through its face), as the transparency pass takes it off
// the pane the view shows; the sky the floor mirrors beside the pane stays. Where reflections do not
// show glass the mirror keeps its picture. The view rests: the reflections' ray along the pane's
// mirrored segment tells whether it reflects the sky, the record its sky ambient.
class GlassOcclusionRecordTest : public GlassInReflectionsTest {
protected:
    void writePaneRecord(const std::array<float, 3>& record)
    {
        uint32_t index = ~0u;
        for (const std::shared_ptr<world::ModelEntity>& entity : scene->getModelEntities()) {
            if (entity && entity->getEntityId() == Pane) {
                index = uint32_t(entity->getModelEntityIndex());
            }
        }
        ASSERT_NE(index, ~0u);
        executor().updateBufferData(*scene->getModelOcclusionsBuffer(), record.data(), MemoryAmount(sizeof(record)),
                                    MemoryOffset(index * sizeof(record)));
    }
    // The scene's colour `frames` frames after the traced reflections' history was dropped.
    std::vector<glm::vec4> freshScene(int frames)
    {
        renderer->getRenderInstance(0).getGI()->onFlushGIRequest(gi::GiHistoryReset);
        for (int i = 0; i < frames; ++i) {
            frame();
        }
        return readColours(renderer->getRenderInstance(0).getSceneBuffer()[SceneBufferTarget::CURRENT]);
    }
};

TEST_P(GlassOcclusionRecordTest, AShutRecordTakesTheSkysLightOffThePaneInTheMirror)
{
    context->registry.r_skipAlphaOcclusionUpdate.set(true, SignalingMode::Emit);
    timeOfDay->setSunVec(glm::vec3(0.8f, 0.2f, 1.0f));
    writePaneRecord({1.0f, 0.0f, 0.0f});
    ASSERT_EQ(tracedLight(1).size(), size_t(FrameSize.x * FrameSize.y)) << "global illumination traced";
    const std::vector<glm::vec4> open = freshScene(20);
    writePaneRecord({0.0f, 0.0f, 0.0f});
    const std::vector<glm::vec4> shut = freshScene(20);
    const auto luminance = [](const glm::vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    // The floor's mirror image of the pane, the sky it mirrors nearer the camera, and the pane the
    // view shows (its side facing the camera stands over the floor beyond x = 0.5).
    const float mirroredOpen = luminance(floorMean(open, 0.36f, 0.48f));
    const float mirroredShut = luminance(floorMean(shut, 0.36f, 0.48f));
    const float skyOpen = luminance(floorMean(open, 0.15f, 0.3f));
    const float skyShut = luminance(floorMean(shut, 0.15f, 0.3f));
    const float paneOpen = luminance(floorMean(open, 0.6f, 0.9f));
    const float paneShut = luminance(floorMean(shut, 0.6f, 0.9f));
    const auto described = [&] {
        return ::testing::Message() << "mirrored " << mirroredOpen << " -> " << mirroredShut << ", sky " << skyOpen
                                    << " -> " << skyShut << ", pane " << paneOpen << " -> " << paneShut;
    };
    ASSERT_GT(mirroredOpen, 0.0f) << described();
    if (GetParam().seen) {
        EXPECT_LT(mirroredShut, 0.95f * mirroredOpen) << described();
    } else {
        EXPECT_NEAR(mirroredShut, mirroredOpen, 0.03f * mirroredOpen) << described();
    }
    EXPECT_NEAR(skyShut, skyOpen, 0.05f * skyOpen) << described();
    EXPECT_LT(paneShut, 0.97f * paneOpen) << described();
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Panes, GlassOcclusionRecordTest,
                         ::testing::Values(GlassCase{"Shown", false, 2, -1, true, true},
                                           GlassCase{"LeftOut", false, 2, -1, false, false}),
                         [](const ::testing::TestParamInfo<GlassCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Panes, GlassInReflectionsTest,
                         ::testing::Values(GlassCase{"Shown", false, 2, -1, true, true},
                                           GlassCase{"LeftOut", false, 2, -1, false, false},
                                           GlassCase{"WaterShownAtUltra", true, 3, -1, true, true},
                                           GlassCase{"WaterShownInAStillView", true, 2, 1, true, true},
                                           GlassCase{"WaterLeftOutInteractiveBelowUltra", true, 2, 0, true, false},
                                           GlassCase{"WaterLeftOut", true, 3, -1, false, false}),
                         [](const ::testing::TestParamInfo<GlassCase>& info) { return std::string(info.param.name); });

} // namespace glassreflectiontest
} // namespace vistrel::renderer::rl::testing
