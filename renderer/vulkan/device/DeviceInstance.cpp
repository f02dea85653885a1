/*
 * Brings a Vulkan device up and routes validation messages into the log. init() drives the work in
 * a fixed order: instance, debug messenger, surface, physical device, logical device, allocator,
 * then the parts that depend on enabled extensions, the swapchain and the pipeline cache. Later
 * steps read members that earlier ones filled, so they cannot be swapped freely. The layer check
 * records the validation layer's version, and the static message callback compares it with a
 * mutex-guarded table of muted message ids. A failed step ends init() with a nested exception;
 * releasing what already exists is left to cleanup().
 */
#include "vulkan/device/Device.h"

#include "vulkan/surfaces/ISurfaceProvider.h"
#include "vulkan/device/LayerConflicts.h"
#include "vulkan/device/NvidiaAftermath.h"
#include "vulkan/surfaces/Swapchain.h"
#include "vulkan/device/VulkanDebugMessageBuffer.h"
#include "vulkan/device/VulkanUtil.h"
#include "vulkan/device/VulkanVersion.h"

#include "cvars/CVarRegistry.h"
#include "foundation/text/StringUtils.h"

#include <iomanip>
#include <sstream>

namespace vistrel::renderer::vulkan {

namespace {

// Goes into the application info in createInstance(). createVmaAllocator() states the same 1.1 on
// its own, so a change here has to be made there as well.
constexpr uint32_t InstanceApiVersion = VK_MAKE_API_VERSION(0, 1, 1, 0);

const std::vector<std::string> AftermathDriverBlacklist = {"465.89.0.0", "466.11.0.0", "466.27.0.0", "466.47.0.0",
                                                           "466.63.0.0"};

// The semicolon-separated names of a console variable, without empty pieces.
std::vector<std::string> splitExtensionList(const std::string& text)
{
    std::vector<std::string> names;
    // Doubled or trailing semicolons give empty pieces, which are dropped: a;;b; yields just a and
    // b.
    for (std::string& piece : util::SplitString(text, ";")) {
        if (!piece.empty()) {
            names.push_back(std::move(piece));
        }
    }
    return names;
}

} // namespace

namespace detail {
bool isDriverBlacklistedForAftermath(const std::string& driverVersion)
{
    return std::find(AftermathDriverBlacklist.begin(), AftermathDriverBlacklist.end(), driverVersion)
           != AftermathDriverBlacklist.end();
}
} // namespace detail

// A std::exception from any step is logged, clears m_initialized and leaves as a runtime_error
// with the cause nested inside. Nothing is torn down here; cleanup() tests the handles it
// releases, so it can follow an init() that stopped halfway.
void Device::init()
{
    try {
        PLOG_DEBUG << "Starting Vulkan init sequence";
        if (!isVulkanSupported()) {
            throw std::runtime_error("Vulkan DLL cannot be loaded");
        }
        for (const std::string& name : splitExtensionList(m_registry.vr_VulkanDeviceExtensions.value)) {
            m_optionalDeviceExtensions.insert(name);
        }
        // Vulkan requires the portability subset to be enabled on a device that reports it, so it
        // is requested no matter what the console variable says.
        m_optionalDeviceExtensions.insert(VK_PORTABILITY_SUBSET_STRING);

        // The messenger and the surface both need the instance. The surface comes before the
        // choice of a physical device because presentation support depends on a queue family
        // together with a surface.
        createInstance();
        setupDebugCallback();
        createSurface();
        onSurfaceCreationTime();
        pickPhysicalDevice();

        // createVmaAllocator() reads this flag to decide on exportable memory, so it must be
        // settled before the allocator is made.
        if (m_properties.vendorID != 0x10DE) {
            m_cudaInteropExport = false;
        }

        const std::string driverVersion = getDriverVersion(m_properties);
        const bool aftermathRequested = m_registry.r_aftermathEnable.value;
        const bool driverBlacklisted = detail::isDriverBlacklistedForAftermath(driverVersion);
        if (aftermathRequested && driverBlacklisted) {
            PLOG_WARNING << "Driver version is in Aftermath blacklist. Aftermath will stay disabled.";
        }
        m_gpuCrashDumpsActive = aftermathRequested && !driverBlacklisted && NvidiaAftermath::IsSupported(this);

        createLogicalDevice(m_physicalDevice, m_properties, m_surface);
        // Needs the device and the dispatcher that createLogicalDevice() has just loaded.
        createVmaAllocator(m_device.get(), m_physicalDevice, m_instance.get());

        if (m_graphicsQueueWanted || m_computeQueueWanted) {
            // The default target is of the graphics type even when only the compute queue is
            // wanted.
            m_defaultCommandTarget = createCommandTarget(QueueType::Graphics);
        }

        if (m_enabledDeviceExtensions.contains(
                detail::getExtensionName(ExtensionSupportFlagBits::CalibratedTimestamps))) {
            // The first call only reports the count. The second fills the array and writes back
            // how many entries it used, which is why the vector is resized afterwards.
            uint32_t count = 0;
            vk::resultCheck(static_cast<vk::Result>(m_instanceDispatcher.vkGetPhysicalDeviceCalibrateableTimeDomainsEXT(
                                m_physicalDevice, &count, nullptr)),
                            "vk::PhysicalDevice::getCalibrateableTimeDomainsEXT");
            std::vector<VkTimeDomainEXT> domains(count);
            vk::resultCheck(static_cast<vk::Result>(m_instanceDispatcher.vkGetPhysicalDeviceCalibrateableTimeDomainsEXT(
                                m_physicalDevice, &count, domains.data())),
                            "vk::PhysicalDevice::getCalibrateableTimeDomainsEXT");
            domains.resize(count);
            // The first monotonic clock in the driver's order wins, raw or not. If neither is
            // offered, m_hostTimeDomain keeps the value it had.
            for (VkTimeDomainEXT domain : domains) {
                if (domain == VK_TIME_DOMAIN_CLOCK_MONOTONIC_EXT || domain == VK_TIME_DOMAIN_CLOCK_MONOTONIC_RAW_EXT) {
                    m_hostTimeDomain = static_cast<vk::TimeDomainEXT>(domain);
                    break;
                }
            }
        }

        if (m_enabledDeviceExtensions.contains(
                detail::getExtensionName(ExtensionSupportFlagBits::RayTracingPipeline))) {
            storeRaytracingProperties();
        }

        if (m_aspects.isAnySet(DeviceAspectFlagBits::Present)) {
            // A swapchain failure passes through both handlers: this one logs the cause and wraps
            // it, the outer one logs the wrapper and wraps it again. The original error then sits
            // two levels deep in the nested exception.
            try {
                createSwapChain(m_physicalDevice, m_surface, currentPresentModeRequest());
            } catch (const std::exception& e) {
                PLOG_ERROR << e.what();
                m_initialized = false;
                std::throw_with_nested(std::runtime_error("Failed to init vulkan graphics device"));
            }
        }

        // Set ahead of loadPipelineCache(); if that throws, the handler below turns it back to
        // false.
        m_initialized = true;
        m_compressionVendorOptimization =
            m_properties.vendorID == 0x10DE ? 1 : (m_properties.vendorID == 0x1002 ? 2 : 0);
        loadPipelineCache();
    } catch (const std::exception& e) {
        PLOG_ERROR << e.what();
        m_initialized = false;
        std::throw_with_nested(std::runtime_error("Failed to init vulkan graphics device"));
    }
}

// The severity is a parameter because createInstance() prints the same list at info level before
// creation and at error level when a layer turned out to be missing.
void Device::logSupportedLayers(plog::Severity severity) const
{
    const std::vector<vk::LayerProperties> layers = vk::enumerateInstanceLayerProperties();
    PLOG(severity) << "Enumeration of layers supported by runtime:";
    for (const vk::LayerProperties& layer : layers) {
        PLOG(severity) << "- '" << layer.layerName.data() << "', vulkan version "
                       << detail::versionToString(layer.specVersion) << ", layer version "
                       << layer.implementationVersion << " Desc:" << layer.description.data();
    }
}

// Although const, it writes the layer version to shared state that the static debugCallback()
// reads. It stops with false at the first required layer that is missing, and an empty requirement
// list passes.
bool Device::checkLayerSupport() const
{
    std::vector<vk::LayerProperties> layers = vk::enumerateInstanceLayerProperties();
    // Conflicts are handled before the lookup below, which searches the same list.
    if (m_registry.r_vkResolveLayerConflicts.value) {
        for (const detail::ConflictingLayerCombination& combination : detail::LAYER_COMBINATIONS_BLACKLIST) {
            if (detail::hasConflictingLayers(combination, layers)) {
                detail::disableConflictingLayers(combination, layers);
            }
        }
    }
    for (const std::string& required : m_requiredValidationLayers) {
        const auto layer = detail::findLayer(layers, required);
        if (layer == layers.end()) {
            PLOG_ERROR << "Required layer '" << required << "' is not supported by vulkan loader.";
            return false;
        }
        PLOG_DEBUG << "Found required layer '" << required << "', vulkan version "
                   << detail::versionToString(layer->specVersion) << ", layer version " << layer->implementationVersion;
        // Only this layer's version is kept, because the ranges in the mute table are compared
        // with it. If the layer is not required, nothing is recorded here, and debugCallback()
        // mutes nothing while the version is zero.
        if (required == REQUIRED_VALIDATION_LAYERS.front()) {
            ValidationLayerVersion = layer->specVersion;
            ValidationLayerEnabled = true;
        }
    }
    return true;
}

void Device::createInstance()
{
    logSupportedLayers(plog::info);
    if (!checkLayerSupport()) {
        throw std::runtime_error("Not all required layers are supported.");
    }

    // A failed query costs only a log line: the value is not used further, and the instance is
    // requested with InstanceApiVersion either way.
    uint32_t instanceVersion = 0;
    const vk::Result versionResult = vk::enumerateInstanceVersion(&instanceVersion);
    if (versionResult != vk::Result::eSuccess) {
        PLOG_WARNING << "Failed to query vulkan instance version: " << vk::to_string(versionResult);
    } else {
        PLOG_INFO << "Vulkan instance version: " << detail::versionToString(instanceVersion);
    }

    // Holds a pointer to the name, not a copy, so m_applicationInfo.name must not change before
    // the instance is created.
    const vk::ApplicationInfo applicationInfo(m_applicationInfo.name.empty() ? nullptr : m_applicationInfo.name.c_str(),
                                              m_applicationInfo.version, nullptr, 0, InstanceApiVersion);

    // Starts over from the required names, so a second call carries nothing over from the first.
    // The optional names are then matched against what the loader offers.
    m_enabledInstanceExtensions = m_requiredInstanceExtensions;
    m_optionalInstanceExtensions.clear();
    for (const std::string& name : splitExtensionList(m_registry.vr_VulkanInstanceExtensions.value)) {
        m_optionalInstanceExtensions.insert(name);
    }
    detail::addAvailableOptionalExtensions(m_optionalInstanceExtensions, vk::enumerateInstanceExtensionProperties(),
                                           m_enabledInstanceExtensions);

    // Both vectors hold bare character pointers, so the member containers they were built from
    // must stay unchanged until the instance exists.
    const std::vector<const char*> layers = detail::temporaryCStringVector(m_requiredValidationLayers);
    const std::vector<const char*> extensions = detail::temporaryCStringVector(m_enabledInstanceExtensions);
    // The portability flag makes the loader also list devices that implement only a subset of
    // Vulkan; init() asks for the matching device extension.
    const vk::InstanceCreateInfo createInfo(vk::InstanceCreateFlagBits::eEnumeratePortabilityKHR, &applicationInfo,
                                            layers, extensions);

    vk::Instance instance;
    // These two errors get a listing of what was asked for and what is available, then travel on
    // with their type intact through the bare throw. Other errors go straight to init().
    try {
        instance = vk::createInstance(createInfo);
    } catch (const vk::LayerNotPresentError&) {
        PLOG_ERROR << "Vulkan instance creation failed with LayerNotPresent error.";
        PLOG_ERROR << "Required layers were:";
        for (const std::string& layer : m_requiredValidationLayers) {
            PLOG_ERROR << layer;
        }
        logSupportedLayers(plog::error);
        throw;
    } catch (const vk::ExtensionNotPresentError& e) {
        PLOG_ERROR << "Vulkan instance creation failed with ExtensionNotPresentError error: " << e.what();
        PLOG_ERROR << "Required extensions were:";
        for (const std::string& extension : m_enabledInstanceExtensions) {
            PLOG_ERROR << extension;
        }
        detail::logSupportedInstanceExtensions();
        throw;
    }
    // The handle's deleter refers to m_instanceDispatcher by address. The old instance must
    // therefore be destroyed before the dispatcher is reloaded for the new one, and the dispatcher
    // has to outlive m_instance.
    m_instance.reset();
    m_instanceDispatcher = vk::DispatchLoaderDynamic(instance, vkGetInstanceProcAddr);
    m_instance = vk::UniqueHandle<vk::Instance, vk::DispatchLoaderDynamic>(
        instance, vk::ObjectDestroy<vk::NoParent, vk::DispatchLoaderDynamic>(nullptr, m_instanceDispatcher));
}

void Device::setupDefaultMutedMessages()
{
    std::lock_guard lock(MutedMessagesMutex);
    // The first two values bound the layer versions for which the message is muted. A lower bound
    // of 0 means none, and 0xFFFFFFFF as the upper bound admits every version. With this entry a
    // layer at 0x004020BA is muted and one at 0x004020BD is not. Assigning the entries again
    // restarts their counts.
    MutedMessages[0x4DAE5635] = MutedMessageEntry{0x004020B6, 0x004020BC, 0, true};
    MutedMessages[0x9CACD67A] = MutedMessageEntry{0, 0x004030CC, 0, true};
    MutedMessages[0xF5F0CE73] = MutedMessageEntry{0, 0xFFFFFFFF, 0, true};
    MutedMessages[0x3DE652C5] = MutedMessageEntry{0, 0xFFFFFFFF, 0, true};
}

void Device::setupDebugCallback()
{
    setupDefaultMutedMessages();
    // The required set decides, not the enabled one: debug utils that came in only as an optional
    // extension install no messenger. The mute table is filled in both cases.
    if (!m_requiredInstanceExtensions.contains(detail::getExtensionName(ExtensionSupportFlagBits::DebugUtils))) {
        return;
    }
    // Info and verbose messages are not subscribed. The device's own address is handed over as
    // user data, so the object must stay in place until removeDebugCallback() has run.
    const vk::DebugUtilsMessengerCreateInfoEXT createInfo(
        {}, vk::DebugUtilsMessageSeverityFlagBitsEXT::eWarning | vk::DebugUtilsMessageSeverityFlagBitsEXT::eError,
        vk::DebugUtilsMessageTypeFlagBitsEXT::eGeneral | vk::DebugUtilsMessageTypeFlagBitsEXT::eValidation
            | vk::DebugUtilsMessageTypeFlagBitsEXT::ePerformance,
        &Device::debugCallback, this);
    m_debugMessenger = m_instance->createDebugUtilsMessengerEXT(createInfo, nullptr, m_instanceDispatcher);
}

// Has to run while the instance still exists. cleanup() calls it after the logical device is gone,
// so messages raised by that destruction still arrive.
void Device::removeDebugCallback()
{
    {
        std::lock_guard lock(MutedMessagesMutex);
        for (const auto& [id, entry] : MutedMessages) {
            // The count includes the first occurrence, which was logged in full: 5 means one
            // logged and four dropped.
            if (entry.count != 0) {
                PLOG_INFO << "Vulkan message 0x" << std::hex << id << std::dec << " was ignored " << entry.count
                          << " times.";
            }
        }
    }
    if (m_instance && m_debugMessenger
        && m_requiredInstanceExtensions.contains(detail::getExtensionName(ExtensionSupportFlagBits::DebugUtils))) {
        m_instance->destroyDebugUtilsMessengerEXT(m_debugMessenger, nullptr, m_instanceDispatcher);
    }
    m_debugMessenger = nullptr;
}

// Without the Present aspect m_surface stays null and no provider is needed. With it, a missing
// provider and a null surface both raise the same error.
void Device::createSurface()
{
    if (!m_aspects.isAnySet(DeviceAspectFlagBits::Present)) {
        return;
    }
    if (!m_surfaceProvider) {
        throw std::runtime_error("Present support is required but no Surface Provider available");
    }
    m_surface = m_surfaceProvider->createSurface(m_instance.get());
    if (!m_surface) {
        throw std::runtime_error("Present support is required but no Surface Provider available");
    }
}

// Can be entered from several threads at once, since it runs on the thread whose Vulkan call
// raised the message. It returns VK_FALSE on every path, because VK_TRUE would ask for that call
// to be aborted.
VKAPI_ATTR VkBool32 VKAPI_CALL Device::debugCallback(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                     VkDebugUtilsMessageTypeFlagsEXT /*types*/,
                                                     const VkDebugUtilsMessengerCallbackDataEXT* data, void* userData)
{
    if (data == nullptr) {
        return VK_FALSE;
    }
    auto* device = static_cast<Device*>(userData);
    const char* message = data->pMessage != nullptr ? data->pMessage : "";
    auto logObjects = [data](plog::Severity level) {
        for (uint32_t i = 0; i < data->objectCount; ++i) {
            const VkDebugUtilsObjectNameInfoEXT& object = data->pObjects[i];
            std::ostringstream line;
            line << "  " << vk::to_string(static_cast<vk::ObjectType>(object.objectType)) << ": 0x" << std::hex
                 << std::setw(16) << std::setfill('0') << object.objectHandle << " ("
                 << (object.pObjectName != nullptr ? object.pObjectName : "(null)") << ")";
            PLOG(level) << line.str();
        }
    };
    try {
        bool firstMuted = false;
        bool muted = false;
        {
            std::lock_guard lock(MutedMessagesMutex);
            // The id arrives as a signed number while the table is looked up with an unsigned one.
            // 0x9CACD67A has its top bit set, so it comes in negative and is found only through
            // this cast.
            auto entry = MutedMessages.find(static_cast<uint32_t>(data->messageIdNumber));
            if (entry != MutedMessages.end() && entry->second.enabled && ValidationLayerVersion != 0
                && (entry->second.lowestVersion == 0
                    || detail::isHigherOrEqual(ValidationLayerVersion, entry->second.lowestVersion))
                && detail::isLowerOrEqual(ValidationLayerVersion, entry->second.highestVersion)) {
                muted = true;
                // The first hit sees 0 before the increment and sets firstMuted; later hits see 1
                // or more and are only counted.
                firstMuted = entry->second.count++ == 0;
            }
        }
        // Logging waits until the mutex is released, so slow output does not hold up callbacks on
        // other threads. Muted messages end here and do not reach the message buffer.
        if (muted) {
            if (firstMuted) {
                PLOG_WARNING << "The following message id is flagged as ignored and will be logged only once:";
                PLOG_WARNING << "Vulkan:" << message;
                logObjects(plog::warning);
            }
            return VK_FALSE;
        }
        if (device != nullptr && device->m_debugMessageBuffer) {
            device->m_debugMessageBuffer->recordMessage(
                static_cast<vk::DebugUtilsMessageSeverityFlagsEXT>(static_cast<VkFlags>(severity)), message);
        }
        plog::Severity level = plog::debug;
        if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
            level = plog::error;
        } else if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) {
            level = plog::warning;
        } else if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_INFO_BIT_EXT) {
            level = plog::info;
        }
        PLOG(level) << "Vulkan:" << message;
        logObjects(level);
    } catch (...) {
        // The callback must never raise into the driver.
    }
    return VK_FALSE;
}

} // namespace vistrel::renderer::vulkan
