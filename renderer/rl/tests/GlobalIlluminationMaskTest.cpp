// Global illumination through the holes of a masked board, drawn by the frame renderer on this
// machine's ray-tracing device with both kinds of tracer (the hardware one, and the compute shaders
// over the renderer's own hierarchy that r_rtx 0 makes the renderer take). A white floor lies
// before a red wall standing at x = 1 in the sun; a white board stands between them at x = 0.5,
// its mask hiding the half where y < 0 and covering the half where y > 0. The floor's rays towards
// the wall pass through the holes and bring the wall's red to the floor before the hidden half,
// while the covered half sends back white; a board of the same material without its mask, or a
// masked board whose model the structure takes as opaque, sends back white on both sides. The
// structure holds the meshlets its culler chooses, or the scene's models whole. Every ray
// is traced against the structure (the march through the last frame is off). The scene's textures
// are in texture arrays (the hardware tracer's hit shaders read no bindless table); the software
// tracer also reads them from the bindless table. The validation layer stays silent.

#include "GiWallBleedTest.h"

#include <cmath>
#include <optional>

namespace vistrel::renderer::rl::testing {
namespace gimasktest {

struct MaskCase {
    const char* name;
    bool software;
    bool bindless;
    // Whether the board's material has its mask texture.
    bool masked;
    // Whether the structure holds the scene's models whole rather than the meshlets its culler
    // chooses, and whether it takes the board's model as opaque then.
    bool wholeModels;
    bool flaggedOpaque;
    // Whether the wall's red reaches the floor before the hidden half.
    bool throughHoles;
};

std::ostream& operator<<(std::ostream& out, const MaskCase& c)
{
    return out << c.name;
}

const MaskCase Cases[] = {
    {"Hardware", false, false, true, false, false, true},
    {"Software", true, false, true, false, false, true},
    {"SoftwareBindless", true, true, true, false, false, true},
    {"SoftwareWithoutTheMask", true, false, false, false, false, false},
    {"SoftwareWholeModels", true, false, true, true, false, true},
    {"HardwareFlaggedOpaque", false, false, true, true, true, false},
    {"SoftwareFlaggedOpaque", true, false, true, true, true, false},
};

class GlobalIlluminationMaskTest : public GiWallBleedTest, public ::testing::WithParamInterface<MaskCase> {
protected:
    void SetUp() override
    {
        const MaskCase& c = GetParam();
        world::MaterialParams white;
        white.roughness = 1.0f;
        std::vector<world::MaterialTextureParameter> mask;
        if (c.masked) {
            mask.emplace_back(world::TextureSlot::Mask, writeHalfMaskImage(), glm::mat3(1.0f), false, 1.0f, 0);
        }
        setUpWallScene(c.software, c.bindless, white, mask, -1.5f);
    }
};

INSTANTIATE_TEST_SUITE_P(Boards, GlobalIlluminationMaskTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

TEST_P(GlobalIlluminationMaskTest, TheWallsRedReachesTheFloorThroughTheMasksHolesOnly)
{
    const std::vector<glm::vec4> light = tracedLight([this] {
        if (GetParam().wholeModels) {
            const world::EntityId board(world::EntityIDType::Api, 93, 1);
            buildGiOverWholeModels(GetParam().flaggedOpaque ? std::optional<world::EntityId>(board) : std::nullopt);
        }
    });
    ASSERT_EQ(light.size(), size_t(FrameSize.x * FrameSize.y)) << "global illumination traced";
    const glm::vec3 beforeHoles = floorBeforeTheBoard(light, -1.0f);
    const glm::vec3 beforeCover = floorBeforeTheBoard(light, 1.0f);
    ASSERT_GT(beforeCover.g, 0.0f);
    ASSERT_GT(beforeHoles.g, 0.0f);
    const float difference = redness(beforeHoles) - redness(beforeCover);
    if (GetParam().throughHoles) {
        EXPECT_GT(difference, 0.05f) << "before the holes " << redness(beforeHoles) << ", before the cover "
                                     << redness(beforeCover);
    } else {
        EXPECT_LT(std::abs(difference), 0.03f)
            << "before the holes " << redness(beforeHoles) << ", before the cover " << redness(beforeCover);
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace gimasktest
} // namespace vistrel::renderer::rl::testing
