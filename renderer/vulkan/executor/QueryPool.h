#pragma once

// A Vulkan query pool. Reads never throw, so that a lost device cannot break the statistics.

#include "vulkan/memory/TypedResource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel::renderer::vulkan {

class QueryPool final : public TypedResource<vk::QueryPool> {
public:
    // A 64-bit value in GPU ticks and its availability (non-zero when written).
    struct TimestampResult {
        int64_t value = 0;
        int64_t availability = 0;
    };

    QueryPool() = default;
    QueryPool(Device* device, vk::QueryPool pool, uint32_t count) noexcept
        : TypedResource(device, pool)
        , m_count(count)
    {
    }
    QueryPool(QueryPool&& other) noexcept;
    QueryPool& operator=(QueryPool&& other) noexcept;
    ~QueryPool() override;

    // Throws "vk::Device::createQueryPool".
    static QueryPool Create(Device* device, vk::QueryType type, uint32_t count);

    // True for eSuccess, and for eNotReady when the flags ask for availability.
    bool getResults(uint32_t first, uint32_t count, size_t dataSize, void* data, uint64_t stride,
                    vk::QueryResultFlags flags) const noexcept;
    // 64-bit values with availability (and WAIT when asked); true for eSuccess and eNotReady.
    bool copyTimestampResults(uint32_t first, uint32_t count, TimestampResult* out, size_t dataSize,
                              bool wait) const noexcept;
    // 64-bit values only; true only for eSuccess.
    bool copyTimestampsRaw(uint32_t first, uint32_t count, int64_t* out, size_t dataSize, bool wait) const noexcept;
    // Empty when the read failed with an error.
    std::vector<TimestampResult> getTimestampResults(uint32_t first, uint32_t count, bool wait) const;
    std::vector<TimestampResult> getAllTimestampResults(bool wait) const;
    // Resets the queries on the GPU at once through a one-time command on the device's default
    // compute target, and waits for it.
    void reset(uint32_t first, uint32_t count);
    void resetAll();

    uint32_t count() const noexcept { return m_count; }

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;

private:
    uint32_t m_count = 0;
};

} // namespace vistrel::renderer::vulkan
