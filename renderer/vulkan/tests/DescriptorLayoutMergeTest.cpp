// Merging the descriptor set layouts of shader stages into a unit's list of sets, and the hash of
// single descriptor writes that decides whether a set can be reused.

#include "VulkanTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/shader/ShaderManager.h"

#include "vulkan/pipelines/DescriptorSetLayoutSpecification.h"
#include "vulkan/executor/SmallVector.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "VulkanExecutorTestAccess.h"

namespace vistrel::renderer::vulkan::testing::descriptor_layout_merge {
namespace {

constexpr auto Fragment = vk::ShaderStageFlagBits::eFragment;
constexpr auto Vertex = vk::ShaderStageFlagBits::eVertex;

class LimitsScope {
public:
    explicit LimitsScope(std::array<uint32_t, 4> limits)
        : m_saved(DescriptorSetLayoutSpecification::BindingLimits)
    {
        DescriptorSetLayoutSpecification::BindingLimits = limits;
    }
    ~LimitsScope() { DescriptorSetLayoutSpecification::BindingLimits = m_saved; }

private:
    std::array<uint32_t, 4> m_saved;
};

uint32_t setOf(const std::unique_ptr<rhi::shader::UniformSetSpecification>& set)
{
    return dynamic_cast<const DescriptorSetLayoutSpecification&>(*set).set();
}

TEST(DescriptorLayoutMerge, MergeIntoSortsBySetAndKeepsConflictsAsSecondEntries)
{
    LogLines log;
    std::vector<std::unique_ptr<rhi::shader::UniformSetSpecification>> sets;
    for (uint32_t set : {2u, 0u, 1u}) {
        DescriptorSetLayoutSpecification description(set);
        description.withBindingAt(vk::DescriptorType::eStorageBuffer, 0, Vertex, "data", 4);
        DescriptorSetLayoutSpecification::MergeInto(description, sets);
    }
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(setOf(sets[0]), 0u);
    EXPECT_EQ(setOf(sets[1]), 1u);
    EXPECT_EQ(setOf(sets[2]), 2u);

    // The same binding of set 1 seen by the fragment stage joins it; a count conflict does not.
    DescriptorSetLayoutSpecification fragment(1);
    fragment.withBindingAt(vk::DescriptorType::eStorageBuffer, 0, Fragment, "renamed", 4);
    DescriptorSetLayoutSpecification::MergeInto(fragment, sets);
    ASSERT_EQ(sets.size(), 3u);
    const auto& merged = dynamic_cast<const DescriptorSetLayoutSpecification&>(*sets[1]);
    EXPECT_EQ(merged.bindings()[0].stageFlags, Vertex | Fragment);
    EXPECT_EQ(merged.bindingName(0), "data");
    EXPECT_TRUE(log.contains("Descriptor names do not match: 'data' vs. 'renamed' in binding 0. (Using 'data')"));

    DescriptorSetLayoutSpecification conflicting(1);
    conflicting.withBindingAt(vk::DescriptorType::eStorageBuffer, 0, Fragment, "data", 2);
    DescriptorSetLayoutSpecification::MergeInto(conflicting, sets);
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_EQ(setOf(sets[1]), 1u);
    EXPECT_EQ(setOf(sets[2]), 1u);
    EXPECT_EQ(dynamic_cast<const DescriptorSetLayoutSpecification&>(*sets[2]).bindings()[0].descriptorCount, 2u);
    EXPECT_TRUE(log.contains("Descriptor counts do not match: 4 vs. 2 in binding 0."));
}

TEST(DescriptorLayoutMerge, UnboundedBindingsTakeTheSmallerCountAndNewOnesShrinkByTheBoundedBefore)
{
    std::vector<std::unique_ptr<rhi::shader::UniformSetSpecification>> none;
    DescriptorSetLayoutSpecification wide(0);
    DescriptorSetLayoutSpecification narrow(0);
    {
        LimitsScope limits({50000, 1000000, 50000, 1000000});
        wide.withUnboundedBindingAt(vk::DescriptorType::eCombinedImageSampler, 3, Fragment, 0, "textures");
    }
    LimitsScope limits({4096, 4096, 4096, 4096});
    narrow.withUnboundedBindingAt(vk::DescriptorType::eCombinedImageSampler, 3, Fragment, 10, "textures");
    ASSERT_EQ(narrow.bindings()[0].descriptorCount, 4086u);
    ASSERT_TRUE(wide.merge(narrow));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide.bindings()[0].descriptorCount, 4086u);
    EXPECT_TRUE(wide.isUnboundedBinding(size_t{0}));

    // Bindings new to the receiver: bounded ones count as reserved for the unbounded after them.
    DescriptorSetLayoutSpecification stage(0);
    stage.withBindingAt(vk::DescriptorType::eCombinedImageSampler, 0, Vertex, "shadow", 6)
        .withUnboundedBindingAt(vk::DescriptorType::eCombinedImageSampler, 1, Vertex, 0, "more");
    DescriptorSetLayoutSpecification receiver(0);
    ASSERT_TRUE(receiver.merge(stage));
    ASSERT_EQ(receiver.size(), 2u);
    EXPECT_EQ(receiver.bindings()[1].descriptorCount, 4090u);
    EXPECT_TRUE(receiver.hasVariableBindingSize());
}

vk::WriteDescriptorSet imageWrite(const vk::DescriptorImageInfo* infos, uint32_t count)
{
    return vk::WriteDescriptorSet({}, 1, 0, count, vk::DescriptorType::eCombinedImageSampler, infos);
}

TEST(DescriptorWriteHash, CoversSeedInfosAndTheBoundAccelerationStructure)
{
    // Fake handles: the hash never dereferences them.
    const auto view = [](uint64_t value) { return vk::ImageView(reinterpret_cast<VkImageView>(value)); };
    vk::DescriptorImageInfo infos[2] = {{{}, view(0x10), vk::ImageLayout::eShaderReadOnlyOptimal},
                                        {{}, view(0x20), vk::ImageLayout::eShaderReadOnlyOptimal}};
    const uint64_t base = VulkanExecutorTestAccess::calculateWriteDescriptorSetHash(imageWrite(infos, 2), 7);
    EXPECT_EQ(VulkanExecutorTestAccess::calculateWriteDescriptorSetHash(imageWrite(infos, 2), 7), base);
    EXPECT_NE(VulkanExecutorTestAccess::calculateWriteDescriptorSetHash(imageWrite(infos, 2), 8), base)
        << "another texture, same view";
    infos[1].imageView = view(0x30);
    EXPECT_NE(VulkanExecutorTestAccess::calculateWriteDescriptorSetHash(imageWrite(infos, 2), 7), base);
    infos[1].imageView = view(0x20);
    infos[1].imageLayout = vk::ImageLayout::eGeneral;
    EXPECT_NE(VulkanExecutorTestAccess::calculateWriteDescriptorSetHash(imageWrite(infos, 2), 7), base);

    const vk::DescriptorBufferInfo buffer(vk::Buffer(reinterpret_cast<VkBuffer>(uint64_t{0x40})), 0, 64);
    const vk::DescriptorBufferInfo longer(buffer.buffer, 0, 128);
    EXPECT_NE(VulkanExecutorTestAccess::calculateWriteDescriptorSetHash(
                  vk::WriteDescriptorSet({}, 0, 0, 1, vk::DescriptorType::eStorageBuffer, nullptr, &buffer), 0),
              VulkanExecutorTestAccess::calculateWriteDescriptorSetHash(
                  vk::WriteDescriptorSet({}, 0, 0, 1, vk::DescriptorType::eStorageBuffer, nullptr, &longer), 0));

    vk::AccelerationStructureKHR structure(reinterpret_cast<VkAccelerationStructureKHR>(uint64_t{0x50}));
    const vk::WriteDescriptorSetAccelerationStructureKHR structureWrite(1, &structure);
    vk::WriteDescriptorSet write({}, 0, 0, 1, vk::DescriptorType::eAccelerationStructureKHR);
    write.pNext = &structureWrite;
    const uint64_t first = VulkanExecutorTestAccess::calculateWriteDescriptorSetHash(write, 0);
    structure = vk::AccelerationStructureKHR(reinterpret_cast<VkAccelerationStructureKHR>(uint64_t{0x60}));
    EXPECT_NE(VulkanExecutorTestAccess::calculateWriteDescriptorSetHash(write, 0), first);
}

TEST(DescriptorWriteHash, WritesAreLoggedForDebugging)
{
    LogLines log;
    const vk::DescriptorBufferInfo buffer(vk::Buffer(reinterpret_cast<VkBuffer>(uint64_t{0xAB0})), 0x10, 0x40);
    SmallVector<vk::WriteDescriptorSet, 32> writes;
    writes.push_back(vk::WriteDescriptorSet({}, 2, 0, 1, vk::DescriptorType::eUniformBuffer, nullptr, &buffer));
    DeviceContext context;
    Device& device = context.initDevice(DeviceAspectFlagBits::Compute);
    VulkanExecutor executor(context.registry, device, context.shaderManager);
    internals(executor).logWriteDescriptors(writes);
    EXPECT_TRUE(log.contains("  Binding 2 Type UniformBuffer Count 1"));
    EXPECT_TRUE(log.contains("  Buffer info: buffer 0xab0 Offset 0x10 Range 0x40"));
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing::descriptor_layout_merge
