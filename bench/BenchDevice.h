#pragma once

// The Vulkan device of a renderer benchmark, set up as the render window sets it up: a
// headless window of the given size, the initialiser's device and shader manager, an executor
// with the shared GPU resource allocator and a render target manager. Released in the order
// the render window releases them.

#include "BenchInstallation.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/window/WindowWrapperHeadless.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/RendererErrorState.h"
#include "vulkan/device/Device.h"
#include "vulkan/device/VulkanInitializer.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/memory/VulkanOnlyGPUResourceAllocator.h"
#include "vulkan/shader/ShaderManager.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace vistrel::bench {

class BenchDevice {
public:
    BenchDevice(const std::string& userFolderName, glm::uvec2 size);
    ~BenchDevice();
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    // False when no Vulkan device could be made.
    bool ready() const noexcept { return executor != nullptr; }
    // One frame of the window with nothing drawn into it, as the render loop records it before
    // a view is drawn: the image cleared and presented.
    void clearAndPresent();

    glm::uvec2 size;
    renderer::CVarRegistry registry;
    renderer::rhi::RendererErrorState errorState{registry, nullptr};
    FilesystemBase filesystem;
    std::shared_ptr<WindowWrapperHeadless> window;
    renderer::vulkan::VulkanInitializer initializer;
    std::unique_ptr<renderer::vulkan::VulkanExecutor> executor;
    std::shared_ptr<renderer::vulkan::VulkanOnlyGPUResourceAllocator> allocator;
    std::shared_ptr<renderer::rhi::RenderTargetManager> targets;
};

} // namespace vistrel::bench
