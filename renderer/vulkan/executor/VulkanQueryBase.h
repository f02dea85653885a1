#pragma once

// GPU queries of the executor behind cheap 32-bit zone handles (bits 0-25 the zone, bits 26-31
// the pool; 0xFFFFFFFF is invalid). Zones are handed out from a growing set of at most 64 query
// pools; the query commands go into the executor's current command buffer; results are
// collected once per frame without stalling and delivered through a promise per zone. A pool is
// reset as a whole, once all its ended zones have delivered their results, and is used again
// only after that reset has reached the GPU.
//
// The strategy (the derived class) records and reads its kind of query. Render thread only;
// results reach other threads through the futures.

#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/device/Device.h"
#include "vulkan/executor/Fence.h"
#include "vulkan/executor/GPUQueueFuture.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/executor/VulkanExecutor.h"

#include "foundation/Log.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vistrel::renderer::vulkan {

using ZoneHandle = uint32_t;

template <typename ApiObjects, typename Strategy, typename ResultType>
class VulkanQueryBase {
public:
    static constexpr ZoneHandle InvalidHandle = 0xFFFFFFFF;
    static constexpr uint32_t PoolShift = 26;
    static constexpr uint32_t ZoneMask = (1u << PoolShift) - 1;
    static constexpr size_t MaxPools = 64;
    static constexpr size_t InitialPools = 5;
    static constexpr uint32_t MaxLogMessages = 100;
    static constexpr uint64_t PoolFenceTimeoutNanoseconds = 2'000'000'000;
    // What an invalid handle's future holds instead of a measurement.
    static constexpr uint32_t DummyValue = 111;

    struct ZoneQueryPool {
        std::vector<ApiObjects> zones;
        std::deque<uint32_t> freeZones;
        std::deque<uint32_t> pendingZones;
        // Per zone: begun and not yet ended. Ending a zone that is not running would record the
        // end of a query that is not active.
        std::vector<uint8_t> running;
        std::shared_ptr<QueryPool> queryPool;
        // The submission that holds the pool's last reset; empty once known complete.
        std::shared_ptr<GPUQueueFuture> future;

        void init(Device& device, CommandBuffer& commandBuffer, std::string_view name, vk::QueryType type,
                  size_t zonesPerPool, size_t queriesPerPool)
        {
            zones.clear();
            zones.resize(zonesPerPool);
            running.assign(zonesPerPool, 0);
            for (size_t j = 0; j < zonesPerPool; ++j) {
                Strategy::initZone(zones[j], static_cast<uint32_t>(j));
            }
            queryPool = std::make_shared<QueryPool>(
                device.createQueryPool(std::string(name).c_str(), type, static_cast<uint32_t>(queriesPerPool)));
            reset(commandBuffer, zonesPerPool, queriesPerPool);
        }
        void reset(CommandBuffer& commandBuffer, size_t zonesPerPool, size_t queriesPerPool)
        {
            freeZones.clear();
            for (size_t j = 0; j < zonesPerPool; ++j) {
                freeZones.push_back(static_cast<uint32_t>(j));
            }
            commandBuffer.resetQueryPool(queryPool->handle(), 0, static_cast<uint32_t>(queriesPerPool));
        }
        bool available(bool wait)
        {
            if (!future || !future->fence()) {
                return true;
            }
            Fence& fence = *future->fence();
            if (!wait) {
                const vk::Result status = fence.getStatus();
                if (status == vk::Result::eErrorDeviceLost) {
                    if (fence.device() != nullptr) {
                        fence.device()->waitIdle();
                    }
                    return false;
                }
                if (status != vk::Result::eSuccess) {
                    return false;
                }
            } else if (!fence.waitTimeout(PoolFenceTimeoutNanoseconds)) {
                PLOG_ERROR << "Waiting for query fence expired.";
                return false;
            }
            future.reset();
            return true;
        }
    };

    VulkanQueryBase(Strategy* strategy, VulkanExecutor& executor, Device& device, std::string_view name,
                    vk::QueryType type, size_t zonesPerPool, size_t queriesPerPool)
        : m_executor(executor)
        , m_device(device)
        , m_strategy(strategy)
        , m_name(std::string(name) + ":" + vk::to_string(type))
        , m_queryType(type)
        , m_zonesPerPool(zonesPerPool)
        , m_queriesPerPool(queriesPerPool)
    {
        CommandBuffer& commandBuffer = requestCommandBuffer();
        m_pools.resize(InitialPools);
        std::vector<uint32_t> initialised;
        for (size_t j = 0; j < InitialPools; ++j) {
            m_pools[j].init(m_device, commandBuffer, poolName(j), m_queryType, m_zonesPerPool, m_queriesPerPool);
            initialised.push_back(static_cast<uint32_t>(j));
        }
        storeFuture(initialised, m_executor.getGPUQueueFuture());
    }
    VulkanQueryBase(const VulkanQueryBase&) = delete;
    VulkanQueryBase& operator=(const VulkanQueryBase&) = delete;
    ~VulkanQueryBase() { logQueryUsage<true>(); }

    // A new zone's handle, its start recorded; the invalid handle when no pool can be had.
    ZoneHandle begin()
    {
        if (m_activePool >= m_pools.size()) {
            checkedLogErrorMessage<plog::info>("begin(): Currently active pool is invalid, returning invalid handle.");
            return InvalidHandle;
        }
        if (m_pools[m_activePool].freeZones.empty()) {
            checkedLogErrorMessage<plog::error>("begin(): No more queries available, beginning new pool.");
            const auto [firstAvailable, firstFree] = findAvailableAndFreePools();
            std::vector<uint32_t> rearmed;
            m_activePool = selectNextActivePool(firstAvailable, firstFree, rearmed);
            storeFuture(rearmed, m_executor.getGPUQueueFuture());
            if (m_activePool >= m_pools.size()) {
                checkedLogErrorMessage<plog::info>(
                    "begin(): Currently active pool is invalid, returning invalid handle.");
                return InvalidHandle;
            }
        }
        ZoneQueryPool& pool = m_pools[m_activePool];
        const uint32_t zone = pool.freeZones.front();
        pool.freeZones.pop_front();
        ++m_zonesThisFrame;
        m_highestZoneUsed = std::max<size_t>(m_highestZoneUsed, zone + 1);
        ApiObjects& objects = pool.zones[zone];
        m_strategy->prepareZone(objects);
        m_strategy->recordBegin(requestCommandBuffer(), *pool.queryPool, objects);
        pool.running[zone] = 1;
        objects.promise = std::promise<ResultType>();
        return zone | static_cast<uint32_t>(m_activePool << PoolShift);
    }

    // The future of the zone's result; a ready future holding the dummy value for an invalid
    // handle or a zone whose future was taken before.
    std::future<ResultType> end(ZoneHandle handle)
    {
        std::promise<ResultType> fresh;
        if (!validateHandle(handle, fresh) || !checkRunning(handle, fresh)) {
            return fresh.get_future();
        }
        ApiObjects& objects = endQueryInternal(handle);
        try {
            return objects.promise.get_future();
        } catch (const std::future_error& error) {
            checkedLogErrorMessage<plog::error>("end(): The result of handle " + std::to_string(handle)
                                                + " was already asked for: " + error.what());
            fresh.set_value(ResultType(DummyValue));
            return fresh.get_future();
        }
    }
    // Ends the zone and moves `promise` into it; an invalid handle completes `promise` with the
    // dummy value at once.
    void end(ZoneHandle handle, std::promise<ResultType>&& promise)
    {
        if (!validateHandle(handle, promise) || !checkRunning(handle, promise)) {
            return;
        }
        endQueryInternal(handle).promise = std::move(promise);
    }

    // False (after completing `promise` with the dummy value) when the zone of a valid handle
    // was not begun or was ended already.
    bool checkRunning(ZoneHandle handle, std::promise<ResultType>& promise)
    {
        const ZoneQueryPool& pool = m_pools[handle >> PoolShift];
        if (pool.running[handle & ZoneMask] != 0) {
            return true;
        }
        std::ostringstream text;
        text << "end(): The zone of handle " << handle << " is not running, returning dummy value (" << DummyValue
             << "us).";
        checkedLogErrorMessage<plog::error>(text.str());
        try {
            promise.set_value(ResultType(DummyValue));
        } catch (const std::future_error&) {
            // A promise that already holds a value keeps it.
        }
        return false;
    }

    bool validateHandle(ZoneHandle handle, std::promise<ResultType>& promise)
    {
        const uint32_t poolIndex = handle >> PoolShift;
        const uint32_t zone = handle & ZoneMask;
        if (handle != InvalidHandle && poolIndex < m_pools.size() && zone < m_pools[poolIndex].zones.size()) {
            return true;
        }
        std::ostringstream text;
        text << "end(): Invalid or out-of-range handle received (" << handle << "), returning dummy value ("
             << DummyValue << "us).";
        checkedLogErrorMessage<plog::error>(text.str());
        try {
            promise.set_value(ResultType(DummyValue));
        } catch (const std::future_error&) {
            // A promise that already holds a value keeps it.
        }
        return false;
    }

    ApiObjects& endQueryInternal(ZoneHandle handle)
    {
        ZoneQueryPool& pool = m_pools[handle >> PoolShift];
        const uint32_t zone = handle & ZoneMask;
        ApiObjects& objects = pool.zones[zone];
        m_strategy->recordEnd(requestCommandBuffer(), *pool.queryPool, objects);
        pool.running[zone] = 0;
        pool.pendingZones.push_back(zone);
        return objects;
    }

    // Delivers what is available and re-arms the pools that are done; answers the re-armed
    // pools, whose reset is in the executor's current command buffer.
    std::vector<uint32_t> retrieveResults()
    {
        m_maxZonesPerFrame = std::max(m_maxZonesPerFrame, m_zonesThisFrame);
        m_zonesThisFrame = 0;
        const auto [firstAvailable, firstFree] = findAvailableAndFreePools();
        std::vector<uint32_t> rearmed;
        for (size_t j = 0; j < m_pools.size(); ++j) {
            ZoneQueryPool& pool = m_pools[j];
            bool drained = true;
            while (!pool.pendingZones.empty()) {
                const ZoneHandle handle = pool.pendingZones.front() | static_cast<uint32_t>(j << PoolShift);
                if (!retrieveResult(pool, handle, false)) {
                    drained = false;
                    break;
                }
                pool.pendingZones.pop_front();
            }
            // A zone that was begun and not yet ended keeps its pool: a reset would lose it.
            const bool running = std::find(pool.running.begin(), pool.running.end(), 1) != pool.running.end();
            if (drained && !running && pool.freeZones.size() < m_zonesPerPool) {
                pool.reset(requestCommandBuffer(), m_zonesPerPool, m_queriesPerPool);
                rearmed.push_back(static_cast<uint32_t>(j));
            }
        }
        m_activePool = selectNextActivePool(firstAvailable, firstFree, rearmed);
        return rearmed;
    }

    // True when the zone's result was delivered (or the handle dropped as invalid).
    bool retrieveResult(ZoneQueryPool& pool, ZoneHandle handle, bool wait)
    {
        const uint32_t zone = handle & ZoneMask;
        if (handle == InvalidHandle || zone >= pool.zones.size()) {
            checkedLogErrorMessage<plog::error>("Removing invalid query handle " + std::to_string(handle)
                                                + " from inflight queue");
            return true;
        }
        if (!pool.available(wait)) {
            return false;
        }
        ApiObjects& objects = pool.zones[zone];
        if (!m_strategy->readResults(*pool.queryPool, objects, wait)) {
            return false;
        }
        const ResultType value = m_strategy->computeValue(objects, m_device);
        try {
            objects.promise.set_value(value);
        } catch (const std::future_error& error) {
            if (error.code() == std::future_errc::promise_already_satisfied) {
                m_strategy->logPromiseSatisfiedError(value, handle);
            } else {
                checkedLogErrorMessage<plog::error>("A future error for handle " + std::to_string(handle)
                                                    + " occured: " + error.what());
            }
        }
        return true;
    }

    // The first unused pool whose reset has completed, and the first unused pool without
    // pending zones; the pool count stands for none.
    std::pair<uint32_t, uint32_t> findAvailableAndFreePools()
    {
        const auto none = static_cast<uint32_t>(m_pools.size());
        uint32_t firstAvailable = none;
        uint32_t firstFree = none;
        for (uint32_t j = 0; j < m_pools.size(); ++j) {
            ZoneQueryPool& pool = m_pools[j];
            if (pool.freeZones.size() != m_zonesPerPool) {
                continue;
            }
            if (firstAvailable == none && pool.available(false)) {
                firstAvailable = j;
            }
            if (firstFree == none && pool.pendingZones.empty()) {
                firstFree = j;
            }
        }
        return {firstAvailable, firstFree};
    }

    size_t selectNextActivePool(uint32_t firstAvailable, uint32_t firstFree, std::vector<uint32_t>& rearmed)
    {
        if (firstAvailable < m_pools.size()) {
            return firstAvailable;
        }
        if (firstFree < m_pools.size()) {
            return firstFree;
        }
        if (!rearmed.empty()) {
            return rearmed.front();
        }
        PLOG_INFO << "No query pool \"" << m_name << "\" available. Creating new one.";
        if (m_pools.size() >= MaxPools) {
            PLOG_ERROR << "To many query pools \"" << m_name << "\". Can not create another one.";
            return m_pools.size();
        }
        m_pools.emplace_back();
        const size_t index = m_pools.size() - 1;
        m_pools.back().init(m_device, requestCommandBuffer(), poolName(index), m_queryType, m_zonesPerPool,
                            m_queriesPerPool);
        rearmed.push_back(static_cast<uint32_t>(index));
        return index;
    }

    void storeFuture(const std::vector<uint32_t>& pools, const std::shared_ptr<GPUQueueFuture>& future)
    {
        for (uint32_t index : pools) {
            if (index < m_pools.size()) {
                m_pools[index].future = future;
            }
        }
    }

    template <bool Force>
    void logQueryUsage() const
    {
        if constexpr (Force) {
            PLOG_INFO << "GPUQueries (" << m_name << "), maxPools: " << m_pools.size()
                      << "; maxQueriesPerPool: " << m_highestZoneUsed << " (of " << m_queriesPerPool
                      << "); maxQueriesPerFrame: " << m_maxZonesPerFrame << ".";
        }
    }

    // Logs with the prefix "GpuTimeKeeperBase: " up to 100 messages per object, then one notice.
    template <plog::Severity Severity>
    void checkedLogErrorMessage(std::string_view message)
    {
        const uint32_t count = m_logMessageCount++;
        if (count < MaxLogMessages) {
            PLOG(Severity) << "GpuTimeKeeperBase: " << message;
        } else if (count == MaxLogMessages) {
            PLOG(Severity) << "GpuTimeKeeperBase: Max log message count (" << MaxLogMessages
                           << ") reached, disabling further messages.";
        }
    }

    const std::string& name() const noexcept { return m_name; }
    const std::deque<ZoneQueryPool>& pools() const noexcept { return m_pools; }
    size_t activePool() const noexcept { return m_activePool; }
    size_t zonesPerPool() const noexcept { return m_zonesPerPool; }
    size_t highestZoneUsed() const noexcept { return m_highestZoneUsed; }
    size_t maxZonesPerFrame() const noexcept { return m_maxZonesPerFrame; }

protected:
    CommandBuffer& requestCommandBuffer()
    {
        return m_executor.requestCommandBuffer(vk::PipelineStageFlagBits::eAllCommands);
    }
    std::deque<ZoneQueryPool>& mutablePools() noexcept { return m_pools; }

private:
    std::string poolName(size_t index) const { return m_name + ":" + std::to_string(index); }

    VulkanExecutor& m_executor;
    Device& m_device;
    std::deque<ZoneQueryPool> m_pools;
    size_t m_activePool = 0;
    Strategy* m_strategy;
    uint32_t m_logMessageCount = 0;
    std::string m_name;
    vk::QueryType m_queryType;
    size_t m_zonesPerPool;
    size_t m_queriesPerPool;
    size_t m_highestZoneUsed = 0;
    size_t m_zonesThisFrame = 0;
    size_t m_maxZonesPerFrame = 0;
};

} // namespace vistrel::renderer::vulkan
