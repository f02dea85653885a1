// Transparent faces in the ray-traced shadows of an artificial light on the device's ray-tracing
// pipeline. A 1 x 1 board, a meshlet of its own, lies at height 0.5 over the origin under a point
// light at (0, 0, 3) above a white ground (a mesh of its own). A transparent board goes into a
// batch of transparent faces, whose instance names the second hit group: the light's shadow rays
// pass it, as the shadow maps, which draw no transparent faces, let the light by. An opaque board
// shadows the ground below it. Whether reflections show transparent materials may change between
// the build and the trace: the calls take the hit group whenever the structure holds transparent
// batches, so no ray reads past the binding table's hit records (the validation layer is on).

#include "FrameTestSupport.h"
#include "RayTracedLightPassTest.h"

#include "rl/bvh/BvhMeshletBuilder.h"
#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"

#include "world/lights/PointLight.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>

namespace vistrel::renderer::rl::testing {
namespace transparenttest {

using Updater = vulkan::VulkanRaytracingAccelerationStructureUpdateManager;
using GeometryType = Updater::GeometryType;

const glm::mat4 Ground = glm::scale(glm::mat4(1.0f), glm::vec3(4.0f));
const glm::mat4 Board = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 0.5f));
const glm::vec3 LightPosition(0.0f, 0.0f, 3.0f);

const std::array<glm::vec3, 4> Corners = {
    glm::vec3{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};

// The board as a meshlet of one material drawn as `drawType`, and the placed model the build
// takes for it.
bvh::BvhModelInstance boardMeshlet(rhi::DrawType drawType)
{
    MaterialIdIndex material;
    material.materialId = world::EntityId(world::EntityIDType::Api, 1, 0);
    material.materialSlot = 0;
    material.drawType = drawType;
    material.shadowDrawType = static_cast<rhi::DrawType>(
        int(drawType == rhi::DrawType::TRANSPARENT_DRAW ? rhi::ShadowDrawType::NONE : rhi::ShadowDrawType::OPAQUE));
    bvh::BvhMeshletBuilder builder;
    std::array<uint32_t, 4> corners{};
    for (size_t i = 0; i < corners.size(); ++i) {
        corners[i] = builder.findVertexOrAdd(Corners[i], {0, 0, 1}, glm::vec2(Corners[i]) + 0.5f);
    }
    builder.addFace({corners[0], corners[1], corners[2]}, material);
    builder.addFace({corners[0], corners[2], corners[3]}, material);
    builder.setDrawType(drawType, {});
    return placedMeshlet(builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet(), Board, 0);
}

// One board and whether reflections show transparent materials at the build and at the trace.
struct TransparentCase {
    const char* name;
    rhi::DrawType drawType;
    bool shownAtBuild;
    bool shownAtTrace;
};

std::ostream& operator<<(std::ostream& out, const TransparentCase& c)
{
    return out << c.name;
}

const TransparentCase Cases[] = {
    {"OpaqueBoard", rhi::DrawType::OPAQUE_DRAW_STD, true, true},
    {"OpaqueBoardWithTransparentMaterialsHidden", rhi::DrawType::OPAQUE_DRAW_STD, false, false},
    {"TransparentBoard", rhi::DrawType::TRANSPARENT_DRAW, true, true},
    {"TransparentBoardTracedAfterTransparentMaterialsWentOff", rhi::DrawType::TRANSPARENT_DRAW, true, false},
    {"TransparentBoardTracedAfterTransparentMaterialsCameOn", rhi::DrawType::TRANSPARENT_DRAW, false, true},
};

class RayTracedTransparentGeometryTest : public RayTracedLightPassTest,
                                         public ::testing::WithParamInterface<TransparentCase> {
protected:
    std::unique_ptr<QuadScene> makeScene() override
    {
        return std::make_unique<QuadScene>(executor(), m_allocator,
                                           std::vector<QuadScene::Quad>{{Ground, glm::vec3(1.0f)}});
    }

    std::vector<bvh::BvhModelInstance> geometry() const override
    {
        return {{ground, Ground, world::EntityId(uint64_t(11))}, boardMeshlet(GetParam().drawType)};
    }

    void showTransparentMaterials(bool shown)
    {
        context->registry.r_alphaInReflections.set(shown, SignalingMode::Emit);
    }

    static float at(const std::vector<glm::vec4>& image, float x) { return redAt(image, glm::vec2(x, 0.0f)); }

    std::shared_ptr<meshes::IndexedMesh> ground = unitQuad();
};

TEST_P(RayTracedTransparentGeometryTest, OnlyAnOpaqueBoardShadowsTheGroundBelowIt)
{
    const TransparentCase& c = GetParam();
    const bool transparent = c.drawType == rhi::DrawType::TRANSPARENT_DRAW;
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    showTransparentMaterials(c.shownAtBuild);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    EXPECT_EQ(updater->getASData(Updater::BvhInstance::Primary).batching.batchCountPerType[GeometryType::Alpha],
              transparent ? 1u : 0u);
    showTransparentMaterials(c.shownAtTrace);
    addLight<world::PointLight>(LightPosition, 8.0f, 4.0f);
    const std::vector<glm::vec4> open = shadeFrame(nullptr);
    const std::vector<glm::vec4> traced = shadeFrame(updater);
    ASSERT_EQ(tiled->getRayTracedPassesRun(world::LightType::Point), 1);
    // Ground points in the opaque board's shadow, and one beyond it (x = 1, lit either way).
    for (const float x : {-0.3f, 0.0f, 0.3f}) {
        ASSERT_GT(at(open, x), 0.05f) << "the light reaches x = " << x << " without the board";
        if (transparent) {
            EXPECT_NEAR(at(traced, x), at(open, x), 0.02f * at(open, x)) << "the light passes the board to x = " << x;
        } else {
            EXPECT_LT(at(traced, x), 0.02f * at(open, x)) << "the board covers the light from x = " << x;
        }
    }
    ASSERT_GT(at(open, 1.0f), 0.05f);
    EXPECT_NEAR(at(traced, 1.0f), at(open, 1.0f), 0.02f * at(open, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(Boards, RayTracedTransparentGeometryTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TransparentCase>& info) { return info.param.name; });

} // namespace transparenttest
} // namespace vistrel::renderer::rl::testing
