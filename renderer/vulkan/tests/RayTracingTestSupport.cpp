/*
 * Brings up a ray-tracing device for each test and gives the test its buffers and a way to run
 * commands at once. SetUp must come first, because the helpers reach the device through the
 * context made there. Input buffers are shared between the caller and keepAlive, which TearDown
 * empties while the device still exists; scratch buffers belong to the caller alone. runNow waits
 * for the submitted work, so a scratch buffer has to live until it returns.
 */
#include "RayTracingTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/shader/ShaderManager.h"

#include "vulkan/executor/CommandTarget.h"

#include <algorithm>

namespace vistrel::renderer::vulkan::testing {

void RayTracingTest::SetUp()
{
    context = std::make_unique<DeviceContext>();
    // Shader texts get the Vulkan header, as the executor's renderer sets it.
    context->errorState.setGraphicsApiMode(rhi::GraphicsApiMode::VULKAN);
    context->initDevice(DeviceAspectFlagBits::Compute | DeviceAspectFlagBits::Graphics, [](Device& made) {
        made.addRequiredDeviceExtension(ExtensionSupportFlags(RayTracingExtensionGroup));
        made.addOptionalDeviceExtension(VK_KHR_RAY_QUERY_EXTENSION_NAME);
    });
    ASSERT_TRUE(device().isUsingHardwareAcceleratedRaytracing());
}

void RayTracingTest::TearDown()
{
    keepAlive.clear();
    // GoogleTest also calls TearDown after a failed SetUp, so the context may be null here.
    if (context) {
        // The cached shader units hold modules of the device.
        context->shaderManager.unloadAll(false);
    }
    if (context) {
        context->expectCleanShutdown();
    }
    context.reset();
}

std::shared_ptr<BufferResource> RayTracingTest::makeInputBuffer(uint64_t size, const void* data, const char* name)
{
    auto buffer = std::make_shared<BufferResource>(device().createAlignedBufferWithMemory(
        name, size,
        vk::BufferUsageFlagBits::eAccelerationStructureBuildInputReadOnlyKHR
            | vk::BufferUsageFlagBits::eShaderDeviceAddress | vk::BufferUsageFlagBits::eStorageBuffer
            | vk::BufferUsageFlagBits::eTransferSrc | vk::BufferUsageFlagBits::eTransferDst,
        256, vk::MemoryPropertyFlagBits::eHostVisible | vk::MemoryPropertyFlagBits::eHostCoherent, {}, nullptr));
    if (data != nullptr) {
        buffer->upload(size, data);
    }
    keepAlive.push_back(buffer);
    return buffer;
}

std::shared_ptr<BufferResource> RayTracingTest::makeScratchBuffer(uint64_t size)
{
    // Vulkan forbids buffers of size zero, so a request for 0 bytes becomes 1.
    return std::make_shared<BufferResource>(device().createAlignedBufferWithMemory(
        "build scratch", std::max<uint64_t>(size, 1),
        vk::BufferUsageFlagBits::eStorageBuffer | vk::BufferUsageFlagBits::eShaderDeviceAddress, 256,
        vk::MemoryPropertyFlagBits::eDeviceLocal, {}, nullptr));
}

void RayTracingTest::runNow(const std::function<void(CommandBuffer&)>& record)
{
    CommandTarget::AutoSubmitCommand command = device().defaultComputeCommandTarget().allocateAndExecuteOneTimeBuffer();
    record(command);
    // A failed assertion leaves only this helper; the calling test runs on unless it checks for
    // fatal failures itself.
    ASSERT_TRUE(command.submitAndWait());
}

} // namespace vistrel::renderer::vulkan::testing
