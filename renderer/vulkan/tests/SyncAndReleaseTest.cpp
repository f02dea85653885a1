// Fences and events, the release queue that keeps objects alive until their fence signals, and
// query pools that are read without ever throwing.

#include "VulkanTestSupport.h"

#include "vulkan/device/Device.h"

#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/Event.h"
#include "vulkan/executor/Fence.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/ResourceReleaser.h"

namespace vistrel::renderer::vulkan::testing {
namespace {

// Checks how the host learns that device work is finished, and what depends on it: fences, events,
// timestamp queries and the queue that frees resources once a fence signals. Each group runs on a
// DeviceTest fixture. The release tests hand over objects that write their name to a list on
// destruction, so both the moment and the order of release can be read from it. Device loss is
// simulated through the error state or a hand-made exception, and the test carries on after
// catching what that throws.
class Fences : public DeviceTest {};

TEST_F(Fences, AnswerWaitsByTheirState)
{
    Fence unsignalled = device().createFence("unsignalled", false);
    Fence signalled = device().createFence("signalled", true);
    // A zero time-out only polls, so neither call can block.
    EXPECT_FALSE(unsignalled.waitTimeout(0));
    EXPECT_TRUE(signalled.waitTimeout(0));
    EXPECT_EQ(unsignalled.getStatus(), vk::Result::eNotReady);
    EXPECT_EQ(signalled.getStatus(), vk::Result::eSuccess);

    // The wait succeeds at once and the reset takes the signal away. The unsignalled fence below
    // times out instead, which must not throw.
    signalled.waitTimeoutAndReset(1000);
    EXPECT_EQ(signalled.getStatus(), vk::Result::eNotReady);
    unsignalled.waitTimeoutAndReset(1000);
    EXPECT_EQ(unsignalled.getStatus(), vk::Result::eNotReady) << "a reset follows the time-out as well";
}

TEST_F(Fences, AnswerAtOnceAfterALostDevice)
{
    Fence fence = device().createFence("never signalled", false);
    // The loss is recorded before the exception leaves, so catching it here leaves the error state
    // set for the wait below.
    EXPECT_THROW(context->errorState.setLastError(rhi::RendererErrorState::ErrorStateType::ContextLost, "test"),
                 rhi::RendererErrorInstantCloseException);
    // No submission ever refers to this fence, so only the check for a lost device can end the
    // wait.
    EXPECT_FALSE(fence.wait()) << "a wait without time-out must not block once the device is lost";
}

TEST_F(Fences, ALostDeviceIsReportedWhateverItsCallbacksDo)
{
    int called = 0;
    // An empty function and a throwing one must not keep the remaining callback from running, nor
    // replace the exception that reports the loss.
    device().addContextLostCallback({});
    device().addContextLostCallback([] { throw std::runtime_error("callback failed"); });
    device().addContextLostCallback([&called] { ++called; });
    EXPECT_THROW(device().handleDeviceLostError(vk::DeviceLostError("vk::Queue::submit"), "queue submit"),
                 rhi::RendererErrorInstantCloseException);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(device().isDeviceLost());
    // The text joins the exception's own message with the second argument, which follows "at".
    EXPECT_EQ(context->errorState.getLastErrorDescription(),
              "Vulkan Error: vk::Queue::submit: ErrorDeviceLost at queue submit.");
    EXPECT_TRUE(log.contains("Vulkan Checkpoints are not available"));
}

TEST_F(Fences, AreSignalledByASubmission)
{
    Fence fence = device().createFence("submission", false);
    // An empty command buffer carries no work, yet the fence still signals when the submission
    // completes.
    device().defaultComputeCommandTarget().submit(CommandBuffer(), nullptr, fence);
    EXPECT_TRUE(fence.waitTimeout(5'000'000'000ull));
    // Moving transfers the Vulkan handle and leaves the source invalid, so the fence is destroyed
    // only once.
    Fence moved(std::move(fence));
    EXPECT_FALSE(fence.valid());
    EXPECT_TRUE(moved.valid());
}

TEST_F(Fences, EventsAreSetAndResetFromTheHost)
{
    Event event = device().createEvent("set", true);
    EXPECT_EQ(event.getStatus(), vk::Result::eEventSet);
    event.reset();
    EXPECT_EQ(event.getStatus(), vk::Result::eEventReset);
    event.set();
    EXPECT_EQ(event.getStatus(), vk::Result::eEventSet);
    EXPECT_EQ(device().createEvent("reset", false).getStatus(), vk::Result::eEventReset);
}

// A resource that notes when it is released.
class Watched final : public Resource {
public:
    // Keeps a reference to the log, which must therefore outlive the resource: the destructor
    // writes to it.
    Watched(std::vector<std::string>& log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    ~Watched() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// The queue here is the fixture's own, separate from the one inside the device that the last two
// tests use.
class ReleaseQueue : public DeviceTest {
protected:
    // The queue's own fences must go before the device does.
    void TearDown() override
    {
        queue.releaseAll();
        DeviceTest::TearDown();
    }

    std::shared_ptr<Fence> fence(bool signalled)
    {
        return std::make_shared<Fence>(device().createFence("entry", signalled));
    }
    // The returned list holds the only references, so once it has been moved into the queue,
    // dropping an entry destroys its objects.
    std::vector<std::shared_ptr<Resource>> resources(std::initializer_list<const char*> names)
    {
        std::vector<std::shared_ptr<Resource>> list;
        for (const char* name : names) {
            list.push_back(std::make_shared<Watched>(released, name));
        }
        return list;
    }

    ResourceReleaser queue;
    // Destroyed before the queue, being declared after it. That is harmless only because
    // TearDown() has emptied the queue by then, so no Watched object writes to a dead list.
    std::vector<std::string> released;
};

TEST_F(ReleaseQueue, ReleasesEntriesWhoseFencesSignalledOrAreNull)
{
    queue.addResourceToReleaseWhenFenceIsSignalled(fence(false), resources({"a"}));
    queue.addResourceToReleaseWhenFenceIsSignalled(fence(true), resources({"b"}));
    queue.addResourceToReleaseWhenFenceIsSignalled(nullptr, resources({"null"}));
    queue.addResourceToReleaseWhenFenceIsSignalled(fence(true), resources({"c"}));
    // Looks at each fence's state without waiting. Of the four entries only "a" has to stay; a
    // null fence counts as signalled.
    queue.checkIfResourcesCanBeReleased();
    // Sorted because the order among separate entries is not what is tested here.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<std::string>{"b", "c", "null"}));
    EXPECT_EQ(queue.size(), 1u);
}

TEST_F(ReleaseQueue, DropsAnEntrysResourcesLastFirst)
{
    std::vector<std::shared_ptr<Resource>> list = resources({"first", "second", "third"});
    queue.addResourceToReleaseWhenFenceIsSignalled(fence(true), std::move(list));
    EXPECT_TRUE(list.empty()) << "the caller's list is taken over";
    queue.checkIfResourcesCanBeReleased();
    // Reverse order lets a later object that relies on an earlier one go first, as with C++
    // members.
    EXPECT_EQ(released, (std::vector<std::string>{"third", "second", "first"}));
}

TEST_F(ReleaseQueue, KeepsObjectsOwnedElsewhereAlive)
{
    std::vector<std::shared_ptr<Resource>> list = resources({"shared"});
    // Copied before the move, so the object has two owners. When the queue gives up its share the
    // count falls to 1 and the destructor does not run.
    const std::shared_ptr<Resource> keeper = list.front();
    queue.addResourceToReleaseWhenFenceIsSignalled(fence(true), std::move(list));
    queue.checkIfResourcesCanBeReleased();
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(keeper.use_count(), 1);
}

TEST_F(ReleaseQueue, ANotifiedFenceReleasesItsEntriesWithoutAsking)
{
    const std::shared_ptr<Fence> pending = fence(false);
    queue.addResourceToReleaseWhenFenceIsSignalled(pending, resources({"x"}));
    queue.addResourceToReleaseWhenFenceIsSignalled(pending, resources({"y"}));
    queue.addResourceToReleaseWhenFenceIsSignalled(fence(false), resources({"other"}));
    // The fence itself is still unsignalled: the caller's word is enough. Both entries sharing it
    // go, while "other" stays with its own fence.
    queue.notifyFenceSignalled(pending);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_EQ(queue.size(), 1u);
    // Releases whatever is left without regard to fences. The repeated call covers an empty queue.
    queue.releaseAll();
    EXPECT_EQ(released.size(), 3u);
    queue.releaseAll();
}

TEST_F(ReleaseQueue, AReleasedObjectMayHandObjectsToTheSameQueue)
{
    // A resource whose destruction queues another one: released outside the queue's lock.
    class Chaining final : public Resource {
    public:
        Chaining(ResourceReleaser& queue, std::vector<std::string>& log)
            : m_queue(queue)
            , m_log(log)
        {
        }
        ~Chaining() override
        {
            m_queue.addResourceToReleaseWhenFenceIsSignalled(nullptr, {std::make_shared<Watched>(m_log, "later")});
        }

    private:
        ResourceReleaser& m_queue;
        std::vector<std::string>& m_log;
    };
    queue.addResourceToReleaseWhenFenceIsSignalled(nullptr, {std::make_shared<Chaining>(queue, released)});
    // Destroying the Chaining object adds an entry while this check is still under way. The new
    // entry is left for the next check even though its null fence makes it due, hence the size of
    // 1 and the second call.
    queue.checkIfResourcesCanBeReleased();
    EXPECT_EQ(queue.size(), 1u);
    queue.checkIfResourcesCanBeReleased();
    EXPECT_EQ(released, (std::vector<std::string>{"later"}));
}

TEST_F(ReleaseQueue, ALostDeviceStillReleasesItsQueueBeforeItGoes)
{
    // The fence never signals; after the loss nothing is waited for, but the fence and the
    // buffer must still go while the logical device exists (the validation layer checks that).
    auto pending = std::make_shared<Fence>(device().createFence("never", false));
    // The fence is listed among its own entry's resources, and the reset below drops the local
    // reference, so the queue alone decides how long it lives.
    device().addResourcesToReleaseQueue(pending, {pending, makeHostBuffer(device(), 64)});
    pending.reset();
    EXPECT_THROW(context->errorState.setLastError(rhi::RendererErrorState::ErrorStateType::ContextLost, "test"),
                 rhi::RendererErrorInstantCloseException);
    // Even after the loss, a frame start does not free entries with unsignalled fences. This one
    // remains until the device is torn down.
    device().notifyFrameStart();
    EXPECT_EQ(device().getResourceReleaser().size(), 1u) << "an unsignalled fence keeps its entry";
}

TEST_F(ReleaseQueue, TheDeviceReleasesItsQueueWhenFlushed)
{
    device().addResourcesToReleaseQueue(fence(false), resources({"queued"}));
    // Flushing releases the entry although its fence was never submitted and cannot signal.
    device().flushAllResources();
    EXPECT_EQ(released, (std::vector<std::string>{"queued"}));
}

class QueryPools : public DeviceTest {};

TEST_F(QueryPools, TimestampsWrittenOnTheDeviceAreAvailable)
{
    QueryPool pool = device().createQueryPool("timestamps", vk::QueryType::eTimestamp, 2);
    // Vulkan requires queries to be reset before they are written.
    pool.resetAll();
    {
        // The block ends the command object's life, which submits the timestamps before they are
        // read.
        CommandTarget::AutoSubmitCommand commands =
            device().defaultComputeCommandTarget().allocateAndExecuteOneTimeBuffer();
        commands.writeTimestamp(pool.handle(), 0, vk::PipelineStageFlagBits::eTopOfPipe);
        commands.writeTimestamp(pool.handle(), 1, vk::PipelineStageFlagBits::eBottomOfPipe);
    }
    // Passing true waits for the results, so both must be available afterwards.
    const std::vector<QueryPool::TimestampResult> results = pool.getAllTimestampResults(true);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_NE(results[0].availability, 0);
    EXPECT_NE(results[1].availability, 0);
    EXPECT_GE(results[1].value, results[0].value);
    int64_t raw[2] = {};
    // The raw form has no availability values: two 64-bit timestamps fill the 16 bytes exactly.
    EXPECT_TRUE(pool.copyTimestampsRaw(0, 2, raw, sizeof(raw), true));
    EXPECT_EQ(raw[0], results[0].value);
}

TEST_F(QueryPools, UnwrittenResultsAreNotReadyUnlessAvailabilityIsAsked)
{
    QueryPool pool = device().createQueryPool("unwritten", vk::QueryType::eTimestamp, 2);
    pool.resetAll();
    uint64_t values[2] = {};
    EXPECT_FALSE(pool.getResults(0, 1, sizeof(uint64_t), values, sizeof(uint64_t), vk::QueryResultFlagBits::e64));
    // With availability each query yields two 64-bit values, so one query needs the whole 16-byte
    // array. The call now answers true, and the second value tells whether the first means
    // anything.
    EXPECT_TRUE(pool.getResults(0, 1, sizeof(values), values, sizeof(values),
                                vk::QueryResultFlagBits::e64 | vk::QueryResultFlagBits::eWithAvailability));
    // Without waiting, one result per query is still returned, so callers must look at the
    // availability before using a value.
    const std::vector<QueryPool::TimestampResult> results = pool.getTimestampResults(0, 2, false);
    ASSERT_EQ(results.size(), 2u) << "not ready keeps the results";
    EXPECT_EQ(results[0].availability, 0);
    EXPECT_EQ(results[1].availability, 0);
}

TEST_F(QueryPools, AnInvalidPoolAnswersFalseAndNothing)
{
    // A default-constructed pool has no Vulkan object behind it; reads must report that through
    // their return value.
    QueryPool pool;
    EXPECT_TRUE(pool.getAllTimestampResults(false).empty());
    QueryPool::TimestampResult result;
    EXPECT_FALSE(pool.copyTimestampResults(0, 1, &result, sizeof(result), false));
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
