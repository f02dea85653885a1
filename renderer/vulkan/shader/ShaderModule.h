#pragma once

// One SPIR-V module and the stage description a pipeline is built from.

#include "vulkan/memory/TypedResource.h"

#include <string_view>
#include <vector>

namespace vistrel::renderer::vulkan {

class ShaderModule final : public TypedResource<vk::ShaderModule> {
public:
    ShaderModule() = default;
    ShaderModule(Device* device, vk::ShaderModule module) noexcept
        : TypedResource(device, module)
    {
    }
    ShaderModule(ShaderModule&&) noexcept = default;
    ShaderModule& operator=(ShaderModule&&) noexcept = default;
    ~ShaderModule() override;

    // The bytes must be a whole number of 32-bit words; throws "vk::Device::createShaderModule".
    static ShaderModule Create(Device* device, const std::vector<char>& code);

    // The record points into `entryPoint`, which must be zero-terminated and outlive the
    // pipeline creation.
    vk::PipelineShaderStageCreateInfo getShaderStage(vk::ShaderStageFlagBits stage, std::string_view entryPoint) const;

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;
};

} // namespace vistrel::renderer::vulkan
