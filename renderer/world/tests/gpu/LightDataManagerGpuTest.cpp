// The desktop light data of one light type on the device: light records, volume transformations,
// positions and draw commands land at their light slots, and removed lights are blanked.

#include "ExecutorTestSupport.h"
#include "gpu/ReadBackValue.h"

#include "world/lights/LightDataManager.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

#include <cstring>

namespace vistrel::renderer::world {
namespace {

using testing::at;
using vistrel::renderer::vulkan::testing::ExecutorTest;

class LightDataManagerGpuTest : public ExecutorTest {
protected:
    void TearDown() override
    {
        manager.reset();
        ExecutorTest::TearDown();
    }

    void makeManager(LightType type)
    {
        manager = std::make_unique<LightDataManager>(m_allocator, context->registry, executor(), type);
    }

    std::shared_ptr<Light> point(const glm::vec3& position, float intensity)
    {
        auto light = std::make_shared<PointLight>();
        light->setTranslation(position);
        light->setIntensity(intensity);
        light->setRadius(2.0f);
        return light;
    }

    std::unique_ptr<LightDataManager> manager;
};

TEST_F(LightDataManagerGpuTest, RecordsLandAtTheLightSlots)
{
    makeManager(LightType::Point);
    std::vector<std::shared_ptr<Light>> lights = {point({0, 1, 2}, 10), point({3, 4, 5}, 20), point({6, 7, 8}, 30)};
    for (const auto& light : lights) {
        manager->addLight(light);
    }
    manager->updateLightGpuData();
    EXPECT_EQ(manager->getGpuCapacity(), 13u) << "three lights and ten spare slots";
    EXPECT_FALSE(manager->isGpuDataDirty());
    const auto records = readBuffer(*manager->getLightDataBuffer());
    ASSERT_EQ(records.size(), 13u * 12u);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const glm::uvec3 expected = lights[slot]->getGpuData();
        EXPECT_EQ(std::memcmp(records.data() + slot * 12, &expected, 12), 0) << "slot " << slot;
    }
    const auto positions = readBuffer(*manager->getLightPosRadiusBuffer());
    EXPECT_EQ(at<glm::vec4>(positions, 16), glm::vec4(3, 4, 5, 2));
    const auto transforms = readBuffer(*manager->getLighVolumeTransformations());
    EXPECT_EQ(at<std::uint32_t>(transforms, 2 * 64 + 12), 2u) << "the slot rides in the first column's fourth value";
    EXPECT_EQ(at<float>(transforms, 2 * 64 + 48), 6.0f);
    const auto commands = readBuffer(*manager->getDrawAllCommandBuffer());
    EXPECT_EQ(at<std::uint32_t>(commands, 20 + 0), manager->getLightVolumeIndexCount());
    EXPECT_EQ(at<std::uint32_t>(commands, 20 + 4), 1u);
    EXPECT_EQ(at<std::uint32_t>(commands, 20 + 16), 1u);
    const auto templates = readBuffer(*manager->getDrawTemplateCommandBuffer());
    EXPECT_EQ(at<std::uint32_t>(templates, 20 + 4), 0u) << "the template draws nothing until culled";
    const auto shadowIndices = readBuffer(*manager->getShadowMapIndicesBuffer());
    EXPECT_EQ(at<std::uint32_t>(shadowIndices, 0), 65535u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightDataManagerGpuTest, RemovedLightsAreBlankedAndTheirSlotReused)
{
    makeManager(LightType::Point);
    auto a = point({1, 0, 0}, 5);
    auto b = point({2, 0, 0}, 5);
    auto c = point({3, 0, 0}, 5);
    for (const auto& light : {a, b, c}) {
        manager->addLight(light);
    }
    manager->updateLightGpuData();
    manager->removeLight(b);
    EXPECT_EQ(b->getLightIndex(), Light::INVALID_LIGHT_INDEX);
    manager->updateLightGpuData();
    auto commands = readBuffer(*manager->getDrawAllCommandBuffer());
    EXPECT_EQ(std::vector<std::uint8_t>(commands.begin() + 20, commands.begin() + 40),
              std::vector<std::uint8_t>(20, 0));
    EXPECT_EQ(at<glm::vec4>(readBuffer(*manager->getLightPosRadiusBuffer()), 16), glm::vec4(0.0f));
    auto d = point({9, 9, 9}, 5);
    manager->addLight(d);
    EXPECT_EQ(d->getLightIndex(), 1u);
    manager->updateLightGpuData();
    EXPECT_EQ(at<glm::vec4>(readBuffer(*manager->getLightPosRadiusBuffer()), 16), glm::vec4(9, 9, 9, 2));
    manager->removeLight(std::make_shared<PointLight>());
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightDataManagerGpuTest, SmallWorldsDoNotReallocateOnEveryChange)
{
    makeManager(LightType::Spot);
    auto spot = std::make_shared<SpotLight>();
    manager->addLight(spot);
    manager->updateLightGpuData();
    const auto buffer = manager->getLightDataBuffer();
    manager->removeLight(spot);
    manager->updateLightGpuData();
    EXPECT_EQ(manager->getLightDataBuffer(), buffer) << "no light left, but the buffers stay";
    EXPECT_GT(manager->getLightVolumeIndexCount(), 0u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightDataManagerGpuTest, MeasuredRadiiAreSmoothedOverNeighboursAndStayFinite)
{
    makeManager(LightType::Point);
    auto near = point({0, 0, 0}, 10);
    auto neighbour = point({1, 0, 0}, 10);
    auto dark = point({2, 0, 0}, 0);
    for (const auto& light : {near, neighbour, dark}) {
        manager->addLight(light);
    }
    auto records = manager->collectRadiusAdjustements(false);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FLOAT_EQ(records[0].angle, 6.2831855f);
    records[0].sampledRadius = 0.5f;
    records[1].sampledRadius = 2.0f;
    records[2].sampledRadius = 1.0f;
    records[2].id = EntityId(EntityIDType::Api, 99, 0);
    manager->applyRadiusAdjustements(records);
    EXPECT_TRUE(manager->isGpuDataDirty());
    EXPECT_FALSE(dark->hasSampledRadius()) << "a record of another light is not applied";
    // Weight of the neighbour 1 m away: (10 - 1) / 10; its ratio 1.0 beats the light's own 0.25.
    EXPECT_NEAR(near->getAdjustedRadius(), (0.9f * 1.0f + 0.1f * 0.25f) * 2.0f, 1e-5f);
    dark->setSampledRadius(1.0f);
    manager->applyRadiusAdjustements({});
    EXPECT_TRUE(std::isfinite(dark->getAdjustedRadius())) << "a light of intensity 0 gets no NaN";
    EXPECT_TRUE(manager->collectRadiusAdjustements(false).empty());
    EXPECT_EQ(manager->collectRadiusAdjustements(true).size(), 3u);
}

} // namespace
} // namespace vistrel::renderer::world
