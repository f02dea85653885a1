// The device's pure helpers: extension and feature vocabularies, version comparison, layer
// conflicts, muted validation messages, vendor tables, error kinds and small arithmetic.

#include "VulkanTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/device/VulkanDebugMessageBuffer.h"

#include "vulkan/device/DeviceFeatures.h"
#include "vulkan/device/ExtensionNames.h"
#include "vulkan/device/LayerConflicts.h"
#include "vulkan/device/VulkanUtil.h"
#include "vulkan/device/VulkanVersion.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace vistrel::renderer::vulkan::testing {
namespace {

TEST(ExtensionNames, NameEveryKnownBitAndNothingElse)
{
    EXPECT_STREQ(detail::getExtensionName(ExtensionSupportFlagBits::DescriptorIndexing), "VK_EXT_descriptor_indexing");
    EXPECT_STREQ(detail::getExtensionName(ExtensionSupportFlagBits::PlatformSurface), "VK_KHR_xcb_surface");
    EXPECT_STREQ(detail::getExtensionName(ExtensionSupportFlagBits::PortabilityEnumeration),
                 "VK_KHR_portability_enumeration");
    EXPECT_STREQ(detail::getExtensionName(static_cast<ExtensionSupportFlagBits>(0x4000000)), "");
    EXPECT_STREQ(detail::getExtensionName(static_cast<ExtensionSupportFlagBits>(3)), "");
}

TEST(ExtensionNames, ListNamesLowestBitFirst)
{
    const auto names =
        detail::getExtensionNamesVector(ExtensionSupportFlagBits::Swapchain | ExtensionSupportFlagBits::DebugUtils);
    EXPECT_EQ(names, (std::vector<std::string>{"VK_EXT_debug_utils", "VK_KHR_swapchain"}));
}

TEST(ExtensionNames, ConvertBackToBothBitsOfASharedName)
{
    const StringSet set = {"VK_NV_device_diagnostics_config", "VK_KHR_swapchain", "VK_unknown"};
    const ExtensionSupportFlags flags = detail::convertToExtensionFlags(set);
    EXPECT_EQ(flags.getValue(), 0x2u | 0x80u | 0x40u);
}

TEST(ExtensionNames, EnableOnlyTheOptionalNamesThatAreAvailable)
{
    vk::ExtensionProperties available;
    std::strcpy(available.extensionName.data(), "VK_EXT_memory_budget");
    StringSet enabled = {"VK_KHR_swapchain"};
    detail::addAvailableOptionalExtensions({"VK_EXT_memory_budget", "VK_KHR_not_there"}, {available}, enabled);
    EXPECT_EQ(enabled, (StringSet{"VK_KHR_swapchain", "VK_EXT_memory_budget"}));
}

struct VersionCase {
    uint32_t a;
    uint32_t b;
    bool higher;
    bool higherOrEqual;
    bool lowerOrEqual;
};

void PrintTo(const VersionCase& c, std::ostream* out)
{
    *out << detail::versionToString(c.a) << " vs " << detail::versionToString(c.b);
}

class VersionComparison : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionComparison, ComparesMajorThenMinorThenPatch)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(detail::isHigher(c.a, c.b), c.higher);
    EXPECT_EQ(detail::isHigherOrEqual(c.a, c.b), c.higherOrEqual);
    EXPECT_EQ(detail::isLowerOrEqual(c.a, c.b), c.lowerOrEqual);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionComparison,
    ::testing::Values(VersionCase{VK_MAKE_VERSION(1, 3, 0), VK_MAKE_VERSION(2, 0, 0), false, false, true},
                      VersionCase{VK_MAKE_VERSION(1, 2, 5), VK_MAKE_VERSION(1, 2, 5), false, true, true},
                      VersionCase{VK_MAKE_VERSION(1, 2, 189), VK_MAKE_VERSION(1, 2, 188), true, true, false},
                      VersionCase{VK_MAKE_VERSION(1, 10, 0), VK_MAKE_VERSION(1, 9, 4000), true, true, false}));

TEST(DeviceFeatures, ChecksEveryRequestedFeatureAndLogsEachMissingOne)
{
    LogLines log;
    vk::PhysicalDeviceFeatures features;
    features.multiDrawIndirect = VK_TRUE;
    const DeviceFeatureSupportFlags wanted = DeviceFeatureSupportFlagBits::MultiDrawIndirect
                                             | DeviceFeatureSupportFlagBits::ImageCubeArray
                                             | DeviceFeatureSupportFlagBits::OcclusionQueryPrecise;
    EXPECT_FALSE(detail::checkFeatures("gpu", features, wanted, false));
    EXPECT_TRUE(log.contains("Device gpu is missing the feature IMAGE_CUBE_ARRAY"));
    EXPECT_TRUE(log.contains("Device gpu is missing the feature OCCLUSION_QUERY_PRECISE"));
    EXPECT_TRUE(detail::checkFeatures("gpu", features, DeviceFeatureSupportFlags(0x400), false))
        << "unknown bits are neither tested nor enabled";
}

TEST(DeviceFeatures, EnableOptionalFeaturesOnlyWhereSupported)
{
    vk::PhysicalDeviceFeatures supported;
    supported.samplerAnisotropy = VK_TRUE;
    vk::PhysicalDeviceFeatures enabled;
    detail::activateFeatures(enabled, DeviceFeatureSupportFlagBits::FillModeNonSolid);
    detail::activateSupportedFeatures("gpu", enabled, supported,
                                      DeviceFeatureSupportFlagBits::AnisotropicFiltering
                                          | DeviceFeatureSupportFlagBits::ShaderStorageImageMultisample);
    EXPECT_TRUE(enabled.fillModeNonSolid);
    EXPECT_TRUE(enabled.samplerAnisotropy);
    EXPECT_FALSE(enabled.shaderStorageImageMultisample);
}

vk::LayerProperties layer(const char* name)
{
    vk::LayerProperties properties;
    std::strcpy(properties.layerName.data(), name);
    properties.implementationVersion = 7;
    return properties;
}

TEST(LayerConflicts, SwitchOffTheAmdLayerOnlyWhenBothLayersAreInstalled)
{
    LogLines log;
    ::unsetenv("DISABLE_LAYER_AMD_SWITCHABLE_GRAPHICS_1");
    const detail::ConflictingLayerCombination& combination = detail::LAYER_COMBINATIONS_BLACKLIST.front();

    std::vector<vk::LayerProperties> onlyOne = {layer("VK_LAYER_NV_optimus"), layer("VK_LAYER_KHRONOS_validation")};
    EXPECT_FALSE(detail::hasConflictingLayers(combination, onlyOne));
    EXPECT_FALSE(log.contains("Found conflicting Vulkan layers:"));

    std::vector<vk::LayerProperties> both = {layer("VK_LAYER_NV_optimus"), layer("VK_LAYER_AMD_switchable_graphics")};
    ASSERT_TRUE(detail::hasConflictingLayers(combination, both));
    detail::disableConflictingLayers(combination, both);
    EXPECT_EQ(detail::getEnvironmentVariable("DISABLE_LAYER_AMD_SWITCHABLE_GRAPHICS_1"),
              std::optional<std::string>("1"));
    ASSERT_EQ(both.size(), 1u);
    EXPECT_STREQ(both.front().layerName.data(), "VK_LAYER_NV_optimus");
    EXPECT_TRUE(log.contains("Found conflicting Vulkan layers: VK_LAYER_NV_optimus VK_LAYER_AMD_switchable_graphics"));
    EXPECT_TRUE(log.contains("Disabling layers to resolve conflict: VK_LAYER_AMD_switchable_graphics"));
    ::unsetenv("DISABLE_LAYER_AMD_SWITCHABLE_GRAPHICS_1");
}

TEST(LayerConflicts, ARequiredConditionVariableMustHoldItsValue)
{
    detail::ConflictingLayerCombination combination = {
        {"VK_LAYER_A", std::nullopt,
         detail::ImplicitLayerDisableInfo::EnvVariable{"VISTREL_TEST_LAYER_CONDITION", "on"}},
        {"VK_LAYER_B", detail::ImplicitLayerDisableInfo::EnvVariable{"VISTREL_TEST_DISABLE_{implVersion}", "1"},
         std::nullopt},
    };
    std::vector<vk::LayerProperties> layers = {layer("VK_LAYER_A"), layer("VK_LAYER_B")};
    ::unsetenv("VISTREL_TEST_LAYER_CONDITION");
    EXPECT_FALSE(detail::hasConflictingLayers(combination, layers));
    ::setenv("VISTREL_TEST_LAYER_CONDITION", "on", 1);
    EXPECT_TRUE(detail::hasConflictingLayers(combination, layers));
    detail::disableConflictingLayers(combination, layers);
    EXPECT_EQ(detail::getEnvironmentVariable("VISTREL_TEST_DISABLE_7"), std::optional<std::string>("1"));
    ::unsetenv("VISTREL_TEST_LAYER_CONDITION");
    ::unsetenv("VISTREL_TEST_DISABLE_7");
}

// A debug-utils message as the driver hands it to the callback.
struct FakeMessage {
    FakeMessage(int32_t id, const char* text)
    {
        data.messageIdNumber = id;
        data.pMessage = text;
    }
    const VkDebugUtilsMessengerCallbackDataEXT* get() const
    {
        return reinterpret_cast<const VkDebugUtilsMessengerCallbackDataEXT*>(&data);
    }
    vk::DebugUtilsMessengerCallbackDataEXT data;
};

TEST(DebugCallback, MutedMessagesAreLoggedOnceAndNeverRecorded)
{
    LogLines log;
    DeviceContext context;
    Device& device = context.makeDevice(DeviceAspectFlagBits::Compute);
    Device::setupDefaultMutedMessages();
    const uint32_t previousVersion = Device::ValidationLayerVersion;
    Device::ValidationLayerVersion = VK_MAKE_VERSION(1, 3, 204);

    FakeMessage muted(static_cast<int32_t>(0x9CACD67A), "muted text");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Device::debugCallback(VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT, 0, muted.get(), &device),
                  VK_FALSE);
    }
    EXPECT_EQ(log.count("The following message id is flagged as ignored and will be logged only once:"), 1u);
    EXPECT_EQ(log.count("Vulkan:muted text"), 1u);
    EXPECT_TRUE(context.messages->getMessages().empty());

    // One version above the muted range: the same message counts again.
    Device::ValidationLayerVersion = VK_MAKE_VERSION(1, 3, 205);
    Device::debugCallback(VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT, 0, muted.get(), &device);
    EXPECT_EQ(context.messages->getMaxLoggedSeverity(), vk::DebugUtilsMessageSeverityFlagBitsEXT::eError);
    context.messages->clear();
    Device::ValidationLayerVersion = previousVersion;
}

TEST(DebugCallback, UnmutedMessagesNameTheirObjects)
{
    LogLines log;
    DeviceContext context;
    Device& device = context.makeDevice(DeviceAspectFlagBits::Compute);
    const vk::DebugUtilsObjectNameInfoEXT objects[2] = {
        vk::DebugUtilsObjectNameInfoEXT(vk::ObjectType::eBuffer, 1, nullptr),
        vk::DebugUtilsObjectNameInfoEXT(vk::ObjectType::eImage, 0xABCDEF, "albedo"),
    };
    FakeMessage message(0x1234, "something odd");
    message.data.objectCount = 2;
    message.data.pObjects = objects;
    Device::debugCallback(VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT, 0, message.get(), &device);
    EXPECT_TRUE(log.contains("Vulkan:something odd"));
    EXPECT_TRUE(log.contains("  Buffer: 0x0000000000000001 ((null))"));
    EXPECT_TRUE(log.contains("  Image: 0x0000000000abcdef (albedo)"));
    EXPECT_EQ(context.messages->getMaxLoggedSeverity(), vk::DebugUtilsMessageSeverityFlagBitsEXT::eWarning);
    context.messages->clear();
}

TEST(DebugMessageBuffer, AnswersTheHighestSeverityOrVerboseWhenEmpty)
{
    VulkanDebugMessageBuffer buffer;
    EXPECT_EQ(buffer.getMaxLoggedSeverity(), vk::DebugUtilsMessageSeverityFlagBitsEXT::eVerbose);
    buffer.recordMessage(vk::DebugUtilsMessageSeverityFlagBitsEXT::eWarning, "w");
    buffer.recordMessage(vk::DebugUtilsMessageSeverityFlagBitsEXT::eInfo, "i");
    EXPECT_EQ(buffer.getMaxLoggedSeverity(), vk::DebugUtilsMessageSeverityFlagBitsEXT::eWarning);
}

TEST(DeviceDescriptions, DriverVersionsFollowTheVendorsPacking)
{
    DeviceContext context;
    Device& device = context.makeDevice(DeviceAspectFlagBits::Compute);
    vk::PhysicalDeviceProperties properties;
    properties.vendorID = 0x10DE;
    properties.driverVersion = 0x74564000;
    EXPECT_EQ(device.getDriverVersion(properties), "465.89.0.0");
    properties.vendorID = 0x10005;
    properties.driverVersion = VK_MAKE_VERSION(25, 0, 7);
    EXPECT_EQ(device.getDriverVersion(properties), "25.0.7");
}

TEST(DeviceDescriptions, IdentifiersPrintAsLowerCaseHex)
{
    std::array<uint8_t, 16> uuid{};
    for (uint8_t i = 0; i < 16; ++i) {
        uuid[i] = i;
    }
    EXPECT_EQ(toString(uuid), "000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(toString(std::array<uint8_t, 8>{0xFF, 0, 0, 0, 0, 0, 0, 0x1A}), "ff0000000000001a");
}

struct VendorCase {
    uint32_t vendor;
    rhi::GpuMode mode;
    const char* name;
};

void PrintTo(const VendorCase& c, std::ostream* out)
{
    *out << "vendor 0x" << std::hex << c.vendor;
}

class VendorTable : public ::testing::TestWithParam<VendorCase> {};

TEST_P(VendorTable, GivesModeAndName)
{
    LogLines log;
    std::ostringstream vendor;
    vendor << std::hex << GetParam().vendor;
    const std::string vendorHex = vendor.str();
    EXPECT_EQ(determineGpuModeFromVendorId(GetParam().vendor), GetParam().mode);
    EXPECT_EQ(getVulkanVendorString(GetParam().vendor), GetParam().name);
    // Mesa's software device, the device of machines without a GPU, is expected: no warning.
    bool const mesa = GetParam().vendor == 0x10005;
    EXPECT_EQ(log.contains("Unknown GPU vendor ID 0x" + vendorHex + ", using the fallback GPU mode"),
              std::string(GetParam().name) == "Unknown" && !mesa);
    EXPECT_EQ(log.contains("Mesa's software device (vendor ID 0x10005) uses the fallback GPU mode"), mesa);
}

INSTANTIATE_TEST_SUITE_P(Vendors, VendorTable,
                         ::testing::Values(VendorCase{0x1002, rhi::GpuMode::AMD, "Advanced Micro Devices, Inc."},
                                           VendorCase{0x10DE, rhi::GpuMode::NVIDIA, "NVIDIA Corporation"},
                                           VendorCase{0x8086, rhi::GpuMode::INTEL, "Intel Corporation"},
                                           VendorCase{0x106B, rhi::GpuMode::APPLE, "Apple Inc."},
                                           VendorCase{0x13B5, rhi::GpuMode::APPLE, "Unknown"},
                                           VendorCase{0x10005, rhi::GpuMode::APPLE, "Unknown"}));

// Only Mesa's software device (vendor Mesa, a CPU device) keeps its ray-tracing stages from the
// bindless texture table; Mesa's GPU drivers report their hardware's vendor.
TEST(RayTracingBindlessTextures, AreReadOnEveryDeviceButMesasSoftwareOne)
{
    struct Case {
        uint32_t vendor;
        vk::PhysicalDeviceType type;
        bool reads;
    };
    const Case cases[] = {
        {0x10005, vk::PhysicalDeviceType::eCpu, false},         {0x10005, vk::PhysicalDeviceType::eVirtualGpu, true},
        {0x10DE, vk::PhysicalDeviceType::eDiscreteGpu, true},   {0x1002, vk::PhysicalDeviceType::eDiscreteGpu, true},
        {0x8086, vk::PhysicalDeviceType::eIntegratedGpu, true}, {0x13B5, vk::PhysicalDeviceType::eCpu, true},
    };
    for (const Case& c : cases) {
        vk::PhysicalDeviceProperties properties;
        properties.vendorID = c.vendor;
        properties.deviceType = c.type;
        EXPECT_EQ(rayTracingReadsBindlessTextures(properties), c.reads)
            << "vendor 0x" << std::hex << c.vendor << ", type " << vk::to_string(c.type);
    }
}

TEST(ErrorKinds, FollowTheResultOfTheFailedCall)
{
    using Kind = rhi::RendererErrorState::ErrorStateType;
    EXPECT_EQ(translateToErrorStateType(vk::DeviceLostError("x")), Kind::ContextLost);
    EXPECT_EQ(translateToErrorStateType(vk::OutOfPoolMemoryError("x")), Kind::ResourceAllocationError);
    EXPECT_EQ(translateToErrorStateType(vk::ExtensionNotPresentError("x")), Kind::IncompatibleGraphicsDriver);
    EXPECT_EQ(translateToErrorStateType(vk::InitializationFailedError("x")), Kind::GraphicsApiError);
    EXPECT_EQ(translateToErrorStateType(vk::FormatNotSupportedError("x")), Kind::GraphicsApiError);
    EXPECT_EQ(translateToErrorStateType(vk::LogicError("no result")), Kind::GraphicsApiError);
}

TEST(Arithmetic, AlignedSizesAndMipCounts)
{
    EXPECT_EQ(calculateAlignedSize(0, 256), 0u);
    EXPECT_EQ(calculateAlignedSize(1, 256), 256u);
    EXPECT_EQ(calculateAlignedSize(256, 256), 256u);
    EXPECT_EQ(calculateAlignedSize(10, 12), 12u);
    EXPECT_EQ(calculateNumberOfMipmapLevels({1024, 1}), 11u);
    EXPECT_EQ(calculateNumberOfMipmapLevels({1, 1}), 1u);
    EXPECT_EQ(calculateNumberOfMipmapLevels({1000, 600}), 10u);
    EXPECT_EQ(calculateNumberOfMipmapLevels({0, 0}), 1u);
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
