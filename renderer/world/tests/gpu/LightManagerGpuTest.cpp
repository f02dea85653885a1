// The light manager on the device: lights reach the data manager of their type, IES profiles
// become layers of the IES lookup texture (read back), and measured radii are applied on the
// render thread.

#include "ExecutorTestSupport.h"
#include "FakePhysics.h"

#include "world/lights/LightManager.h"
#include "rhi/Texture2DArray.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

#include <cstring>
#include <fstream>

#include <glm/gtc/packing.hpp>

namespace vistrel::renderer::world {
namespace {

using vistrel::renderer::vulkan::testing::ExecutorTest;

class LightManagerGpuTest : public ExecutorTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first: it provides the context, executor and allocator that the
        // manager is built and initialised with.
        ExecutorTest::SetUp();
        manager = std::make_unique<LightManager>(physics, context->registry, context->filesystem);
        manager->initialize(&executor(), m_allocator);
    }
    void TearDown() override
    {
        manager.reset();
        ExecutorTest::TearDown();
    }

    // An IES file in the writable IES folder whose candela values fall from 100 at the nadir to
    // 10 at the last vertical angle.
    std::filesystem::path writeProfile(const std::string& name, const std::string& verticalAngles)
    {
        // Only the bare file name is returned, so the manager has to find the profile in the IES
        // folder by itself, as it would for a relative path in a scene.
        const auto folder = context->filesystem.getDirectory(FileType::IesProfile, DirType::Writable, true);
        // The header line announces three vertical angles and one horizontal angle, so callers
        // must pass exactly three angles to match the three candela values. The temporary stream
        // is closed at the end of the statement, so the file is complete before a light refers to
        // it.
        std::ofstream(folder / name) << "IESNA:LM-63-2002\n[TEST] profile\nTILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 50\n"
                                     << verticalAngles << "\n0\n100 50 10\n";
        return name;
    }

    // The id doubles as the x position, which keeps the lights apart. The profile is set before
    // the light is handed over, so the manager knows it from the start.
    std::shared_ptr<Light> pointWithProfile(std::uint32_t id, const std::filesystem::path& profile)
    {
        auto light = std::make_shared<PointLight>();
        light->setIesProfile(profile);
        light->setTranslation(glm::vec3(float(id), 0.0f, 0.0f));
        manager->onEntityAdded(EntityId(EntityIDType::Api, id, 0), light);
        return light;
    }

    // Declared before the manager, which is constructed with it, so the physics object outlives
    // the manager.
    testing::FakePhysics physics;
    std::unique_ptr<LightManager> manager;
};

TEST_F(LightManagerGpuTest, ProfilesBecomeLayersAndDownwardOnesHemisphericalLights)
{
    // This profile reaches 180 degrees, straight up, while the next one ends at 80, below the
    // horizontal. That difference alone decides which manager a light ends up in.
    const auto up = writeProfile("up.ies", "0 90 180");
    const auto down = writeProfile("down.ies", "0 45 80");
    pointWithProfile(1, up);
    pointWithProfile(2, down);
    pointWithProfile(3, down);
    manager->updateData(false, false);
    // All three were created as point lights; the two with the downward profile are counted as
    // hemispherical.
    EXPECT_EQ(manager->getLightDataManager(LightType::Point)->getLightCountToDraw(), 1u);
    EXPECT_EQ(manager->getLightDataManager(LightType::Hemispherical)->getLightCountToDraw(), 2u);
    const auto& hemis = manager->getLightDataManager(LightType::Hemispherical)->getLightList();
    // Layers are given out per profile, not per light: up.ies has layer 0 and down.ies layer 1.
    EXPECT_EQ(hemis[0]->getIesData().layer, 1);
    EXPECT_EQ(hemis[1]->getIesData().layer, 1) << "the second light reuses the cached layer";
    // The array has room beyond the two profiles in use.
    EXPECT_EQ(manager->getIesTextureArray()->getLayerCount(), 16u);
    ASSERT_TRUE(manager->getIesLookupTexture());
    const auto layer = readTexture(manager->getIesLookupTexture(), rhi::TextureFormat::R_16F, 0, 1, 1);
    // One layer is 512 by 256 texels of a 16-bit half float, 262144 bytes.
    ASSERT_EQ(layer.size(), 512u * 256u * 2u);
    std::uint16_t nadir;
    // Copying the two bytes avoids reading a 16-bit value through a byte pointer. The candela
    // values are stored relative to their peak: 100 of 100 at the nadir becomes 1.0.
    std::memcpy(&nadir, layer.data(), 2);
    EXPECT_EQ(nadir, glm::packHalf1x16(1.0f)) << "the peak of the downward profile";
    const auto records = readBuffer(*manager->getLightDataManager(LightType::Point)->getLightDataBuffer());
    // Byte 3 is the top byte of the record's first 32-bit word on a little-endian machine.
    EXPECT_EQ(records[3], 0) << "the point light's record names IES layer 0";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightManagerGpuTest, UnreadableProfilesLeaveTheLightWithoutOne)
{
    // Nothing writes this file. The failed load must not cost the light itself, which is still
    // drawn as an ordinary point light.
    auto light = pointWithProfile(1, "missing.ies");
    manager->updateData(false, false);
    EXPECT_EQ(light->getIesData().layer, IesProfileData::NO_LAYER);
    EXPECT_EQ(manager->getLightDataManager(LightType::Point)->getLightCountToDraw(), 1u);
}

TEST_F(LightManagerGpuTest, ChangingTheTypeMovesTheLightToItsNewManager)
{
    auto point = std::make_shared<PointLight>();
    manager->onEntityAdded(EntityId(EntityIDType::Api, 1, 0), point);
    // The same id arrives with an object of another class, so the manager has to take the old
    // light out of one data manager and put the new one into another.
    manager->onEntityModified(EntityId(EntityIDType::Api, 1, 0), std::make_shared<SpotLight>());
    manager->updateData(false, false);
    EXPECT_EQ(manager->getLightDataManager(LightType::Point)->getLightCountToDraw(), 0u);
    EXPECT_EQ(manager->getLightDataManager(LightType::Spot)->getLightCountToDraw(), 1u);
    // Dropping the changes recorded so far keeps those of the type change out of the count below.
    manager->resetModificationInfo();
    manager->onEntityAdded(EntityId(EntityIDType::Api, 2, 0), std::make_shared<PointLight>());
    manager->onClearAll();
    std::size_t removed = 0;
    for (const auto& change : manager->getChanges()) {
        removed += change.operation == ModificationInfo::Operation::Removed ? 1 : 0;
    }
    // One removal for each light still known, the spot light with id 1 and the point light with id
    // 2, followed by the closing ClearedAll entry.
    EXPECT_EQ(removed, 2u);
    EXPECT_EQ(manager->getChanges().back().operation, ModificationInfo::Operation::ClearedAll);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightManagerGpuTest, MeasurementsFromACompletionWaitForTheRenderThread)
{
    physics.updating = true;
    // Every measured distance is the same, so the outcome does not depend on which directions are
    // probed.
    physics.hitDistances.assign(200, 0.5f);
    auto light = std::make_shared<PointLight>();
    manager->onEntityAdded(EntityId(EntityIDType::Api, 1, 0), light);
    manager->updateData(false, true);
    EXPECT_FALSE(light->hasSampledRadius()) << "the completion ran, but only stored the results";
    // The first update leaves the results waiting; this one picks them up, applies the radius and
    // then uploads. A new radius therefore shows one update late.
    manager->updateData(false, true);
    EXPECT_TRUE(light->hasSampledRadius());
    EXPECT_TRUE(light->isUploadedToGpu()) << "the applied radius is uploaded in the same update";
    EXPECT_EQ(validationErrors(), "");
}

// A light bright enough that its radius from intensity makes it a shadow caster.
template <typename T>
std::shared_ptr<Light> bright()
{
    auto light = std::make_shared<T>();
    light->setIntensity(1000.0f);
    return light;
}

// Stands in for the renderer and only notes what it is asked to draw: the first entry is the type
// served first, and the size is the number of maps requested in that frame.
class TypeOrderQueue : public IShadowMapQueue {
public:
    void enqueueLightForShadowmapRendering(const std::shared_ptr<Light>& light) override
    {
        types.push_back(light->getLightType());
    }
    std::vector<LightType> types;
};

TEST_F(LightManagerGpuTest, BaseLevelRequestsFollowTheShadowMappedLights)
{
    std::uint32_t id = 1;
    for (int i = 0; i < 10; ++i) {
        manager->onEntityAdded(EntityId(EntityIDType::Api, id++, 0), bright<PointLight>());
    }
    for (int i = 0; i < 3; ++i) {
        manager->onEntityAdded(EntityId(EntityIDType::Api, id++, 0), bright<HemisphericalLight>());
    }
    const auto counts = manager->getBaseLevelShadowMapCounts();
    // 10 point and 3 hemispherical lights make 13; the spot type has no light but still counts 1,
    // which gives 14.
    EXPECT_EQ(counts.values[0] + counts.values[1] + counts.values[2], 14u);
    EXPECT_EQ(counts[LightType::Spot], 1u);
    // Brings the point lights to 997, so the total request is 997 + 3 + 1 = 1001.
    for (int i = 0; i < 987; ++i) {
        manager->onEntityAdded(EntityId(EntityIDType::Api, id++, 0), bright<PointLight>());
    }
    const auto scaled = manager->getBaseLevelShadowMapCounts();
    // 1001 requested become the baseline and a fifth above it, 405; point lights cannot have more
    // cubes than the device's layers allow.
    const unsigned pointCubes = std::min(997u, rhi::Texture2DArray::GetMaxArrayLayerCount() / 6);
    // 405 corresponds to a baseline of 256: 1001 is 745 above it, and a fifth of that is 149. A
    // device with 2048 layers allows 341 cubes, and 341 + 3 + 1 = 345 is then the lower limit.
    EXPECT_EQ(scaled.values[0] + scaled.values[1] + scaled.values[2], std::min(405u, pointCubes + 3u + 1u));
    EXPECT_EQ(scaled[LightType::Hemispherical], 3u);
}

TEST_F(LightManagerGpuTest, EachFrameServesAnotherTypeFirstAndTheBaseLevelIsTheCeiling)
{
    std::uint32_t id = 1;
    for (auto light :
         std::vector<std::shared_ptr<Light>>{bright<PointLight>(), bright<SpotLight>(), bright<HemisphericalLight>()}) {
        manager->onEntityAdded(EntityId(EntityIDType::Api, id++, 0), light);
    }
    // Set before updateData so that the maps allocated there are small.
    context->registry.r_shadowMapResProj.set(16, SignalingMode::Silent);
    manager->updateData(false, false);
    EXPECT_EQ(manager->getNumberOfShadowmaps(-1), 3) << "a total below 4 becomes 3";
    const std::vector<LightType> firsts = {LightType::Point, LightType::Spot, LightType::Hemispherical};
    for (std::size_t frame = 0; frame < 3; ++frame) {
        // Makes all three maps stale again. Without it, two maps a frame would leave one for the
        // second frame and nothing for the third, whose queue would be empty.
        manager->invalidateShadowMaps();
        TypeOrderQueue queue;
        manager->updateShadowMapAssignment(frame, queue, nullptr, false, false);
        ASSERT_FALSE(queue.types.empty());
        EXPECT_EQ(queue.types.front(), firsts[frame]) << "frame " << frame;
        EXPECT_EQ(queue.types.size(), 2u) << "r_maxShadowMapsPerFrame";
    }
    // The amount is so large that a shortage of memory cannot be the reason for the refusal.
    EXPECT_FALSE(manager->upscale(MemoryAmount(1ull << 40))) << "no quality above the base level";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightManagerGpuTest, SlotsSettleOnceAssignedAndPendingMapsDrainAtTheFrameBudget)
{
    EXPECT_TRUE(manager->allShadowmapSlotsOccupiedOrIntentionallyUnused()) << "no shadow-mapped lights";
    EXPECT_EQ(manager->getNumberOfPendingShadowmapUpdates(), 0u);
    std::uint32_t id = 1;
    for (int i = 0; i < 5; ++i) {
        auto light = bright<PointLight>();
        light->setTranslation(glm::vec3(float(i), 0.0f, 0.0f));
        manager->onEntityAdded(EntityId(EntityIDType::Api, id++, 0), light);
    }
    context->registry.r_shadowMapResProj.set(16, SignalingMode::Silent);
    context->registry.r_maxShadowMapsPerFrame.set(2, SignalingMode::Silent);
    manager->updateData(false, false);
    ASSERT_EQ(manager->getLightDataManager(LightType::Point)->getShadowMappedLightCount(), 5u);
    EXPECT_FALSE(manager->allShadowmapSlotsOccupiedOrIntentionallyUnused())
        << "slots are handed out, but no assignment has counted their holders yet";

    // Two maps a frame: five stale maps leave three, then one, then none.
    const unsigned expectedPending[] = {3, 1, 0};
    // Unlike the previous test, nothing is invalidated between frames, so the pending count can
    // only fall. The last frame has one map left and does not use up its budget.
    for (std::size_t frame = 0; frame < 3; ++frame) {
        TypeOrderQueue queue;
        manager->updateShadowMapAssignment(frame, queue, nullptr, false, false);
        EXPECT_TRUE(manager->allShadowmapSlotsOccupiedOrIntentionallyUnused()) << "frame " << frame;
        EXPECT_EQ(manager->getNumberOfPendingShadowmapUpdates(), expectedPending[frame]) << "frame " << frame;
    }

    // More lights than slots: every slot held still counts as settled.
    manager->getLightDataManager(LightType::Point)->allocateShadowmapCount(3, 16, true);
    // The five lights now compete for the three slots just allocated, and the assignment below has
    // to decide which of them hold one.
    manager->updateCamera(glm::vec3(100.0f));
    TypeOrderQueue queue;
    // The fourth argument lifts the frame limit. Under the budget of two, three stale maps would
    // leave one pending.
    manager->updateShadowMapAssignment(0, queue, nullptr, true, false);
    // Two of the five lights go without a slot, so being settled means that the available slots
    // are taken, not that every light has one.
    EXPECT_EQ(manager->getLightDataManager(LightType::Point)->getCurrentlyOccupiedShadowmapCount(), 3u);
    EXPECT_TRUE(manager->allShadowmapSlotsOccupiedOrIntentionallyUnused());
    EXPECT_EQ(manager->getNumberOfPendingShadowmapUpdates(), 0u) << "an unlimited frame draws them all";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::world
