#include "vulkan/device/Device.h"

#include "vulkan/device/DeviceFeatures.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/pipelines/Sampler.h"
#include "vulkan/pipelines/StateMapping.h"

#include "rhi/SamplerSpecification.h"

#include <algorithm>
#include <sstream>

namespace vistrel::renderer::vulkan {

namespace {

// Asks the physical device for one feature record (chained behind VkPhysicalDeviceFeatures2).
template <typename Record>
Record queryFeatureRecord(const vk::DispatchLoaderDynamic& dispatcher, vk::PhysicalDevice physicalDevice)
{
    Record record;
    vk::PhysicalDeviceFeatures2 query;
    query.pNext = &record;
    if (dispatcher.vkGetPhysicalDeviceFeatures2 != nullptr) {
        dispatcher.vkGetPhysicalDeviceFeatures2(physicalDevice, reinterpret_cast<VkPhysicalDeviceFeatures2*>(&query));
    }
    record.pNext = nullptr;
    return record;
}

} // namespace

std::shared_ptr<Sampler> Device::getOrCreateSampler(const rhi::SamplerSpecification& samplerState)
{
    const auto found = m_samplerCache.find(samplerState.value);
    if (found != m_samplerCache.end()) {
        return found->second;
    }
    const rhi::TextureFilter minFilter = samplerState.minFilter();
    const auto minField = static_cast<uint32_t>(minFilter);
    // Only the *_MIPMAP_LINEAR filters (4 and 5) blend between levels; the others, the plain
    // filters included, pick one level, which also keeps integer textures (no linear filtering)
    // valid to sample.
    const vk::SamplerMipmapMode mipmapMode =
        minField <= 3 ? vk::SamplerMipmapMode::eNearest : vk::SamplerMipmapMode::eLinear;
    float anisotropy = samplerState.maxAnisotropy();
    // The device refuses anisotropy without the feature or beyond its limit.
    if (!m_enabledFeatures.samplerAnisotropy || !(anisotropy > 1.0f)) {
        anisotropy = std::min(anisotropy, 1.0f);
    } else {
        anisotropy = std::min(anisotropy, m_properties.limits.maxSamplerAnisotropy);
    }
    auto sampler = std::make_shared<Sampler>(Sampler::Create(
        this, toFilter(minFilter), toFilter(samplerState.magFilter()), toSamplerAddressMode(samplerState.wrapS()),
        toSamplerAddressMode(samplerState.wrapT()), toSamplerAddressMode(samplerState.wrapR()), mipmapMode, anisotropy,
        static_cast<int32_t>(samplerState.maxLevel()), samplerState.compareMode() != rhi::TextureCompareMode::NONE,
        toCompareOp(samplerState.compareFunction())));
    return m_samplerCache.emplace(samplerState.value, std::move(sampler)).first->second;
}

std::string Device::getVmaStatsString() const
{
    std::ostringstream text;
    text << "{\"Total\": ";
    if (m_allocator) {
        const VmaTotalStatistics statistics = m_allocator->totalStatistics();
        text << "{\"BlockCount\": " << statistics.blockCount << ", \"BlockBytes\": " << statistics.blockBytes
             << ", \"AllocationCount\": " << statistics.allocationCount
             << ", \"AllocationBytes\": " << statistics.allocationBytes << "}";
    } else {
        text << "{}";
    }
    text << "}";
    return text.str();
}

bool Device::areFeaturesEnabled(DeviceFeatureSupportFlags features) const
{
    return detail::checkFeatures(m_properties.deviceName.data(), m_enabledFeatures, features, true);
}

vk::Result Device::getCalibratedTimestamps(uint32_t count, const vk::CalibratedTimestampInfoEXT* infos,
                                           uint64_t* timestamps, uint64_t* maxDeviation) const noexcept
{
    if (!m_device || m_dispatcher.vkGetCalibratedTimestampsEXT == nullptr) {
        return vk::Result::eErrorExtensionNotPresent;
    }
    return static_cast<vk::Result>(m_dispatcher.vkGetCalibratedTimestampsEXT(
        m_device.get(), count, reinterpret_cast<const VkCalibratedTimestampInfoEXT*>(infos), timestamps, maxDeviation));
}

namespace {

// The name as the debug utilities take it; false where there is nothing to name or no way to.
bool nameObject(const vk::DispatchLoaderDynamic& dispatcher, vk::Device device,
                const std::pair<uint64_t, uint64_t>& object, const char* name) noexcept
{
    if (!device || object.second == 0 || dispatcher.vkSetDebugUtilsObjectNameEXT == nullptr) {
        return false;
    }
    VkDebugUtilsObjectNameInfoEXT info{};
    info.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT;
    info.objectType = static_cast<VkObjectType>(object.first);
    info.objectHandle = object.second;
    info.pObjectName = name;
    return dispatcher.vkSetDebugUtilsObjectNameEXT(device, &info) == VK_SUCCESS;
}

} // namespace

void Device::setObjectLabel(const std::pair<uint64_t, uint64_t>& object, std::string_view label) const noexcept
{
    if (label.empty()) {
        return;
    }
    try {
        nameObject(m_dispatcher, m_device.get(), object, std::string(label).c_str());
    } catch (...) {
        // A name that cannot be copied is left off: naming is a debugging aid.
    }
}

bool Device::removeObjectLabel(const std::pair<uint64_t, uint64_t>& object) const noexcept
{
    return nameObject(m_dispatcher, m_device.get(), object, nullptr);
}

bool Device::copyBufferToImage(vk::Buffer buffer, ImageResource& image, vk::ImageLayout layout)
{
    CommandTarget::AutoSubmitCommand command = defaultComputeCommandTarget().allocateAndExecuteOneTimeBuffer();
    command.copyBufferToImage(buffer, image, layout);
    return command.submitAndWait();
}

bool Device::validateAndActivatePageableDeviceLocalMemoryFeatures(
    vk::PhysicalDevicePageableDeviceLocalMemoryFeaturesEXT& features) const
{
    const auto supported = queryFeatureRecord<vk::PhysicalDevicePageableDeviceLocalMemoryFeaturesEXT>(
        m_instanceDispatcher, m_physicalDevice);
    if (!supported.pageableDeviceLocalMemory) {
        return false;
    }
    features.pageableDeviceLocalMemory = VK_TRUE;
    return true;
}

bool Device::validateAndActivateMemoryPriorityFeatures(vk::PhysicalDeviceMemoryPriorityFeaturesEXT& features) const
{
    const auto supported =
        queryFeatureRecord<vk::PhysicalDeviceMemoryPriorityFeaturesEXT>(m_instanceDispatcher, m_physicalDevice);
    if (!supported.memoryPriority) {
        return false;
    }
    features.memoryPriority = VK_TRUE;
    return true;
}

bool Device::validateAndActivateDescriptorIndexingFeatures(vk::PhysicalDeviceDescriptorIndexingFeatures& features) const
{
    const auto supported =
        queryFeatureRecord<vk::PhysicalDeviceDescriptorIndexingFeatures>(m_instanceDispatcher, m_physicalDevice);
    if (!supported.runtimeDescriptorArray || !supported.shaderSampledImageArrayNonUniformIndexing
        || !supported.descriptorBindingPartiallyBound || !supported.descriptorBindingVariableDescriptorCount
        || !supported.descriptorBindingSampledImageUpdateAfterBind) {
        return false;
    }
    features.runtimeDescriptorArray = VK_TRUE;
    features.shaderSampledImageArrayNonUniformIndexing = VK_TRUE;
    features.descriptorBindingPartiallyBound = VK_TRUE;
    features.descriptorBindingVariableDescriptorCount = VK_TRUE;
    features.descriptorBindingSampledImageUpdateAfterBind = VK_TRUE;
    return true;
}

bool Device::validateAndActivateBufferAddressFeatures(vk::PhysicalDeviceBufferDeviceAddressFeatures& features) const
{
    const auto supported =
        queryFeatureRecord<vk::PhysicalDeviceBufferDeviceAddressFeatures>(m_instanceDispatcher, m_physicalDevice);
    if (!supported.bufferDeviceAddress) {
        return false;
    }
    features.bufferDeviceAddress = VK_TRUE;
    features.bufferDeviceAddressCaptureReplay = VK_FALSE;
    features.bufferDeviceAddressMultiDevice = VK_FALSE;
    return true;
}

bool Device::validateAndActivateRayTracingFeatures(vk::PhysicalDeviceRayTracingPipelineFeaturesKHR& pipeline,
                                                   vk::PhysicalDeviceAccelerationStructureFeaturesKHR& structure) const
{
    const auto supportedPipeline =
        queryFeatureRecord<vk::PhysicalDeviceRayTracingPipelineFeaturesKHR>(m_instanceDispatcher, m_physicalDevice);
    if (!supportedPipeline.rayTracingPipeline) {
        return false;
    }
    pipeline.rayTracingPipeline = VK_TRUE;
    pipeline.rayTracingPipelineTraceRaysIndirect = VK_TRUE;
    pipeline.rayTracingPipelineShaderGroupHandleCaptureReplay = VK_FALSE;
    pipeline.rayTracingPipelineShaderGroupHandleCaptureReplayMixed = VK_FALSE;
    pipeline.rayTraversalPrimitiveCulling = VK_FALSE;
    const auto supportedStructure =
        queryFeatureRecord<vk::PhysicalDeviceAccelerationStructureFeaturesKHR>(m_instanceDispatcher, m_physicalDevice);
    if (!supportedStructure.accelerationStructure) {
        return false;
    }
    structure.accelerationStructure = VK_TRUE;
    structure.accelerationStructureCaptureReplay = VK_FALSE;
    structure.accelerationStructureIndirectBuild = VK_FALSE;
    structure.accelerationStructureHostCommands = VK_FALSE;
    structure.descriptorBindingAccelerationStructureUpdateAfterBind = VK_FALSE;
    return true;
}

} // namespace vistrel::renderer::vulkan
