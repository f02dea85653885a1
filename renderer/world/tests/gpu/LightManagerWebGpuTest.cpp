// The web path's light manager on the device: lights arrive as a list, each frame's update
// uploads only after a change, the near-plane flags follow the camera once it has moved or
// turned far enough, and emptying the data managers keeps the known lights listed.

#include "ExecutorTestSupport.h"

#include "foundation/math/MathUtils.h"
#include "world/lights/LightManagerWeb.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

#include <glm/gtc/quaternion.hpp>

namespace vistrel::renderer::world {
namespace {

using vistrel::renderer::vulkan::testing::ExecutorTest;

class LightManagerWebGpuTest : public ExecutorTest {
protected:
    void SetUp() override
    {
        ExecutorTest::SetUp();
        manager = std::make_unique<LightManagerWeb>(context->registry, context->filesystem);
        ASSERT_TRUE(manager->initialize(&executor(), m_allocator));
    }
    void TearDown() override
    {
        manager.reset();
        ExecutorTest::TearDown();
    }

    static std::shared_ptr<Light> point(std::uint32_t id, const glm::vec3& position, float radius = 1.0f)
    {
        auto light = std::make_shared<PointLight>();
        light->setId(EntityId(EntityIDType::Api, id, 0));
        light->setTranslation(position);
        light->setRadius(radius);
        return light;
    }

    // A camera at the origin looking down -z (near plane 0.1), turned about its up axis.
    static Frustum camera(float yawDegrees)
    {
        const glm::vec2 clip(0.1f, 100.0f);
        Frustum frustum(ProjectionType::Perspective, util::math::PerspectiveProjection(1.2f, 64.0f, 64.0f, clip), clip);
        const glm::vec3 view = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, -1);
        frustum.setupViewMatrix(glm::vec3(0.0f), view, glm::vec3(0, 1, 0));
        return frustum;
    }

    LightDataManagerWeb& points() { return *manager->getLightDataManager(LightType::Point); }

    std::unique_ptr<LightManagerWeb> manager;
};

TEST_F(LightManagerWebGpuTest, TheListIsAddedOnceAndUploadedAtTheNextUpdateOnly)
{
    auto spot = std::make_shared<SpotLight>();
    spot->setId(EntityId(EntityIDType::Api, 3, 0));
    spot->setRadius(2.0f);
    manager->updateLights({point(1, {0, 0, -5}), nullptr, point(2, {3, 0, -5}), spot});
    EXPECT_EQ(manager->getEntities().size(), 3u) << "the empty entry is skipped";
    EXPECT_EQ(points().getLightCountToDraw(), 2u);
    EXPECT_EQ(manager->getLightDataManager(LightType::Spot)->getLightCountToDraw(), 1u);
    EXPECT_TRUE(manager->haveLightsChanged());

    manager->updateData(false, true);
    EXPECT_FALSE(manager->haveLightsChanged());
    EXPECT_FALSE(points().isGpuDataDirty());
    ASSERT_NE(points().getLightDataBuffer(), nullptr);
    EXPECT_EQ(points().getLightDataBuffer()->getSize(), 2u * 12u);
    EXPECT_TRUE(manager->getGlobalLightBoundingBox().isValid());

    // Emptying the data managers is no change of the manager's own: the next update leaves the
    // uploaded data alone until it is forced.
    manager->removeAll();
    EXPECT_EQ(points().getLightCountToDraw(), 0u);
    EXPECT_EQ(manager->getEntities().size(), 3u) << "the known lights stay listed";
    manager->updateData(false, true);
    EXPECT_NE(points().getLightDataBuffer(), nullptr);
    manager->updateData(true, true);
    EXPECT_EQ(points().getLightDataBuffer(), nullptr);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightManagerWebGpuTest, TheBoundingBoxHoldsTheLightsAtTheirOwnSize)
{
    manager->updateLights({point(1, {0, 0, 0}, 1.0f), point(2, {10, 0, 0}, 2.0f)});
    manager->updateData(false, false);
    const Aabb& box = manager->getGlobalLightBoundingBox();
    const float reach = 2.0f + Light::MESH_RADIUS_PADDING;
    EXPECT_NEAR(box.getMax().x, 10.0f + reach, 1e-4f);
    EXPECT_NEAR(box.getMin().x, -1.0f - Light::MESH_RADIUS_PADDING, 1e-4f);
    EXPECT_NEAR(box.getMax().y, reach, 1e-4f);
}

// An edit in place hands over every light: one left out of the new list is gone from the known
// lights and from their bounding box, not only from the data to draw.
TEST_F(LightManagerWebGpuTest, ALightLeftOutOfTheReplacingListLeavesTheBoundingBox)
{
    manager->replaceLights({point(1, {0, 0, 0}), point(2, {50, 0, 0})});
    manager->updateData(true, true);
    ASSERT_GT(manager->getGlobalLightBoundingBox().getMax().x, 50.0f);

    manager->replaceLights({point(1, {0, 0, 0})});
    manager->updateData(true, true);
    EXPECT_EQ(manager->getEntities().size(), 1u);
    EXPECT_EQ(points().getLightCountToDraw(), 1u);
    EXPECT_LT(manager->getGlobalLightBoundingBox().getMax().x, 2.0f + Light::MESH_RADIUS_PADDING)
        << "the removed light far along x is out of the box";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightManagerWebGpuTest, NearPlaneFlagsAreRetestedOnlyAfterATurnOfMoreThanThreeDegrees)
{
    const auto around = point(1, {0, 0, 0.3f});
    manager->updateLights({around, point(2, {0, 0, -50})});
    manager->updateData(false, false);
    manager->updateCamera(camera(0.0f));
    EXPECT_EQ(points().getCamIntersectingVolumesCount(), 1u);

    // The light leaves the camera; a small turn does not look again, a larger one does.
    around->setTranslation({0, 0, -20});
    manager->updateCamera(camera(2.0f));
    EXPECT_EQ(points().getCamIntersectingVolumesCount(), 1u);
    manager->updateCamera(camera(4.0f));
    EXPECT_EQ(points().getCamIntersectingVolumesCount(), 0u);

    // A move beyond a tenth of a millimetre looks again too.
    around->setTranslation({0, 0, 0.3f});
    Frustum moved = camera(4.0f);
    moved.setupViewMatrix(glm::vec3(0.001f, 0.0f, 0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    manager->updateCamera(moved);
    EXPECT_EQ(points().getCamIntersectingVolumesCount(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::world
