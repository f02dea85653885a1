#include "vulkan/executor/VulkanTimekeeper.h"

namespace vistrel::renderer::vulkan {

VulkanTimekeeper::VulkanTimekeeper(VulkanExecutor& executor, Device& device, std::string_view name)
    : VulkanQueryBase(this, executor, device, name, vk::QueryType::eTimestamp, ZonesPerPool, QueriesPerPool)
{
}

void VulkanTimekeeper::initZone(VulkanTimekeeperQueryObjects& zone, uint32_t index) noexcept
{
    zone.beginQueryIndex = 2 * index;
    zone.endQueryIndex = 2 * index + 1;
}

void VulkanTimekeeper::prepareZone(VulkanTimekeeperQueryObjects& zone) const noexcept
{
    for (QueryPool::TimestampResult& timestamp : zone.timestamps) {
        timestamp.value = static_cast<int64_t>(0xDEADBEEFDEADBEEFull);
        timestamp.availability = 0;
    }
}

void VulkanTimekeeper::recordBegin(CommandBuffer& commandBuffer, QueryPool& pool,
                                   const VulkanTimekeeperQueryObjects& zone) const
{
    commandBuffer.writeTimestamp(pool.handle(), zone.beginQueryIndex, vk::PipelineStageFlagBits::eTopOfPipe);
}

void VulkanTimekeeper::recordEnd(CommandBuffer& commandBuffer, QueryPool& pool,
                                 const VulkanTimekeeperQueryObjects& zone) const
{
    commandBuffer.writeTimestamp(pool.handle(), zone.endQueryIndex, vk::PipelineStageFlagBits::eBottomOfPipe);
}

bool VulkanTimekeeper::readResults(QueryPool& pool, VulkanTimekeeperQueryObjects& zone, bool wait) const
{
    pool.copyTimestampResults(zone.beginQueryIndex, 2, zone.timestamps.data(), sizeof(zone.timestamps), wait);
    return zone.timestamps[0].availability != 0 && zone.timestamps[1].availability != 0;
}

GPUDuration VulkanTimekeeper::computeValue(const VulkanTimekeeperQueryObjects& zone, const Device& device) const
{
    return TicksToDuration(zone.timestamps[0].value, zone.timestamps[1].value,
                           device.getPhysicalDeviceProperties().limits.timestampPeriod);
}

GPUDuration VulkanTimekeeper::TicksToDuration(int64_t beginTicks, int64_t endTicks, float timestampPeriod) noexcept
{
    const uint64_t ticks = static_cast<uint64_t>(endTicks) - static_cast<uint64_t>(beginTicks);
    const float microseconds = static_cast<float>(ticks) * timestampPeriod / 1000.0f;
    return GPUDuration(static_cast<int64_t>(microseconds));
}

void VulkanTimekeeper::logPromiseSatisfiedError(GPUDuration value, ZoneHandle handle) const
{
    PLOG_ERROR << "Promise already satisfied when trying to set time " << value.count()
               << " us for query handle handle " << handle << ".";
}

} // namespace vistrel::renderer::vulkan
