#include "rl/bvh/VulkanRaytracingBuildSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/BufferResource.h"

#include <algorithm>
#include <stdexcept>

namespace vistrel::renderer::vulkan::raytracing_build {

namespace {

std::shared_ptr<BufferResource> deviceBuffer(Device& device, const char* name, uint64_t size,
                                             vk::BufferUsageFlags usage, uint64_t alignment)
{
    // Empty buffers cannot exist: the smallest one stands in.
    return std::make_shared<BufferResource>(device.createAlignedBufferWithMemory(
        name, std::max<uint64_t>(size, 16), usage, alignment, {}, vk::MemoryPropertyFlagBits::eDeviceLocal, nullptr));
}

} // namespace

vk::TransformMatrixKHR instanceTransform(const glm::mat4& m)
{
    vk::TransformMatrixKHR transform;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            transform.matrix[row][column] = m[column][row];
        }
    }
    return transform;
}

std::shared_ptr<BufferResource> stagingBuffer(Device& device, const char* name, uint64_t size)
{
    return std::make_shared<BufferResource>(device.createAlignedBufferWithMemory(
        name, std::max<uint64_t>(size, 16), vk::BufferUsageFlagBits::eTransferSrc, 16,
        vk::MemoryPropertyFlagBits::eHostVisible | vk::MemoryPropertyFlagBits::eHostCoherent, {}, nullptr));
}

std::shared_ptr<BufferResource> buildInputBuffer(Device& device, const char* name, uint64_t size)
{
    return deviceBuffer(device, name, size,
                        vk::BufferUsageFlagBits::eTransferDst | vk::BufferUsageFlagBits::eStorageBuffer
                            | vk::BufferUsageFlagBits::eShaderDeviceAddress
                            | vk::BufferUsageFlagBits::eAccelerationStructureBuildInputReadOnlyKHR,
                        16);
}

std::shared_ptr<BufferResource> shaderBuffer(Device& device, const char* name, uint64_t size)
{
    return deviceBuffer(device, name, size,
                        vk::BufferUsageFlagBits::eTransferDst | vk::BufferUsageFlagBits::eStorageBuffer, 16);
}

std::shared_ptr<BufferResource> scratchBuffer(Device& device, const char* name, uint64_t size)
{
    return deviceBuffer(device, name, size,
                        vk::BufferUsageFlagBits::eStorageBuffer | vk::BufferUsageFlagBits::eShaderDeviceAddress,
                        ScratchAlignment);
}

struct TimedCommand::State {
    explicit State(Device& device)
        : device(device)
        , timestamps(device.createQueryPool("ASBuildTimestamps", vk::QueryType::eTimestamp, 2))
        , command(device.defaultComputeCommandTarget().allocateAndExecuteOneTimeBuffer())
    {
    }
    Device& device;
    QueryPool timestamps;
    CommandTarget::AutoSubmitCommand command;
};

TimedCommand::TimedCommand(Device& device)
    : m_state(std::make_unique<State>(device))
{
    m_state->command.resetQueryPool(m_state->timestamps);
    m_state->command.writeTimestamp(m_state->timestamps.handle(), 0, vk::PipelineStageFlagBits::eTopOfPipe);
}

TimedCommand::~TimedCommand() = default;

CommandBuffer& TimedCommand::commands() noexcept
{
    return m_state->command;
}

std::chrono::microseconds TimedCommand::submitAndWait()
{
    m_state->command.writeTimestamp(m_state->timestamps.handle(), 1, vk::PipelineStageFlagBits::eBottomOfPipe);
    if (!m_state->command.submitAndWait()) {
        throw std::runtime_error("The acceleration structure build could not be executed");
    }
    int64_t ticks[2] = {0, 0};
    if (!m_state->timestamps.copyTimestampsRaw(0, 2, ticks, sizeof(ticks), true) || ticks[1] < ticks[0]) {
        return std::chrono::microseconds(0);
    }
    const double period = m_state->device.getPhysicalDeviceProperties().limits.timestampPeriod;
    return std::chrono::microseconds(int64_t(double(ticks[1] - ticks[0]) * period / 1000.0));
}

} // namespace vistrel::renderer::vulkan::raytracing_build
