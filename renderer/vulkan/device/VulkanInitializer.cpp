#include "vulkan/device/VulkanInitializer.h"

#include "vulkan/device/Device.h"
#include "vulkan/memory/ExportableResources.h"
#include "vulkan/device/VulkanUtil.h"
#include "vulkan/surfaces/WindowSurfaceProvider.h"
#include "vulkan/shader/ShaderManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/filesystem/VistrelVersionFileReader.h"
#include "rhi/RendererErrorState.h"

#include <algorithm>
#include <vector>

namespace vistrel::renderer::vulkan {

namespace {

constexpr const char* RaytracingPipelineExtension = "VK_KHR_ray_tracing_pipeline";
constexpr uint32_t AmdVendorId = 0x1002;
// 2.0.192: the last AMD driver without tiled lighting support.
constexpr uint32_t LastAmdDriverWithoutTiledLighting = 0x8000C0;

// Devices on which hardware ray tracing is not used, matched as substrings of the device name.
const std::vector<std::string>& blacklistEntries()
{
    static const std::vector<std::string> BLACKLIST_ENTRIES = {
        "Quadro GV",      "Quadro GP", "Quadro P", "Quadro NVS", "Quadro M",
        "GeForce GTX 10", "TITAN XP",  "TITAN X",  "TITAN V",
    };
    return BLACKLIST_ENTRIES;
}

} // namespace

VulkanInitializer::VulkanInitializer(rhi::RendererErrorState& errorState, CVarRegistry& registry,
                                     FilesystemBase& filesystem, std::shared_ptr<WindowWrapper> window)
    : m_errorState(errorState)
    , m_registry(registry)
    , m_filesystem(filesystem)
    , m_shaderManager(std::make_unique<shader::ShaderManager>(
          registry, filesystem.getDirectory(FileType::Shader, DirType::ReadOnly, true)))
    , m_window(std::move(window))
{
}

VulkanInitializer::~VulkanInitializer()
{
    if (m_device) {
        try {
            m_shaderManager->unloadAll(false);
        } catch (const std::exception& e) {
            PLOG_ERROR << "Unloading the shader units failed: " << e.what();
        }
        try {
            m_device->cleanup();
        } catch (const std::exception& e) {
            PLOG_ERROR << "Vulkan device clean-up failed: " << e.what();
        }
    }
    m_device.reset();
    m_shaderManager.reset();
    clearSlots();
}

bool VulkanInitializer::initIfNecessary(bool useBlacklist, HardwareRTMode mode, plog::Severity /*severity*/)
{
    if (!m_attempted) {
        m_attempted = true;
        createAndInitDevice(useBlacklist, mode);
    }
    return isUsingVulkan();
}

void VulkanInitializer::createAndInitDevice(bool useBlacklist, HardwareRTMode mode)
{
    m_device = std::make_shared<Device>(m_errorState, m_registry, m_filesystem, *m_shaderManager,
                                        DeviceAspectFlagBits::Compute | DeviceAspectFlagBits::Graphics
                                            | DeviceAspectFlagBits::Present);
    configureDeviceForCudaInteropExport(*m_device);
    setPlatformDependentSurfaceProvider();
    m_device->setRequiredDeviceFeatures(DeviceFeatureSupportFlags(RequiredDeviceFeatures));
    m_device->setOptionalDeviceFeatures(DeviceFeatureSupportFlags(OptionalDeviceFeatures));

    if (useBlacklist) {
        // Runs during the physical-device choice inside `Device::init`, on this thread.
        const CVarRegistry* registry = &m_registry;
        m_device->addCustomExtensionDisableCondition(
            [registry](const vk::PhysicalDeviceProperties& properties, const vk::PhysicalDeviceFeatures& features) {
                return ExclusionCondition(*registry, properties, features);
            });
    }

    switch (mode) {
    case HardwareRTMode::Optional:
        m_device->addOptionalDeviceExtension(ExtensionSupportFlags(HardwareRaytracingExtensions));
        break;
    case HardwareRTMode::Required:
        m_device->addRequiredDeviceExtension(ExtensionSupportFlags(HardwareRaytracingExtensions));
        break;
    case HardwareRTMode::Off:
        break;
    }

    if (m_registry.r_vkCheckpointing.value) {
        m_device->addOptionalDeviceExtension(
            ExtensionSupportFlags(ExtensionSupportFlagBits::NvDeviceDiagnosticCheckpoints));
    }
    if (m_registry.r_aftermathEnable.value) {
        m_device->addOptionalDeviceExtension(
            ExtensionSupportFlags(ExtensionSupportFlagBits::NvDeviceDiagnosticsConfig));
    }
    if (m_registry.bm_calibrateTimestamps.value) {
        m_device->addOptionalDeviceExtension(ExtensionSupportFlags(ExtensionSupportFlagBits::CalibratedTimestamps));
    }
    if (m_registry.r_vkPageableDeviceLocalMemory.value) {
        PLOG_INFO << "Adding pageable device local memory extension to optional extensions";
        m_device->addOptionalDeviceExtension(ExtensionSupportFlagBits::PageableDeviceLocalMemory
                                             | ExtensionSupportFlagBits::MemoryPriority);
    } else {
        PLOG_INFO << "Pageable device local memory extension is turned off";
    }
    m_device->addOptionalDeviceExtension(ExtensionSupportFlags(ExtensionSupportFlagBits::ShaderAtomicFloat));

    const uint64_t version = VistrelVersionFileReader::ReadVersionAsBinary(m_filesystem);
    const auto major = static_cast<uint32_t>(version & 0xFFFF);
    const auto minor = static_cast<uint32_t>((version >> 16) & 0xFFFF);
    const auto patch = static_cast<uint32_t>((version >> 32) & 0xFFFF);
    m_device->setApplicationInfo("Vistrel", (major << 22) | (minor << 12) | patch);

    if (m_configureDevice) {
        m_configureDevice(*m_device);
    }

    m_device->init();

    const vk::PhysicalDeviceProperties& properties = m_device->getPhysicalDeviceProperties();
    CheckTiledLightingDriverSupport(m_registry, properties.vendorID, properties.driverVersion);

    const rhi::GpuMode gpuMode = determineGpuModeFromVendor(*m_device);
    m_errorState.setGpuMode(gpuMode);
    m_errorState.setDeviceRunsOnProcessor(properties.deviceType == vk::PhysicalDeviceType::eCpu);
    m_registry.sys_gpu.set(static_cast<int>(gpuMode), SignalingMode::Emit);
}

bool VulkanInitializer::isUsingVulkan() const noexcept
{
    return m_device && m_device->isInitialized();
}

bool VulkanInitializer::isUsingHardwareAcceleratedRaytracing() const noexcept
{
    return m_device && m_device->isUsingHardwareAcceleratedRaytracing();
}

void VulkanInitializer::notifyFrameStart()
{
    if (isUsingVulkan()) {
        m_device->notifyFrameStart();
    }
}

void VulkanInitializer::cleanup()
{
    if (m_device) {
        m_device->flushAllResources();
    }
}

void VulkanInitializer::setPlatformDependentSurfaceProvider()
{
    if (m_device) {
        m_device->setSurfaceProvider(std::make_shared<WindowSurfaceProvider>(m_window));
    }
}

bool VulkanInitializer::IsBlacklistedGPU(std::string_view deviceName)
{
    const std::vector<std::string>& entries = blacklistEntries();
    return std::any_of(entries.begin(), entries.end(), [deviceName](const std::string& entry) {
        return deviceName.find(entry) != std::string_view::npos;
    });
}

std::string VulkanInitializer::ExclusionCondition(const CVarRegistry& registry,
                                                  const vk::PhysicalDeviceProperties& properties,
                                                  const vk::PhysicalDeviceFeatures& /*features*/)
{
    if (!registry.r_useHWRTBlacklist.value) {
        return std::string();
    }
    const std::string_view name(properties.deviceName.data());
    if (IsBlacklistedGPU(name)) {
        PLOG_INFO << "Vulkan device '" << name << "' is blacklisted and ray tracing will be disabled.";
        return RaytracingPipelineExtension;
    }
    if (properties.deviceType == vk::PhysicalDeviceType::eCpu) {
        // A device that runs on the processor emulates its ray-tracing pipelines: the renderer's
        // own compute-shader tracer is many times faster there.
        PLOG_INFO << "Vulkan device '" << name << "' runs on the CPU: its emulated ray tracing will be disabled.";
        return RaytracingPipelineExtension;
    }
    return std::string();
}

bool VulkanInitializer::CheckTiledLightingDriverSupport(CVarRegistry& registry, uint32_t vendorId,
                                                        uint32_t driverVersion)
{
    if (vendorId != AmdVendorId || driverVersion > LastAmdDriverWithoutTiledLighting) {
        return false;
    }
    PLOG_WARNING << "AMD Driver version " << (driverVersion >> 22) << "." << ((driverVersion >> 12) & 0x3FF) << "."
                 << (driverVersion & 0xFFF) << " does not support tiled lighting. It will be disabled.";
    registry.r_tiledLightShading.set(false, SignalingMode::Emit);
    return true;
}

} // namespace vistrel::renderer::vulkan
