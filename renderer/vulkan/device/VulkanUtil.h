#pragma once

// Small functions shared by the device set-up, the executor and the acceleration-structure
// code: the GPU class from the PCI vendor id, the vendor's name, the renderer error kind of a
// failed Vulkan call, size alignment and mip counts.

#include "rhi/RendererErrorState.h"

#include <vulkan/vulkan.hpp>

#include <glm/vec2.hpp>

#include <cstdint>
#include <string_view>

namespace vistrel::renderer::vulkan {

class Device;

// 1 AMD, 2 NVIDIA, 4 Intel, 5 Apple; 5 after a warning for any other vendor.
rhi::GpuMode determineGpuModeFromVendor(const Device& device);
rhi::GpuMode determineGpuModeFromVendorId(uint32_t vendorId);
// "Unknown" for a vendor without a name here.
std::string_view getVulkanVendorString(uint32_t vendorId) noexcept;
// The error kind of a Vulkan error: 4 for allocation failures, 2 for missing layers, extensions
// or features, 9 for a lost device, 13 otherwise.
rhi::RendererErrorState::ErrorStateType translateToErrorStateType(const vk::Error& error) noexcept;
rhi::RendererErrorState::ErrorStateType translateToErrorStateType(vk::Result result) noexcept;
// Size rounded up to a multiple of the alignment (at least 1; need not be a power of two).
uint64_t calculateAlignedSize(uint64_t size, uint64_t alignment) noexcept;
// floor(log2(larger side)) + 1; 1 for a size whose larger side is 0.
uint32_t calculateNumberOfMipmapLevels(glm::uvec2 size) noexcept;
// Whether the device's ray-tracing stages may read the bindless texture table. Mesa's software
// device (lavapipe: vendor Mesa, a CPU device) crashes in any ray-tracing stage that reads it, from
// any stage and whatever element; every other device reads it.
bool rayTracingReadsBindlessTextures(const vk::PhysicalDeviceProperties& properties) noexcept;
// Always true here: the loader is linked.
bool isVulkanSupported() noexcept;

} // namespace vistrel::renderer::vulkan
