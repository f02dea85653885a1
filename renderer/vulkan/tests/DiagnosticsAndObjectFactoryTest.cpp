// The device's diagnostics on the real device: validation messages through the messenger into
// the log and the message buffer, muting them by identifier, the layer check, the format report
// and identity properties; and the object factory's caches and settings.

#include "VulkanTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/device/VulkanDebugMessageBuffer.h"
#include "vulkan/memory/BufferResource.h"

#include "vulkan/pipelines/Sampler.h"

#include "rhi/SamplerSpecification.h"

#include <regex>

namespace vistrel::renderer::vulkan::testing {
namespace {

// Provokes one validation error (a buffer of size 0) and answers whether the layer stopped it.
void createEmptyBuffer(Device& device)
{
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    info.size = 0;
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer buffer = VK_NULL_HANDLE;
    device.getDispatcher().vkCreateBuffer(device.getLogicalDevice(), &info, nullptr, &buffer);
    if (buffer != VK_NULL_HANDLE) {
        device.getDispatcher().vkDestroyBuffer(device.getLogicalDevice(), buffer, nullptr);
    }
}

using Diagnostics = DeviceTest;

TEST_F(Diagnostics, ValidationMessagesAreLoggedRecordedAndCanBeMutedByIdentifier)
{
    ASSERT_TRUE(Device::ValidationLayerEnabled);
    ASSERT_NE(Device::ValidationLayerVersion, 0u);
    VulkanDebugMessageBuffer& messages = *context->messages;

    createEmptyBuffer(device());
    const auto recorded = messages.getMessages();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(messages.getMaxLoggedSeverity(), vk::DebugUtilsMessageSeverityFlagBitsEXT::eError);
    const std::string& text = recorded.front().second;
    EXPECT_NE(text.find("VUID-VkBufferCreateInfo-size-00912"), std::string::npos) << text;
    EXPECT_TRUE(log.contains("Vulkan:" + text));
    const std::vector<std::string> lines = log.lines();
    const std::regex objectLine("  Device: 0x[0-9a-f]{16} \\(.*\\)");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&objectLine](const std::string& line) {
        return std::regex_match(line, objectLine);
    })) << "the message's object, its handle in 16 hexadecimal digits and its name";
    std::smatch id;
    ASSERT_TRUE(std::regex_search(text, id, std::regex("MessageID = 0x([0-9a-f]+)"))) << text;
    const auto messageId = static_cast<uint32_t>(std::stoul(id[1].str(), nullptr, 16));

    messages.clear();
    log.clear();
    Device::PushMutedDebugMessage(messageId, 0, 0xFFFFFFFF);
    createEmptyBuffer(device());
    createEmptyBuffer(device());
    EXPECT_TRUE(messages.getMessages().empty()) << "muted messages are never recorded";
    EXPECT_EQ(log.count("The following message id is flagged as ignored and will be logged only once:"), 1u);
    EXPECT_EQ(log.count("VUID-VkBufferCreateInfo-size-00912"), 1u) << "logged once, at the first occurrence";
    EXPECT_EQ(Device::MutedMessages.at(messageId).count, 2u);

    Device::PopMutedDebugMessages(1);
    createEmptyBuffer(device());
    EXPECT_EQ(messages.getMessages().size(), 1u) << "the pop made the message count again";
    EXPECT_FALSE(Device::MutedMessages.at(messageId).enabled);
    messages.clear();

    log.clear();
    Device::PopMutedDebugMessages(2);
    EXPECT_EQ(log.count("Trying to pop from an empty modification stack"), 2u);
}

TEST_F(Diagnostics, AValidationMessageNamesTheBufferByTheNameItWasMadeWith)
{
    VulkanDebugMessageBuffer& messages = *context->messages;
    BufferResource buffer =
        device().createBufferWithMemory("NamedProbeBuffer", 256, vk::BufferUsageFlagBits::eTransferSrc,
                                        vk::MemoryPropertyFlagBits::eHostVisible, {}, nullptr);
    // A texel view of a buffer made without texel usage: the layer names the buffer it refuses.
    VkBufferViewCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO;
    info.buffer = static_cast<VkBuffer>(buffer.handle());
    info.format = VK_FORMAT_R32_SFLOAT;
    info.range = VK_WHOLE_SIZE;
    VkBufferView view = VK_NULL_HANDLE;
    device().getDispatcher().vkCreateBufferView(device().getLogicalDevice(), &info, nullptr, &view);
    if (view != VK_NULL_HANDLE) {
        device().getDispatcher().vkDestroyBufferView(device().getLogicalDevice(), view, nullptr);
    }
    ASSERT_FALSE(messages.getMessages().empty());
    EXPECT_TRUE(log.contains("(NamedProbeBuffer)")) << "the message's object line carries the buffer's name";
    messages.clear();

    EXPECT_TRUE(device().removeObjectLabel(Device::labelledObject(buffer.handle())));
    log.clear();
    device().getDispatcher().vkCreateBufferView(device().getLogicalDevice(), &info, nullptr, &view);
    if (view != VK_NULL_HANDLE) {
        device().getDispatcher().vkDestroyBufferView(device().getLogicalDevice(), view, nullptr);
    }
    EXPECT_FALSE(log.contains("(NamedProbeBuffer)")) << "the name was taken off";
    messages.clear();
}

TEST_F(Diagnostics, TheLayerCheckFindsTheValidationLayerAndNamesAMissingOne)
{
    log.clear();
    EXPECT_TRUE(device().checkLayerSupport());
    EXPECT_TRUE(log.contains("Found required layer 'VK_LAYER_KHRONOS_validation', vulkan version "));

    DeviceContext other;
    Device& unconfigured = other.makeDevice(DeviceAspectFlagBits::Compute);
    unconfigured.addRequiredLayer("VK_LAYER_VISTREL_missing", true);
    EXPECT_EQ(unconfigured.getRequiredLayers().front(), "VK_LAYER_VISTREL_missing") << "added in front";
    EXPECT_FALSE(unconfigured.checkLayerSupport());
    EXPECT_TRUE(log.contains("Required layer 'VK_LAYER_VISTREL_missing' is not supported by vulkan loader."));
}

TEST_F(Diagnostics, TheFormatReportWalksTilingsFeaturesAndUsages)
{
    log.clear();
    device().logFormatProperties(device().getPhysicalDevice(), vk::Format::eR8G8B8A8Unorm);
    const std::vector<std::string> lines = log.lines();
    const auto at = [&lines](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    ASSERT_LT(at("Format properties of R8G8B8A8Unorm:"), at("Linear tiling:"));
    ASSERT_LT(at("Linear tiling:"), at("Optimal tiling:"));
    ASSERT_LT(at("Optimal tiling:"), at("Buffer features:"));
    EXPECT_LT(at("Buffer features:"), static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_EQ(log.count("  Color attachment:"), 3u) << "one feature list per tiling and for buffers";
    EXPECT_EQ(log.count("  Disjoint:"), 3u);
    EXPECT_EQ(log.count("  Usage:Sampled"), 2u);
    EXPECT_EQ(log.count("  Usage:DepthStencilAttachment"), 2u);
    EXPECT_TRUE(log.contains("  Sampled image:True"));
    EXPECT_TRUE(log.contains("    Not supported: ")) << "a colour format is no depth-stencil attachment";
    EXPECT_TRUE(log.contains("    Sample counts    : 1"));
}

TEST_F(Diagnostics, IdentityPropertiesMatchTheChosenDevice)
{
    const std::optional<vk::PhysicalDeviceIDProperties> identity =
        device().getIdProperties(device().getPhysicalDevice());
    ASSERT_TRUE(identity.has_value());
    const std::array<uint8_t, 16> uuid = identity->deviceUUID;
    EXPECT_EQ(uuid, device().getDeviceUUID());
    EXPECT_EQ(toString(uuid).size(), 32u);
    if (!device().isPortabilitySubset()) {
        EXPECT_EQ(device().getMinimalVertexStride(), 0u);
    }
}

TEST_F(Diagnostics, SamplersAreSharedPerWholeDescription)
{
    const size_t before = device().getSamplerCacheSize();
    const rhi::SamplerSpecification plain(0x0000000000000000ull | (1ull << 15));
    const rhi::SamplerSpecification unusedBit(plain.value | (1ull << 19));
    // Anisotropy 4.0 as a half-precision float in the top 16 bits.
    const rhi::SamplerSpecification anisotropic(plain.value | (0x4400ull << 48));
    const std::shared_ptr<Sampler> a = device().getOrCreateSampler(plain);
    EXPECT_EQ(device().getOrCreateSampler(plain), a);
    EXPECT_NE(device().getOrCreateSampler(unusedBit), a) << "any differing bit gives its own sampler";
    EXPECT_NE(device().getOrCreateSampler(anisotropic), a);
    EXPECT_EQ(device().getSamplerCacheSize(), before + 3);
}

TEST_F(Diagnostics, FormatAnswersAreCachedAsTheDriverGivesThem)
{
    const vk::FormatProperties direct =
        device().getPhysicalDevice().getFormatProperties(vk::Format::eD32Sfloat, device().getInstanceDispatcher());
    EXPECT_EQ(device().getFormatProperties(vk::Format::eD32Sfloat), direct);
    EXPECT_EQ(device().getFormatProperties(vk::Format::eD32Sfloat), direct);
}

TEST_F(Diagnostics, RayTracingFeaturesAreActivatedOnlyAsAWhole)
{
    vk::PhysicalDeviceRayTracingPipelineFeaturesKHR pipeline;
    vk::PhysicalDeviceAccelerationStructureFeaturesKHR structure;
    pipeline.rayTraversalPrimitiveCulling = VK_TRUE;
    structure.accelerationStructureHostCommands = VK_TRUE;
    const bool usable = device().validateAndActivateRayTracingFeatures(pipeline, structure);
    if (usable) {
        EXPECT_TRUE(pipeline.rayTracingPipeline);
        EXPECT_TRUE(pipeline.rayTracingPipelineTraceRaysIndirect);
        EXPECT_FALSE(pipeline.rayTraversalPrimitiveCulling);
        EXPECT_TRUE(structure.accelerationStructure);
        EXPECT_FALSE(structure.accelerationStructureHostCommands);
    } else {
        EXPECT_TRUE(structure.accelerationStructureHostCommands) << "left untouched";
    }
}

TEST(DeviceSettings, ApplyBeforeInitialisation)
{
    LogLines log;
    DeviceContext context;
    Device& device = context.makeDevice(DeviceAspectFlagBits::Compute);
    EXPECT_FALSE(device.isUsingHardwareAcceleratedRaytracing()) << "not before init";
    device.addOptionalDeviceExtension(std::string_view("VK_KHR_ray_query"));
    device.setOptionalDeviceExtensions(ExtensionSupportFlags());
    EXPECT_TRUE(device.getOptionalDeviceExtensions().empty());
    device.addOptionalDeviceExtension(ExtensionSupportFlagBits::MemoryBudget
                                      | ExtensionSupportFlagBits::ShaderAtomicFloat);
    EXPECT_EQ(device.getOptionalDeviceExtensions(), (StringSet{"VK_EXT_memory_budget", "VK_EXT_shader_atomic_float"}));
    EXPECT_FALSE(device.removeObjectLabel({1, 2}));
    device.setApplicationInfo("Vistrel", 42);
    EXPECT_EQ(device.getApplicationInfo().name, "Vistrel");
    EXPECT_EQ(device.getApplicationInfo().version, 42u);
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
