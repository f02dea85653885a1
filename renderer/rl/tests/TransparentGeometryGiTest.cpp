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

#include "GiWallBleedTest.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace gitransparenttest {

using Updater = vulkan::VulkanRaytracingAccelerationStructureUpdateManager;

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

class TransparentGeometryGiTest : public GiWallBleedTest, public ::testing::WithParamInterface<TransparentCase> {
protected:
    void SetUp() override
    {
        const TransparentCase& c = GetParam();
        world::MaterialParams board;
        board.roughness = 1.0f;
        if (c.transparent) {
            board.opacity = 0.1f;
        }
        if (setUpWallScene(c.software, false, board, {}, 0.0f)) {
            // Read at each build of the structure (its culler's parameters).
            context->registry.r_alphaInReflections.set(c.shown, SignalingMode::Emit);
        }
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
        const uint32_t transparentBatches =
            hardware->getASData(Updater::BvhInstance::Primary).batching.batchCountPerType[Updater::GeometryType::Alpha];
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
