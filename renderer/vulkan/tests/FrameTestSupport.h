#pragma once

// Test aids for the executor's frames: an executor on a device that presents to a headless
// surface (or on an X window under xvfb-run), a small X window, and a render-window wrapper
// that hands the initialiser a surface handle and a content size.

#include "VulkanTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/shader/ShaderManager.h"
#include "vulkan/device/VulkanDebugMessageBuffer.h"

#include "vulkan/surfaces/HeadlessSurfaceProvider.h"
#include "vulkan/surfaces/Swapchain.h"
#include "vulkan/executor/VulkanExecutor.h"

#include "foundation/window/WindowWrapper.h"
#include "VulkanExecutorTestAccess.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace vistrel::renderer::vulkan::testing {

inline constexpr DeviceAspectFlags FramePresentingAspects =
    DeviceAspectFlagBits::Compute | DeviceAspectFlagBits::Graphics | DeviceAspectFlagBits::Present;

inline bool hasDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

// A mapped X window of the given size on the default display; invalid without a display.
class TestXWindow {
public:
    TestXWindow(uint16_t width, uint16_t height)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~TestXWindow()
    {
        if (m_window != 0) {
            xcb_destroy_window(m_connection, m_window);
        }
        xcb_disconnect(m_connection);
    }
    TestXWindow(const TestXWindow&) = delete;
    TestXWindow& operator=(const TestXWindow&) = delete;

    bool valid() const { return xcb_connection_has_error(m_connection) == 0 && m_window != 0; }
    // The connection's error code for failure messages (0: none).
    int error() const { return xcb_connection_has_error(m_connection); }
    xcb_connection_t* connection() const { return m_connection; }
    uint32_t window() const { return m_window; }

private:
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_window = 0;
};

// The render window as the initialiser reads it: a surface handle (none: headless) and a size.
class TestWindowWrapper final : public WindowWrapper {
public:
    TestWindowWrapper(CVarRegistry* registry, NativeSurfaceHandle surface, int width, int height)
        : WindowWrapper(registry, nullptr)
    {
        m_surface = surface;
        setContentSize(width, height);
    }
    void resize(int width, int height) { setContentSize(width, height); }
    void setWindowCaption(const std::wstring&) override {}
    void processWindowMessages() override {}
    void setCloseButtonState(bool) override {}
    void updateWindowSizeForRenderResolution(const glm::ivec2&) override {}
};

// An executor on a presenting device. Tear-down destroys the executor, then the device, and
// fails the test on any validation error.
class ExecutorFixture : public ::testing::Test {
protected:
    // A device presenting to a headless surface of the given size.
    void startHeadless(int framesInQueue = 1, int32_t width = 64, int32_t height = 48)
    {
        provider = std::make_shared<HeadlessSurfaceProvider>(width, height);
        start(framesInQueue, provider);
    }
    void start(int framesInQueue, std::shared_ptr<ISurfaceProvider> surfaceProvider)
    {
        context.registry.r_vkMaxFramesInQueue.set(framesInQueue, SignalingMode::Silent);
        context.initDevice(FramePresentingAspects,
                           [&surfaceProvider](Device& d) { d.setSurfaceProvider(std::move(surfaceProvider)); });
        makeExecutor();
    }
    // An executor on a device without presentation.
    void startWithoutPresentation()
    {
        context.initDevice(DeviceAspectFlagBits::Compute | DeviceAspectFlagBits::Graphics);
        makeExecutor();
    }
    void makeExecutor()
    {
        executor = std::make_unique<VulkanExecutor>(context.registry, *context.device, context.shaderManager);
        executor->initialize(nullptr, nullptr);
    }
    void TearDown() override
    {
        executor.reset();
        context.expectCleanShutdown();
        xWindow.reset();
    }
    // A window for the xcb surface; it outlives the device (its connection must).
    TestXWindow& openXWindow(uint16_t width, uint16_t height)
    {
        xWindow = std::make_unique<TestXWindow>(width, height);
        return *xWindow;
    }
    // One whole frame; answers whether it had a swapchain image.
    bool frame(glm::uvec2 extent = {64, 48})
    {
        executor->startFrame(extent);
        const bool acquired = internals(*executor).currentImageIndex() >= 0;
        executor->present();
        executor->endFrame();
        return acquired;
    }
    Device& device() { return *context.device; }
    Swapchain* swapchain() { return context.device->getSwapchain().get(); }

    LogLines log;
    std::unique_ptr<TestXWindow> xWindow;
    DeviceContext context;
    std::shared_ptr<HeadlessSurfaceProvider> provider;
    std::unique_ptr<VulkanExecutor> executor;
};

} // namespace vistrel::renderer::vulkan::testing
