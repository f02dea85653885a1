// The device's creators of acceleration structures.

#include "vulkan/raytracing/AccelerationStructureResource.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/device/Device.h"

#include <stdexcept>

namespace vistrel::renderer::vulkan {

namespace ascreators {

// The alignment the device asks of acceleration-structure scratch addresses.
uint64_t scratchAlignment(const Device& device)
{
    vk::PhysicalDeviceProperties2 properties;
    vk::PhysicalDeviceAccelerationStructurePropertiesKHR accelerationStructure;
    properties.pNext = &accelerationStructure;
    device.getInstanceDispatcher().vkGetPhysicalDeviceProperties2(
        device.getPhysicalDevice(), reinterpret_cast<VkPhysicalDeviceProperties2*>(&properties));
    return std::max<uint64_t>(accelerationStructure.minAccelerationStructureScratchOffsetAlignment, 1);
}

// Builds the structure on the target (the default compute target when null) with a scratch
// buffer of its own, and waits until the build has finished.
void buildOnce(Device& device, const AccelerationStructureResource& structure, CommandTarget* target)
{
    const BufferResource scratch = device.createAlignedBufferWithMemory(
        "AccelerationStructureBuildScratch", std::max<uint64_t>(structure.getBuildScratchBufferSize(), 1),
        vk::BufferUsageFlagBits::eStorageBuffer | vk::BufferUsageFlagBits::eShaderDeviceAddress,
        scratchAlignment(device), vk::MemoryPropertyFlagBits::eDeviceLocal, {}, nullptr);
    CommandTarget& commandTarget = target != nullptr ? *target : device.defaultComputeCommandTarget();
    CommandTarget::AutoSubmitCommand command = commandTarget.allocateAndExecuteOneTimeBuffer();
    structure.recordBuildCommands(command, scratch, 0);
    if (!command.submitAndWait()) {
        throw std::runtime_error("The acceleration structure build could not be executed");
    }
}

std::vector<AccelerationStructureResource::TriangleGeometry> oneMesh(const std::shared_ptr<BufferResource>& vertices,
                                                                     const std::shared_ptr<BufferResource>& indices,
                                                                     uint32_t firstVertex, uint32_t vertexCount,
                                                                     uint32_t firstIndex, uint32_t indexCount)
{
    return {AccelerationStructureResource::TriangleGeometry{vertices, firstVertex, vertexCount, indices, firstIndex,
                                                            indexCount}};
}

} // namespace ascreators

std::shared_ptr<AccelerationStructureResource> Device::createTopLevelAccelerationStructure(const char* name,
                                                                                           uint32_t instanceCount,
                                                                                           bool allowUpdate,
                                                                                           MemoryPool& pool)
{
    return std::make_shared<AccelerationStructureResource>(
        AccelerationStructureResource::CreateTopLevel(this, name, instanceCount, allowUpdate, pool));
}

std::shared_ptr<AccelerationStructureResource>
Device::createBottomLevelAabbAccelerationStructure(const char* name, uint64_t boxCount,
                                                   const std::shared_ptr<BufferResource>& boxes, uint64_t stride,
                                                   uint64_t offset, MemoryPool& pool)
{
    return std::make_shared<AccelerationStructureResource>(
        AccelerationStructureResource::CreateAabbBottomLevel(this, name, boxCount, boxes, stride, offset, pool));
}

std::shared_ptr<AccelerationStructureResource> Device::createBottomLevelCompactionTargetAccelerationStructure(
    const char* name, const AccelerationStructureResource& source, MemoryPool& pool, uint64_t compactedSize)
{
    return std::make_shared<AccelerationStructureResource>(
        AccelerationStructureResource::CreateBottomLevelCompactionTarget(
            this, name, source, source.allowUpdate(), source.allowCompaction(), pool, compactedSize));
}

std::shared_ptr<AccelerationStructureResource>
Device::createBottomLevelAccelerationStructure(const char* name, const std::shared_ptr<BufferResource>& vertices,
                                               const std::shared_ptr<BufferResource>& indices, bool allowUpdate,
                                               bool allowCompaction, MemoryPool& pool, uint32_t firstVertex,
                                               uint32_t vertexCount, uint32_t firstIndex, uint32_t indexCount)
{
    return std::make_shared<AccelerationStructureResource>(AccelerationStructureResource::CreateBottomLevel(
        this, name, ascreators::oneMesh(vertices, indices, firstVertex, vertexCount, firstIndex, indexCount),
        allowUpdate, allowCompaction, pool));
}

std::shared_ptr<AccelerationStructureResource> Device::createAndBuildBottomLevelAccelerationStructure(
    const char* name, const std::shared_ptr<BufferResource>& vertices, const std::shared_ptr<BufferResource>& indices,
    bool allowUpdate, bool allowCompaction, MemoryPool& pool, CommandTarget* target)
{
    auto structure = createBottomLevelAccelerationStructure(name, vertices, indices, allowUpdate, allowCompaction, pool,
                                                            0, AccelerationStructureResource::WholeRange, 0,
                                                            AccelerationStructureResource::WholeRange);
    ascreators::buildOnce(*this, *structure, target);
    return structure;
}

std::shared_ptr<AccelerationStructureResource> Device::createAndBuildBottomLevelAabbAccelerationStructure(
    const char* name, uint64_t boxCount, const std::shared_ptr<BufferResource>& boxes, uint64_t stride, uint64_t offset,
    MemoryPool& pool, CommandTarget* target)
{
    auto structure = createBottomLevelAabbAccelerationStructure(name, boxCount, boxes, stride, offset, pool);
    ascreators::buildOnce(*this, *structure, target);
    return structure;
}

vk::AccelerationStructureBuildSizesInfoKHR Device::queryBottomLevelBuildSizes(
    const std::shared_ptr<BufferResource>& vertices, const std::shared_ptr<BufferResource>& indices, bool allowUpdate,
    bool allowCompaction, uint32_t firstVertex, uint32_t vertexCount, uint32_t firstIndex, uint32_t indexCount)
{
    return AccelerationStructureResource::QueryBuildSizes(
        this, vk::AccelerationStructureTypeKHR::eBottomLevel, allowUpdate, allowCompaction, 0,
        ascreators::oneMesh(vertices, indices, firstVertex, vertexCount, firstIndex, indexCount));
}

} // namespace vistrel::renderer::vulkan
