// The swapchain object presenting frames: without a display through the headless surface, and
// on an X window through the xcb surface (run under xvfb-run; skipped without a display).

#include "FrameTestSupport.h"

#include "vulkan/device/Device.h"
#include "VulkanTestSupport.h"

#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/Fence.h"
#include "vulkan/pipelines/Framebuffer.h"
#include "vulkan/surfaces/HeadlessSurfaceProvider.h"
#include "vulkan/memory/ImageView.h"
#include "vulkan/executor/Semaphore.h"
#include "vulkan/surfaces/Swapchain.h"
#include "vulkan/surfaces/SwapchainImageResource.h"
#include "vulkan/surfaces/XcbSurfaceProvider.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace vistrel::renderer::vulkan::testing {
namespace {

// Drives a swapchain through whole frames and configuration changes, then checks what it reports.
// FramePresenter records a clear-only render pass for each frame, and the fixture creates the
// device over a headless surface with a queue length chosen by the test. The last test repeats the
// frames on an X window. A presenter captures the current swapchain's views, so it has to be built
// after the device has one, and destroyed before that swapchain is replaced or the device shuts
// down.
constexpr DeviceAspectFlags PresentingAspects =
    DeviceAspectFlagBits::Compute | DeviceAspectFlagBits::Graphics | DeviceAspectFlagBits::Present;

// Clears the acquired image with a render pass and presents it, one frame at a time.
class FramePresenter {
public:
    // Needs a live swapchain with at least one image: the format is read from the first image and
    // shared by one render pass for all of them.
    explicit FramePresenter(Device& device)
        : m_device(device)
    {
        const Swapchain& swapchain = *device.getSwapchain();
        const vk::Format format = swapchain.images().front()->format();
        // The old contents are discarded (undefined initial layout), which is fine because the
        // load operation clears. The final layout makes the render pass itself move the image to
        // the presentable state, so no barrier is recorded before presenting.
        const vk::AttachmentDescription attachment({}, format, vk::SampleCountFlagBits::e1,
                                                   vk::AttachmentLoadOp::eClear, vk::AttachmentStoreOp::eStore,
                                                   vk::AttachmentLoadOp::eDontCare, vk::AttachmentStoreOp::eDontCare,
                                                   vk::ImageLayout::eUndefined, vk::ImageLayout::ePresentSrcKHR);
        const vk::AttachmentReference reference(0, vk::ImageLayout::eColorAttachmentOptimal);
        const vk::SubpassDescription subpass({}, vk::PipelineBindPoint::eGraphics, {}, reference);
        // The layout transition must not start before the acquired image is available. The
        // submission waits for the acquire semaphore at colour attachment output, so the external
        // dependency starts at that same stage and chains the transition behind the wait.
        const vk::SubpassDependency dependency(
            VK_SUBPASS_EXTERNAL, 0, vk::PipelineStageFlagBits::eColorAttachmentOutput,
            vk::PipelineStageFlagBits::eColorAttachmentOutput, {}, vk::AccessFlagBits::eColorAttachmentWrite);
        m_renderPass = device.getLogicalDevice().createRenderPass(
            vk::RenderPassCreateInfo({}, attachment, subpass, dependency), nullptr, device.getDispatcher());
        // Render-done semaphores are kept per image, not per frame: the frame fence says nothing
        // about when the presentation has consumed its semaphore. Indexed by image, one is
        // signalled again only after that image has been acquired anew.
        for (const std::shared_ptr<ImageView>& view : swapchain.imageViews()) {
            m_framebuffers.push_back(device.createFramebuffer(m_renderPass, swapchain.extent(), {view}));
            m_renderDone.push_back(device.createSemaphore());
        }
        // One acquire semaphore and one fence are enough because presentFrame() waits for its own
        // submission before returning. The fence starts unsignalled, as a submission requires.
        m_acquireDone = std::make_unique<Semaphore>(device.createSemaphore());
        m_frameDone = std::make_unique<Fence>(device.createFence("frame", false));
    }
    ~FramePresenter()
    {
        // Nothing may be destroyed while the queue still uses it. The framebuffers are cleared by
        // hand because members are destroyed only after this body, which would be later than the
        // render pass they were created for.
        m_device.waitIdle();
        m_framebuffers.clear();
        m_device.getLogicalDevice().destroyRenderPass(m_renderPass, nullptr, m_device.getDispatcher());
    }

    // One frame; answers the presentation's result.
    vk::Result presentFrame()
    {
        Swapchain& swapchain = *m_device.getSwapchain();
        // The result and the image index come back packed in one 64-bit value, which the two
        // static functions take apart.
        const uint64_t acquired = swapchain.acquire(m_acquireDone->handle());
        EXPECT_EQ(Swapchain::acquireResult(acquired), vk::Result::eSuccess);
        const int32_t index = Swapchain::acquireImageIndex(acquired);
        // Without an image there is nothing to render or present. Leaving here also keeps a
        // negative index from being cast to a huge unsigned one below.
        if (Swapchain::acquireResult(acquired) != vk::Result::eSuccess || index < 0) {
            return Swapchain::acquireResult(acquired);
        }
        CommandTarget& target = m_device.defaultGraphicsCommandTarget();
        CommandBuffer commands = target.allocateCommandBuffer();
        const vk::ClearValue clear(vk::ClearColorValue(std::array<float, 4>{0.2f, 0.4f, 0.6f, 1.0f}));
        commands.beginRenderPass(m_renderPass, m_framebuffers[static_cast<size_t>(index)].handle(),
                                 vk::Rect2D({0, 0}, swapchain.extent()), clear);
        // No draw call is needed: beginning the pass clears the image and ending it performs the
        // transition for presentation.
        commands.endRenderPass();
        commands.end();
        const vk::PipelineStageFlags stage = vk::PipelineStageFlagBits::eColorAttachmentOutput;
        const vk::Semaphore renderDone = m_renderDone[static_cast<size_t>(index)].handle();
        target.submit(m_acquireDone->handle(), stage, commands, renderDone, *m_frameDone);
        // Presenting before the fence wait is correct, since the presentation waits for renderDone
        // on the device's side.
        const vk::Result presented = swapchain.present(index, renderDone);
        // Holds the host until the frame is finished, so there is never more than one in flight;
        // the reset then readies the fence for the next submission.
        EXPECT_TRUE(m_frameDone->waitTimeout(10'000'000'000ull));
        m_frameDone->reset();
        return presented;
    }

private:
    Device& m_device;
    vk::RenderPass m_renderPass;
    std::vector<Framebuffer> m_framebuffers;
    std::vector<Semaphore> m_renderDone;
    std::unique_ptr<Semaphore> m_acquireDone;
    std::unique_ptr<Fence> m_frameDone;
};

class HeadlessSwapchain : public ::testing::Test {
protected:
    // Sets the queue length before the device exists, so the first swapchain is already created
    // with it. The tests below show its effect on acquire fences: 1 or more throttles, with 2
    // giving two fences, 0 acquires synchronously with one fence, and -1 uses none.
    void start(int framesInQueue, int32_t width = 64, int32_t height = 48)
    {
        provider = std::make_shared<HeadlessSurfaceProvider>(width, height);
        context.registry.r_vkMaxFramesInQueue.set(framesInQueue, SignalingMode::Silent);
        context.initDevice(PresentingAspects, [this](Device& d) { d.setSurfaceProvider(provider); });
    }
    void TearDown() override { context.expectCleanShutdown(); }
    Device& device() { return *context.device; }
    Swapchain& swapchain() { return *context.device->getSwapchain(); }

    // Declared before the context, so the log is still there while the context is destroyed.
    LogLines log;
    DeviceContext context;
    std::shared_ptr<HeadlessSurfaceProvider> provider;
};

TEST_F(HeadlessSwapchain, PresentsFramesOfTheProvidersSize)
{
    start(1);
    ASSERT_TRUE(device().getSwapchain());
    EXPECT_EQ(swapchain().extent(), vk::Extent2D(64, 48));
    EXPECT_FALSE(swapchain().images().empty());
    EXPECT_EQ(swapchain().images().size(), swapchain().imageViews().size());
    const SwapchainImageResource& image = *swapchain().images().front();
    EXPECT_EQ(image.extent(), vk::Extent3D(64, 48, 1));
    EXPECT_EQ(image.samples(), vk::SampleCountFlagBits::e1);
    EXPECT_EQ(image.mipLevels(), 1u);
    EXPECT_TRUE(log.contains("SWAPCHAIN: Creating with 64x48"));
    EXPECT_TRUE(device().getRequiredInstanceExtensions().contains("VK_EXT_headless_surface"));
    FramePresenter presenter(device());
    for (int frame = 0; frame < 4; ++frame) {
        const vk::Result result = presenter.presentFrame();
        // Suboptimal counts as success, because the image was presented all the same.
        EXPECT_TRUE(result == vk::Result::eSuccess || result == vk::Result::eSuboptimalKHR) << vk::to_string(result);
    }
}

TEST_F(HeadlessSwapchain, ThrottledAcquisitionsTakeTheFencesInTurn)
{
    start(2);
    ASSERT_EQ(swapchain().acquireFences().size(), 2u);
    FramePresenter presenter(device());
    std::vector<uint32_t> used;
    for (int frame = 0; frame < 3; ++frame) {
        // Read before the frame, this is the index the coming acquisition will take. With two
        // fences the third frame wraps round to 0.
        used.push_back(swapchain().nextAcquireFence());
        presenter.presentFrame();
    }
    EXPECT_EQ(used, (std::vector<uint32_t>{0, 1, 0}));
}

TEST_F(HeadlessSwapchain, ASynchronousAcquisitionReturnsWithItsFenceUnsignalled)
{
    start(0);
    ASSERT_EQ(swapchain().acquireFences().size(), 1u);
    FramePresenter presenter(device());
    presenter.presentFrame();
    const Swapchain::AcquireFence& fence = swapchain().acquireFences().front();
    // The acquisition has waited for its fence and reset it before returning, so nothing is left
    // pending and the fence can be used again at once.
    EXPECT_EQ(fence.pending, 0u);
    EXPECT_EQ(fence.fence->getStatus(), vk::Result::eNotReady);
}

TEST_F(HeadlessSwapchain, UnthrottledAcquisitionsUseNoFence)
{
    start(-1);
    EXPECT_TRUE(swapchain().acquireFences().empty());
    FramePresenter presenter(device());
    presenter.presentFrame();
}

TEST_F(HeadlessSwapchain, PresentingAnIndexOutsideTheImagesThrows)
{
    start(1);
    // Tests the values just outside both ends: with three images the valid indices are 0 to 2, so
    // -1 and 3 must throw.
    for (const int32_t index : {-1, static_cast<int32_t>(swapchain().images().size())}) {
        try {
            swapchain().present(index, nullptr);
            FAIL() << "index " << index;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Index to the image to present is not in the range of swapchain images.");
        }
    }
}

TEST_F(HeadlessSwapchain, PresentModeRequestsWaitForTheNextSwapchain)
{
    start(1);
    // The initial mode depends on what the surface offers, so it is remembered instead of assumed.
    const vk::PresentModeKHR created = swapchain().presentMode();
    EXPECT_FALSE(swapchain().hasPresentModeChangePending());
    swapchain().changePresentMode(true);
    EXPECT_EQ(swapchain().requestedPresentMode(), vk::PresentModeKHR::eMailbox);
    swapchain().changePresentMode(false);
    // Asking for the mode already in use leaves nothing pending. A swapchain created as Immediate
    // therefore expects false here, any other expects true.
    EXPECT_EQ(swapchain().hasPresentModeChangePending(), created != vk::PresentModeKHR::eImmediate);
    swapchain().changeMaxFramesInQueue(3);
    EXPECT_TRUE(swapchain().hasFramesInQueueChangePending());
}

TEST_F(HeadlessSwapchain, RecreationFollowsTheWindowAndDropsTheSwapchainAtZeroSize)
{
    start(1);
    // A weak pointer observes the old swapchain without keeping it alive, which would defeat the
    // expiry check.
    const std::weak_ptr<Swapchain> first = device().getSwapchain();
    provider->resize(32, 16);
    device().recreateSwapchain();
    ASSERT_TRUE(device().getSwapchain());
    EXPECT_EQ(swapchain().extent(), vk::Extent2D(32, 16));
    EXPECT_TRUE(first.expired()) << "the old swapchain goes once the new one exists";
    {
        // Scoped so that its framebuffers are gone before the next recreation drops the image
        // views they refer to.
        FramePresenter presenter(device());
        presenter.presentFrame();
    }
    provider->resize(0, 0);
    device().recreateSwapchain();
    // With a zero extent no swapchain can be created, so callers have to expect a null pointer
    // until the window has a size again.
    EXPECT_FALSE(device().getSwapchain());
    EXPECT_TRUE(log.contains("SWAPCHAIN: swap extent is (0, 0), creation not possible"));
}

TEST_F(HeadlessSwapchain, AnUnavailableModeFallsBackWithAWarning)
{
    start(1);
    const Device::SwapChainSupportDetails support =
        device().querySwapChainSupport(device().getPhysicalDevice(), device().getSurface());
    // Hand-made lists keep the outcome independent of the modes and formats the driver really
    // supports.
    const std::vector<vk::PresentModeKHR> fifoOnly = {vk::PresentModeKHR::eFifo};
    EXPECT_EQ(device().chooseSwapPresentMode(fifoOnly, vk::PresentModeKHR::eMailbox), vk::PresentModeKHR::eFifo);
    EXPECT_TRUE(log.contains("Chosen present mode Mailbox not available. Falling back to Fifo"));
    EXPECT_EQ(device().chooseSwapPresentMode({vk::PresentModeKHR::eFifo, vk::PresentModeKHR::eImmediate},
                                             vk::PresentModeKHR::eImmediate),
              vk::PresentModeKHR::eImmediate);
    // A single undefined format means that the surface has no preference, so the device picks its
    // own default.
    EXPECT_EQ(device().chooseSwapSurfaceFormat({{vk::Format::eUndefined, vk::ColorSpaceKHR::eSrgbNonlinear}}).format,
              vk::Format::eB8G8R8A8Unorm);
    EXPECT_FALSE(support.formats.empty());
}

TEST(XcbSwapchain, PresentsFramesOnAnXWindow)
{
    if (!hasDisplay()) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    TestXWindow window(80, 60);
    ASSERT_TRUE(window.valid()) << "no X connection to " << std::getenv("DISPLAY") << ", xcb error " << window.error();
    {
        // This inner block destroys the context and provider before the window, whose X connection
        // the surface was made from.
        LogLines log;
        DeviceContext context;
        auto provider = std::make_shared<XcbSurfaceProvider>(window.connection(), window.window());
        EXPECT_EQ(provider->windowSize(), (std::pair<int32_t, int32_t>{80, 60}));
        Device& device = context.initDevice(PresentingAspects, [&](Device& d) { d.setSurfaceProvider(provider); });
        ASSERT_TRUE(device.getSwapchain());
        EXPECT_EQ(device.getSwapchain()->extent(), vk::Extent2D(80, 60));
        {
            FramePresenter presenter(device);
            for (int frame = 0; frame < 3; ++frame) {
                const vk::Result result = presenter.presentFrame();
                EXPECT_TRUE(result == vk::Result::eSuccess || result == vk::Result::eSuboptimalKHR)
                    << vk::to_string(result);
            }
        }
        // Called by hand as there is no fixture here, and only after the presenter's block has
        // released its device objects.
        context.expectCleanShutdown();
    }
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
