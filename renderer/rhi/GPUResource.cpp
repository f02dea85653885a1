/*
 * Holds the release callback and the allocation ids of a resource, moves them between objects, and
 * supplies defaults for the virtual queries. The callback runs through signalDealloc, not through
 * destruction or assignment.
 */
#include "rhi/GPUResource.h"

#include <utility>

namespace vistrel::renderer::rhi {

// std::exchange is needed because a moved-from std::function has an unspecified state; clearing it
// makes signalDealloc on the source do nothing. Both ids of the source become all ones.
GPUResource::GPUResource(GPUResource&& other) noexcept
    : m_deallocCallback(std::exchange(other.m_deallocCallback, nullptr))
    , m_allocationId(std::exchange(other.m_allocationId, ~uint64_t{0}))
    , m_poolId(std::exchange(other.m_poolId, InvalidGPUAllocationId))
{
}

GPUResource& GPUResource::operator=(GPUResource&& other) noexcept
{
    // Without this check, self-assignment would clear the resource's own callback and ids.
    if (this != &other) {
        m_deallocCallback = nullptr;
        m_deallocCallback = std::exchange(other.m_deallocCallback, nullptr);
        m_allocationId = std::exchange(other.m_allocationId, ~uint64_t{0});
        m_poolId = std::exchange(other.m_poolId, InvalidGPUAllocationId);
    }
    return *this;
}

GPUResource::~GPUResource() = default;

void GPUResource::setDeallocCallback(const std::function<void()>& callback)
{
    m_deallocCallback = callback;
}

bool GPUResource::residesInGpuMemory() const
{
    return true;
}

MemoryIndices GPUResource::getMemoryIndices() const
{
    return MemoryIndices{};
}

std::variant<std::monostate, TextureResourceMetadata> GPUResource::metadata() const
{
    return std::monostate{};
}

std::string GPUResource::getLabel() const
{
    return std::string();
}

void GPUResource::setLabel(std::string_view) {}

void GPUResource::setAllocationId(uint64_t allocationId, GPUAllocationId poolId) noexcept
{
    m_allocationId = allocationId;
    m_poolId = poolId;
}

void GPUResource::signalDealloc() const
{
    if (m_deallocCallback) {
        m_deallocCallback();
    }
}

} // namespace vistrel::renderer::rhi
