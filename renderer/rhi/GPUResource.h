#pragma once

// The base of every object that occupies GPU memory. It carries what the GPU memory tracker
// needs to account for a resource without knowing its kind: its size, the heap and memory type
// it lives in, and the deallocation callback through which it reports its own release.
//
// A concrete resource whose memory is accounted calls signalDealloc() itself when its memory
// goes (normally in its destructor); the base destructor drops the callback without calling it.
// Resources move, they are not copied; a moved-from resource never reports a release.

#include "foundation/MemorySize.h"
#include "rhi/TextureFormat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace vistrel::renderer::rhi {

using GPUAllocationId = uint64_t;
inline constexpr GPUAllocationId InvalidGPUAllocationId = ~GPUAllocationId{0};

// Where a resource's memory lives. A memory type of all ones means none in particular: the
// memory is then accounted to the heap as a whole.
struct MemoryIndices {
    static constexpr uint32_t NoMemoryType = 0xFFFFFFFFu;

    uint32_t heapIndex = 0;
    uint32_t memoryTypeIndex = NoMemoryType;

    bool operator==(const MemoryIndices& other) const noexcept = default;
};

// A 3D texture reports its depth and a layer count of 1; every other texture a depth of 1.
struct TextureResourceMetadata {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t layerCount = 0;
    uint32_t mipLevelCount = 0;
    TextureFormat format = TextureFormat::UNDEFINED;

    bool operator==(const TextureResourceMetadata& other) const noexcept = default;
};

class GPUResource {
public:
    GPUResource() noexcept = default;
    GPUResource(const GPUResource&) = delete;
    GPUResource& operator=(const GPUResource&) = delete;
    GPUResource(GPUResource&& other) noexcept;
    // Drops this resource's own callback without calling it, then takes over the other's.
    GPUResource& operator=(GPUResource&& other) noexcept;
    virtual ~GPUResource();

    // The number of bytes the resource occupies.
    virtual MemoryAmount getEstimatedGPUMemorySize() const = 0;
    virtual void setDeallocCallback(const std::function<void()>& callback);
    // False for a resource in host memory, which is not counted against the GPU budget.
    virtual bool residesInGpuMemory() const;
    // Default: heap 0 without a particular memory type.
    virtual MemoryIndices getMemoryIndices() const;
    virtual std::variant<std::monostate, TextureResourceMetadata> metadata() const;
    virtual std::string getLabel() const;
    virtual void setLabel(std::string_view label);

    void setAllocationId(uint64_t allocationId, GPUAllocationId poolId) noexcept;
    uint64_t getAllocationId() const noexcept { return m_allocationId; }
    GPUAllocationId getPoolId() const noexcept { return m_poolId; }
    // Calls the deallocation callback when one is set.
    void signalDealloc() const;

private:
    std::function<void()> m_deallocCallback;
    uint64_t m_allocationId = ~uint64_t{0};
    GPUAllocationId m_poolId = InvalidGPUAllocationId;
};

} // namespace vistrel::renderer::rhi
