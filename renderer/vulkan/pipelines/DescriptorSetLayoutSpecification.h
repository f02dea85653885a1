#pragma once

// The description of one descriptor set of a shader program: its bindings, their flags and
// their names. The device turns it into a Vulkan descriptor set layout (cached by key), the
// executor keys its descriptor allocators by its hash. Unbounded (bindless) bindings get a
// descriptor count derived from the device's limits, which the physical-device choice records.
//
// A plain value: built and merged on the thread that reflects shaders.

#include "rhi/shader/UniformSetSpecification.h"

#include <vulkan/vulkan.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::renderer::vulkan {

// The uniform of one binding: its kind (from descriptor type and count), name, descriptor count
// and whether it is unbounded.
class DescriptorBindingLayout : public rhi::shader::Uniform {
public:
    DescriptorBindingLayout(vk::DescriptorType type, std::string name, uint32_t count, bool unbounded);

    // An unbounded binding shrinks when a merge meets a smaller count; its kind follows.
    void setCount(vk::DescriptorType type, uint32_t count);
};

class DescriptorSetLayoutSpecification : public rhi::shader::UniformSetSpecification {
public:
    // The device's descriptor-indexing limits, filled once the physical device is chosen:
    // [0] the count for unbounded samplers (at most 50000), [1] the device's update-after-bind
    // sampler limit, [2] the count for unbounded sampled images (at most 50000), [3] the device's
    // update-after-bind sampled-image limit. All zero before.
    static std::array<uint32_t, 4> BindingLimits;

    DescriptorSetLayoutSpecification() = default;
    explicit DescriptorSetLayoutSpecification(uint32_t set)
        : m_set(set)
    {
    }

    DescriptorSetLayoutSpecification& withBindingAt(vk::DescriptorType type, uint32_t binding,
                                                    vk::ShaderStageFlags stages, std::string_view name, uint32_t count);
    // A variable-count binding (flags update-after-bind, partially bound, variable count) whose
    // count is the type's limit, reduced by `reserved` when both would pass the device limit.
    DescriptorSetLayoutSpecification& withUnboundedBindingAt(vk::DescriptorType type, uint32_t binding,
                                                             vk::ShaderStageFlags stages, uint32_t reserved,
                                                             std::string_view name);

    uint32_t set() const noexcept { return m_set; }
    const std::vector<vk::DescriptorSetLayoutBinding>& bindings() const noexcept { return m_bindings; }
    const std::vector<vk::DescriptorBindingFlags>& bindingFlags() const noexcept { return m_bindingFlags; }
    const std::vector<DescriptorBindingLayout>& uniforms() const noexcept { return m_uniforms; }

    // The first uniform whose name equals `name` byte for byte, else null.
    rhi::shader::Uniform* lookupUniform(std::string_view name) override;
    const rhi::shader::Uniform* lookupUniform(std::string_view name) const override;
    // The number of bindings.
    size_t size() const override { return m_bindings.size(); }
    std::string bindingName(size_t index) const override { return m_uniforms.at(index).getName(); }
    const rhi::shader::Uniform& uniformInfo(size_t index) const override { return m_uniforms.at(index); }

    bool isUnboundedBinding(size_t index) const { return m_uniforms.at(index).isUnbounded(); }
    // Whether the binding's flags hold VARIABLE_DESCRIPTOR_COUNT.
    bool isUnboundedBinding(std::vector<vk::DescriptorSetLayoutBinding>::const_iterator binding) const;
    bool hasVariableBindingSize() const noexcept;
    bool hasUpdateAfterBind() const noexcept;

    // A hash of binding numbers, types, stages and counts, computed once and cached (names and
    // flags do not enter it). Complete the description before asking.
    uint64_t getHash() const noexcept;
    // Merges another stage's description of the same set: false (after an error line) on a
    // type or count conflict, or for another set.
    bool merge(const DescriptorSetLayoutSpecification& other);
    // Offers `description` to each set of the list in order (each must be a
    // DescriptorSetLayoutSpecification); the first whose merge accepts it takes it, else a copy
    // is appended. The list ends sorted by set number, so a description that conflicts with
    // the set of its own number becomes a second entry of that number.
    static void MergeInto(const DescriptorSetLayoutSpecification& description,
                          std::vector<std::unique_ptr<rhi::shader::UniformSetSpecification>>& sets);
    // One DEBUG line per binding: "Binding  3: 'albedo' Type=CombinedImageSampler Count=1 Stages:{ Fragment }".
    void logLayout() const;

private:
    uint32_t m_set = 0;
    std::vector<vk::DescriptorSetLayoutBinding> m_bindings;
    std::vector<DescriptorBindingLayout> m_uniforms;
    std::vector<vk::DescriptorBindingFlags> m_bindingFlags;
    mutable uint64_t m_hash = 0;
};

class DescriptorSetLayout;
class Device;

namespace detail {
// The descriptor count of an unbounded binding of the type (see BindingLimits).
uint32_t unboundedDescriptorCountForType(vk::DescriptorType type, uint32_t reserved) noexcept;
// The device's (cached) set layout of each description, in the same order.
std::vector<std::shared_ptr<DescriptorSetLayout>>
getOrCreateDescriptorSetLayouts(Device& device, const std::vector<DescriptorSetLayoutSpecification>& descriptions);
} // namespace detail

} // namespace vistrel::renderer::vulkan
