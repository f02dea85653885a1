#include "vulkan/device/VulkanUtil.h"

#include "vulkan/device/Device.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::vulkan {

namespace {

// Vulkan's registered vendor ID of Mesa (VK_VENDOR_ID_MESA), which its software device reports.
constexpr uint32_t MesaVendorId = 0x10005;

} // namespace

rhi::GpuMode determineGpuModeFromVendorId(uint32_t vendorId)
{
    switch (vendorId) {
    case 0x1002:
        return rhi::GpuMode::AMD;
    case 0x10DE:
        return rhi::GpuMode::NVIDIA;
    case 0x8086:
        return rhi::GpuMode::INTEL;
    case 0x106B:
        return rhi::GpuMode::APPLE;
    case MesaVendorId:
        // Mesa's software device (lavapipe) is the device of machines without a GPU: the fallback
        // mode is its expected mode, not a surprise worth a warning.
        PLOG_INFO << "Mesa's software device (vendor ID 0x" << std::hex << vendorId << std::dec
                  << ") uses the fallback GPU mode (the mode of Apple GPUs)";
        return rhi::GpuMode::APPLE;
    default:
        PLOG_WARNING << "Unknown GPU vendor ID 0x" << std::hex << vendorId << std::dec
                     << ", using the fallback GPU mode (the mode of Apple GPUs)";
        return rhi::GpuMode::APPLE;
    }
}

rhi::GpuMode determineGpuModeFromVendor(const Device& device)
{
    return determineGpuModeFromVendorId(device.getPhysicalDeviceProperties().vendorID);
}

bool rayTracingReadsBindlessTextures(const vk::PhysicalDeviceProperties& properties) noexcept
{
    return !(properties.vendorID == MesaVendorId && properties.deviceType == vk::PhysicalDeviceType::eCpu);
}

std::string_view getVulkanVendorString(uint32_t vendorId) noexcept
{
    switch (vendorId) {
    case 0x1002:
        return "Advanced Micro Devices, Inc.";
    case 0x10DE:
        return "NVIDIA Corporation";
    case 0x8086:
        return "Intel Corporation";
    case 0x106B:
        return "Apple Inc.";
    default:
        return "Unknown";
    }
}

rhi::RendererErrorState::ErrorStateType translateToErrorStateType(vk::Result result) noexcept
{
    using Kind = rhi::RendererErrorState::ErrorStateType;
    switch (result) {
    case vk::Result::eErrorOutOfHostMemory:
    case vk::Result::eErrorOutOfDeviceMemory:
    case vk::Result::eErrorMemoryMapFailed:
    case vk::Result::eErrorTooManyObjects:
    case vk::Result::eErrorFragmentedPool:
    case vk::Result::eErrorOutOfPoolMemory:
    case vk::Result::eErrorInvalidExternalHandle:
        return Kind::ResourceAllocationError;
    case vk::Result::eErrorLayerNotPresent:
    case vk::Result::eErrorExtensionNotPresent:
    case vk::Result::eErrorFeatureNotPresent:
        return Kind::IncompatibleGraphicsDriver;
    case vk::Result::eErrorDeviceLost:
        return Kind::ContextLost;
    default:
        return Kind::GraphicsApiError;
    }
}

rhi::RendererErrorState::ErrorStateType translateToErrorStateType(const vk::Error& error) noexcept
{
    if (const auto* system = dynamic_cast<const vk::SystemError*>(&error)) {
        return translateToErrorStateType(static_cast<vk::Result>(system->code().value()));
    }
    return rhi::RendererErrorState::ErrorStateType::GraphicsApiError;
}

uint64_t calculateAlignedSize(uint64_t size, uint64_t alignment) noexcept
{
    alignment = std::max<uint64_t>(alignment, 1);
    const uint64_t padded = size + alignment - 1;
    return padded - padded % alignment;
}

uint32_t calculateNumberOfMipmapLevels(glm::uvec2 size) noexcept
{
    const uint32_t largest = std::max(size.x, size.y);
    if (largest == 0) {
        return 1;
    }
    return static_cast<uint32_t>(std::floor(std::log2(static_cast<double>(largest)))) + 1;
}

bool isVulkanSupported() noexcept
{
    return true;
}

} // namespace vistrel::renderer::vulkan
