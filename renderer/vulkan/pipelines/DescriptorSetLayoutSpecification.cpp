#include "vulkan/pipelines/DescriptorSetLayoutSpecification.h"

#include "rhi/HashCombine.h"

#include "vulkan/device/Device.h"
#include "vulkan/pipelines/UsageMapping.h"

#include "foundation/Log.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace vistrel::renderer::vulkan {

std::array<uint32_t, 4> DescriptorSetLayoutSpecification::BindingLimits = {0, 0, 0, 0};

namespace {
constexpr uint64_t DescriptorLayoutHashSeed = 0x5756349858543353ull;
constexpr uint32_t UnboundedDescriptorDefaultCount = 50000;

const vk::DescriptorBindingFlags UnboundedBindingFlags = vk::DescriptorBindingFlagBits::eUpdateAfterBind
                                                         | vk::DescriptorBindingFlagBits::ePartiallyBound
                                                         | vk::DescriptorBindingFlagBits::eVariableDescriptorCount;
} // namespace

DescriptorBindingLayout::DescriptorBindingLayout(vk::DescriptorType type, std::string name, uint32_t count,
                                                 bool unbounded)
    : rhi::shader::Uniform(fromDescriptorTypeAndCount(type, count), std::move(name), count, unbounded)
{
}

void DescriptorBindingLayout::setCount(vk::DescriptorType type, uint32_t count)
{
    m_count = count;
    m_type = fromDescriptorTypeAndCount(type, count);
}

uint32_t detail::unboundedDescriptorCountForType(vk::DescriptorType type, uint32_t reserved) noexcept
{
    const auto& limits = DescriptorSetLayoutSpecification::BindingLimits;
    auto countFor = [reserved](uint32_t limit, uint32_t deviceValue) -> uint32_t {
        if (static_cast<uint64_t>(limit) + reserved < deviceValue) {
            return limit;
        }
        return limit > reserved ? limit - reserved : 0;
    };
    switch (type) {
    case vk::DescriptorType::eSampler:
    case vk::DescriptorType::eCombinedImageSampler:
        return countFor(limits[0], limits[1]);
    case vk::DescriptorType::eSampledImage:
        return countFor(limits[2], limits[3]);
    default:
        return UnboundedDescriptorDefaultCount;
    }
}

std::vector<std::shared_ptr<DescriptorSetLayout>>
detail::getOrCreateDescriptorSetLayouts(Device& device,
                                        const std::vector<DescriptorSetLayoutSpecification>& descriptions)
{
    std::vector<std::shared_ptr<DescriptorSetLayout>> layouts;
    layouts.reserve(descriptions.size());
    for (const DescriptorSetLayoutSpecification& description : descriptions) {
        layouts.push_back(device.getOrCreateDescriptorSetLayout(description));
    }
    return layouts;
}

DescriptorSetLayoutSpecification& DescriptorSetLayoutSpecification::withBindingAt(vk::DescriptorType type,
                                                                                  uint32_t binding,
                                                                                  vk::ShaderStageFlags stages,
                                                                                  std::string_view name, uint32_t count)
{
    m_bindings.emplace_back(binding, type, count, stages, nullptr);
    m_bindingFlags.emplace_back();
    m_uniforms.emplace_back(type, std::string(name), count, false);
    return *this;
}

DescriptorSetLayoutSpecification& DescriptorSetLayoutSpecification::withUnboundedBindingAt(
    vk::DescriptorType type, uint32_t binding, vk::ShaderStageFlags stages, uint32_t reserved, std::string_view name)
{
    const uint32_t count = detail::unboundedDescriptorCountForType(type, reserved);
    m_bindings.emplace_back(binding, type, count, stages, nullptr);
    m_bindingFlags.push_back(UnboundedBindingFlags);
    m_uniforms.emplace_back(type, std::string(name), count, true);
    return *this;
}

rhi::shader::Uniform* DescriptorSetLayoutSpecification::lookupUniform(std::string_view name)
{
    auto found = std::find_if(m_uniforms.begin(), m_uniforms.end(),
                              [name](const DescriptorBindingLayout& uniform) { return uniform.getName() == name; });
    return found != m_uniforms.end() ? &*found : nullptr;
}

const rhi::shader::Uniform* DescriptorSetLayoutSpecification::lookupUniform(std::string_view name) const
{
    return const_cast<DescriptorSetLayoutSpecification*>(this)->lookupUniform(name);
}

bool DescriptorSetLayoutSpecification::isUnboundedBinding(
    std::vector<vk::DescriptorSetLayoutBinding>::const_iterator binding) const
{
    const auto index = static_cast<size_t>(binding - m_bindings.cbegin());
    return static_cast<bool>(m_bindingFlags.at(index) & vk::DescriptorBindingFlagBits::eVariableDescriptorCount);
}

bool DescriptorSetLayoutSpecification::hasVariableBindingSize() const noexcept
{
    return std::any_of(m_bindingFlags.begin(), m_bindingFlags.end(), [](vk::DescriptorBindingFlags flags) {
        return static_cast<bool>(flags & vk::DescriptorBindingFlagBits::eVariableDescriptorCount);
    });
}

bool DescriptorSetLayoutSpecification::hasUpdateAfterBind() const noexcept
{
    return std::any_of(m_bindingFlags.begin(), m_bindingFlags.end(), [](vk::DescriptorBindingFlags flags) {
        return static_cast<bool>(flags & vk::DescriptorBindingFlagBits::eUpdateAfterBind);
    });
}

uint64_t DescriptorSetLayoutSpecification::getHash() const noexcept
{
    if (m_hash != 0) {
        return m_hash;
    }
    uint64_t h = DescriptorLayoutHashSeed;
    for (const vk::DescriptorSetLayoutBinding& binding : m_bindings) {
        h = rhi::hashCombine(h, binding.binding);
        h = rhi::hashCombine(h, static_cast<uint64_t>(binding.descriptorType));
        h = rhi::hashCombine(h, static_cast<VkShaderStageFlags>(binding.stageFlags));
        h = rhi::hashCombine(h, binding.descriptorCount);
    }
    m_hash = h;
    return m_hash;
}

bool DescriptorSetLayoutSpecification::merge(const DescriptorSetLayoutSpecification& other)
{
    if (other.m_set != m_set) {
        return false;
    }
    uint32_t reserved = 0;
    for (size_t i = 0; i < other.m_bindings.size(); ++i) {
        const vk::DescriptorSetLayoutBinding& incoming = other.m_bindings[i];
        const std::string& incomingName = other.m_uniforms[i].getName();
        auto found = std::find_if(m_bindings.begin(), m_bindings.end(),
                                  [&incoming](const auto& b) { return b.binding == incoming.binding; });
        if (found == m_bindings.end()) {
            if (other.m_uniforms[i].isUnbounded()) {
                withUnboundedBindingAt(incoming.descriptorType, incoming.binding, incoming.stageFlags, reserved,
                                       incomingName);
            } else {
                withBindingAt(incoming.descriptorType, incoming.binding, incoming.stageFlags, incomingName,
                              incoming.descriptorCount);
                reserved += incoming.descriptorCount;
            }
            continue;
        }
        const size_t index = static_cast<size_t>(found - m_bindings.begin());
        const std::string& ownName = m_uniforms[index].getName();
        if (found->descriptorType != incoming.descriptorType) {
            PLOG_ERROR << "Descriptor types do not match: " << vk::to_string(found->descriptorType) << " vs. "
                       << vk::to_string(incoming.descriptorType) << " in binding " << incoming.binding
                       << ". (Names are '" << ownName << "' and '" << incomingName << "')";
            return false;
        }
        if (found->descriptorCount != incoming.descriptorCount) {
            if (m_uniforms[index].isUnbounded()) {
                found->descriptorCount = std::min(found->descriptorCount, incoming.descriptorCount);
                m_uniforms[index].setCount(found->descriptorType, found->descriptorCount);
            } else {
                PLOG_ERROR << "Descriptor counts do not match: " << found->descriptorCount << " vs. "
                           << incoming.descriptorCount << " in binding " << incoming.binding << ". (Names are '"
                           << ownName << "' and '" << incomingName << "')";
                return false;
            }
        }
        if (ownName != incomingName) {
            PLOG_WARNING << "Descriptor names do not match: '" << ownName << "' vs. '" << incomingName
                         << "' in binding " << incoming.binding << ". (Using '" << ownName << "')";
        }
        found->stageFlags |= incoming.stageFlags;
    }
    return true;
}

void DescriptorSetLayoutSpecification::MergeInto(
    const DescriptorSetLayoutSpecification& description,
    std::vector<std::unique_ptr<rhi::shader::UniformSetSpecification>>& sets)
{
    bool taken = false;
    for (const std::unique_ptr<rhi::shader::UniformSetSpecification>& set : sets) {
        auto* vulkanSet = dynamic_cast<DescriptorSetLayoutSpecification*>(set.get());
        if (vulkanSet != nullptr && vulkanSet->merge(description)) {
            taken = true;
            break;
        }
    }
    if (!taken) {
        sets.push_back(std::make_unique<DescriptorSetLayoutSpecification>(description));
    }
    auto setNumber = [](const std::unique_ptr<rhi::shader::UniformSetSpecification>& set) {
        const auto* vulkanSet = dynamic_cast<const DescriptorSetLayoutSpecification*>(set.get());
        return vulkanSet != nullptr ? vulkanSet->set() : UINT32_MAX;
    };
    std::stable_sort(sets.begin(), sets.end(),
                     [&setNumber](const auto& a, const auto& b) { return setNumber(a) < setNumber(b); });
}

void DescriptorSetLayoutSpecification::logLayout() const
{
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        std::ostringstream line;
        line << "Binding " << std::setw(2) << m_bindings[i].binding << ": '" << m_uniforms[i].getName()
             << "' Type=" << vk::to_string(m_bindings[i].descriptorType) << " Count=" << m_bindings[i].descriptorCount
             << " Stages:" << vk::to_string(m_bindings[i].stageFlags);
        PLOG_DEBUG << line.str();
    }
}

} // namespace vistrel::renderer::vulkan
