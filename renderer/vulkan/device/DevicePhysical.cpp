#include "vulkan/device/Device.h"

#include "vulkan/pipelines/DescriptorSetLayoutSpecification.h"
#include "vulkan/device/DeviceFeatures.h"
#include "vulkan/device/VulkanVersion.h"

#include "cvars/CVarRegistry.h"

#include <algorithm>
#include <sstream>

namespace vistrel::renderer::vulkan {

namespace {

constexpr uint32_t DescriptorBindingLimitCap = 50000;

std::string deviceTypeName(vk::PhysicalDeviceType type)
{
    switch (type) {
    case vk::PhysicalDeviceType::eOther:
        return "Other";
    case vk::PhysicalDeviceType::eIntegratedGpu:
        return "IntegratedGpu";
    case vk::PhysicalDeviceType::eDiscreteGpu:
        return "DiscreteGpu";
    case vk::PhysicalDeviceType::eVirtualGpu:
        return "VirtualGpu";
    case vk::PhysicalDeviceType::eCpu:
        return "Cpu";
    }
    return "invalid ( " + std::to_string(static_cast<int>(type)) + " )";
}

uint64_t deviceScore(const vk::PhysicalDevice& device, const vk::DispatchLoaderDynamic& dispatcher)
{
    const vk::PhysicalDeviceProperties properties = device.getProperties(dispatcher);
    if (properties.deviceType == vk::PhysicalDeviceType::eIntegratedGpu) {
        return 0;
    }
    const vk::PhysicalDeviceMemoryProperties memory = device.getMemoryProperties(dispatcher);
    for (uint32_t i = 0; i < memory.memoryHeapCount; ++i) {
        if (memory.memoryHeaps[i].flags & vk::MemoryHeapFlagBits::eDeviceLocal) {
            return memory.memoryHeaps[i].size;
        }
    }
    return 0;
}

bool deviceOffersExtension(const std::vector<vk::ExtensionProperties>& available, const char* name)
{
    return std::any_of(available.begin(), available.end(), [name](const vk::ExtensionProperties& e) {
        return std::string_view(e.extensionName.data()) == name;
    });
}

} // namespace

std::string Device::getDriverVersion(const vk::PhysicalDeviceProperties& properties) const
{
    const uint32_t v = properties.driverVersion;
    std::ostringstream text;
    if (properties.vendorID == 0x10DE) {
        text << (v >> 22) << "." << ((v >> 14) & 0xFF) << "." << ((v >> 6) & 0xFF) << "." << (v & 0x3F);
    } else {
        text << (v >> 22) << "." << ((v >> 12) & 0x3FF) << "." << (v & 0xFFF);
    }
    return text.str();
}

Device::QueueFamilyIndices Device::FindFamilyIndices(const vk::PhysicalDevice& physicalDevice,
                                                     const vk::SurfaceKHR& surface) const
{
    const std::vector<vk::QueueFamilyProperties> families =
        physicalDevice.getQueueFamilyProperties(m_instanceDispatcher);
    for (uint32_t i = 0; i < families.size(); ++i) {
        const vk::QueueFamilyProperties& family = families[i];
        if (family.queueCount == 0 || !(family.queueFlags & vk::QueueFlagBits::eGraphics)
            || !(family.queueFlags & vk::QueueFlagBits::eCompute)) {
            continue;
        }
        if (surface && !physicalDevice.getSurfaceSupportKHR(i, surface, m_instanceDispatcher)) {
            continue;
        }
        QueueFamilyIndices indices;
        indices.computeFamily = i;
        indices.graphicsFamily = i;
        if (surface) {
            indices.presentFamily = i;
        }
        return indices;
    }
    throw std::runtime_error("no common queue family for graphics and compute found on this device");
}

StringSet Device::checkDeviceExtensionSupport(const std::string& label, plog::Severity severity,
                                              const std::vector<vk::ExtensionProperties>& available,
                                              const StringSet& wanted) const
{
    StringSet supported;
    for (const std::string& name : wanted) {
        if (deviceOffersExtension(available, name.c_str())) {
            supported.insert(name);
        } else {
            PLOG(severity) << label << " extension '" << name << "' not supported.";
        }
    }
    return supported;
}

Device::SwapChainSupportDetails Device::querySwapChainSupport(const vk::PhysicalDevice& physicalDevice,
                                                              const vk::SurfaceKHR& surface) const
{
    SwapChainSupportDetails details;
    details.capabilities = physicalDevice.getSurfaceCapabilitiesKHR(surface, m_instanceDispatcher);
    details.formats = physicalDevice.getSurfaceFormatsKHR(surface, m_instanceDispatcher);
    details.presentModes = physicalDevice.getSurfacePresentModesKHR(surface, m_instanceDispatcher);
    return details;
}

std::pair<bool, StringSet> Device::isDeviceSuitable(const vk::PhysicalDevice& physicalDevice)
{
    const vk::PhysicalDeviceProperties properties = physicalDevice.getProperties(m_instanceDispatcher);
    const vk::PhysicalDeviceFeatures features = physicalDevice.getFeatures(m_instanceDispatcher);
    const QueueFamilyIndices indices = FindFamilyIndices(physicalDevice, m_surface);
    const std::vector<vk::ExtensionProperties> available =
        physicalDevice.enumerateDeviceExtensionProperties(nullptr, m_instanceDispatcher);
    const std::string name(properties.deviceName.data());

    StringSet toEnable =
        checkDeviceExtensionSupport(name + ": Required", plog::warning, available, m_requiredDeviceExtensions);
    const bool extensionsSupported = toEnable == m_requiredDeviceExtensions;
    for (const std::string& optional :
         checkDeviceExtensionSupport(name + ": Optional", plog::info, available, m_optionalDeviceExtensions)) {
        toEnable.insert(optional);
    }

    const bool present = m_aspects.isAnySet(DeviceAspectFlagBits::Present);
    bool swapchainAdequate = !present;
    if (present && extensionsSupported) {
        const SwapChainSupportDetails support = querySwapChainSupport(physicalDevice, m_surface);
        swapchainAdequate = !support.formats.empty() && !support.presentModes.empty();
        if (!swapchainAdequate) {
            PLOG_INFO << "Device " << name << " does not provide an adequate swapchain";
        }
    }

    bool familiesPresent = true;
    if (m_computeQueueWanted && !indices.computeFamily) {
        PLOG_INFO << "Device " << name << " does not have a compute queue family";
        familiesPresent = false;
    }
    if (m_graphicsQueueWanted && !indices.graphicsFamily) {
        PLOG_INFO << "Device " << name << " does not have a graphics queue family";
        familiesPresent = false;
    }
    if (present && !indices.presentFamily) {
        PLOG_INFO << "Device " << name << " does not have a presentation queue family";
        familiesPresent = false;
    }

    const bool featuresSupported = detail::checkFeatures(name, features, m_requiredFeatures, false);

    for (const CustomExtensionDisableCondition& condition : m_customExtensionDisableConditions) {
        const std::string disabled = condition ? condition(properties, features) : std::string();
        if (!disabled.empty() && toEnable.erase(disabled) > 0) {
            PLOG_INFO << "Disabled " << disabled << " despite it being available.";
        }
    }

    PLOG_INFO << "Families present:" << (familiesPresent ? "Yes" : "No");
    PLOG_INFO << "Features supported:" << (featuresSupported ? "Yes" : "No");
    PLOG_INFO << "Extensions supported:" << (extensionsSupported ? "Yes" : "No");
    PLOG_INFO << "Swap chain adequate:" << (swapchainAdequate ? "Yes" : "No");

    return {swapchainAdequate && featuresSupported && familiesPresent && extensionsSupported, std::move(toEnable)};
}

void Device::storeMemoryProperties(const vk::PhysicalDevice& physicalDevice)
{
    m_memoryProperties = vk::PhysicalDeviceMemoryProperties2();
    m_memoryBudget = vk::PhysicalDeviceMemoryBudgetPropertiesEXT();
    if (m_hasMemoryBudget) {
        m_memoryProperties.pNext = &m_memoryBudget;
    }
    if (m_instanceDispatcher.vkGetPhysicalDeviceMemoryProperties2 != nullptr) {
        m_instanceDispatcher.vkGetPhysicalDeviceMemoryProperties2(
            physicalDevice, reinterpret_cast<VkPhysicalDeviceMemoryProperties2*>(&m_memoryProperties));
    } else {
        m_memoryProperties.memoryProperties = physicalDevice.getMemoryProperties(m_instanceDispatcher);
    }
    m_memoryProperties.pNext = m_hasMemoryBudget ? &m_memoryBudget : nullptr;
    vk::PhysicalDeviceMemoryProperties& memory = m_memoryProperties.memoryProperties;
    for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        memory.memoryTypes[i].propertyFlags &= ~m_hiddenMemoryPropertyFlags;
    }
}

void Device::storeChosenPhysicalDevice(const vk::PhysicalDevice& physicalDevice, const QueueFamilyIndices& indices,
                                       StringSet&& extensions)
{
    m_physicalDevice = physicalDevice;
    m_familyIndices = indices;
    m_enabledDeviceExtensions = std::move(extensions);
    m_enabledExtensionFlags = detail::convertToExtensionFlags(m_enabledDeviceExtensions);

    const std::vector<vk::ExtensionProperties> available =
        physicalDevice.enumerateDeviceExtensionProperties(nullptr, m_instanceDispatcher);
    m_hasMemoryBudget = m_memoryBudgetAllowed && deviceOffersExtension(available, "VK_EXT_memory_budget");
    storeMemoryProperties(physicalDevice);

    const bool apiAtLeast12 = m_properties.apiVersion >= VK_MAKE_API_VERSION(0, 1, 2, 0);
    m_portabilitySubset = m_enabledDeviceExtensions.contains(VK_PORTABILITY_SUBSET_STRING);
    const bool bdaEnabled =
        m_enabledDeviceExtensions.contains(detail::getExtensionName(ExtensionSupportFlagBits::BufferDeviceAddress));
    const bool atomicFloatEnabled =
        m_enabledDeviceExtensions.contains(detail::getExtensionName(ExtensionSupportFlagBits::ShaderAtomicFloat));

    vk::PhysicalDeviceFeatures2 features2;
    vk::PhysicalDeviceBufferDeviceAddressFeatures bdaFeatures;
    vk::PhysicalDeviceShaderAtomicFloatFeaturesEXT atomicFloatFeatures;
    vk::PhysicalDevicePortabilitySubsetFeaturesKHR portabilityFeatures;
    void** next = &features2.pNext;
    if (bdaEnabled || apiAtLeast12) {
        *next = &bdaFeatures;
        next = &bdaFeatures.pNext;
    }
    if (deviceOffersExtension(available, "VK_EXT_shader_atomic_float")) {
        *next = &atomicFloatFeatures;
        next = &atomicFloatFeatures.pNext;
    }
    if (m_portabilitySubset) {
        *next = &portabilityFeatures;
        next = &portabilityFeatures.pNext;
    }
    if (m_instanceDispatcher.vkGetPhysicalDeviceFeatures2 != nullptr) {
        m_instanceDispatcher.vkGetPhysicalDeviceFeatures2(physicalDevice,
                                                          reinterpret_cast<VkPhysicalDeviceFeatures2*>(&features2));
    }
    m_bufferDeviceAddress = bdaFeatures.bufferDeviceAddress == VK_TRUE && bdaEnabled;
    m_floatAtomicAdd = atomicFloatFeatures.shaderBufferFloat32AtomicAdd == VK_TRUE && atomicFloatEnabled;
    if (m_portabilitySubset) {
        m_portabilitySubsetFeatures = portabilityFeatures;
        m_portabilitySubsetFeatures.pNext = nullptr;
    }

    if (m_enabledDeviceExtensions.contains(detail::getExtensionName(ExtensionSupportFlagBits::AccelerationStructure))
        && m_instanceDispatcher.vkGetPhysicalDeviceProperties2 != nullptr) {
        m_accelerationStructureProperties2 = vk::PhysicalDeviceProperties2();
        m_accelerationStructureProperties = vk::PhysicalDeviceAccelerationStructurePropertiesKHR();
        m_accelerationStructureProperties2.pNext = &m_accelerationStructureProperties;
        m_instanceDispatcher.vkGetPhysicalDeviceProperties2(
            physicalDevice, reinterpret_cast<VkPhysicalDeviceProperties2*>(&m_accelerationStructureProperties2));
    }

    const vk::PhysicalDeviceProperties& p = m_properties;
    std::ostringstream line;
    line << "Selected vulkan device '" << p.deviceName.data() << "' (0x" << std::hex << p.deviceID << std::dec
         << ") Type: " << deviceTypeName(p.deviceType) << " API: " << detail::versionToString(p.apiVersion)
         << " Driver version: " << getDriverVersion(p) << " UUID: " << toString(m_deviceUUID)
         << " Driver UUID: " << toString(m_driverUUID)
         << " LUID: " << (m_deviceLUID ? toString(*m_deviceLUID) : std::string());
    PLOG_INFO << line.str();
}

void Device::pickPhysicalDevice()
{
    const std::vector<vk::PhysicalDevice> devices = m_instance->enumeratePhysicalDevices(m_instanceDispatcher);
    if (devices.empty()) {
        throw std::runtime_error("failed to find GPUs with Vulkan support!");
    }
    std::vector<std::pair<uint64_t, vk::PhysicalDevice>> candidates;
    for (const vk::PhysicalDevice& device : devices) {
        candidates.emplace_back(deviceScore(device, m_instanceDispatcher), device);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    PLOG_INFO << "Vulkan found the following devices:";
    for (size_t i = 0; i < candidates.size(); ++i) {
        const vk::PhysicalDeviceProperties properties = candidates[i].second.getProperties(m_instanceDispatcher);
        PLOG_INFO << i << ": " << properties.deviceName.data() << " - " << deviceTypeName(properties.deviceType)
                  << " with " << candidates[i].first / 1000000000ull << " GB VRAM";
    }

    const int selectionOverride = m_registry.r_vkDeviceSelectionOverride.value;
    if (selectionOverride >= 0) {
        std::ostringstream variable;
        variable << m_registry.r_vkDeviceSelectionOverride;
        if (static_cast<size_t>(selectionOverride) >= candidates.size()) {
            throw std::runtime_error("No device at given index: " + variable.str());
        }
        const auto chosen = candidates[static_cast<size_t>(selectionOverride)];
        candidates = {chosen};
        PLOG_INFO << chosen.second.getProperties(m_instanceDispatcher).deviceName.data()
                  << " has been chosen by setting " << variable.str();
    }

    for (const auto& [score, device] : candidates) {
        const vk::PhysicalDeviceProperties plain = device.getProperties(m_instanceDispatcher);
        const std::string name(plain.deviceName.data());
        PLOG_DEBUG << "Checking device '" << name << "' for suitability";
        if (candidates.size() >= 2 && plain.deviceType == vk::PhysicalDeviceType::eIntegratedGpu) {
            PLOG_INFO << "Ignoring integrated GPU " << name << " because there are alternatives available";
            continue;
        }

        m_properties = plain;
        m_deviceLUID.reset();
        if (m_instanceDispatcher.vkGetPhysicalDeviceProperties2 != nullptr) {
            vk::PhysicalDeviceProperties2 properties2;
            vk::PhysicalDeviceIDProperties idProperties;
            vk::PhysicalDeviceDescriptorIndexingProperties indexingProperties;
            properties2.pNext = &idProperties;
            idProperties.pNext = &indexingProperties;
            m_instanceDispatcher.vkGetPhysicalDeviceProperties2(
                device, reinterpret_cast<VkPhysicalDeviceProperties2*>(&properties2));
            m_properties = properties2.properties;
            std::copy(idProperties.deviceUUID.begin(), idProperties.deviceUUID.end(), m_deviceUUID.begin());
            std::copy(idProperties.driverUUID.begin(), idProperties.driverUUID.end(), m_driverUUID.begin());
            std::array<uint8_t, VK_LUID_SIZE> luid{};
            std::copy(idProperties.deviceLUID.begin(), idProperties.deviceLUID.end(), luid.begin());
            m_deviceLUID = luid;

            auto& limits = DescriptorSetLayoutSpecification::BindingLimits;
            const uint32_t samplers = indexingProperties.maxDescriptorSetUpdateAfterBindSamplers;
            const uint32_t images = indexingProperties.maxDescriptorSetUpdateAfterBindSampledImages;
            limits = {std::min(samplers, DescriptorBindingLimitCap), samplers,
                      std::min(images, DescriptorBindingLimitCap), images};
            PLOG_DEBUG << "DescriptorSetLayout maxPerStageUpdateAfterBindSamplers: " << samplers << ", set limit to "
                       << limits[0];
            PLOG_DEBUG << "DescriptorSetLayout maxPerStageUpdateAfterBindSampledImages: " << images << ", set limit to "
                       << limits[2];
        }

        std::ostringstream inspecting;
        inspecting << "Inspecting physical device '" << name << "' (0x" << std::hex << m_properties.deviceID << ")";
        PLOG_DEBUG << inspecting.str();

        // A device without a usable queue family is only skipped: another candidate may serve.
        QueueFamilyIndices indices;
        std::pair<bool, StringSet> suitability;
        try {
            indices = FindFamilyIndices(device, m_surface);
            suitability = isDeviceSuitable(device);
        } catch (const std::runtime_error& e) {
            if (dynamic_cast<const vk::Error*>(&e) != nullptr) {
                throw;
            }
            PLOG_INFO << "Device " << name << ": " << e.what();
            continue;
        }
        if (!suitability.first) {
            continue;
        }
        storeChosenPhysicalDevice(device, indices, std::move(suitability.second));
        return;
    }
    throw std::runtime_error("failed to find a suitable GPU!");
}

} // namespace vistrel::renderer::vulkan
