#include "vulkan/device/Device.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/pipelines/DescriptorPool.h"
#include "vulkan/pipelines/DescriptorSetLayout.h"
#include "vulkan/pipelines/DescriptorSetLayoutSpecification.h"
#include "vulkan/executor/Event.h"
#include "vulkan/executor/Fence.h"
#include "vulkan/pipelines/Framebuffer.h"
#include "vulkan/surfaces/ISurfaceProvider.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/pipelines/Sampler.h"
#include "vulkan/executor/Semaphore.h"
#include "vulkan/surfaces/Swapchain.h"
#include "vulkan/device/VulkanDebugMessageBuffer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/RendererErrorState.h"

#include <algorithm>

namespace vistrel::renderer::vulkan {

const std::vector<std::string> Device::REQUIRED_VALIDATION_LAYERS = {"VK_LAYER_KHRONOS_validation"};
std::unordered_map<uint32_t, Device::MutedMessageEntry> Device::MutedMessages;
std::mutex Device::MutedMessagesMutex;
bool Device::ValidationLayerEnabled = false;
uint32_t Device::ValidationLayerVersion = 0;

Device::Device(rhi::RendererErrorState& errorState, const CVarRegistry& registry, FilesystemBase& filesystem,
               shader::ShaderManager& shaderManager, DeviceAspectFlags aspects)
    : m_errorState(errorState)
    , m_registry(registry)
    , m_filesystem(filesystem)
    , m_shaderManager(shaderManager)
    , m_aspects(aspects)
    , m_defaultMemoryPool(this)
{
    if (validationLayersRequested()) {
        m_requiredValidationLayers = REQUIRED_VALIDATION_LAYERS;
    }
    detail::updateExtensionSet(ExtensionSupportFlagBits::DescriptorIndexing, m_requiredDeviceExtensions);
    if (m_aspects.isAnySet(DeviceAspectFlagBits::Present)) {
        detail::updateExtensionSet(ExtensionSupportFlagBits::Swapchain, m_requiredDeviceExtensions);
    }
    detail::updateExtensionSet(ExtensionSupportFlagBits::DebugUtils | ExtensionSupportFlagBits::Surface
                                   | ExtensionSupportFlagBits::PlatformSurface
                                   | ExtensionSupportFlagBits::PortabilityEnumeration,
                               m_requiredInstanceExtensions);
    m_graphicsQueueWanted = m_aspects.isAnySet(DeviceAspectFlagBits::Graphics);
    m_computeQueueWanted = m_aspects.isAnySet(DeviceAspectFlagBits::Compute);
}

Device::~Device()
{
    try {
        cleanup();
    } catch (const std::exception& e) {
        PLOG_ERROR << "Device clean-up failed: " << e.what();
    }
}

bool Device::validationLayersRequested() const
{
    return m_registry.r_vkEnableValidationLayers.value == 1;
}

void Device::setRequiredDeviceExtensions(ExtensionSupportFlags flags)
{
    m_requiredDeviceExtensions.clear();
    detail::updateExtensionSet(flags, m_requiredDeviceExtensions);
}

void Device::setRequiredInstanceExtensions(ExtensionSupportFlags flags)
{
    m_requiredInstanceExtensions.clear();
    detail::updateExtensionSet(flags, m_requiredInstanceExtensions);
}

void Device::addRequiredDeviceExtension(ExtensionSupportFlags flags)
{
    detail::updateExtensionSet(flags, m_requiredDeviceExtensions);
}

void Device::addRequiredInstanceExtension(ExtensionSupportFlags flags)
{
    detail::updateExtensionSet(flags, m_requiredInstanceExtensions);
}

void Device::addRequiredLayer(const std::string& layer, bool atFront)
{
    if (atFront) {
        m_requiredValidationLayers.insert(m_requiredValidationLayers.begin(), layer);
    } else {
        m_requiredValidationLayers.push_back(layer);
    }
}

void Device::addOptionalInstanceExtension(ExtensionSupportFlags flags)
{
    detail::updateExtensionSet(flags, m_optionalInstanceExtensions);
}

void Device::addOptionalInstanceExtension(std::string_view name)
{
    m_optionalInstanceExtensions.emplace(name);
}

void Device::addOptionalInstanceExtensions(const std::vector<std::string>& names)
{
    m_optionalInstanceExtensions.insert(names.begin(), names.end());
}

void Device::setOptionalDeviceExtensions(ExtensionSupportFlags flags)
{
    m_optionalDeviceExtensions.clear();
    detail::updateExtensionSet(flags, m_optionalDeviceExtensions);
}

void Device::addOptionalDeviceExtension(ExtensionSupportFlags flags)
{
    detail::updateExtensionSet(flags, m_optionalDeviceExtensions);
}

void Device::addOptionalDeviceExtension(std::string_view name)
{
    m_optionalDeviceExtensions.emplace(name);
}

void Device::addOptionalDeviceExtensions(const std::vector<std::string>& names)
{
    m_optionalDeviceExtensions.insert(names.begin(), names.end());
}

void Device::addCustomExtensionDisableCondition(const CustomExtensionDisableCondition& condition)
{
    m_customExtensionDisableConditions.push_back(condition);
}

void Device::setApplicationInfo(const char* name, uint32_t version)
{
    m_applicationInfo.name = name == nullptr ? std::string() : std::string(name);
    m_applicationInfo.version = version;
}

void Device::setSurfaceProvider(std::shared_ptr<ISurfaceProvider> provider)
{
    m_requiredInstanceExtensions.erase(detail::getExtensionName(ExtensionSupportFlagBits::PlatformSurface));
    if (m_surfaceProvider) {
        m_requiredInstanceExtensions.erase(m_surfaceProvider->surfaceExtensionName());
    }
    m_surfaceProvider = std::move(provider);
    if (m_surfaceProvider) {
        m_requiredInstanceExtensions.insert(m_surfaceProvider->surfaceExtensionName());
    } else {
        detail::updateExtensionSet(ExtensionSupportFlagBits::PlatformSurface, m_requiredInstanceExtensions);
    }
}

void Device::addContextLostCallback(const std::function<void()>& callback)
{
    m_contextLostCallbacks.push_back(callback);
}

void Device::setDebugMessageBuffer(std::shared_ptr<VulkanDebugMessageBuffer> buffer)
{
    m_debugMessageBuffer = std::move(buffer);
}

CommandTarget& Device::defaultGraphicsCommandTarget()
{
    return m_defaultCommandTarget;
}

CommandTarget& Device::defaultComputeCommandTarget()
{
    return m_defaultCommandTarget;
}

void Device::onSurfaceCreationTime() {}

bool Device::isDeviceLost() const noexcept
{
    return m_errorState.isContextLost();
}

void Device::reportGraphicsApiError(const std::string& text)
{
    m_errorState.setLastError(rhi::RendererErrorState::ErrorStateType::GraphicsApiError, text);
}

void Device::translateToException(const vk::Result& result, const char* message) const
{
    if (result != vk::Result::eSuccess) {
        vk::resultCheck(result, message);
    }
}

void Device::handleDeviceLostError(const vk::DeviceLostError& error, const std::string& where)
{
    retrieveAndLogCheckpoints();
    for (const std::function<void()>& callback : m_contextLostCallbacks) {
        if (!callback) {
            continue;
        }
        try {
            callback();
        } catch (const std::exception& e) {
            PLOG_ERROR << "Context-lost callback failed: " << e.what();
        }
    }
    m_errorState.setLastError(rhi::RendererErrorState::ErrorStateType::ContextLost,
                              std::string("Vulkan Error: ") + error.what() + " at " + where + ".");
}

void Device::retrieveAndLogCheckpoints()
{
    if (!m_enabledExtensionFlags.isAnySet(ExtensionSupportFlagBits::NvDeviceDiagnosticCheckpoints) || !m_device
        || m_dispatcher.vkGetQueueCheckpointDataNV == nullptr || !m_defaultCommandTarget.queue().valid()) {
        PLOG_INFO << "Vulkan Checkpoints are not available";
        return;
    }
    const vk::Queue queue = m_defaultCommandTarget.queue().handle();
    uint32_t count = 0;
    m_dispatcher.vkGetQueueCheckpointDataNV(queue, &count, nullptr);
    std::vector<VkCheckpointDataNV> checkpoints(
        count, VkCheckpointDataNV{VK_STRUCTURE_TYPE_CHECKPOINT_DATA_NV, nullptr, VkPipelineStageFlagBits{}, nullptr});
    m_dispatcher.vkGetQueueCheckpointDataNV(queue, &count, checkpoints.data());
    checkpoints.resize(count);
    PLOG_INFO << "Last seen Vulkan Checkpoints:";
    for (const VkCheckpointDataNV& checkpoint : checkpoints) {
        PLOG_INFO << "Checkpoint at " << vk::to_string(static_cast<vk::PipelineStageFlagBits>(checkpoint.stage))
                  << ": 0x" << std::hex << reinterpret_cast<uintptr_t>(checkpoint.pCheckpointMarker);
        if (checkpoint.pCheckpointMarker != nullptr) {
            PLOG_INFO << "  Call: " << static_cast<const char*>(checkpoint.pCheckpointMarker);
        }
    }
}

const Device::QueueFamilyIndices& Device::findFamilyIndices() const
{
    if (!m_familyIndices) {
        m_familyIndices = FindFamilyIndices(m_physicalDevice, m_surface);
    }
    return *m_familyIndices;
}

bool Device::isUsingHardwareAcceleratedRaytracing() const noexcept
{
    return m_initialized && m_enabledExtensionFlags.isAnySet(ExtensionSupportFlagBits::RayTracingPipeline);
}

void Device::addResourcesToReleaseQueue(const std::shared_ptr<Fence>& fence,
                                        std::vector<std::shared_ptr<Resource>>&& resources)
{
    m_resourceReleaser.addResourceToReleaseWhenFenceIsSignalled(fence, std::move(resources));
}

void Device::notifyFrameStart()
{
    m_resourceReleaser.checkIfResourcesCanBeReleased();
}

} // namespace vistrel::renderer::vulkan
