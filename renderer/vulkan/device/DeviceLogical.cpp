/*
 * Creates the logical device and its memory allocator, answers memory type questions, and takes
 * the device down again. createLogicalDevice() gathers queues, extensions and a linked chain of
 * feature records, creates the device from them and loads the device-level dispatcher that the
 * allocator and later calls use. Memory lookups work on fresh driver data or on the stored
 * properties, depending on the method. waitIdle() stands before the release of resources and does
 * nothing once the device is lost. cleanup() releases things in order of dependency, with the
 * instance last.
 */
#include "vulkan/device/Device.h"

#include "vulkan/device/DeviceFeatures.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/device/NvidiaAftermath.h"
#include "vulkan/surfaces/Swapchain.h"
#include "vulkan/shader/ShaderManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/text/StringUtils.h"

#include <set>
#include <sstream>

namespace vistrel::renderer::vulkan {

namespace {

// Appends a feature record to a structure chain.
template <typename T>
void chainFeatureRecord(const void**& next, T& record)
{
    *next = &record;
    // Moves the write position to the pNext of the record just linked, so the next call hangs its
    // record there: createInfo, then indexing, then bufferAddress. Only addresses are stored, so a
    // record must live until the device is created. The cast covers records whose pNext is a
    // pointer to non-const.
    next = const_cast<const void**>(reinterpret_cast<const void* const*>(&record.pNext));
}

} // namespace

void Device::createLogicalDevice(const vk::PhysicalDevice& physicalDevice,
                                 const vk::PhysicalDeviceProperties& properties, const vk::SurfaceKHR& surface)
{
    // The value() calls below throw if a family needed by a requested aspect was not found.
    const QueueFamilyIndices indices = FindFamilyIndices(physicalDevice, surface);
    // Vulkan wants each queue family named only once in the create info, and the set merges
    // repeats: graphics 0, present 0 and compute 2 give two entries, 0 and 2.
    std::set<uint32_t> families;
    if (m_aspects.isAnySet(DeviceAspectFlagBits::Compute)) {
        families.insert(indices.computeFamily.value());
    }
    if (m_aspects.isAnySet(DeviceAspectFlagBits::Graphics)) {
        families.insert(indices.graphicsFamily.value());
    }
    if (m_aspects.isAnySet(DeviceAspectFlagBits::Present)) {
        families.insert(indices.presentFamily.value());
    }
    // The queue infos store this variable's address, so it has to stay in scope until the device
    // is created.
    const float priority = 1.0f;
    std::vector<vk::DeviceQueueCreateInfo> queueInfos;
    for (uint32_t family : families) {
        queueInfos.emplace_back(vk::DeviceQueueCreateFlags(), family, 1, &priority);
    }

    // Aftermath must be listening before the device is created in order to cover it.
    if (m_gpuCrashDumpsActive) {
        PLOG_INFO << "Enabling nVidia Aftermath";
        NvidiaAftermath::EnableAftermathCallbacks();
    }

    const std::vector<const char*> layers = detail::temporaryCStringVector(m_requiredValidationLayers);
    const std::vector<const char*> extensions = detail::temporaryCStringVector(m_enabledDeviceExtensions);

    // Cleared first, so features from an earlier call do not linger. Required features go in
    // without a look at the device here, while the optional ones are passed along with what the
    // device supports.
    m_enabledFeatures = vk::PhysicalDeviceFeatures();
    detail::activateFeatures(m_enabledFeatures, m_requiredFeatures);
    detail::activateSupportedFeatures(properties.deviceName.data(), m_enabledFeatures,
                                      physicalDevice.getFeatures(m_instanceDispatcher), m_optionalFeatures);

    auto enabled = [this](ExtensionSupportFlagBits bit) {
        return m_enabledDeviceExtensions.contains(detail::getExtensionName(bit));
    };

    // The core features travel through the pEnabledFeatures pointer. Vulkan then forbids a
    // PhysicalDeviceFeatures2 record in the pNext chain, so none may be added below.
    vk::DeviceCreateInfo createInfo({}, queueInfos, layers, extensions, &m_enabledFeatures);
    const void** next = &createInfo.pNext;

    // The feature checks ask the chosen physical device.
    m_physicalDevice = physicalDevice;
    // Descriptor indexing is the one record that is demanded and linked unconditionally; the
    // others depend on an extension or a member flag.
    vk::PhysicalDeviceDescriptorIndexingFeatures indexing;
    if (!validateAndActivateDescriptorIndexingFeatures(indexing)) {
        throw std::runtime_error("Descriptor indexing not supported by physical device!");
    }
    chainFeatureRecord(next, indexing);

    // Declared outside the if, like the other records, because the chain still points to it when
    // the device is created.
    vk::PhysicalDeviceBufferDeviceAddressFeatures bufferAddress;
    if (enabled(ExtensionSupportFlagBits::BufferDeviceAddress)) {
        if (!validateAndActivateBufferAddressFeatures(bufferAddress)) {
            throw std::runtime_error(
                "Buffer device address not supported by physical device, but extension is enabled!");
        }
        chainFeatureRecord(next, bufferAddress);
    }

    // One check fills both records, and they are linked as a pair.
    vk::PhysicalDeviceRayTracingPipelineFeaturesKHR rayTracing;
    vk::PhysicalDeviceAccelerationStructureFeaturesKHR accelerationStructure;
    if (enabled(ExtensionSupportFlagBits::RayTracingPipeline)) {
        if (!validateAndActivateRayTracingFeatures(rayTracing, accelerationStructure)) {
            throw std::runtime_error(
                "Ray tracing features not supported by physical device, but extension is enabled!");
        }
        chainFeatureRecord(next, rayTracing);
        chainFeatureRecord(next, accelerationStructure);
    }
    // Ray queries in ordinary shader stages, when asked for by name as an optional extension.
    vk::PhysicalDeviceRayQueryFeaturesKHR rayQuery(VK_TRUE);
    if (m_enabledDeviceExtensions.contains(VK_KHR_RAY_QUERY_EXTENSION_NAME)) {
        chainFeatureRecord(next, rayQuery);
    }

    vk::PhysicalDevicePageableDeviceLocalMemoryFeaturesEXT pageable;
    vk::PhysicalDeviceMemoryPriorityFeaturesEXT memoryPriority;
    // Both extensions are needed for either record to be linked; with just one of them enabled,
    // neither feature is requested.
    if (enabled(ExtensionSupportFlagBits::PageableDeviceLocalMemory)
        && enabled(ExtensionSupportFlagBits::MemoryPriority)) {
        if (!validateAndActivatePageableDeviceLocalMemoryFeatures(pageable)) {
            throw std::runtime_error(
                "Pageable device local memory extension requested, but physical device feature not present");
        }
        if (!validateAndActivateMemoryPriorityFeatures(memoryPriority)) {
            throw std::runtime_error("Memory priority extension requested, but physical device feature not present");
        }
        chainFeatureRecord(next, pageable);
        chainFeatureRecord(next, memoryPriority);
    }

    vk::PhysicalDeviceShaderAtomicFloatFeaturesEXT atomicFloat;
    if (m_floatAtomicAdd) {
        atomicFloat.shaderBufferFloat32Atomics = VK_TRUE;
        atomicFloat.shaderBufferFloat32AtomicAdd = VK_TRUE;
        chainFeatureRecord(next, atomicFloat);
    }

    vk::DeviceDiagnosticsConfigCreateInfoNV diagnostics;
    if (m_enabledExtensionFlags.isAnySet(ExtensionSupportFlagBits::NvDeviceDiagnosticsConfigCrashDumps)) {
        // The value is 3 by default and becomes 7 when crash dumps are active and the checkpoint
        // variable is on.
        VkDeviceDiagnosticsConfigFlagsNV flags = 3;
        if (m_gpuCrashDumpsActive && m_registry.r_aftermathAutomaticCheckpoints.value) {
            flags |= 4;
        }
        diagnostics.flags = vk::DeviceDiagnosticsConfigFlagsNV(flags);
        chainFeatureRecord(next, diagnostics);
    }

    vk::PhysicalDevicePortabilitySubsetFeaturesKHR portability;
    if (m_portabilitySubset) {
        portability = m_portabilitySubsetFeatures;
        // The stored copy may carry a link from an earlier query. As the last record, this one
        // must end the chain with null, or the driver would follow a stale pointer.
        portability.pNext = nullptr;
        chainFeatureRecord(next, portability);
    }

    try {
        // An existing device is destroyed before its replacement is made. The handle destroys
        // through m_instanceDispatcher, which must therefore outlive m_device.
        m_device.reset();
        m_device = physicalDevice.createDeviceUnique(createInfo, nullptr, m_instanceDispatcher);
    } catch (const vk::DeviceLostError& e) {
        handleDeviceLostError(e, "device creation");
    }
    // Without a device only instance-level functions are loaded. In init() the null device then
    // makes createVmaAllocator() report an initialization failure.
    m_dispatcher = m_device ? vk::DispatchLoaderDynamic(m_instance.get(), vkGetInstanceProcAddr, m_device.get())
                            : vk::DispatchLoaderDynamic(m_instance.get(), vkGetInstanceProcAddr);

    const bool rayTracingEnabled = enabled(ExtensionSupportFlagBits::RayTracingPipeline);
    // Ray tracing shaders need SPIR-V 1.4, so the target version follows the enabled extension.
    m_shaderManager.init(this, m_gpuCrashDumpsActive, shader::ShaderTargetEnvironment::Vulkan11,
                         rayTracingEnabled ? shader::ShaderTargetVersion::Spirv14
                                           : shader::ShaderTargetVersion::Spirv13);
}

void Device::createVmaAllocator(const vk::Device& device, const vk::PhysicalDevice& physicalDevice,
                                const vk::Instance& instance)
{
    VmaAllocatorCreateInfo info;
    info.flags = m_bufferDeviceAddress ? VmaAllocatorCreateBufferDeviceAddress : 0;
    info.physicalDevice = physicalDevice;
    info.device = device;
    info.instance = instance;
    // Has to agree with the version the instance was created for.
    info.vulkanApiVersion = VK_MAKE_API_VERSION(0, 1, 1, 0);
    info.dispatcher = &m_dispatcher;
    // findMemoryType() masks out the same flags, so both allocation routes ignore the same memory
    // properties.
    info.hiddenMemoryPropertyFlags = m_hiddenMemoryPropertyFlags;
    // Interop export on this platform: POSIX file descriptors, only when the device enabled them.
    if (m_cudaInteropExport
        && m_enabledDeviceExtensions.contains(detail::getExtensionName(ExtensionSupportFlagBits::ExternalMemory))) {
        const vk::PhysicalDeviceMemoryProperties& memory = m_memoryProperties.memoryProperties;
        // The list is indexed by memory type, so types that are not device local get an empty
        // entry instead of being skipped. With type 0 device local and type 1 not, it holds the
        // opaque descriptor flag and then nothing.
        for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
            info.typeExternalMemoryHandleTypes.push_back(
                (memory.memoryTypes[i].propertyFlags & vk::MemoryPropertyFlagBits::eDeviceLocal)
                    ? vk::ExternalMemoryHandleTypeFlags(vk::ExternalMemoryHandleTypeFlagBits::eOpaqueFd)
                    : vk::ExternalMemoryHandleTypeFlags());
        }
    }
    m_allocator.reset();
    // A null device is turned into an error code without calling Create(), so both cases fail
    // through the same check.
    translateToException(device ? MemoryAllocator::Create(info, m_allocator) : vk::Result::eErrorInitializationFailed,
                         "vma object creation failed");
}

CommandTarget Device::createCommandTarget(QueueType type)
{
    return CommandTarget(this, type);
}

void Device::storeRaytracingProperties()
{
    vk::PhysicalDeviceProperties2 properties2;
    vk::PhysicalDeviceRayTracingPipelinePropertiesKHR rayTracing;
    // The driver fills every record it finds in the chain, so the ray tracing limits arrive with
    // the general properties. init() calls this only with the ray tracing extension enabled.
    properties2.pNext = &rayTracing;
    m_instanceDispatcher.vkGetPhysicalDeviceProperties2(m_physicalDevice,
                                                        reinterpret_cast<VkPhysicalDeviceProperties2*>(&properties2));
    m_shaderGroupHandleSize = rayTracing.shaderGroupHandleSize;
    m_shaderGroupBaseAlignment = rayTracing.shaderGroupBaseAlignment;
}

// Bit i of the filter allows memory type i, and the first allowed type with all requested
// properties wins. With filter 6, types 1 and 2 are candidates; if only type 2 is host visible and
// that is requested, the result is 2. It throws instead of returning a marker when nothing fits.
uint32_t Device::findMemoryType(uint32_t filter, vk::MemoryPropertyFlags properties) const
{
    vk::PhysicalDeviceMemoryProperties2 current;
    current.memoryProperties = m_physicalDevice.getMemoryProperties(m_instanceDispatcher);
    vk::PhysicalDeviceMemoryProperties& memory = current.memoryProperties;
    for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        // Hidden properties are removed before the search, so a request for one of them matches no
        // type. The failure log prints these reduced flags too.
        memory.memoryTypes[i].propertyFlags &= ~m_hiddenMemoryPropertyFlags;
    }
    for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        if ((filter & (1u << i)) != 0 && (memory.memoryTypes[i].propertyFlags & properties) == properties) {
            return i;
        }
    }
    std::ostringstream line;
    line << "Failed to find suitable memory type for type filter 0x" << std::hex << filter << std::dec
         << " with properties " << vk::to_string(properties);
    PLOG_ERROR << line.str();
    logMemoryProperties(current);
    throw std::runtime_error("failed to find suitable memory type!");
}

void Device::logMemoryProperties(const vk::PhysicalDeviceMemoryProperties2& properties) const
{
    const vk::PhysicalDeviceMemoryProperties& memory = properties.memoryProperties;
    PLOG_INFO << "Available memory types:";
    for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        PLOG_INFO << i << ": Heap " << memory.memoryTypes[i].heapIndex << " Properties "
                  << vk::to_string(memory.memoryTypes[i].propertyFlags);
    }
    PLOG_INFO << "Available heaps:";
    for (uint32_t i = 0; i < memory.memoryHeapCount; ++i) {
        PLOG_INFO << i << ": Heap size " << util::byteSizeString(memory.memoryHeaps[i].size) << " Flags "
                  << vk::to_string(memory.memoryHeaps[i].flags);
    }
}

// An index out of range gives false, because the lookup then returns a type without flags.
bool Device::checkMemoryTypeIndexForFlags(uint32_t index, vk::MemoryPropertyFlagBits flag) const
{
    return static_cast<bool>(getTypeOfMemoryIndex(index).propertyFlags & flag);
}

vk::MemoryType Device::getTypeOfMemoryIndex(uint32_t index) const
{
    const vk::PhysicalDeviceMemoryProperties& memory = m_memoryProperties.memoryProperties;
    if (index >= memory.memoryTypeCount) {
        // The empty type has no property flags but names heap 0, so its heap index says nothing.
        return {};
    }
    return memory.memoryTypes[index];
}

// Refreshes the stored properties on each call while a physical device is set. The result refers
// to a member, so a caller who wants to compare two readings has to copy the first.
const vk::PhysicalDeviceMemoryBudgetPropertiesEXT& Device::getPhysicalDeviceMemoryBudgetProperties(bool)
{
    if (m_physicalDevice) {
        storeMemoryProperties(m_physicalDevice);
    }
    return m_memoryBudget;
}

// Takes memory straight from the driver, past the allocator. The caller owns the plain handle and
// must free it, and the leak statistics in cleanup() do not include it.
vk::DeviceMemory Device::allocateMemory(const char*, vk::DeviceSize size, uint32_t memoryTypeFilter,
                                        vk::MemoryPropertyFlags properties, bool)
{
    const vk::MemoryAllocateInfo info(size, findMemoryType(memoryTypeFilter, properties));
    return m_device->allocateMemory(info, nullptr, m_dispatcher);
}

ImageResource Device::createImageWithMemory(const char* name, const vk::Extent3D& extent, uint32_t mipLevels,
                                            uint32_t arrayLayers, vk::Format format, vk::ImageTiling tiling,
                                            vk::SampleCountFlagBits samples, vk::ImageUsageFlags usage,
                                            vk::ImageCreateFlags createFlags, vk::MemoryPropertyFlags required,
                                            vk::MemoryPropertyFlags preferred, MemoryPool* pool, bool dedicated)
{
    return ImageResource::CreateWithMemory(this, name, extent, mipLevels, arrayLayers, format, tiling, samples, usage,
                                           createFlags, required, preferred, pool, dedicated);
}

// Goes through the C function so that the result comes back as a code: device loss is sent to the
// common handler, other errors throw. Only successful waits are counted.
void Device::waitIdle()
{
    if (!m_device || isDeviceLost()) {
        return;
    }
    const auto result = static_cast<vk::Result>(m_dispatcher.vkDeviceWaitIdle(m_device.get()));
    if (result == vk::Result::eSuccess) {
        ++m_waitIdleCount;
    } else if (result == vk::Result::eErrorDeviceLost) {
        handleDeviceLostError(vk::DeviceLostError("vk::Device::waitIdle"), "device wait idle");
    } else {
        vk::resultCheck(result, "vk::Device::waitIdle");
    }
}

// The wait comes first because the GPU may still be using queued objects. On a lost device it
// returns at once and the release still happens.
void Device::flushAllResources()
{
    waitIdle();
    m_resourceReleaser.releaseAll();
}

// Destroys what the swapchain object holds but keeps the object itself; cleanup() drops it later.
void Device::destroySwapChain() const
{
    if (m_swapchain) {
        m_swapchain->destroy();
    }
}

void Device::recreateSwapchain()
{
    createSwapChain(m_physicalDevice, m_surface, currentPresentModeRequest());
}

void Device::recreateSwapchain(vk::PresentModeKHR& requested)
{
    createSwapChain(m_physicalDevice, m_surface, requested);
}

// Most steps test their handle first, so this also works after an init() that stopped early. The
// order matters throughout: objects made from the device go before it, and the surface and
// messenger go before the instance.
void Device::cleanup()
{
    if (m_device) {
        waitIdle();
        // The cache contents must be saved before the cache is destroyed in the next step.
        savePipelineCache();
        m_pipelineCache.destroy();
        if (m_aspects.isAnySet(DeviceAspectFlagBits::Present) && m_swapchain) {
            destroySwapChain();
        }
        if (!isDeviceLost()) {
            waitIdle();
        }
        // After a lost device nothing can be waited for, but the queued objects must still go
        // while the allocator and the logical device exist.
        m_resourceReleaser.releaseAll();
    }
    // Runs even without a device, but has to come before the device is reset, since these hold
    // objects made from it.
    m_defaultCommandTarget.destroy();
    m_samplerCache.clear();
    m_descriptorSetLayoutCache.clear();
    if (m_allocator) {
        // Read after the queued releases and cache clearing, so what remains belongs to resources
        // that are still held elsewhere.
        const VmaTotalStatistics statistics = m_allocator->totalStatistics();
        if (statistics.allocationCount > 0) {
            PLOG_WARNING << util::byteSizeString(statistics.allocationBytes) << " still allocated in "
                         << statistics.allocationCount << " VMA allocations.";
        }
        m_allocator.reset();
    }
    if (m_gpuCrashDumpsActive && m_device) {
        NvidiaAftermath::DisableAftermath();
    }
    if (m_swapchain && m_device) {
        m_swapchain.reset();
    }
    // Vulkan requires the swapchain to be gone before its surface, and the surface before its
    // instance.
    if (m_surface && m_instance) {
        m_instance->destroySurfaceKHR(m_surface, nullptr, m_instanceDispatcher);
        m_surface = nullptr;
    }
    if (m_device) {
        m_device.reset();
    }
    removeDebugCallback();
    if (m_instance) {
        m_instance.reset();
    }
    m_initialized = false;
}

} // namespace vistrel::renderer::vulkan
