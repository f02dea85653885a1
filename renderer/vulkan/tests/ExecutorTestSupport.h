#pragma once

// Test aid: an executor on the test device with the shared GPU resource allocator and a render
// target manager, the way the render window sets them up, plus helpers that make buffers and
// textures through the allocator and read them back through the executor.

#include "VulkanTestSupport.h"

#include "rhi/BufferObject.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vistrel::renderer::vulkan {
class VulkanExecutor;
class VulkanOnlyGPUResourceAllocator;
} // namespace vistrel::renderer::vulkan

namespace vistrel::renderer::vulkan::testing {

// The executor and the allocator are reached through the rendering interface; the tests of the
// Vulkan back end itself take vulkanExecutor() and vulkanAllocator() (their headers included).
class ExecutorTest : public ::testing::Test {
protected:
    ExecutorTest();
    ~ExecutorTest() override;
    void SetUp() override;
    void TearDown() override;

    Device& device() { return *context->device; }
    rhi::RenderExecutor& executor();
    VulkanExecutor& vulkanExecutor() { return *m_executor; }
    rhi::GPUResourceAllocator& allocator() { return *m_allocator; }
    VulkanOnlyGPUResourceAllocator& vulkanAllocator() { return *m_vulkanAllocator; }

    // Submits what the executor recorded and waits for it (bounded).
    void finishGpuWork();

    // A buffer through the allocator: storage and both transfer directions by default.
    std::shared_ptr<rhi::BufferObject>
    makeBuffer(uint32_t size, const void* data = nullptr,
               rhi::MemoryPropertyFlags memory = rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
               rhi::BufferUsageFlags usage = rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE)
                                             | rhi::BufferUsageFlagBits::TRANSFER_SRC
                                             | rhi::BufferUsageFlagBits::TRANSFER_DST);
    // A 2D texture that can be sampled, attached, copied and blitted both ways.
    std::shared_ptr<rhi::Texture2D> makeTexture(rhi::TextureFormat format, glm::uvec2 size, uint32_t mipLevels = 1,
                                                rhi::Multisample samples = rhi::Multisample::SAMPLES_1);
    std::shared_ptr<rhi::Texture2DArray> makeArray(rhi::TextureFormat format, glm::uvec2 size, uint32_t layers,
                                                   uint32_t mipLevels = 1);
    static rhi::TextureUsageFlags allUsages();

    // The bytes of a mip level and layer range of a texture in `format`, read back through a
    // texture-to-memory transfer.
    std::vector<uint8_t> readTexture(const std::shared_ptr<rhi::TextureBase>& texture, rhi::TextureFormat format,
                                     uint32_t mipLevel = 0, uint32_t firstLayer = 0, uint32_t lastLayer = 0);
    // The whole buffer, read back through the staging path.
    std::vector<uint8_t> readBuffer(rhi::BufferObject& buffer);

    std::string validationErrors() const { return context->validationErrors(); }

    LogLines log;
    // Set before SetUp: configures the device before it is made (extensions).
    std::function<void(Device&)> deviceSetup;
    std::unique_ptr<DeviceContext> context;
    std::unique_ptr<VulkanExecutor> m_executor;
    std::shared_ptr<VulkanOnlyGPUResourceAllocator> m_vulkanAllocator;
    rhi::GPUResourceAllocatorPtr m_allocator;
    std::shared_ptr<rhi::RenderTargetManager> m_renderTargets;
};

} // namespace vistrel::renderer::vulkan::testing
