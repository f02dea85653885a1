/*
 * Builds the Vulkan objects of a benchmark in dependency order, records empty frames with them and
 * takes them down again; after a failed initialisation executor, allocator and targets stay null.
 */
#include "BenchDevice.h"

#include "system/ClearScreen.h"

namespace vistrel::bench {

BenchDevice::BenchDevice(const std::string& userFolderName, glm::uvec2 frameSize)
    : size(frameSize)
    , filesystem(installation(), userFolder(userFolderName), 1)
    , window(std::make_shared<WindowWrapperHeadless>(&registry, int(frameSize.x), int(frameSize.y)))
    , initializer(errorState, registry, filesystem, window)
{
    using namespace vistrel::renderer;
    if (!initializer.initIfNecessary(false, vulkan::HardwareRTMode::Off, plog::info)) {
        return;
    }
    executor =
        std::make_unique<vulkan::VulkanExecutor>(registry, *initializer.getDevice(), initializer.getShaderManager());
    allocator = std::make_shared<vulkan::VulkanOnlyGPUResourceAllocator>(*executor, registry, initializer.getDevice());
    allocator->initialize();
    targets = std::make_shared<rhi::RenderTargetManager>(registry, errorState, allocator, *executor, frameSize);
    // The allocator and the targets each need the executor to be constructed, so it receives them
    // only here.
    executor->initialize(allocator, targets);
}

void BenchDevice::clearAndPresent()
{
    executor->startFrame(size);
    renderer::system::ClearScreen::record(*executor);
    executor->present();
    executor->endFrame();
}

BenchDevice::~BenchDevice()
{
    // Resetting a null pointer does nothing, so this also serves a device that never became ready.
    targets.reset();
    executor.reset();
    allocator.reset();
    initializer.getShaderManager().unloadAll(false);
}

} // namespace vistrel::bench
