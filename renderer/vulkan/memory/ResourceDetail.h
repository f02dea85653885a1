#pragma once

// Small helpers shared by the Vulkan object wrappers.

#include "vulkan/device/DeviceTypes.h"
#include "vulkan/memory/MemoryAllocation.h"

#include <utility>

namespace vistrel::renderer::vulkan::detail {

// The queue family of a queue type: 0 the graphics family, 1 the compute family, 2 the present
// family, any other value 0. Throws std::bad_optional_access for a family the device lacks.
uint32_t queueIndex(const QueueFamilyIndices& indices, QueueType type);
// An allocation request with the pool and the property flags, nothing else.
VmaAllocationCreateInfo toVmaAllocationCreateInfo(VmaPool pool, const char* name, vk::MemoryPropertyFlags required,
                                                  vk::MemoryPropertyFlags preferred) noexcept;
// The record of an allocation, with the property flags of its memory type.
MemoryAllocation toMemoryAllocation(VmaAllocator allocator, VmaAllocation allocation, VmaAllocationInfo& info) noexcept;
// PREFER_FAST_TRACE always; ALLOW_UPDATE with LOW_MEMORY when updates are allowed;
// ALLOW_COMPACTION when compaction is.
vk::BuildAccelerationStructureFlagsKHR getAccelerationStructureBuildFlags(bool allowUpdate,
                                                                          bool allowCompaction) noexcept;
// Whether a (mip, layer) in `layout` continues the range: same layout, same base layer, and the
// mip is the range's base level or the level just past its end.
bool canSubresourceRangeWithLayoutBeMerged(std::pair<vk::ImageSubresourceRange, vk::ImageLayout>& range, uint32_t mip,
                                           uint32_t layer, vk::ImageLayout layout) noexcept;

} // namespace vistrel::renderer::vulkan::detail
