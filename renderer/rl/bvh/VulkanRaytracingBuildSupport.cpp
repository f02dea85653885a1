/*
 * Turns size requests into Vulkan buffers for acceleration-structure builds and runs one timed
 * command on the compute target. The buffer makers differ in usage flags, alignment and memory
 * properties, and all end in one helper that picks a pool or the device's default memory. The pool
 * arithmetic is plain integer work on a triangle budget and touches no device. A timed command
 * starts recording when it is constructed, takes the caller's work through its command buffer, and
 * is closed, submitted and read back in one blocking call.
 */
#include "rl/bvh/VulkanRaytracingBuildSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/memory/MemoryPool.h"

#include <algorithm>
#include <stdexcept>

namespace vistrel::renderer::vulkan {

void VulkanRaytracingAccelerationStructureUpdateManager::Pools::updateBlockCounts()
{
    for (const std::shared_ptr<MemoryPool>& pool : {staging, structures, buildInputs, shaderBuffers}) {
        if (pool) {
            pool->updateBlockCount();
        }
    }
}

} // namespace vistrel::renderer::vulkan

namespace vistrel::renderer::vulkan::raytracing_build {

namespace {

// Empty buffers cannot exist: the smallest one stands in.
constexpr uint64_t SmallestBuffer = 16;

// The one place where a buffer meets its pool: the pool that serves the request is also the one
// whose lifetime is tied to the result.
std::shared_ptr<BufferResource> pooledBuffer(Device& device, const char* name, uint64_t size,
                                             vk::BufferUsageFlags usage, uint64_t alignment,
                                             vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred,
                                             const std::shared_ptr<MemoryPool>& pool)
{
    size = std::max(size, SmallestBuffer);
    // The alignment is added so that a block still holds the buffer after its start is moved up to
    // an aligned address: 100 bytes at alignment 16 ask for 116. Without a fitting pool the source
    // stays null, and the buffer is returned with no pool attached.
    const std::shared_ptr<MemoryPool> source = pool && pool->fits(size + alignment) ? pool : nullptr;
    return keepingPoolAlive(std::make_shared<BufferResource>(device.createAlignedBufferWithMemory(
                                name, size, usage, alignment, required, preferred, source.get())),
                            source);
}

std::shared_ptr<BufferResource> deviceBuffer(Device& device, const char* name, uint64_t size,
                                             vk::BufferUsageFlags usage, uint64_t alignment,
                                             const std::shared_ptr<MemoryPool>& pool)
{
    return pooledBuffer(device, name, size, usage, alignment, {}, vk::MemoryPropertyFlagBits::eDeviceLocal, pool);
}

constexpr uint64_t MiB = uint64_t(1) << 20;

} // namespace

vk::TransformMatrixKHR instanceTransform(const glm::mat4& m)
{
    vk::TransformMatrixKHR transform;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // glm indexes by column first, so the indices swap here; the translation m[3] lands in
            // the fourth column of the rows.
            transform.matrix[row][column] = m[column][row];
        }
    }
    return transform;
}

PoolSizes poolSizes(uint64_t triangles, uint64_t instanceBound, uint32_t attributes, uint64_t faceBytes)
{
    const auto has = [attributes](rl::bvh::ASVtxAttributeBits bit) { return (attributes & uint32_t(bit)) != 0; };
    PoolSizes sizes;
    sizes.shaderBuffers = faceBytes * triangles;
    if (has(rl::bvh::ASVtxAttributeBits::Normals)) {
        sizes.shaderBuffers += 48 * triangles;
    }
    if (has(rl::bvh::ASVtxAttributeBits::UVs)) {
        // The integer division counts whole groups of 2500: 10000 triangles add 4 transforms (96
        // bytes), 2499 add none.
        sizes.shaderBuffers += 24 * triangles + 24 * (triangles / 2500);
    }
    if (has(rl::bvh::ASVtxAttributeBits::Colors)) {
        sizes.shaderBuffers += 24 * triangles;
    }
    // For 1000 triangles and 10 instances this is 48000 + 64 * 1024 = 113536 bytes, since the
    // floor of 1024 instances applies.
    sizes.buildInputs = 48 * triangles + 64 * std::max<uint64_t>(instanceBound, 1024);
    return sizes;
}

uint64_t poolBlockSize(uint64_t bytes)
{
    // The fraction is dropped before rounding up, so a block may be smaller than `bytes`: 4.9 MiB
    // gives 4 MiB blocks, while 5 MiB gives 8.
    const uint64_t whole = bytes / MiB;
    uint64_t blocks = 1;
    while (blocks < whole) {
        blocks *= 2;
    }
    return blocks * MiB;
}

std::shared_ptr<BufferResource> stagingBuffer(Device& device, const char* name, uint64_t size,
                                              const std::shared_ptr<MemoryPool>& pool)
{
    // Coherent memory is required, not just preferred, because callers write through a mapping and
    // unmap without flushing.
    return pooledBuffer(device, name, size, vk::BufferUsageFlagBits::eTransferSrc, 16,
                        vk::MemoryPropertyFlagBits::eHostVisible | vk::MemoryPropertyFlagBits::eHostCoherent, {}, pool);
}

std::shared_ptr<BufferResource> buildInputBuffer(Device& device, const char* name, uint64_t size,
                                                 const std::shared_ptr<MemoryPool>& pool)
{
    return deviceBuffer(device, name, size,
                        vk::BufferUsageFlagBits::eTransferDst | vk::BufferUsageFlagBits::eTransferSrc
                            | vk::BufferUsageFlagBits::eStorageBuffer | vk::BufferUsageFlagBits::eShaderDeviceAddress
                            | vk::BufferUsageFlagBits::eAccelerationStructureBuildInputReadOnlyKHR,
                        16, pool);
}

std::shared_ptr<BufferResource> shaderBuffer(Device& device, const char* name, uint64_t size,
                                             const std::shared_ptr<MemoryPool>& pool)
{
    return deviceBuffer(device, name, size,
                        vk::BufferUsageFlagBits::eTransferDst | vk::BufferUsageFlagBits::eStorageBuffer, 16, pool);
}

std::shared_ptr<BufferResource> scratchBuffer(Device& device, const char* name, uint64_t size)
{
    // Scratch memory never comes from a pool.
    return deviceBuffer(device, name, size,
                        vk::BufferUsageFlagBits::eStorageBuffer | vk::BufferUsageFlagBits::eShaderDeviceAddress,
                        ScratchAlignment, nullptr);
}

// The query pool is declared before the command, so it is destroyed after the command that refers
// to it.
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
    // Vulkan requires queries to be reset before they are written, so this precedes the first
    // timestamp.
    m_state->command.resetQueryPool(m_state->timestamps);
    m_state->command.writeTimestamp(m_state->timestamps.handle(), 0, vk::PipelineStageFlagBits::eTopOfPipe);
}

// Defined here because the unique_ptr needs the complete State to delete it.
TimedCommand::~TimedCommand() = default;

CommandBuffer& TimedCommand::commands() noexcept
{
    return m_state->command;
}

std::chrono::microseconds TimedCommand::submitAndWait()
{
    // Bottom of pipe makes the second timestamp wait for the commands recorded before it, so the
    // difference spans the caller's work.
    m_state->command.writeTimestamp(m_state->timestamps.handle(), 1, vk::PipelineStageFlagBits::eBottomOfPipe);
    if (!m_state->command.submitAndWait()) {
        throw std::runtime_error("The acceleration structure build could not be executed");
    }
    int64_t ticks[2] = {0, 0};
    if (!m_state->timestamps.copyTimestampsRaw(0, 2, ticks, sizeof(ticks), true) || ticks[1] < ticks[0]) {
        return std::chrono::microseconds(0);
    }
    const double period = m_state->device.getPhysicalDeviceProperties().limits.timestampPeriod;
    // The period is in nanoseconds per tick: 500000 ticks at 2 ns are 1000 microseconds. Fractions
    // of a microsecond are cut off.
    return std::chrono::microseconds(int64_t(double(ticks[1] - ticks[0]) * period / 1000.0));
}

} // namespace vistrel::renderer::vulkan::raytracing_build
