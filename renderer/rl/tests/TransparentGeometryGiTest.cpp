// Global illumination past a transparent board, drawn by the frame renderer on this machine's
// ray-tracing device with both kinds of tracer (the hardware one, and the compute shaders over the
// renderer's own hierarchy that r_rtx 0 makes the renderer take). A white floor lies before a red
// wall standing at x = 1 in the sun; a white board stands between them at x = 0.5 over the half
// where y > 0. The floor's rays towards the wall bring its red to the floor before the open half;
// before the board's half an opaque board sends back white, while a transparent one (a pane of
// glass) lets the rays through to the wall as the open half does. Where reflections show
// transparent materials the hardware structure holds the pane (in a batch whose instance names
// the transparent faces' hit group); without them it leaves it out, as the software tree always
// does. Every ray is traced against the structure (the march through the last frame is off). The
// validation layer stays silent.

#include "RayTracingRendererTest.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/gi/GIBase.h"

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace gitransparenttest {

using Updater = vulkan::VulkanRaytracingAccelerationStructureUpdateManager;

constexpr glm::uvec2 FrameSize{32, 32};
// The sun high over the floor, from the side the board and the wall face.
const glm::vec3 SunVector(-0.8f, 0.2f, 1.0f);

// A 1 high quad standing in the plane x = `x` over y in [low, high], facing -x.
world::ModelDataRaw standingRaw(float x, float low, float high, const std::string& material)
{
    world::ModelDataRaw raw;
    raw.mesh.positions = {{x, low, 0.0f}, {x, high, 0.0f}, {x, high, 1.0f}, {x, low, 1.0f}};
    raw.mesh.normals.assign(4, glm::vec3(-1.0f, 0.0f, 0.0f));
    raw.mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    raw.mesh.indices = {0, 2, 1, 0, 3, 2};
    raw.mesh.materialIndexGroups.push_back({0, 6, false, material, LevelOfDetail(0, 2)});
    return raw;
}

// The mean colour of the floor before the board's place, on the side of y's `sign` (|y| in
// [0.3, 1.3], x in [-0.45, 0.05]: out of the reach of the GI's filter from the floor behind it).
glm::vec3 floorBeforeTheBoard(const std::vector<glm::vec4>& light, float sign)
{
    glm::vec3 sum(0.0f);
    int count = 0;
    for (uint32_t row = 0; row < FrameSize.y; ++row) {
        for (uint32_t column = 0; column < FrameSize.x; ++column) {
            const glm::vec2 p = (glm::vec2(column, row) + 0.5f) / glm::vec2(FrameSize) * 4.0f - 2.0f;
            const float y = p.y * sign;
            if (p.x >= -0.45f && p.x <= 0.05f && y >= 0.3f && y <= 1.3f) {
                sum += glm::vec3(light[row * FrameSize.x + column]);
                ++count;
            }
        }
    }
    return count ? sum / float(count) : glm::vec3(0.0f);
}

float redness(const glm::vec3& c)
{
    return c.r / std::max(c.g, 1e-6f);
}

struct TransparentCase {
    const char* name;
    bool software;
    bool transparent;
    // Whether reflections show transparent materials (the hardware structure then holds the pane).
    bool shown;
};

std::ostream& operator<<(std::ostream& out, const TransparentCase& c)
{
    return out << c.name;
}

const TransparentCase Cases[] = {
    {"HardwareTransparentBoard", false, true, true},
    {"HardwareTransparentBoardLeftOut", false, true, false},
    {"SoftwareTransparentBoard", true, true, true},
    {"HardwareOpaqueBoard", false, false, true},
};

class TransparentGeometryGiTest : public RayTracingRendererTest, public ::testing::WithParamInterface<TransparentCase> {
protected:
    void SetUp() override
    {
        const TransparentCase& c = GetParam();
        if (!setUpRayTracingWorld(FrameSize, false)) {
            return;
        }
        context->registry.r_autoExposure.set(false, SignalingMode::Emit);
        context->registry.r_tempAa.value = false;
        context->registry.r_alphaInReflections.set(c.shown, SignalingMode::Emit);
        world::MaterialParams white;
        white.roughness = 1.0f;
        world::MaterialParams red = white;
        red.albedoColor = Color(1.0f, 0.05f, 0.05f);
        world::MaterialParams board = white;
        if (c.transparent) {
            board.opacity = 0.1f;
        }
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiPaneFloor"), white, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiPaneWall"), red, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiPaneBoard"), board, {});
        addModel(91, quadRawAt(glm::vec2(-2.0f), glm::vec2(2.0f), 0.0f, "GiPaneFloor"));
        addModel(92, standingRaw(1.0f, -1.5f, 1.5f, "GiPaneWall"));
        addModel(93, standingRaw(0.5f, 0.0f, 1.5f, "GiPaneBoard"));
        switchWorldAndLoadTextures();
        ASSERT_FALSE(HasFatalFailure());
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        timeOfDay->setSunVec(SunVector);
        sceneBounds = Aabb(glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec3(2.0f, 2.0f, 1.0f));
        if (c.software) {
            context->registry.r_rtx.set(0, SignalingMode::Emit);
        }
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

    // The light buffer after frames with global illumination on, every ray traced against the
    // structure; empty when it never traced.
    std::vector<glm::vec4> tracedLight()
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
        gi->setScreenSpaceTracing(false);
        gi->onFlushGIRequest(gi::GiHistoryReset);
        for (int i = 0; i < 32; ++i) {
            frame();
        }
        return readColours(renderer->getRenderInstance(0).getLightBuffer());
    }
};

TEST_P(TransparentGeometryGiTest, TheWallsRedReachesTheFloorPastAPaneAsPastNothing)
{
    const TransparentCase& c = GetParam();
    const std::vector<glm::vec4> light = tracedLight();
    ASSERT_EQ(light.size(), size_t(FrameSize.x * FrameSize.y)) << "global illumination traced";
    if (!c.software) {
        const auto* hardware = dynamic_cast<const Updater*>(renderer->getGiBVHUpdater().get());
        ASSERT_NE(hardware, nullptr);
        const uint32_t transparentBatches = hardware->getASData(Updater::BvhInstance::Primary)
                                                .batching.batchCountPerType[Updater::GeometryType::Alpha];
        EXPECT_EQ(transparentBatches, c.transparent && c.shown ? 1u : 0u);
    }
    const glm::vec3 beforeOpenHalf = floorBeforeTheBoard(light, -1.0f);
    const glm::vec3 beforeBoard = floorBeforeTheBoard(light, 1.0f);
    ASSERT_GT(beforeOpenHalf.g, 0.0f);
    ASSERT_GT(beforeBoard.g, 0.0f);
    const float difference = redness(beforeOpenHalf) - redness(beforeBoard);
    if (c.transparent) {
        EXPECT_LT(std::abs(difference), 0.03f)
            << "before the open half " << redness(beforeOpenHalf) << ", before the pane " << redness(beforeBoard);
    } else {
        EXPECT_GT(difference, 0.05f) << "before the open half " << redness(beforeOpenHalf) << ", before the board "
                                     << redness(beforeBoard);
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Boards, TransparentGeometryGiTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TransparentCase>& info) { return info.param.name; });

} // namespace gitransparenttest
} // namespace vistrel::renderer::rl::testing
