// Bringing the device up on this machine's Vulkan implementation, its failure paths, and the
// memory services of the logical device.

#include "VulkanTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/device/VulkanDebugMessageBuffer.h"

#include "vulkan/memory/VulkanGpuMemoryTracker.h"

#include <exception>

namespace vistrel::renderer::vulkan::testing {
namespace {

// The messages of an exception and of every exception nested inside it, outermost first.
std::vector<std::string> nestedMessages(const std::exception& e)
{
    std::vector<std::string> messages = {e.what()};
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        const std::vector<std::string> rest = nestedMessages(inner);
        messages.insert(messages.end(), rest.begin(), rest.end());
    }
    return messages;
}

// Runs init and answers the nested messages of the failure (empty when init succeeded).
std::vector<std::string> initFailure(Device& device)
{
    try {
        device.init();
    } catch (const std::exception& e) {
        return nestedMessages(e);
    }
    return {};
}

TEST_F(DeviceTest, ComesUpWithTheValidationLayerOnTheMachinesDevice)
{
    EXPECT_TRUE(device().isInitialized());
    EXPECT_TRUE(device().getLogicalDevice());
    EXPECT_NE(device().getVmaAllocator(), nullptr);
    EXPECT_TRUE(Device::ValidationLayerEnabled);
    EXPECT_EQ(device().getRequiredLayers(), Device::REQUIRED_VALIDATION_LAYERS);
    EXPECT_TRUE(device().getEnabledDeviceExtensions().contains("VK_EXT_descriptor_indexing"));
    EXPECT_TRUE(log.contains("Selected vulkan device '"));
    EXPECT_TRUE(log.contains("Vulkan instance version: "));
    EXPECT_TRUE(device().defaultComputeCommandTarget().queue().valid());
    EXPECT_EQ(&device().defaultComputeCommandTarget(), &device().defaultGraphicsCommandTarget());
    EXPECT_EQ(device().getEnabledFeatures().samplerAnisotropy, VK_TRUE);
}

TEST_F(DeviceTest, CleanupCanRunTwice)
{
    device().cleanup();
    EXPECT_FALSE(device().getLogicalDevice());
    EXPECT_FALSE(device().getInstance());
    device().cleanup();
}

TEST_F(DeviceTest, WaitIdleIsCounted)
{
    const uint32_t before = device().getWaitIdleCount();
    device().waitIdle();
    device().defaultComputeCommandTarget().queue().waitIdle();
    EXPECT_EQ(device().getWaitIdleCount(), before + 2);
}

TEST(DeviceInit, ValidationLayersFollowTheConsoleVariable)
{
    for (const int value : {-1, 0, 1}) {
        DeviceContext context;
        context.registry.r_vkEnableValidationLayers.set(value, SignalingMode::Silent);
        Device& device = context.makeDevice(DeviceAspectFlagBits::Compute);
        EXPECT_EQ(device.validationLayersRequested(), value == 1);
        EXPECT_EQ(device.getRequiredLayers().empty(), value != 1);
    }
}

TEST(DeviceInit, FailsNestedWhenARequiredLayerIsMissing)
{
    LogLines log;
    DeviceContext context;
    Device& device = context.makeDevice(DeviceAspectFlagBits::Compute);
    device.addRequiredLayer("VK_LAYER_VISTREL_not_installed", false);
    const std::vector<std::string> messages = initFailure(device);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Failed to init vulkan graphics device");
    EXPECT_EQ(messages[1], "Not all required layers are supported.");
    EXPECT_TRUE(log.contains("Required layer 'VK_LAYER_VISTREL_not_installed' is not supported by vulkan loader."));
    EXPECT_FALSE(device.isInitialized());
}

TEST(DeviceInit, PresentationNeedsASurfaceProvider)
{
    DeviceContext context;
    Device& device = context.makeDevice(DeviceAspectFlagBits::Compute | DeviceAspectFlagBits::Graphics
                                        | DeviceAspectFlagBits::Present);
    const std::vector<std::string> messages = initFailure(device);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Present support is required but no Surface Provider available");
}

TEST(DeviceInit, DeviceSelectionOverrideBeyondTheDevicesFails)
{
    DeviceContext context;
    const uint32_t count = [] {
        const vk::Instance instance = vk::createInstance(vk::InstanceCreateInfo());
        const uint32_t devices = static_cast<uint32_t>(instance.enumeratePhysicalDevices().size());
        instance.destroy();
        return devices;
    }();
    context.registry.r_vkDeviceSelectionOverride.set(static_cast<int>(count), SignalingMode::Silent);
    Device& device = context.makeDevice(DeviceAspectFlagBits::Compute);
    const std::vector<std::string> messages = initFailure(device);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "No device at given index: r_vkDeviceSelectionOverride " + std::to_string(count));
}

TEST(DeviceInit, DeviceSelectionOverrideChoosesThatDevice)
{
    LogLines log;
    DeviceContext context;
    context.registry.r_vkDeviceSelectionOverride.set(0, SignalingMode::Silent);
    Device& device = context.initDevice(DeviceAspectFlagBits::Compute);
    EXPECT_TRUE(device.isInitialized());
    EXPECT_TRUE(log.contains(" has been chosen by setting r_vkDeviceSelectionOverride 0"));
    context.expectCleanShutdown();
}

TEST(DeviceInit, AMissingRequiredExtensionMakesTheDeviceUnsuitable)
{
    LogLines log;
    DeviceContext context;
    Device& device = context.makeDevice(DeviceAspectFlagBits::Compute);
    device.addRequiredDeviceExtension(ExtensionSupportFlagBits::NvxBinaryImport);
    const std::vector<std::string> messages = initFailure(device);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "failed to find a suitable GPU!");
    EXPECT_TRUE(log.contains(": Required extension 'VK_NVX_binary_import' not supported."));
    EXPECT_TRUE(log.contains("Extensions supported:No"));
}

TEST(DeviceInit, ExtensionDisableConditionsDropAnAvailableExtension)
{
    LogLines log;
    DeviceContext context;
    Device& device = context.initDevice(DeviceAspectFlagBits::Compute, [](Device& d) {
        d.addOptionalDeviceExtension(ExtensionSupportFlagBits::ShaderAtomicFloat);
        d.addCustomExtensionDisableCondition(
            [](const vk::PhysicalDeviceProperties&, const vk::PhysicalDeviceFeatures&) {
                return std::string("VK_EXT_shader_atomic_float");
            });
    });
    EXPECT_FALSE(device.getEnabledDeviceExtensions().contains("VK_EXT_shader_atomic_float"));
    EXPECT_FALSE(device.hasFloatAtomicAdd());
    EXPECT_TRUE(log.contains("Disabled VK_EXT_shader_atomic_float despite it being available."));
    context.expectCleanShutdown();
}

TEST(DeviceInit, OptionalExtensionsAreEnabledWhereOffered)
{
    DeviceContext context;
    Device& device = context.initDevice(DeviceAspectFlagBits::Compute, [](Device& d) {
        d.addOptionalDeviceExtension(ExtensionSupportFlagBits::ShaderAtomicFloat
                                     | ExtensionSupportFlagBits::CalibratedTimestamps
                                     | ExtensionSupportFlagBits::NvDeviceDiagnosticCheckpoints);
    });
    EXPECT_TRUE(device.getEnabledDeviceExtensions().contains("VK_EXT_shader_atomic_float"));
    EXPECT_TRUE(device.hasFloatAtomicAdd());
    EXPECT_TRUE(device.getEnabledExtensionFlags().isAnySet(ExtensionSupportFlagBits::CalibratedTimestamps));
    EXPECT_NE(device.getHostTimeDomain(), vk::TimeDomainEXT::eDevice);
    EXPECT_FALSE(device.getEnabledDeviceExtensions().contains("VK_NV_device_diagnostic_checkpoints"));
    context.expectCleanShutdown();
}

TEST_F(DeviceTest, FindMemoryTypeWithAnEmptyFilterFailsAndReportsTheTypes)
{
    EXPECT_THROW(device().findMemoryType(0, vk::MemoryPropertyFlagBits::eDeviceLocal), std::runtime_error);
    EXPECT_TRUE(
        log.contains("Failed to find suitable memory type for type filter 0x0 with properties { DeviceLocal }"));
    EXPECT_TRUE(log.contains("Available memory types:"));
    EXPECT_TRUE(log.contains("Available heaps:"));
    const uint32_t index = device().findMemoryType(~0u, vk::MemoryPropertyFlagBits::eHostVisible);
    EXPECT_TRUE(device().checkMemoryTypeIndexForFlags(index, vk::MemoryPropertyFlagBits::eHostVisible));
}

TEST_F(DeviceTest, RawMemoryComesStraightFromTheDriver)
{
    const vk::DeviceMemory memory =
        device().allocateMemory("raw", 4096, ~0u, vk::MemoryPropertyFlagBits::eHostVisible, false);
    EXPECT_TRUE(memory);
    device().getLogicalDevice().freeMemory(memory, nullptr, device().getDispatcher());
}

TEST_F(DeviceTest, MemoryBudgetSumsTheDeviceLocalHeaps)
{
    ASSERT_TRUE(device().hasMemoryBudgetProperties());
    const auto [budget, usage] = device().getTotalMemoryBudgetAndUsage();
    EXPECT_GT(budget, 0u);
    EXPECT_LE(usage, budget);
}

TEST(VulkanGpuMemoryTracker, TakesTheDriversBudgetForDeviceLocalHeaps)
{
    DeviceContext context;
    context.initDevice(DeviceAspectFlagBits::Compute);
    auto device = std::shared_ptr<Device>(context.device.get(), [](Device*) {});
    {
        VulkanGpuMemoryTracker tracker(context.registry, device);
        tracker.initialize(std::nullopt);
        const auto [budget, usage] = context.device->getTotalMemoryBudgetAndUsage();
        EXPECT_EQ(tracker.getBudget().getBytes(), budget);
        ASSERT_EQ(tracker.getHeapUsages().size(), context.device->getMemoryProperties().memoryHeapCount);

        context.registry.vram_budgetOverride.set(4000, SignalingMode::Silent);
        tracker.update(false);
        EXPECT_EQ(tracker.getBudget().getBytes(), 4000ull << 20);
        context.registry.vram_budgetOverride.set(-1, SignalingMode::Silent);
        (void)usage;
    }
    context.expectCleanShutdown();
}

TEST(VulkanGpuMemoryTracker, FallsBackToTheConfiguredBudgetWithoutDriverBudgets)
{
    DeviceContext context;
    context.initDevice(DeviceAspectFlagBits::Compute, [](Device& d) { d.setMemoryBudgetQueriesAllowed(false); });
    ASSERT_FALSE(context.device->hasMemoryBudgetProperties());
    auto device = std::shared_ptr<Device>(context.device.get(), [](Device*) {});
    {
        VulkanGpuMemoryTracker tracker(context.registry, device);
        tracker.initialize(std::nullopt);
        ASSERT_EQ(tracker.getHeapUsages().size(), 1u);
        EXPECT_EQ(tracker.getHeapUsages().front().heapIndex, 0u);
        const bool heap0DeviceLocal = static_cast<bool>(context.device->getMemoryProperties().memoryHeaps[0].flags
                                                        & vk::MemoryHeapFlagBits::eDeviceLocal);
        EXPECT_EQ(tracker.getBudget().getBytes(), heap0DeviceLocal ? 2048ull << 20 : 0ull);
        EXPECT_EQ(tracker.getReported().getBytes(), 0u);
        EXPECT_EQ(context.device->getTotalMemoryBudgetAndUsage(), (std::pair<uint64_t, uint64_t>{0, 0}));
    }
    context.expectCleanShutdown();
}

TEST(VulkanGpuMemoryTracker, NamesFlagsAndRefusesInvalidIndices)
{
    EXPECT_EQ(VulkanGpuMemoryTracker::memoryTypeFlagsText(0x7), "{ DeviceLocal | HostVisible | HostCoherent }");
    EXPECT_EQ(VulkanGpuMemoryTracker::memoryTypeFlagsText(0), "{}");
    EXPECT_EQ(VulkanGpuMemoryTracker::heapFlagsText(0x1), "{ DeviceLocal }");

    LogLines log;
    DeviceContext context;
    context.initDevice(DeviceAspectFlagBits::Compute);
    auto device = std::shared_ptr<Device>(context.device.get(), [](Device*) {});
    {
        VulkanGpuMemoryTracker tracker(context.registry, device);
        EXPECT_EQ(tracker.getFlagsStringForHeap(99), "");
        EXPECT_TRUE(log.contains("Memory tracking was given an invalid heap index"));
        EXPECT_EQ(tracker.getFlagsStringForMemoryType(99), "");
        EXPECT_TRUE(log.contains("Memory tracking was given an invalid memory type index"));
        EXPECT_FALSE(tracker.isMemoryTypeInHeap(99, 0));
        EXPECT_TRUE(log.contains("Memory tracking was given an invalid heap index or memory type index"));
        const uint32_t heapOfType0 = context.device->getMemoryProperties().memoryTypes[0].heapIndex;
        EXPECT_TRUE(tracker.isMemoryTypeInHeap(0, heapOfType0));
    }
    context.destroyDevice();
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
