// A world arriving in an empty one, with global illumination on, on this machine's ray-tracing
// device and with the software tracer. The empty world has no surface to light or trace from, so
// its frames light and trace nothing. Its GI structure holds the stand-in quad alone, so the frames that show
// the new world before its structure is built draw it
// without the traced light (the sky's light in its place), and the traced light joins once the
// structure is built: its picture is then the one traced afresh over that world. A change to a
// world the structure already holds keeps the traced light in the change's frame. The validation
// layer stays silent.

#include "RayTracingRendererTest.h"

#include "rl/frame/FramePasses.h"
#include "rl/gi/GIBase.h"

#include "rhi/IRenderExecutorListener.h"
#include "rhi/RenderExecutor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel::renderer::rl::testing {
namespace worldarrivalgitest {

constexpr glm::uvec2 FrameSize{16, 16};
// The sun high over the floor, from the wall's open side (the world's z is the floor's normal).
const glm::vec3 SunVector(-0.8f, 0.2f, 1.0f);

// The mean light of the pixels whose floor point (the camera at (0, 0, 2) sees x and y in
// [-2, 2]) has its x in [low, high] and |y| below 1.
glm::vec3 meanLight(const std::vector<glm::vec4>& light, float low, float high)
{
    return groundMeanColour(light, FrameSize, low, high, 1.0f);
}

float redness(const glm::vec3& c)
{
    return c.r / std::max(c.g, 1e-6f);
}

enum class Tracer { Hardware, Software };

class WorldArrivalGiTest : public RayTracingRendererTest, public ::testing::WithParamInterface<Tracer> {
protected:
    void SetUp() override
    {
        if (!setUpSteadyRayTracingWorld(FrameSize)) {
            return;
        }
        world::MaterialParams white;
        white.roughness = 1.0f;
        world::MaterialParams red = white;
        red.albedoColor = Color(1.0f, 0.05f, 0.05f);
        world::MaterialParams glass = white;
        glass.opacity = 0.5f;
        theWorld->addMaterial(world::Material::GenerateMaterialId("ArrivalWhite"), white, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("ArrivalRed"), red, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("ArrivalGlass"), glass, {});
        ASSERT_TRUE(switchWorld());
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        timeOfDay->setSunVec(SunVector);
        sceneBounds = Aabb(glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec3(2.0f, 2.0f, 1.0f));
        if (GetParam() == Tracer::Software) {
            context->registry.r_rtx.set(0, SignalingMode::Emit);
        }
        // The height fog over the sky lies on the ground the world's surfaces give it, which a
        // surface out of the view moves: these cases hold the traced light alone.
        context->registry.r_fog.value = 0.0f;
        makeRenderer();
        renderer->setGlobalIllumination(true);
        if (!renderer->isGlobalIlluminationOn()) {
            GTEST_SKIP() << "global illumination is off at this detail level";
        }
        ASSERT_TRUE(framesUntilBuilt(true)) << "the empty world's GI structure";
        ASSERT_TRUE(renderer->getGiBVHUpdater()->getCurrentParameters().sceneless);
        frame();
        ASSERT_EQ(dispatches(), 0u) << "the empty world has no surface to trace from";
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }

    std::vector<glm::vec4> sceneColours()
    {
        return readColours(renderer->getRenderInstance(0).getSceneBuffer()[SceneBufferTarget::CURRENT]);
    }
    uint64_t dispatches()
    {
        const gi::GIBase* gi = renderer->getRenderInstance(0).getGI();
        return gi ? gi->getDiffuseDispatchCount() : 0;
    }
    std::vector<glm::vec4> lightBuffer() { return readColours(renderer->getRenderInstance(0).getLightBuffer()); }
    // Interactive frames (each one drawn, none resting on a converged view).
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame(InterruptionRequest::MOVEMENT);
        }
    }
    // A 4 x 4 white floor at z = 0 and a red wall at x = 0.5 facing the floor's left part.
    void addFloorAndWall()
    {
        ASSERT_EQ(theWorld->createModelFromRawData(FloorModel, quadRaw("ArrivalWhite")), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(Floor, glm::mat3(2.0f), glm::vec3(0.0f)), world::WorldResult::OK);
        ASSERT_EQ(theWorld->createModelFromRawData(WallModel, quadRaw("ArrivalRed")), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(Wall, WallShape, glm::vec3(0.5f, 0.0f, 0.5f)), world::WorldResult::OK);
    }
    // Frames until the GI structure is built and the traced light is drawn again; false after
    // many.
    bool framesUntilTracedAgain(uint64_t before)
    {
        if (!framesUntilBuilt(true)) {
            return false;
        }
        for (int i = 0; i < 50 && dispatches() <= before; ++i) {
            frame();
        }
        return dispatches() > before;
    }

    const world::EntityId FloorModel{world::EntityIDType::Api, 71, 0};
    const world::EntityId Floor{world::EntityIDType::Api, 71, 1};
    const world::EntityId WallModel{world::EntityIDType::Api, 72, 0};
    const world::EntityId Wall{world::EntityIDType::Api, 72, 1};
    const world::EntityId PaneModel{world::EntityIDType::Api, 73, 0};
    const world::EntityId Pane{world::EntityIDType::Api, 73, 1};
    // 1 high, 3 wide, facing -x.
    const glm::mat3 WallShape{glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(-1.0f, 0.0f, 0.0f)};
};

INSTANTIATE_TEST_SUITE_P(Tracers, WorldArrivalGiTest, ::testing::Values(Tracer::Hardware, Tracer::Software),
                         [](const ::testing::TestParamInfo<Tracer>& info) {
                             return info.param == Tracer::Software ? "Software" : "Hardware";
                         });

TEST_P(WorldArrivalGiTest, TheArrivingWorldIsDrawnWithoutTracedLightUntilItsStructureHoldsItThenTracedAfresh)
{
    addFloorAndWall();
    const uint64_t before = dispatches();
    frameTakingTheWorldsChanges();
    EXPECT_TRUE(renderer->getGiBVHUpdater()->isStandInAwaitingWorld());
    EXPECT_EQ(dispatches(), before) << "no light traced against the empty world's stand-in";
    const std::vector<glm::vec4> arrival = lightBuffer();
    const glm::vec3 lit = meanLight(arrival, -1.8f, 0.45f);
    EXPECT_GT(lit.g, 0.05f) << "the floor is drawn, lit by the sun and the sky";
    EXPECT_NEAR(redness(meanLight(arrival, 0.1f, 0.45f)), redness(meanLight(arrival, -1.8f, -1.2f)), 0.05f)
        << "no bounced light from the wall yet";

    ASSERT_TRUE(framesUntilTracedAgain(before));
    EXPECT_FALSE(renderer->getGiBVHUpdater()->isStandInAwaitingWorld());
    EXPECT_FALSE(renderer->getGiBVHUpdater()->getCurrentParameters().sceneless);
    frames(30);
    const std::vector<glm::vec4> joined = lightBuffer();
    const glm::vec3 nearJoined = meanLight(joined, 0.1f, 0.45f);
    EXPECT_GT(redness(nearJoined), redness(meanLight(joined, -1.8f, -1.2f)) + 0.1f) << "the wall bleeds";

    // The same number of frames traced afresh over the world: the joined light is that picture.
    renderer->getRenderInstance(0).getGI()->dropHistory();
    frames(31);
    const glm::vec3 fresh = meanLight(lightBuffer(), -1.8f, 0.45f);
    const glm::vec3 settled = meanLight(joined, -1.8f, 0.45f);
    EXPECT_LT(glm::length(settled - fresh), 0.03f * glm::length(fresh))
        << settled.r << " " << settled.g << " against " << fresh.r << " " << fresh.g;
    EXPECT_EQ(validationErrors(), "");
}

// The largest difference of two pictures' channels; infinite when their sizes differ.
float largestDifference(const std::vector<glm::vec4>& a, const std::vector<glm::vec4>& b)
{
    if (a.size() != b.size() || a.empty()) {
        return std::numeric_limits<float>::infinity();
    }
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) {
        const glm::vec4 d = glm::abs(a[i] - b[i]);
        largest = std::max({largest, d.x, d.y, d.z, d.w});
    }
    return largest;
}

// Counts the draw calls made inside the views' lighting passes (the depth-normal cache to the
// artificial lights).
class LightingDraws : public rhi::IRenderExecutorListener {
public:
    void beforeDrawCall(const rhi::DrawCall&, rhi::GraphicsApiMode) override { draws += inside > 0 ? 1 : 0; }
    void afterDrawCall(const rhi::DrawCall&, rhi::GraphicsApiMode) override {}
    void onStartFrame(unsigned int) override {}
    void onEndFrame() override {}
    void onSectionBegin(std::string_view name) override
    {
        const FramePass lighting[] = {FramePass::DepthNormalCache, FramePass::Sunlight, FramePass::SkyLight,
                                      FramePass::TracedLight,      FramePass::Emissive, FramePass::ArtificialLights};
        opened.push_back(std::any_of(std::begin(lighting), std::end(lighting),
                                     [&](FramePass pass) { return name == frameName(pass); }));
        inside += opened.back() ? 1 : 0;
    }
    void onSectionEnd() override
    {
        inside -= opened.back() ? 1 : 0;
        opened.pop_back();
    }

    size_t draws = 0;

private:
    std::vector<bool> opened;
    int inside = 0;
};

TEST_P(WorldArrivalGiTest, AViewWithoutSurfacesLightsNothingAndShowsWhatItsLightWouldShow)
{
    const auto lighting = std::make_shared<LightingDraws>();
    executor().addListener(lighting);
    frames(4);
    EXPECT_EQ(lighting->draws, 0u) << "no surface in the empty world to light";
    EXPECT_EQ(dispatches(), 0u) << "nothing traced in the empty world";
    const std::vector<glm::vec4> emptyLight = lightBuffer();
    const std::vector<glm::vec4> emptyScene = sceneColours();

    // A floor above the camera, out of its view: the world holds a surface, the view shows the
    // same sky, and its light is traced again.
    ASSERT_EQ(theWorld->createModelFromRawData(FloorModel, quadRaw("ArrivalWhite")), world::WorldResult::OK);
    ASSERT_EQ(theWorld->addModelInstance(Floor, glm::mat3(1.0f), glm::vec3(0.0f, 0.0f, 5.0f)), world::WorldResult::OK);
    frameTakingTheWorldsChanges();
    ASSERT_TRUE(framesUntilTracedAgain(0));
    lighting->draws = 0;
    frames(4);
    EXPECT_GT(lighting->draws, 0u) << "the floor is lit, out of the view as it is";
    const uint64_t traced = dispatches();
    EXPECT_GT(traced, 0u);
    EXPECT_EQ(largestDifference(lightBuffer(), emptyLight), 0.0f) << "the traced light adds nothing to the sky";
    EXPECT_LT(largestDifference(sceneColours(), emptyScene), 1e-3f);

    // Removed again: the world is empty and nothing is traced.
    ASSERT_EQ(theWorld->removeModelInstance(Floor), world::WorldResult::OK);
    frameTakingTheWorldsChanges();
    lighting->draws = 0;
    frames(3);
    executor().removeListener(lighting);
    EXPECT_EQ(lighting->draws, 0u);
    EXPECT_EQ(dispatches(), traced);
    EXPECT_EQ(largestDifference(lightBuffer(), emptyLight), 0.0f);
    EXPECT_LT(largestDifference(sceneColours(), emptyScene), 1e-3f);
    EXPECT_EQ(validationErrors(), "");
}

// The software tracer's structure leaves transparent faces out (the hardware one keeps them in a
// hit group of their own).
using WorldArrivalGiSoftwareTest = WorldArrivalGiTest;
INSTANTIATE_TEST_SUITE_P(Tracers, WorldArrivalGiSoftwareTest, ::testing::Values(Tracer::Software),
                         [](const ::testing::TestParamInfo<Tracer>&) { return "Software"; });

TEST_P(WorldArrivalGiSoftwareTest, AWorldOfWhichTheStructureHoldsNothingGetsItsTracedLightOnceBuilt)
{
    // A glass pane alone: the structure built for it holds the stand-in again, and the traced
    // light comes back all the same.
    ASSERT_EQ(theWorld->createModelFromRawData(PaneModel, quadRaw("ArrivalGlass")), world::WorldResult::OK);
    ASSERT_EQ(theWorld->addModelInstance(Pane, glm::mat3(1.0f), glm::vec3(0.0f)), world::WorldResult::OK);
    const uint64_t before = dispatches();
    frameTakingTheWorldsChanges();
    EXPECT_EQ(dispatches(), before);
    ASSERT_TRUE(framesUntilTracedAgain(before));
    EXPECT_TRUE(renderer->getGiBVHUpdater()->getCurrentParameters().sceneless);
    EXPECT_FALSE(renderer->getGiBVHUpdater()->isStandInAwaitingWorld());
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(WorldArrivalGiTest, AChangeToAWorldTheStructureHoldsKeepsTheTracedLightInItsFrame)
{
    addFloorAndWall();
    frameTakingTheWorldsChanges();
    ASSERT_TRUE(framesUntilTracedAgain(dispatches()));
    ASSERT_EQ(theWorld->addModelInstance(world::EntityId{world::EntityIDType::Api, 72, 2}, WallShape,
                                         glm::vec3(-0.5f, 0.0f, 0.5f)),
              world::WorldResult::OK);
    const uint64_t before = dispatches();
    frameTakingTheWorldsChanges();
    EXPECT_FALSE(renderer->getGiBVHUpdater()->isStandInAwaitingWorld());
    EXPECT_GT(dispatches(), before) << "the change's frame traces against the structure in use";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace worldarrivalgitest
} // namespace vistrel::renderer::rl::testing
