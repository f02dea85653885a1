#pragma once

// GPU timing of the executor's timed zones: a pair of timestamps per zone (at the top of the
// pipe when the zone begins, at the bottom when it ends), delivered as whole microseconds.

#include "vulkan/executor/VulkanQueryBase.h"

#include <chrono>

namespace vistrel::renderer::vulkan {

using GPUDuration = std::chrono::microseconds;

// One timed zone: its two queries, their results and the promise of its duration.
struct VulkanTimekeeperQueryObjects {
    uint32_t beginQueryIndex = 0;
    uint32_t endQueryIndex = 0;
    std::array<QueryPool::TimestampResult, 2> timestamps{};
    std::promise<GPUDuration> promise;
};

class VulkanTimekeeper final : public VulkanQueryBase<VulkanTimekeeperQueryObjects, VulkanTimekeeper, GPUDuration> {
public:
    // 256 zones (512 timestamps) per pool.
    static constexpr size_t ZonesPerPool = 256;
    static constexpr size_t QueriesPerPool = 512;

    VulkanTimekeeper(VulkanExecutor& executor, Device& device, std::string_view name);

    // Strategy of the query base.
    static void initZone(VulkanTimekeeperQueryObjects& zone, uint32_t index) noexcept;
    void prepareZone(VulkanTimekeeperQueryObjects& zone) const noexcept;
    void recordBegin(CommandBuffer& commandBuffer, QueryPool& pool, const VulkanTimekeeperQueryObjects& zone) const;
    void recordEnd(CommandBuffer& commandBuffer, QueryPool& pool, const VulkanTimekeeperQueryObjects& zone) const;
    // False while either timestamp is not yet available.
    bool readResults(QueryPool& pool, VulkanTimekeeperQueryObjects& zone, bool wait) const;
    // (end - begin) ticks x the device's timestamp period, in whole microseconds.
    GPUDuration computeValue(const VulkanTimekeeperQueryObjects& zone, const Device& device) const;
    void logPromiseSatisfiedError(GPUDuration value, ZoneHandle handle) const;
    // The arithmetic of `computeValue`, for any period.
    static GPUDuration TicksToDuration(int64_t beginTicks, int64_t endTicks, float timestampPeriod) noexcept;
};

} // namespace vistrel::renderer::vulkan
