#include "BenchDevice.h"

namespace vistrel::bench {

BenchDevice::BenchDevice(const std::string& userFolderName, glm::uvec2 size)
    : filesystem(installation(), userFolder(userFolderName), 1)
    , window(std::make_shared<WindowWrapperHeadless>(&registry, int(size.x), int(size.y)))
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
    targets = std::make_shared<rhi::RenderTargetManager>(registry, errorState, allocator, *executor, size);
    executor->initialize(allocator, targets);
}

BenchDevice::~BenchDevice()
{
    targets.reset();
    executor.reset();
    allocator.reset();
    initializer.getShaderManager().unloadAll(false);
}

} // namespace vistrel::bench
