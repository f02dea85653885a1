// The executor's spine: frames across the ring of command buffers, submissions with their fences,
// release of what a command buffer used after its fence, a lost device, statistics and the
// driver description.

#include "FrameTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/VulkanExecutor.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/executor/Event.h"
#include "vulkan/executor/Fence.h"
#include "vulkan/device/VulkanUtil.h"
#include "VulkanExecutorTestAccess.h"

#include <cstring>

namespace vistrel::renderer::vulkan::testing {
namespace {

// Records one small command into the executor's current command buffer.
void recordFill(VulkanExecutor& executor, BufferResource& buffer)
{
    // The command buffer is requested afresh on each call. A submission moves the executor to
    // another slot, so a reference kept across one could point at a buffer that is already in
    // flight.
    CommandBuffer& commands = executor.requestCommandBuffer(vk::PipelineStageFlagBits::eTransfer);
    commands.implicitBegin();
    // Four bytes at offset 0 are the smallest fill Vulkan permits, since offset and size must be
    // multiples of four. The value is read back later to prove that the GPU ran the command.
    commands.fillBuffer(buffer.handle(), 0x01020304u, 0, 4);
}

TEST_F(ExecutorFixture, FramesAcquirePresentAndReleaseTheImage)
{
    startHeadless();
    // Nothing is drawn: from the second round of images on they need no barrier, and must still
    // be presented.
    for (int i = 0; i < 8; ++i) {
        // The count is taken anew in each round, so a single frame that submits nothing is caught
        // even if others submit twice.
        const uint32_t submits = internals(*executor).vulkanStatistics().submits;
        EXPECT_TRUE(frame()) << "frame " << i;
        EXPECT_EQ(internals(*executor).currentImageIndex(), -1) << "endFrame gives the image back";
        EXPECT_GT(internals(*executor).vulkanStatistics().submits, submits) << "frame " << i;
    }
    const VulkanExecutorStatistics& statistics = internals(*executor).vulkanStatistics();
    EXPECT_EQ(statistics.frames, 8u);
    EXPECT_GE(statistics.submits, 8u) << "every presented frame submits at least once";
    // The ring may have grown if the GPU lagged behind, so its size is known only as a range.
    EXPECT_GE(internals(*executor).commandBufferRingSize(), VulkanExecutorTestAccess::InitialRingSize);
    EXPECT_LE(internals(*executor).commandBufferRingSize(), VulkanExecutorTestAccess::MaxRingSize);
}

TEST_F(ExecutorFixture, AFrameWithoutExtentAcquiresNothingAndPresentsNothing)
{
    startHeadless();
    int acquisitions = 0;
    // The replacement counts and then calls the real acquire, so behaviour is unchanged. A count
    // of zero shows that startFrame gave up before it reached the swapchain.
    internals(*executor).setAcquireFunction([&acquisitions](Swapchain& swapchain, vk::Semaphore signal) {
        ++acquisitions;
        return swapchain.acquire(signal);
    });
    const uint32_t submits = internals(*executor).vulkanStatistics().submits;
    // One zero dimension is enough, whichever it is; both orders are tried.
    EXPECT_FALSE(frame({0, 48}));
    EXPECT_FALSE(frame({64, 0}));
    EXPECT_EQ(acquisitions, 0);
    EXPECT_EQ(internals(*executor).vulkanStatistics().submits, submits)
        << "nothing was recorded, so nothing is submitted";
    // Frames are counted even when they had no image, so this number can exceed the number of
    // presented frames.
    EXPECT_EQ(internals(*executor).vulkanStatistics().frames, 2u);
}

TEST_F(ExecutorFixture, AnEmptyCommandBufferSubmitsNothingAndItsFutureNeverCompletes)
{
    startWithoutPresentation();
    // Flushes whatever start-up may have recorded, so that the counts and the slot read next are a
    // settled starting point.
    internals(*executor).submitPendingCommands();
    const uint32_t submits = internals(*executor).vulkanStatistics().submits;
    const uint32_t slot = internals(*executor).currentCommandBufferIndex();
    // Opens a command buffer without putting a command in it; that is the empty case the following
    // calls must recognise.
    internals(*executor).startCommandBuffer();
    EXPECT_TRUE(internals(*executor).recording());
    EXPECT_EQ(internals(*executor).submitPendingCommands(), nullptr);
    EXPECT_TRUE(internals(*executor).recording()) << "the executor stays on the same command buffer";
    // Asking for a future submits pending work. Here there is none, so the future has no fence and
    // never reports completion: code that polls it in a loop would not come to an end.
    const std::shared_ptr<GPUQueueFuture> future = executor->getGPUQueueFuture();
    EXPECT_EQ(future->fence(), nullptr);
    EXPECT_FALSE(future->isComplete());
    EXPECT_EQ(internals(*executor).vulkanStatistics().submits, submits);
    EXPECT_EQ(internals(*executor).currentCommandBufferIndex(), slot);
}

TEST_F(ExecutorFixture, AFutureCompletesWithItsSubmission)
{
    startWithoutPresentation();
    internals(*executor).submitPendingCommands();
    const uint32_t submits = internals(*executor).vulkanStatistics().submits;
    const uint32_t slot = internals(*executor).currentCommandBufferIndex();
    const auto buffer = makeHostBuffer(device(), 16);
    // Puts real work into the command buffer, in contrast to the empty case above.
    recordFill(*executor, *buffer);
    // No explicit submit precedes this. Asking for the future sends the recorded fill, which is
    // why the submit count rises by one and the slot advances below.
    const std::shared_ptr<GPUQueueFuture> future = executor->getGPUQueueFuture();
    ASSERT_NE(future->fence(), nullptr);
    // The wait is bounded, so a submission that never finishes fails the test instead of hanging
    // it.
    EXPECT_TRUE(future->fence()->waitTimeout(10'000'000'000ull));
    EXPECT_TRUE(future->isComplete());
    EXPECT_EQ(internals(*executor).vulkanStatistics().submits, submits + 1);
    // Slots are used in a circle: with five of them, slot 3 is followed by 4, and slot 4 by 0.
    EXPECT_EQ(internals(*executor).currentCommandBufferIndex(),
              (slot + 1) % internals(*executor).commandBufferRingSize());
    uint32_t value = 0;
    // Read only after the fence has signalled; earlier, the mapped memory might not hold the GPU's
    // write yet.
    std::memcpy(&value, buffer->map(0, 4), 4);
    buffer->unmap();
    EXPECT_EQ(value, 0x01020304u);
}

// The GPU is held back by an event that only the host sets, so every submission stays pending:
// the ring grows one slot per submission up to its limit, and only then waits for the oldest.
TEST_F(ExecutorFixture, TheRingGrowsWhileTheGpuLagsAndWaitsOnlyWhenFull)
{
    startWithoutPresentation();
    // Whatever the executor submitted while it was made has finished: every slot is free.
    internals(*executor).submitPendingCommands();
    device().waitIdle();
    // A new Vulkan event starts unset, so the wait recorded below blocks until gate.set() is
    // called.
    Event gate = device().createEvent("gate", false);
    const auto buffer = makeHostBuffer(device(), 16);
    auto keptAlive = makeHostBuffer(device(), 16, "kept alive");
    // A weak pointer observes the buffer without prolonging its life. Once the shared pointer is
    // moved into the executor, expiry means that the executor has let go.
    const std::weak_ptr<BufferResource> watched = keptAlive;

    CommandBuffer& first = executor->requestCommandBuffer(vk::PipelineStageFlagBits::eTransfer);
    first.implicitBegin();
    const vk::Event event = gate.handle();
    // The source stage is HOST because the host sets the event. Transfer is the blocked stage, and
    // the wait covers later commands on the same queue too, so the fills of the following
    // submissions are held back along with this one.
    device().getDispatcher().vkCmdWaitEvents(first.handle(), 1, reinterpret_cast<const VkEvent*>(&event),
                                             VK_PIPELINE_STAGE_HOST_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, nullptr, 0,
                                             nullptr, 0, nullptr);
    // Must come before the submit: the buffer is attached to the command buffer current at this
    // moment, and its life follows that one's fence.
    internals(*executor).keepAliveForCurrentCommandBuffer(std::move(keptAlive));
    const std::shared_ptr<Fence> gated = internals(*executor).submitPendingCommands();
    ASSERT_NE(gated, nullptr);

    std::vector<size_t> ringSizes;
    while (internals(*executor).commandBufferRingSize() < VulkanExecutorTestAccess::MaxRingSize) {
        recordFill(*executor, *buffer);
        // Taken between recording and submitting, so entry k is the ring size seen by submission k
        // + 2, counting the gated one as the first.
        ringSizes.push_back(internals(*executor).commandBufferRingSize());
        ASSERT_NE(internals(*executor).submitPendingCommands(), nullptr);
        // Ends the loop if the ring stops growing, which would otherwise keep it running for ever.
        ASSERT_LE(ringSizes.size(), 100u) << "the ring must reach its limit";
    }
    // The first four submissions reuse the signalled starting slots; each later one adds a slot.
    ASSERT_GE(ringSizes.size(), 5u);
    // With five starting slots the gated submission holds one and entries 0 to 3 take the other
    // four. Entry 4 finds the oldest still pending, so it is the first to see a sixth slot.
    EXPECT_EQ(ringSizes[3], VulkanExecutorTestAccess::InitialRingSize);
    for (size_t i = 4; i < ringSizes.size(); ++i) {
        EXPECT_EQ(ringSizes[i], ringSizes[i - 1] + 1) << "submission " << i + 2;
    }
    // No waits so far proves that the ring grew instead of blocking, and the unsignalled gated
    // fence proves that the GPU really was held up.
    EXPECT_EQ(internals(*executor).vulkanStatistics().fenceWaits, 0u);
    EXPECT_EQ(gated->getStatus(), vk::Result::eNotReady);
    EXPECT_FALSE(watched.expired()) << "a resource lives while its command buffer may still run";

    // Has to happen before the next recording. The ring is full, so that recording waits for the
    // gated submission, which cannot finish while the event is unset.
    gate.set();
    recordFill(*executor, *buffer);
    EXPECT_EQ(internals(*executor).vulkanStatistics().fenceWaits, 1u) << "a full ring waits for the oldest submission";
    EXPECT_EQ(internals(*executor).commandBufferRingSize(), VulkanExecutorTestAccess::MaxRingSize);
    ASSERT_NE(internals(*executor).submitPendingCommands(), nullptr);
    EXPECT_TRUE(gated->waitTimeout(10'000'000'000ull));
    device().notifyFrameStart();
    EXPECT_TRUE(watched.expired()) << "released once its fence has signalled";
    // Called for its effect: it brings the command buffer count up to date before the next line
    // reads it.
    executor->statistics();
    EXPECT_EQ(internals(*executor).vulkanStatistics().commandBuffers, VulkanExecutorTestAccess::MaxRingSize);
    // The event and the buffer are locals that die at the end of the test, before tear-down, so
    // the GPU must be done with them here.
    device().waitIdle();
}

TEST_F(ExecutorFixture, ResourcesOfASubmissionAreReleasedWhenItsSlotComesRoundAgain)
{
    startWithoutPresentation();
    const auto buffer = makeHostBuffer(device(), 16);
    auto keptAlive = makeHostBuffer(device(), 16, "kept alive");
    const std::weak_ptr<BufferResource> watched = keptAlive;
    recordFill(*executor, *buffer);
    internals(*executor).keepAliveForCurrentCommandBuffer(std::move(keptAlive));
    const std::shared_ptr<Fence> fence = internals(*executor).submitPendingCommands();
    ASSERT_NE(fence, nullptr);
    // Waits on the fence itself, not through the executor, so the work is finished while the
    // executor has not yet had occasion to notice.
    ASSERT_TRUE(fence->waitTimeout(10'000'000'000ull));
    EXPECT_FALSE(watched.expired()) << "nothing looked at the fence yet";
    // Slots 1 to 4, then slot 0 again, whose signalled fence releases its list.
    for (uint32_t i = 1; i <= VulkanExecutorTestAccess::InitialRingSize; ++i) {
        // In the last round this call alone brings the first slot back and frees its resources; no
        // further submission is needed for the release.
        recordFill(*executor, *buffer);
        if (i < VulkanExecutorTestAccess::InitialRingSize) {
            ASSERT_NE(internals(*executor).submitPendingCommands(), nullptr);
        }
    }
    EXPECT_TRUE(watched.expired());
    // Sends the fill left over from the last round, then the idle wait keeps the local buffer
    // alive until the GPU has finished.
    internals(*executor).submitPendingCommands();
    device().waitIdle();
}

TEST_F(ExecutorFixture, ALostDeviceIsReportedAsContextLostAndStopsSubmissions)
{
    startHeadless();
    // A real frame comes first so that the swapchain has been used before the loss.
    ASSERT_TRUE(frame());
    device().waitIdle();
    // Once the device is lost nothing is waited for any more: let every fence be seen signalled now.
    for (const Swapchain::AcquireFence& acquire : swapchain()->acquireFences()) {
        ASSERT_TRUE(acquire.fence->waitTimeout(10'000'000'000ull));
    }
    int callbacks = 0;
    device().addContextLostCallback([&callbacks] { ++callbacks; });
    // The loss is simulated with a hand-made error. The GPU itself still works, but from here on
    // the device object regards itself as lost.
    const vk::DeviceLostError lost("vk::Queue::submit");
    // The handler ends by throwing, so the callback, the error state and the log entry checked
    // below must all be done before it does.
    EXPECT_THROW(device().handleDeviceLostError(lost, "queue submit"), rhi::RendererErrorInstantCloseException);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(context.errorState.getLastErrorType(), rhi::RendererErrorState::ErrorStateType::ContextLost);
    EXPECT_EQ(context.errorState.getLastErrorDescription(),
              std::string("Vulkan Error: ") + lost.what() + " at queue submit.");
    EXPECT_TRUE(log.contains("Vulkan Checkpoints are not available"));

    const auto buffer = makeHostBuffer(device(), 16);
    // Recording still works on a lost device; it is the submission that is refused.
    recordFill(*executor, *buffer);
    // The executor gets the only reference. No fence will ever signal for this work, so the
    // refused submit itself has to drop the list or the buffer would stay alive.
    internals(*executor).keepAliveForCurrentCommandBuffer(makeHostBuffer(device(), 16, "pending"));
    const uint32_t submits = internals(*executor).vulkanStatistics().submits;
    EXPECT_EQ(internals(*executor).submitPendingCommands(), nullptr);
    EXPECT_TRUE(log.contains("Device is lost, not submitting any more commands."));
    EXPECT_EQ(internals(*executor).pendingResourceCount(), 0u) << "nothing recorded now reaches the GPU";
    EXPECT_EQ(internals(*executor).vulkanStatistics().submits, submits);
    // Without a submission there is no fence to complete, just as with an empty command buffer.
    EXPECT_FALSE(executor->getGPUQueueFuture()->isComplete());

    // Frames go on without throwing and without an image.
    EXPECT_NO_THROW(EXPECT_FALSE(frame()));
}

TEST_F(ExecutorFixture, StatisticsCountIdleWaitsAndReset)
{
    startWithoutPresentation();
    // Start-up may already have waited for idle, so the counter is cleared to make the expected
    // two exact.
    device().resetWaitIdleCount();
    device().waitIdle();
    device().waitIdle();
    const auto& first = static_cast<VulkanExecutorStatistics&>(executor->statistics());
    EXPECT_EQ(first.idleWaits, 2u);
    EXPECT_EQ(first.commandBuffers, VulkanExecutorTestAccess::InitialRingSize);
    // Copied by value. If both calls hand out the same object, comparing through the two
    // references would compare the count with itself and prove nothing.
    const uint32_t pools = first.descriptorPools;
    const auto& second = static_cast<VulkanExecutorStatistics&>(executor->statistics());
    EXPECT_EQ(second.descriptorPools, pools) << "asking twice does not count the pools twice";
    // The reset reaches the idle counter kept by the device as well as the executor's own numbers.
    executor->resetStatistics();
    EXPECT_EQ(internals(*executor).vulkanStatistics().idleWaits, 0u);
    EXPECT_EQ(device().getWaitIdleCount(), 0u);
    EXPECT_EQ(internals(*executor).vulkanStatistics().frames, 0u);
}

TEST_F(ExecutorFixture, TheDriverDescriptionNamesTheDeviceUnderEightKeys)
{
    startWithoutPresentation();
    const auto entries = internals(*executor).getDriverDescriptionEntries();
    std::vector<std::string> keys;
    for (const auto& [key, value] : entries) {
        keys.push_back(key);
    }
    // The order is checked along with the names, because the lines below pick the values by index.
    EXPECT_EQ(keys, (std::vector<std::string>{"VulkanDeviceName", "VulkanVendorID", "VulkanVendor", "VulkanDeviceType",
                                              "VulkanAPIVersion", "VulkanAPIVersionDecoded", "VulkanDriverVersion",
                                              "VulkanDriverVersionDecoded"}));
    const vk::PhysicalDeviceProperties& properties = device().getPhysicalDeviceProperties();
    EXPECT_EQ(entries[0].second, properties.deviceName.data());
    EXPECT_EQ(entries[1].second, std::to_string(properties.vendorID));
    EXPECT_EQ(entries[2].second, std::string(getVulkanVendorString(properties.vendorID)));
    EXPECT_EQ(entries[3].second, vk::to_string(properties.deviceType));
    const uint32_t api = properties.apiVersion;
    EXPECT_EQ(entries[4].second, std::to_string(api));
    // Undoes Vulkan's packing: major from bit 22 up, ten bits of minor, twelve of patch. For
    // example 4206597 is (1 << 22) + (3 << 12) + 5 and reads "1.3.5".
    EXPECT_EQ(entries[5].second, std::to_string(api >> 22) + "." + std::to_string((api >> 12) & 0x3FF) + "."
                                     + std::to_string(api & 0xFFF));
    EXPECT_EQ(entries[6].second, std::to_string(properties.driverVersion));
    EXPECT_EQ(entries[7].second, device().getDriverVersion(properties));
    // Fixed texts can be expected only on this vendor's device; on other machines the block is
    // passed over.
    if (properties.vendorID == 0x10005) {
        EXPECT_EQ(entries[2].second, "Unknown") << "Mesa's vendor id has no name in the table";
        EXPECT_EQ(entries[3].second, "Cpu");
    }
    // The text form puts each entry on its own line as key, colon, space, value; the first entry
    // stands for the rest.
    EXPECT_NE(executor->getDriverDescription().find("VulkanDeviceName: " + entries[0].second + "\n"),
              std::string::npos);
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
