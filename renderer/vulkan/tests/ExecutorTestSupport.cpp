#include "ExecutorTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/Fence.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/memory/VulkanOnlyGPUResourceAllocator.h"
#include "vulkan/shader/ShaderManager.h"

#include "rhi/TransferOperation.h"
#include "VulkanExecutorTestAccess.h"

#include <chrono>
#include <cstdint>

namespace vistrel::renderer::vulkan::testing {

namespace {

constexpr std::chrono::nanoseconds GpuWorkTimeout = std::chrono::seconds(100);

} // namespace

ExecutorTest::ExecutorTest() = default;

ExecutorTest::~ExecutorTest() = default;

rhi::RenderExecutor& ExecutorTest::executor()
{
    return *m_executor;
}

void ExecutorTest::SetUp()
{
    context = std::make_unique<DeviceContext>();
    context->initDevice(DeviceAspectFlagBits::Compute | DeviceAspectFlagBits::Graphics, deviceSetup);
    // The shader folder outlives the test program: files of an earlier run must not answer this one.
    std::filesystem::remove_all(context->shaderManager.getShaderFolder());
    std::filesystem::create_directories(context->shaderManager.getShaderFolder());
    m_executor = std::make_unique<VulkanExecutor>(context->registry, device(), context->shaderManager);
    // The executor's own waits for the device (a ring slot's reuse, its shut-down) allow as long as
    // finishGpuWork: from a cold shader cache on a loaded machine one frame's work outlasted the
    // product's 20 s, and a shut-down that gave up destroyed what the device still used.
    internals(*m_executor).setGpuWaitTimeout(GpuWorkTimeout);
    // The test context owns the device; the allocator only borrows it.
    std::shared_ptr<Device> borrowed(context->device.get(), [](Device*) {});
    m_vulkanAllocator = std::make_shared<VulkanOnlyGPUResourceAllocator>(*m_executor, context->registry, borrowed);
    m_vulkanAllocator->initialize();
    m_allocator = m_vulkanAllocator;
    m_renderTargets = std::make_shared<rhi::RenderTargetManager>(context->registry, context->errorState, m_allocator,
                                                                 *m_executor, glm::uvec2(64, 64));
    m_executor->initialize(m_allocator, m_renderTargets);
}

void ExecutorTest::TearDown()
{
    if (m_executor) {
        finishGpuWork();
    }
    m_renderTargets.reset();
    m_executor.reset();
    m_allocator.reset();
    m_vulkanAllocator.reset();
    if (context) {
        // The shader units hold shader modules of the device: they go first, as at shut-down.
        context->shaderManager.unloadAll(false);
        context->expectCleanShutdown();
    }
    context.reset();
}

void ExecutorTest::finishGpuWork()
{
    // The software device compiles a pipeline when its first dispatch runs, on the device's own
    // thread: from an empty shader cache on a loaded machine one frame's work took longer than 20 s.
    // A device that never finishes is still named before the test run's time limit ends the test.
    if (const std::shared_ptr<Fence> fence = internals(*m_executor).submitPendingCommands()) {
        ASSERT_TRUE(fence->waitTimeout(uint64_t(GpuWorkTimeout.count())))
            << "the device did not finish its work within 100 s";
    }
}

std::shared_ptr<rhi::BufferObject>
ExecutorTest::makeBuffer(uint32_t size, const void* data, rhi::MemoryPropertyFlags memory, rhi::BufferUsageFlags usage)
{
    return std::make_shared<rhi::BufferObject>(m_allocator->allocateBuffer(
        "ExecutorTest", "test buffer", rhi::BufferObject::BufferType::STORAGE, size, data, usage, memory));
}

rhi::TextureUsageFlags ExecutorTest::allUsages()
{
    return rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::ATTACHMENT
           | rhi::TextureUsageFlagBits::TRANSFER_SOURCE | rhi::TextureUsageFlagBits::TRANSFER_DEST
           | rhi::TextureUsageFlagBits::BLIT_SOURCE | rhi::TextureUsageFlagBits::BLIT_DEST;
}

std::shared_ptr<rhi::Texture2D> ExecutorTest::makeTexture(rhi::TextureFormat format, glm::uvec2 size,
                                                          uint32_t mipLevels, rhi::Multisample samples)
{
    return m_allocator->allocate2DTexture("ExecutorTest", "test texture", format, size, rhi::SamplerSpecification(),
                                          rhi::InitialClearState::NONE, allUsages(),
                                          static_cast<rhi::MipMapLevels>(mipLevels),
                                          rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, samples, false);
}

std::shared_ptr<rhi::Texture2DArray> ExecutorTest::makeArray(rhi::TextureFormat format, glm::uvec2 size,
                                                             uint32_t layers, uint32_t mipLevels)
{
    return m_allocator->allocate2DArray(
        "ExecutorTest", "test array", format, size, layers, rhi::SamplerSpecification(), rhi::InitialClearState::NONE,
        allUsages(), static_cast<rhi::MipMapLevels>(mipLevels), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
        rhi::Multisample::SAMPLES_1, false);
}

std::vector<uint8_t> ExecutorTest::readTexture(const std::shared_ptr<rhi::TextureBase>& texture,
                                               rhi::TextureFormat format, uint32_t mipLevel, uint32_t firstLayer,
                                               uint32_t lastLayer)
{
    const glm::uvec2 size(std::max(1u, texture->getWidth() >> mipLevel),
                          std::max(1u, texture->getHeight() >> mipLevel));
    const uint64_t bytes =
        rhi::TextureBase::GetMainMemoryLayerSize(size, format, false, 1) * (lastLayer - firstLayer + 1);
    std::vector<uint8_t> data(bytes, 0xCD);
    rhi::TransferOperation transfer(texture, data.data(), MemoryAmount(bytes), format, mipLevel,
                                    rhi::TransferLayerRange(firstLayer, lastLayer));
    m_executor->executeTransferOperation(transfer);
    return data;
}

std::vector<uint8_t> ExecutorTest::readBuffer(rhi::BufferObject& buffer)
{
    std::vector<uint8_t> data(buffer.getSize(), 0xCD);
    m_executor->downloadBufferContents(buffer, data.data(), MemoryAmount(data.size()), MemoryOffset(0));
    return data;
}

} // namespace vistrel::renderer::vulkan::testing
