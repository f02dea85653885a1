// The executor presenting: frames on an X window (under xvfb-run) and on a headless surface,
// swapchain recreation on resize, on present-mode and queue-depth changes and at zero size, and
// swapchain trouble at frame start, which never throws and ends in a frame without an image.

#include "FrameTestSupport.h"

#include "vulkan/device/Device.h"

#include "vulkan/surfaces/XcbSurfaceProvider.h"
#include "VulkanExecutorTestAccess.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace vistrel::renderer::vulkan::testing {
namespace {

// Packs an acquisition answer as the hooks below must return it: the result code in the upper 32
// bits, the image index in the lower 32. The casts through int32_t and uint32_t keep a negative
// code's bit pattern. eErrorOutOfDateKHR is -1000001004, so with index 0 the value is
// 0xC465321400000000.
uint64_t packAcquire(vk::Result result, uint32_t index)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(result))) << 32) | index;
}

TEST_F(ExecutorFixture, PresentsFramesOnAnXWindow)
{
    if (!hasDisplay()) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    TestXWindow& window = openXWindow(72, 40);
    // Stops here on a failed connection, before its handle goes to the surface provider.
    ASSERT_TRUE(window.valid()) << "X connection error " << window.error();
    start(1, std::make_shared<XcbSurfaceProvider>(window.connection(), window.window()));
    ASSERT_NE(swapchain(), nullptr);
    EXPECT_EQ(swapchain()->extent(), vk::Extent2D(72, 40));
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(frame({72, 40})) << "frame " << i;
    }
    EXPECT_EQ(internals(*executor).vulkanStatistics().frames, 6u);
    // Work of the last frame may still be running when frame() returns; the wait ends it before
    // the test body does.
    device().waitIdle();
}

TEST_F(ExecutorFixture, AResizedXWindowGetsANewSwapchainOfItsSize)
{
    if (!hasDisplay()) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    TestXWindow& window = openXWindow(72, 40);
    ASSERT_TRUE(window.valid()) << "X connection error " << window.error();
    start(1, std::make_shared<XcbSurfaceProvider>(window.connection(), window.window()));
    ASSERT_TRUE(frame({72, 40}));
    // xcb reads the values in the order of the mask bits, lowest first: width, then height.
    const uint32_t size[] = {96, 56};
    xcb_configure_window(window.connection(), window.window(), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    xcb_flush(window.connection());
    // The window manager handles the request in its own time (some seconds on a loaded machine):
    // the frames count from when the window has its new size.
    const auto sized = [&window] {
        // The reply is null on an error and otherwise heap memory that the caller frees. The null
        // check comes before the fields are read, and free() accepts null.
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
            window.connection(), xcb_get_geometry(window.connection(), window.window()), nullptr);
        const bool done = geometry != nullptr && geometry->width == 96 && geometry->height == 56;
        free(geometry);
        return done;
    };
    // Sleeps at most 6000 times 5 ms, about 30 seconds, and ends as soon as the size is right.
    for (int asked = 0; !sized() && asked < 6000; ++asked) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(sized()) << "the window never took its new size";
    // The presentation engine reports the new size at one of the next acquisitions or
    // presentations; each frame with a stale swapchain ends in a recreation.
    int frames = 0;
    // A recreation may leave no swapchain, so null is tested before the extent is read. The result
    // of frame() is ignored because a frame with a stale swapchain may end without an image. The
    // tenth frame fails the test, which bounds the loop.
    while (swapchain() == nullptr || swapchain()->extent() != vk::Extent2D(96, 56)) {
        frame({96, 56});
        ASSERT_LT(++frames, 10) << "the resize never reached the swapchain";
    }
    // Once the extent matches, a frame has to deliver an image again.
    EXPECT_TRUE(frame({96, 56}));
    device().waitIdle();
}

TEST_F(ExecutorFixture, AResizeReachesTheSwapchainThroughTheAcquisition)
{
    startHeadless();
    ASSERT_TRUE(frame());
    // A weak pointer, so that the test does not keep the old swapchain alive across its
    // recreation.
    const std::weak_ptr<Swapchain> before = device().getSwapchain();
    // Changes the size the surface reports, while the existing swapchain keeps its 64 x 48 images
    // and can still present.
    provider->resize(32, 16);
    EXPECT_TRUE(frame({32, 16}));
    EXPECT_EQ(swapchain()->extent(), vk::Extent2D(64, 48)) << "the frame size alone recreates nothing";

    // The presentation engine answers out of date after the resize: recreated and acquired anew
    // within the same frame.
    bool answered = false;
    // Answers the first call itself without touching the semaphore and passes later ones to the
    // real acquisition. The flag is captured by reference and has to outlive every frame that runs
    // with this hook.
    internals(*executor).setAcquireFunction([&answered](Swapchain& chain, vk::Semaphore signal) {
        if (!answered) {
            answered = true;
            return packAcquire(vk::Result::eErrorOutOfDateKHR, 0);
        }
        return chain.acquire(signal);
    });
    EXPECT_TRUE(frame({32, 16}));
    // If the old swapchain is gone, lock() gives null and the check still demands that a new one
    // exists. If nothing was recreated, both sides are the same pointer and it fails.
    EXPECT_NE(device().getSwapchain(), before.lock()) << "a new swapchain";
    EXPECT_EQ(swapchain()->extent(), vk::Extent2D(32, 16));
    EXPECT_TRUE(
        log.contains("SWAPCHAIN: Recreating swapchain after acquire due to result: ErrorOutOfDateKHR, imageIndex: 0"));
    EXPECT_TRUE(log.contains("SWAPCHAIN: Swapchain recreation successful, trying to acquire again"));
    EXPECT_TRUE(log.contains("SWAPCHAIN: Acquire done. Result: Success"));
    device().waitIdle();
}

TEST_F(ExecutorFixture, AQueueDepthChangeRecreatesBeforeTheNextAcquisition)
{
    startHeadless(1);
    ASSERT_TRUE(frame());
    // One acquire fence per queued frame: one at depth 1, two after the change to depth 2 below.
    ASSERT_EQ(swapchain()->acquireFences().size(), 1u);
    // Emitting the signal is what carries the new depth to the swapchain; the test never calls
    // changeMaxFramesInQueue() itself.
    context.registry.r_vkMaxFramesInQueue.set(2, SignalingMode::Emit);
    EXPECT_EQ(swapchain()->framesInQueue(), 1) << "applied at the next frame start";
    EXPECT_TRUE(frame());
    EXPECT_TRUE(log.contains("SWAPCHAIN: Recreating swapchain before acquire."));
    EXPECT_EQ(swapchain()->framesInQueue(), 2);
    EXPECT_EQ(swapchain()->acquireFences().size(), 2u);
    // Drops the message of the first recreation, which would otherwise satisfy the search below.
    log.clear();
    EXPECT_TRUE(frame());
    EXPECT_FALSE(log.contains("SWAPCHAIN: Recreating")) << "nothing pending any more";
    device().waitIdle();
}

TEST_F(ExecutorFixture, VerticalSyncChoosesThePresentModeOfTheNextSwapchain)
{
    // Set silently before the start, so the first swapchain is already created with vertical sync
    // on and no change is pending.
    context.registry.r_vsync.set(true, SignalingMode::Silent);
    startHeadless();
    // The expected modes depend on what this device offers for the surface, so they are worked out
    // from its own list.
    const std::vector<vk::PresentModeKHR> modes =
        device().querySwapChainSupport(device().getPhysicalDevice(), device().getSurface()).presentModes;
    const auto offered = [&modes](vk::PresentModeKHR mode) {
        return std::find(modes.begin(), modes.end(), mode) != modes.end();
    };
    // Mailbox is preferred. FIFO is the fallback because Vulkan requires it of every surface that
    // can present.
    const vk::PresentModeKHR synced =
        offered(vk::PresentModeKHR::eMailbox) ? vk::PresentModeKHR::eMailbox : vk::PresentModeKHR::eFifo;
    EXPECT_EQ(swapchain()->presentMode(), synced);
    ASSERT_TRUE(frame());

    // What the render window does when "r_vsync" changes.
    swapchain()->changePresentMode(false);
    // The call above merely marks the change; the mode itself switches when the next frame
    // recreates the swapchain.
    ASSERT_TRUE(swapchain()->hasPresentModeChangePending());
    EXPECT_TRUE(frame());
    EXPECT_TRUE(log.contains("present mode change pending: 1"));
    // Without immediate mode the recreated swapchain ends up with the synced mode again. A device
    // offering just FIFO and mailbox has mailbox before and after.
    EXPECT_EQ(swapchain()->presentMode(),
              offered(vk::PresentModeKHR::eImmediate) ? vk::PresentModeKHR::eImmediate : synced);
    EXPECT_TRUE(frame());
    device().waitIdle();
}

TEST_F(ExecutorFixture, AWindowWithoutAreaHasFramesWithoutImageUntilItGrowsAgain)
{
    startHeadless();
    ASSERT_TRUE(frame());
    provider->resize(0, 0);
    // A new size alone recreates nothing, so a queue-depth change is made pending to force a
    // recreation at the next frame start, where the zero extent makes it fail.
    swapchain()->changeMaxFramesInQueue(2);
    EXPECT_FALSE(frame());
    EXPECT_EQ(swapchain(), nullptr);
    EXPECT_TRUE(log.contains("SWAPCHAIN: swap extent is (0, 0), creation not possible"));
    EXPECT_TRUE(log.contains("SWAPCHAIN: Swapchain recreation before acquire was unsuccessful"));
    log.clear();
    EXPECT_FALSE(frame());
    EXPECT_TRUE(log.contains("SWAPCHAIN: Recreating swapchain before acquire. Swapchain: 0"))
        << "every frame asks for a swapchain again";
    // No further request is needed: with no swapchain left, the next frame tries to create one and
    // now finds a usable extent.
    provider->resize(40, 30);
    EXPECT_TRUE(frame({40, 30}));
    ASSERT_NE(swapchain(), nullptr);
    EXPECT_EQ(swapchain()->extent(), vk::Extent2D(40, 30));
    device().waitIdle();
}

// Scripted acquisitions: each answer in turn, the last one repeated; none left means the real one.
struct AcquireTrouble {
    // Becomes part of the generated test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::optional<std::pair<vk::Result, uint32_t>>> answers;
    // Throws on each call; the answers are then not read.
    bool throws;
    bool acquired;
    // The exact number of acquisition calls expected within the one troubled frame.
    int acquisitions;
    const char* logLine;
};

class SwapchainTroubleAtFrameStart : public ExecutorFixture, public ::testing::WithParamInterface<AcquireTrouble> {};

TEST_P(SwapchainTroubleAtFrameStart, NeverThrowsAndRetriesBoundedly)
{
    const AcquireTrouble& trouble = GetParam();
    startHeadless();
    int calls = 0;
    internals(*executor).setAcquireFunction([&](Swapchain& chain, vk::Semaphore signal) -> uint64_t {
        const int call = calls++;
        if (trouble.throws) {
            throw std::runtime_error("the presentation engine failed");
        }
        // Clamps the index to the last entry. With two answers, calls 0, 1, 2 read entries 0, 1,
        // 1. The list must not be empty, or size() - 1 would wrap around.
        const auto& answer = trouble.answers[std::min<size_t>(call, trouble.answers.size() - 1)];
        if (!answer) {
            return chain.acquire(signal);
        }
        return packAcquire(answer->first, answer->second);
    });
    bool acquired = false;
    // The assignment runs inside the macro; if frame() did throw, the flag would keep its initial
    // false.
    EXPECT_NO_THROW(acquired = frame());
    EXPECT_EQ(acquired, trouble.acquired);
    EXPECT_EQ(calls, trouble.acquisitions);
    EXPECT_TRUE(log.contains(trouble.logLine)) << trouble.logLine;
    // The image index is back at -1 after the frame, whether or not an image was acquired.
    EXPECT_EQ(internals(*executor).currentImageIndex(), -1);

    // The next frame tries again with the swapchain's own acquisition.
    internals(*executor).setAcquireFunction({});
    EXPECT_TRUE(frame());
    device().waitIdle();
}

const std::pair<vk::Result, uint32_t> OutOfDate{vk::Result::eErrorOutOfDateKHR, 0};

// An out-of-date or suboptimal first answer leads to a recreation and a second call, whose answer
// decides the frame; a timeout also ends after two calls. Index 0xFFFFFFFF is -1 as a signed
// number and is retried up to the limit, giving the first call plus MaxAcquireRetries. An
// exception ends the attempt after one call.
INSTANTIATE_TEST_SUITE_P(
    Executor, SwapchainTroubleAtFrameStart,
    ::testing::Values(
        AcquireTrouble{
            "OutOfDateOnce", {OutOfDate, std::nullopt}, false, true, 2, "SWAPCHAIN: Acquire done. Result: Success"},
        AcquireTrouble{"SuboptimalOnce",
                       {std::pair{vk::Result::eSuboptimalKHR, 1u}, std::nullopt},
                       false,
                       true,
                       2,
                       "due to result: SuboptimalKHR, imageIndex: 1"},
        AcquireTrouble{"OutOfDateAfterRecreation",
                       {OutOfDate},
                       false,
                       false,
                       2,
                       "SWAPCHAIN: Stopping because result was: ErrorOutOfDateKHR"},
        AcquireTrouble{"TimedOut",
                       {std::pair{vk::Result::eTimeout, 0u}},
                       false,
                       false,
                       2,
                       "SWAPCHAIN: Stopping because result was: Timeout"},
        AcquireTrouble{"NegativeIndexForever",
                       {std::pair{vk::Result::eSuccess, 0xFFFFFFFFu}},
                       false,
                       false,
                       1 + VulkanExecutorTestAccess::MaxAcquireRetries,
                       "SWAPCHAIN: Giving up acquiring an image for this frame"},
        AcquireTrouble{"Throws", {std::nullopt}, true, false, 1, "SWAPCHAIN: No image for this frame: "}),
    [](const ::testing::TestParamInfo<AcquireTrouble>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vistrel::renderer::vulkan::testing
