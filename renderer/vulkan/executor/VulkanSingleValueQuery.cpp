#include "vulkan/executor/VulkanSingleValueQuery.h"

#include <algorithm>
#include <stdexcept>

namespace vistrel::renderer::vulkan {

vk::QueryType toVKQueryType(rhi::QueryType type)
{
    switch (type) {
    case rhi::QueryType::OCCLUSION:
    case rhi::QueryType::OCCLUSION_PRECISE:
        return vk::QueryType::eOcclusion;
    }
    throw std::runtime_error("Invalid query type.");
}

VulkanSingleValueQuery::VulkanSingleValueQuery(VulkanExecutor& executor, Device& device, std::string_view name,
                                               rhi::QueryType type)
    : VulkanQueryBase(this, executor, device, name, toVKQueryType(type), ZonesPerPool, QueriesPerPool)
    , m_type(type)
{
}

void VulkanSingleValueQuery::initZone(VulkanQueryObjects& zone, uint32_t index) noexcept
{
    zone.queryIndex = index;
}

void VulkanSingleValueQuery::prepareZone(VulkanQueryObjects& zone) const noexcept
{
    zone.result = 0xDEADBEEF;
    zone.available = 0;
}

void VulkanSingleValueQuery::recordBegin(CommandBuffer& commandBuffer, QueryPool& pool,
                                         const VulkanQueryObjects& zone) const
{
    commandBuffer.implicitBegin();
    const vk::QueryControlFlags flags =
        m_type == rhi::QueryType::OCCLUSION_PRECISE ? vk::QueryControlFlagBits::ePrecise : vk::QueryControlFlags();
    commandBuffer.handle().beginQuery(pool.handle(), zone.queryIndex, flags, commandBuffer.device()->getDispatcher());
}

void VulkanSingleValueQuery::recordEnd(CommandBuffer& commandBuffer, QueryPool& pool,
                                       const VulkanQueryObjects& zone) const
{
    commandBuffer.implicitBegin();
    commandBuffer.handle().endQuery(pool.handle(), zone.queryIndex, commandBuffer.device()->getDispatcher());
}

bool VulkanSingleValueQuery::readResults(QueryPool& pool, VulkanQueryObjects& zone, bool wait) const
{
    std::array<uint32_t, 2> values{zone.result, zone.available};
    vk::QueryResultFlags flags = vk::QueryResultFlagBits::eWithAvailability;
    if (wait) {
        flags |= vk::QueryResultFlagBits::eWait;
    }
    pool.getResults(zone.queryIndex, 1, sizeof(values), values.data(), sizeof(values), flags);
    zone.result = values[0];
    zone.available = values[1];
    return zone.available != 0;
}

uint32_t VulkanSingleValueQuery::computeValue(const VulkanQueryObjects& zone, const Device&) const
{
    return zone.result;
}

void VulkanSingleValueQuery::logPromiseSatisfiedError(uint32_t value, ZoneHandle handle) const
{
    PLOG_ERROR << "Promise already satisfied when trying to set value " << value << " for query handle " << handle
               << ".";
}

void VulkanSingleValueQuery::waitForResults(ZoneHandle handle)
{
    const uint32_t poolIndex = handle >> PoolShift;
    const uint32_t zone = handle & ZoneMask;
    if (handle == InvalidHandle || poolIndex >= pools().size() || zone >= pools()[poolIndex].zones.size()) {
        checkedLogErrorMessage<plog::error>("Invalid handle " + std::to_string(handle) + ". Not waiting.");
        return;
    }
    ZoneQueryPool& pool = mutablePools()[poolIndex];
    // A zone that was never ended never becomes available: waiting for it would never return.
    if (std::find(pool.pendingZones.begin(), pool.pendingZones.end(), zone) == pool.pendingZones.end()) {
        checkedLogErrorMessage<plog::error>("Handle " + std::to_string(handle)
                                            + " has no pending result. Not waiting.");
        return;
    }
    if (retrieveResult(pool, handle, true)) {
        pool.pendingZones.erase(std::remove(pool.pendingZones.begin(), pool.pendingZones.end(), zone),
                                pool.pendingZones.end());
    }
}

} // namespace vistrel::renderer::vulkan
