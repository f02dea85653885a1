#pragma once

// The description of one descriptor set of a shader program: its bindings, their flags and
// their names. The device turns it into a Vulkan descriptor set layout (cached by key), the
// executor keys its descriptor allocators by its hash. Unbounded (bindless) bindings get a
// descriptor count derived from the device's limits, which the physical-device choice records.
//
// A plain value: built and merged on the thread that reflects shaders.

#include <vulkan/vulkan.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::renderer::vulkan {

// The uniform of one binding: its name, descriptor count and whether it is unbounded.
struct DescriptorBindingLayout {
    std::string name;
    uint32_t count = 0;
    bool unbounded = false;
};

class DescriptorSetLayoutSpecification {
public:
    // The device's descriptor-indexing limits, filled once the physical device is chosen:
    // [0] the count for unbounded samplers (at most 50000), [1] the device's update-after-bind
    // sampler limit, [2] the count for unbounded sampled images (at most 50000), [3] the device's
    // update-after-bind sampled-image limit. All zero before.
    static std::array<uint32_t, 4> BindingLimits;

    DescriptorSetLayoutSpecification() = default;
    explicit DescriptorSetLayoutSpecification(uint32_t set) : m_set(set) {}

    DescriptorSetLayoutSpecification& withBindingAt(vk::DescriptorType type, uint32_t binding,
                                                    vk::ShaderStageFlags stages, std::string_view name, uint32_t count);
    // A variable-count binding (flags update-after-bind, partially bound, variable count) whose
    // count is the type's limit, reduced by `reserved` when both would pass the device limit.
    DescriptorSetLayoutSpecification& withUnboundedBindingAt(vk::DescriptorType type, uint32_t binding,
                                                             vk::ShaderStageFlags stages, uint32_t reserved,
                                                             std::string_view name);

    uint32_t set() const noexcept { return m_set; }
    size_t size() const noexcept { return m_bindings.size(); }
    const std::vector<vk::DescriptorSetLayoutBinding>& bindings() const noexcept { return m_bindings; }
    const std::vector<vk::DescriptorBindingFlags>& bindingFlags() const noexcept { return m_bindingFlags; }
    const std::vector<DescriptorBindingLayout>& uniforms() const noexcept { return m_uniforms; }
    const std::string& bindingName(size_t index) const { return m_uniforms.at(index).name; }
    bool isUnboundedBinding(size_t index) const { return m_uniforms.at(index).unbounded; }
    bool hasVariableBindingSize() const noexcept;
    bool hasUpdateAfterBind() const noexcept;

    // A hash of binding numbers, types, stages and counts, computed once and cached (names and
    // flags do not enter it). Complete the specification before asking.
    uint64_t getHash() const noexcept;
    // Merges another stage's specification of the same set: false (after an error line) on a
    // type or count conflict, or for another set.
    bool merge(const DescriptorSetLayoutSpecification& other);
    void logLayout() const;

private:
    uint32_t m_set = 0;
    std::vector<vk::DescriptorSetLayoutBinding> m_bindings;
    std::vector<DescriptorBindingLayout> m_uniforms;
    std::vector<vk::DescriptorBindingFlags> m_bindingFlags;
    mutable uint64_t m_hash = 0;
};

namespace detail {
// The descriptor count of an unbounded binding of the type (see BindingLimits).
uint32_t unboundedDescriptorCountForType(vk::DescriptorType type, uint32_t reserved) noexcept;
} // namespace detail

} // namespace vistrel::renderer::vulkan
