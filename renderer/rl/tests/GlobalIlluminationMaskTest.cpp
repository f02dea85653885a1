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

#include "RayTracingRendererTest.h"

#include "rl/gi/GIBase.h"
#include "rl/scene/SceneRenderingManager.h"
#include "world/models/ModelEntity.h"

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace gimasktest {

constexpr glm::uvec2 FrameSize{32, 32};
// The sun high over the floor, from the side the board and the wall face.
const glm::vec3 SunVector(-0.8f, 0.2f, 1.0f);

// A 3 x 1 board standing in the plane x = `x` over y in [-1.5, 1.5], facing -x, its u running
// with y from 0 to 1 and its v with the height.
world::ModelDataRaw standingRaw(float x, const std::string& material)
{
    world::ModelDataRaw raw;
    raw.mesh.positions = {{x, -1.5f, 0.0f}, {x, 1.5f, 0.0f}, {x, 1.5f, 1.0f}, {x, -1.5f, 1.0f}};
    raw.mesh.normals.assign(4, glm::vec3(-1.0f, 0.0f, 0.0f));
    raw.mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    raw.mesh.indices = {0, 2, 1, 0, 3, 2};
    raw.mesh.materialIndexGroups.push_back({0, 6, false, material, LevelOfDetail(0, 2)});
    return raw;
}

// The floor point seen through a pixel: the camera at (0, 0, 2) sees x and y in [-2, 2].
glm::vec2 floorPoint(uint32_t column, uint32_t row)
{
    return (glm::vec2(column, row) + 0.5f) / glm::vec2(FrameSize) * 4.0f - 2.0f;
}

// The mean colour of the floor before the board, on the side of y's `sign` (|y| in [0.3, 1.3]): x
// in [-0.45, 0.05], out of the reach of the GI's filter from the floor that the view sees through
// the holes behind the board (x from 0.5 to 1), which the wall lights directly.
glm::vec3 floorBeforeTheBoard(const std::vector<glm::vec4>& light, float sign)
{
    glm::vec3 sum(0.0f);
    int count = 0;
    for (uint32_t row = 0; row < FrameSize.y; ++row) {
        for (uint32_t column = 0; column < FrameSize.x; ++column) {
            const glm::vec2 p = floorPoint(column, row);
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

class GlobalIlluminationMaskTest : public RayTracingRendererTest, public ::testing::WithParamInterface<MaskCase> {
protected:
    void SetUp() override
    {
        const MaskCase& c = GetParam();
        if (!setUpRayTracingWorld(FrameSize, c.bindless)) {
            return;
        }
        context->registry.r_autoExposure.set(false, SignalingMode::Emit);
        context->registry.r_tempAa.value = false;
        world::MaterialParams white;
        white.roughness = 1.0f;
        world::MaterialParams red = white;
        red.albedoColor = Color(1.0f, 0.05f, 0.05f);
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiMaskFloor"), white, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiMaskWall"), red, {});
        std::vector<world::MaterialTextureParameter> mask;
        if (c.masked) {
            mask.emplace_back(world::TextureSlot::Mask, writeHalfMaskImage(), glm::mat3(1.0f), false, 1.0f, 0);
        }
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiMaskBoard"), white, mask);
        addModel(91, quadRawAt(glm::vec2(-2.0f), glm::vec2(2.0f), 0.0f, "GiMaskFloor"));
        addModel(92, standingRaw(1.0f, "GiMaskWall"));
        addModel(93, standingRaw(0.5f, "GiMaskBoard"));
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
        if (GetParam().wholeModels) {
            const world::EntityId board(world::EntityIDType::Api, 93, 1);
            buildGiOverWholeModels(GetParam().flaggedOpaque ? std::optional<world::EntityId>(board) : std::nullopt);
        }
        if (HasFatalFailure() || !framesUntilBuilt(true)) {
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
        EXPECT_EQ(gi->rayTracingMode(),
                  GetParam().software ? gi::GIBase::SoftwareRayTracing : gi::GIBase::HardwareRayTracing);
        gi->setScreenSpaceTracing(false);
        gi->onFlushGIRequest(gi::GiHistoryReset);
        for (int i = 0; i < 32; ++i) {
            frame();
        }
        return readColours(renderer->getRenderInstance(0).getLightBuffer());
    }
};

INSTANTIATE_TEST_SUITE_P(Boards, GlobalIlluminationMaskTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

TEST_P(GlobalIlluminationMaskTest, TheWallsRedReachesTheFloorThroughTheMasksHolesOnly)
{
    const std::vector<glm::vec4> light = tracedLight();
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
