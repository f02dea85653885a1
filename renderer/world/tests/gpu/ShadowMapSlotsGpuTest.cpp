// Shadow-map slots of one light type on the device: the nearest lights hold the slots, stale
// shadow maps are queued within the frame's budget, and the index and matrix tables reach the GPU.

#include "ExecutorTestSupport.h"

#include "world/lights/HemisphericalLight.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

#include <cstring>

namespace vistrel::renderer::world {
namespace {

using vistrel::renderer::vulkan::testing::ExecutorTest;

class RecordingQueue : public IShadowMapQueue {
public:
    void enqueueLightForShadowmapRendering(const std::shared_ptr<Light>& light) override { queued.push_back(light); }
    std::vector<std::shared_ptr<Light>> queued;
};

class ShadowMapSlotsGpuTest : public ExecutorTest {
protected:
    void TearDown() override
    {
        manager.reset();
        ExecutorTest::TearDown();
    }

    // Lights along x at 1, 2, 3 ... with radius 1, so their rank from the origin is their x.
    std::vector<std::shared_ptr<Light>> addLights(LightType type, int count, float radius = 1.0f)
    {
        manager = std::make_unique<LightDataManager>(m_allocator, context->registry, executor(), type);
        std::vector<std::shared_ptr<Light>> lights;
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<Light> light;
            if (type == LightType::Point) {
                light = std::make_shared<PointLight>();
            } else if (type == LightType::Spot) {
                light = std::make_shared<SpotLight>();
            } else {
                light = std::make_shared<HemisphericalLight>();
            }
            light->setRadius(radius);
            light->setTranslation(glm::vec3(float(i + 1), 0.0f, 0.0f));
            manager->addLight(light);
            lights.push_back(light);
        }
        manager->updateLightGpuData();
        return lights;
    }

    std::unique_ptr<LightDataManager> manager;
};

TEST_F(ShadowMapSlotsGpuTest, TheNearestLightsHoldTheSlots)
{
    auto lights = addLights(LightType::Point, 6);
    manager->allocateShadowmapCount(4, 32, true);
    manager->updateSortedLights(glm::vec3(0.0f));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lights[i]->getShadowMapIndex(), i) << "light " << i;
    }
    EXPECT_EQ(lights[4]->getShadowMapIndex(), Light::NO_SHADOW_MAP);
    lights[4]->setTranslation(glm::vec3(-0.5f, 0.0f, 0.0f));
    manager->updateSortedLights(glm::vec3(0.0f));
    EXPECT_EQ(lights[3]->getShadowMapIndex(), Light::NO_SHADOW_MAP) << "the farthest holder gives up its slot";
    EXPECT_EQ(lights[4]->getShadowMapIndex(), 3);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ShadowMapSlotsGpuTest, SlotPoolKeepsASmallSurplus)
{
    addLights(LightType::Spot, 2);
    manager->allocateShadowmapCount(12, 32, true);
    manager->allocateShadowmapCount(10, 32, false);
    EXPECT_EQ(manager->getAllocatedShadowmapCount(), 12u);
    manager->allocateShadowmapCount(16, 32, true);
    manager->allocateShadowmapCount(10, 32, false);
    EXPECT_EQ(manager->getAllocatedShadowmapCount(), 10u);
    EXPECT_EQ(manager->getShadowmapTexture()->getDepthOrLayers(), 10u);
    manager->allocateShadowmapCount(11, 32, true);
    EXPECT_EQ(manager->getAllocatedShadowmapCount(), 11u);
    manager->allocateShadowmapCount(0, 32, true);
    EXPECT_EQ(manager->getAllocatedShadowmapCount(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ShadowMapSlotsGpuTest, HemisphericalLightsShareCubes)
{
    addLights(LightType::Hemispherical, 5);
    manager->allocateShadowmapCount(5, 16, true);
    EXPECT_EQ(manager->getShadowmapTexture()->getDepthOrLayers(), 3u * 6u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ShadowMapSlotsGpuTest, StaleShadowMapsAreQueuedWithinTheBudgetAndTheTablesUploaded)
{
    auto lights = addLights(LightType::Spot, 5);
    manager->allocateShadowmapCount(5, 32, true);
    manager->updateSortedLights(glm::vec3(0.0f));
    RecordingQueue queue;
    EXPECT_EQ(manager->updateShadowMapAssignment(2, false, queue, nullptr), 0);
    ASSERT_EQ(queue.queued.size(), 2u);
    EXPECT_EQ(queue.queued[0], lights[0]);
    EXPECT_EQ(queue.queued[1], lights[1]);
    EXPECT_EQ(manager->getPendingShadowmapUpdates(), 3u);
    EXPECT_EQ(manager->getCurrentlyOccupiedShadowmapCount(), 5u);
    ASSERT_TRUE(manager->updateShadowMapIndicesAndMatrices());
    const auto indices = readBuffer(*manager->getShadowMapIndicesBuffer());
    std::uint32_t second;
    std::memcpy(&second, indices.data() + 4, 4);
    EXPECT_EQ(second, 1u);
    const auto matrices = readBuffer(*manager->getShadowMatricesBuffer());
    ASSERT_EQ(matrices.size(), 5u * 64u);
    const glm::mat4 expected = lights[1]->getShadowMapMatrix();
    EXPECT_EQ(std::memcmp(matrices.data() + 64, &expected, 64), 0);
    EXPECT_FALSE(manager->updateShadowMapIndicesAndMatrices()) << "nothing changed since";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ShadowMapSlotsGpuTest, ASpotMapQueuedAfterATurnIsReadWithTheTurnedMatrix)
{
    auto lights = addLights(LightType::Spot, 1);
    manager->allocateShadowmapCount(1, 32, true);
    manager->updateSortedLights(glm::vec3(0.0f));
    RecordingQueue queue;
    manager->updateShadowMapAssignment(1, false, queue, nullptr);
    manager->updateShadowMapIndicesAndMatrices();

    // The light turns and its map is redrawn in the same frame, before its records are uploaded.
    lights[0]->setRotation(glm::mat3(glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1)));
    lights[0]->invalidateShadowMap();
    SpotLight turned(*lights[0]);
    turned.updateCameraMatrices();
    queue.queued.clear();
    manager->updateShadowMapAssignment(1, false, queue, nullptr);
    ASSERT_EQ(queue.queued.size(), 1u);
    EXPECT_EQ(queue.queued[0]->getCameraViewMatrix(), turned.getCameraViewMatrix())
        << "the map is drawn from where the light looks now";
    ASSERT_TRUE(manager->updateShadowMapIndicesAndMatrices());
    const auto matrices = readBuffer(*manager->getShadowMatricesBuffer());
    const glm::mat4 expected = turned.getShadowMapMatrix();
    ASSERT_GE(matrices.size(), 64u);
    EXPECT_EQ(std::memcmp(matrices.data(), &expected, 64), 0) << "the lighting reads it with the same matrix";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ShadowMapSlotsGpuTest, SmallLightsNeverGetASlot)
{
    auto lights = addLights(LightType::Point, 2, 0.3f);
    manager->allocateShadowmapCount(4, 16, true);
    manager->updateSortedLights(glm::vec3(0.0f));
    EXPECT_EQ(lights[0]->getShadowMapIndex(), Light::NO_SHADOW_MAP);
    EXPECT_EQ(manager->getShadowMappedLightCount(), 0u);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::world
