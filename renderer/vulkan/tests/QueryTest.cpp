// Occlusion queries and timed zones on the device: handles, results delivered through futures
// at the next frame start (or at once with waitForQuery), invalid handles, the rate-limited log
// and the pool growth.

#include "ExecutorTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/device/VulkanDebugMessageBuffer.h"

#include "vulkan/executor/VulkanSingleValueQuery.h"
#include "vulkan/executor/VulkanTimekeeper.h"

#include <chrono>
#include <future>

namespace vistrel::renderer::vulkan::testing {
namespace query_tests {

// Polls with a zero timeout, so it never waits for the GPU. The future must still hold its state:
// after get() it may not be asked again.
bool ready(const std::future<uint32_t>& future)
{
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
bool ready(const std::future<GPUDuration>& future)
{
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

class QueryTest : public ExecutorTest, public ::testing::WithParamInterface<rhi::QueryType> {};

// No draw between begin and end: the count is 0, available as soon as waitForQuery returns.
TEST_P(QueryTest, OcclusionQueryWithoutDrawsCountsNothing)
{
    vulkanExecutor().startFrame(glm::uvec2(64, 64));
    const uint32_t handle = vulkanExecutor().beginQuery(GetParam());
    // The all-ones value is the invalid handle; ending it would yield the dummy result instead of
    // a count.
    ASSERT_NE(handle, 0xFFFFFFFFu);
    std::future<uint32_t> count = vulkanExecutor().endQuery(GetParam(), handle);
    vulkanExecutor().waitForQuery(GetParam(), handle);
    ASSERT_TRUE(ready(count));
    EXPECT_EQ(count.get(), 0u);

    // The promise form delivers at the next frame start.
    const uint32_t second = vulkanExecutor().beginQuery(GetParam());
    std::promise<uint32_t> promise;
    // The future has to be taken before the promise is moved into endQuery(), since a moved-from
    // promise has no state to share.
    std::future<uint32_t> later = promise.get_future();
    vulkanExecutor().endQuery(GetParam(), second, std::move(promise));
    vulkanExecutor().endFrame();
    // The GPU has to be done before the next startFrame(), or the ready() check below would depend
    // on timing.
    finishGpuWork();
    device().waitIdle();
    vulkanExecutor().startFrame(glm::uvec2(64, 64));
    ASSERT_TRUE(ready(later));
    EXPECT_EQ(later.get(), 0u);
    vulkanExecutor().endFrame();
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Types, QueryTest,
                         ::testing::Values(rhi::QueryType::OCCLUSION, rhi::QueryType::OCCLUSION_PRECISE),
                         [](const auto& info) { return info.param == rhi::QueryType::OCCLUSION ? "Any" : "Precise"; });

TEST_F(ExecutorTest, TimedZoneDeliversAtTheNextFrameStart)
{
    // Clearing 1 << 20 = 1048576 units gives the zone some GPU work to measure.
    auto buffer = makeBuffer(1 << 20);
    vulkanExecutor().startFrame(glm::uvec2(64, 64));
    const unsigned zone = vulkanExecutor().beginTimedZone();
    vulkanExecutor().clearBuffer(*buffer);
    std::future<GPUDuration> duration = vulkanExecutor().endTimedZone(zone);
    // Ending a zone does not deliver it: the future stays unset until a later startFrame()
    // collects the result, however quickly the GPU finishes.
    EXPECT_FALSE(ready(duration));
    vulkanExecutor().endFrame();
    device().waitIdle();
    vulkanExecutor().startFrame(glm::uvec2(64, 64));
    ASSERT_TRUE(ready(duration));
    const GPUDuration value = duration.get();
    // Zero is allowed because durations are cut to whole microseconds. The upper bound of 60
    // seconds catches values computed from wrong ticks.
    EXPECT_GE(value.count(), 0);
    EXPECT_LT(value.count(), 60'000'000);
    vulkanExecutor().endFrame();

    // An unknown zone gets the dummy value at once.
    std::future<GPUDuration> dummy = vulkanExecutor().endTimedZone(12345);
    ASSERT_TRUE(ready(dummy));
    EXPECT_EQ(dummy.get().count(), 111);
    // The message shows 4294967295, not 12345: the unknown zone number was turned into the invalid
    // handle 0xFFFFFFFF before the timekeeper saw it.
    EXPECT_TRUE(log.contains("GpuTimeKeeperBase: end(): Invalid or out-of-range handle received (4294967295), "
                             "returning dummy value (111us)."));
    EXPECT_EQ(validationErrors(), "");
}

// A zone that spans a frame start keeps its pool until it has ended and delivered.
TEST_F(ExecutorTest, TimedZoneAcrossAFrameStartStillDelivers)
{
    // The first zone stays open over the frame change, while a second one begins and ends within
    // this frame.
    vulkanExecutor().startFrame(glm::uvec2(64, 64));
    const unsigned early = vulkanExecutor().beginTimedZone();
    std::future<GPUDuration> finished = vulkanExecutor().endTimedZone(vulkanExecutor().beginTimedZone());
    vulkanExecutor().endFrame();
    device().waitIdle();
    vulkanExecutor().startFrame(glm::uvec2(64, 64));
    // The finished zone is delivered although its older neighbour is still running.
    ASSERT_TRUE(ready(finished));
    // Ended in the second frame, so its result arrives at the third frame start.
    std::future<GPUDuration> spanning = vulkanExecutor().endTimedZone(early);
    vulkanExecutor().endFrame();
    device().waitIdle();
    vulkanExecutor().startFrame(glm::uvec2(64, 64));
    ASSERT_TRUE(ready(spanning));
    EXPECT_GE(spanning.get().count(), 0);
    vulkanExecutor().endFrame();
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, QueryHandlesAndTheRateLimitedLog)
{
    VulkanSingleValueQuery queries(vulkanExecutor(), device(), "TestQuery", rhi::QueryType::OCCLUSION);
    EXPECT_EQ(queries.name(), "TestQuery:Occlusion");
    ASSERT_EQ(queries.pools().size(), 5u);

    // Handles carry the pool in the top 6 bits.
    const uint32_t handle = queries.begin();
    // 32 bits less the 6 for the pool leave 26 for the zone, hence the shift. Pool 2 with zone 5
    // would be (2 << 26) | 5 = 134217733.
    EXPECT_EQ(handle >> 26, queries.activePool());
    std::future<uint32_t> first = queries.end(handle);
    // Ending the same zone twice gives the dummy value and records nothing more.
    std::future<uint32_t> again = queries.end(handle);
    // The dummy needs no GPU result and is there at once. Its value 111 cannot be mistaken for the
    // real count, which is 0 here.
    ASSERT_TRUE(ready(again));
    EXPECT_EQ(again.get(), 111u);
    EXPECT_TRUE(log.contains("is not running, returning dummy value (111us)."));
    finishGpuWork();
    // No frame starts in this test, so the result is fetched through this call instead.
    queries.waitForResults(handle);
    ASSERT_TRUE(ready(first));
    EXPECT_EQ(first.get(), 0u);

    // Out-of-range pool and zone indices.
    for (uint32_t bad : {0xFFFFFFFFu, (63u << 26) | 1u, 40u}) {
        // Split at bit 26, the first two handles name pool 63, while there are five pools. The
        // last one, 40, is zone 40 of pool 0.
        std::future<uint32_t> value = queries.end(bad);
        ASSERT_TRUE(ready(value));
        EXPECT_EQ(value.get(), 111u);
    }
    // An invalid handle has no result to wait for, so the call has to log and return instead of
    // blocking.
    queries.waitForResults(0xFFFFFFFFu);
    EXPECT_TRUE(log.contains("GpuTimeKeeperBase: Invalid handle 4294967295. Not waiting."));

    // The 101st message is the notice; later ones are dropped.
    log.clear();
    for (int i = 0; i < 150; ++i) {
        queries.end(0xFFFFFFFFu);
    }
    // Five messages were logged before the clear, which empties the text but not the limit's
    // count: one for the double end, three for the bad handles and one for the wait. Of the 150
    // calls, 95 are logged, the next gives the notice and 54 are dropped.
    EXPECT_EQ(log.count("GpuTimeKeeperBase: end(): Invalid or out-of-range handle"), 100u - 5u);
    EXPECT_EQ(log.count("GpuTimeKeeperBase: Max log message count (100) reached, disabling further messages."), 1u);
    finishGpuWork();
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, ExhaustedPoolMovesToAnotherPool)
{
    VulkanTimekeeper timekeeper(vulkanExecutor(), device(), "TestTiming");
    EXPECT_EQ(timekeeper.name(), "TestTiming:Timestamp");
    std::vector<std::future<GPUDuration>> durations;
    // One zone more than a pool holds, so that the last begin() has to move on.
    for (size_t i = 0; i < VulkanTimekeeper::ZonesPerPool + 1; ++i) {
        const uint32_t handle = timekeeper.begin();
        ASSERT_NE(handle, 0xFFFFFFFFu);
        durations.push_back(timekeeper.end(handle));
    }
    EXPECT_TRUE(log.contains("GpuTimeKeeperBase: begin(): No more queries available, beginning new pool."));
    // This figure stays at the size of one pool because the extra zone went into another one.
    EXPECT_EQ(timekeeper.highestZoneUsed(), VulkanTimekeeper::ZonesPerPool);
    finishGpuWork();
    device().waitIdle();
    // Collects the results directly, without a frame start. Both pools used, the full one and the
    // one with a single zone, come back re-armed.
    const std::vector<uint32_t> rearmed = timekeeper.retrieveResults();
    EXPECT_EQ(rearmed.size(), 2u);
    for (auto& duration : durations) {
        ASSERT_TRUE(ready(duration));
        EXPECT_GE(duration.get().count(), 0);
    }
    // Unlike the highest zone, this maximum adds up the zones of all pools.
    EXPECT_EQ(timekeeper.maxZonesPerFrame(), VulkanTimekeeper::ZonesPerPool + 1);
    finishGpuWork();
    EXPECT_EQ(validationErrors(), "");
}

TEST(TimekeeperArithmeticTest, TicksBecomeWholeMicroseconds)
{
    EXPECT_EQ(VulkanTimekeeper::TicksToDuration(1000, 1000 + 2500, 1.0f).count(), 2);
    EXPECT_EQ(VulkanTimekeeper::TicksToDuration(0, 1000, 83.333f).count(), 83);
    EXPECT_EQ(VulkanTimekeeper::TicksToDuration(5, 5, 1.0f).count(), 0);
}

TEST(QueryTypeTest, OnlyOcclusionTypesAreKnown)
{
    // Both types share one Vulkan query type, since precision is a flag given when a query begins
    // and not a type of its own.
    EXPECT_EQ(toVKQueryType(rhi::QueryType::OCCLUSION), vk::QueryType::eOcclusion);
    EXPECT_EQ(toVKQueryType(rhi::QueryType::OCCLUSION_PRECISE), vk::QueryType::eOcclusion);
    // A value outside the enumerators must throw instead of falling back to some Vulkan type.
    EXPECT_THROW(toVKQueryType(static_cast<rhi::QueryType>(7)), std::runtime_error);
}

} // namespace query_tests
} // namespace vistrel::renderer::vulkan::testing
