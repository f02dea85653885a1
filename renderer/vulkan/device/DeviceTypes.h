#pragma once

// Small vocabularies of the Vulkan device: what the device is for (aspects), the extensions and
// core features the renderer knows by flag, the queue kinds and the queue families found for
// them. Free of Vulkan headers, so that other subsystems may name them.

#include "foundation/Flags.h"

#include <cstdint>
#include <optional>
#include <type_traits>

namespace vistrel::renderer::vulkan {

enum class DeviceAspectFlagBits : uint32_t {
    Compute = 1,
    Graphics = 2,
    Present = 4,
};
using DeviceAspectFlags = Flags<DeviceAspectFlagBits, uint32_t>;

// Extensions the renderer asks for by flag; `detail::getExtensionName` names each bit.
enum class ExtensionSupportFlagBits : uint32_t {
    NvDeviceDiagnosticCheckpoints = 0x1,
    NvDeviceDiagnosticsConfig = 0x2,
    DescriptorIndexing = 0x4,
    DebugUtils = 0x8,
    Surface = 0x10,
    PlatformSurface = 0x20,
    Swapchain = 0x40,
    NvDeviceDiagnosticsConfigCrashDumps = 0x80,
    ExternalMemory = 0x100,
    ExternalSemaphore = 0x200,
    MemoryBudget = 0x400,
    PushDescriptor = 0x800,
    NvxBinaryImport = 0x1000,
    NvxImageViewHandle = 0x2000,
    BufferDeviceAddress = 0x4000,
    ExternalFence = 0x8000,
    DeferredHostOperations = 0x10000,
    AccelerationStructure = 0x20000,
    ShaderFloatControls = 0x40000,
    Spirv14 = 0x80000,
    RayTracingPipeline = 0x100000,
    CalibratedTimestamps = 0x200000,
    PageableDeviceLocalMemory = 0x400000,
    MemoryPriority = 0x800000,
    ShaderAtomicFloat = 0x1000000,
    PortabilityEnumeration = 0x2000000,
};
using ExtensionSupportFlags = Flags<ExtensionSupportFlagBits, uint32_t>;

// Core device features the renderer can require or use (one member of VkPhysicalDeviceFeatures
// each). Other bits are neither tested nor enabled.
enum class DeviceFeatureSupportFlagBits : uint32_t {
    VertexPipelineStoresAndAtomics = 0x2,
    FragmentStoresAndAtomics = 0x4,
    MultiDrawIndirect = 0x8,
    FillModeNonSolid = 0x10,
    AnisotropicFiltering = 0x20,
    ImageCubeArray = 0x40,
    ShaderStorageImageWriteWithoutFormat = 0x80,
    ShaderStorageImageMultisample = 0x100,
    OcclusionQueryPrecise = 0x200,
};
using DeviceFeatureSupportFlags = Flags<DeviceFeatureSupportFlagBits, uint32_t>;

// Which queue family a queue, pool or target is made for.
enum class QueueType : uint32_t {
    Graphics = 0,
    Compute = 1,
    Present = 2,
};

// The queue families found on a physical device, in this order: compute, graphics, present.
struct QueueFamilyIndices {
    std::optional<uint32_t> computeFamily;
    std::optional<uint32_t> graphicsFamily;
    std::optional<uint32_t> presentFamily;
};

// Bits of the device's vocabularies combine into their flag sets.
template <typename Bits>
concept DeviceFlagBits = std::is_same_v<Bits, DeviceAspectFlagBits> || std::is_same_v<
    Bits, ExtensionSupportFlagBits> || std::is_same_v<Bits, DeviceFeatureSupportFlagBits>;

template <DeviceFlagBits Bits>
constexpr Flags<Bits, uint32_t> operator|(Bits a, Bits b) noexcept
{
    return Flags<Bits, uint32_t>(a) | b;
}

} // namespace vistrel::renderer::vulkan
