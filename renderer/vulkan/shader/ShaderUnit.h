#pragma once

// The Vulkan side of one shader program variant: every stage compiled to SPIR-V (or taken from
// a precompiled ".spirv" file), a Vulkan shader module per (stage, shader group), and the
// reflection of all modules: descriptor-set layout descriptions merged over the stages,
// push-constant ranges by block, vertex inputs, fragment outputs and the compute local size.
// A requested compute work-group size reaches the modules through specialisation constants 10,
// 11 and 12 as well.
//
// Built completely in its constructor on the requesting (render) thread and read only after.
// Never throws for a bad shader: any failure of compilation, module creation or reflection
// leaves the unit invalid (logged, the compiler's message recorded as a shader compiler error).

#include "vulkan/pipelines/DescriptorSetLayoutSpecification.h"
#include "vulkan/shader/SpirvReflection.h"

#include "rhi/shader/ShaderUnit.h"

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::vulkan {
class Device;
class ShaderModule;
} // namespace vistrel::renderer::vulkan

namespace vistrel::renderer::vulkan::shader {

class SpirvCompiler;

class ShaderUnit : public rhi::shader::ShaderUnit {
public:
    // Vulkan's value of a group without shader of that kind.
    static constexpr uint32_t UnusedShader = VK_SHADER_UNUSED_KHR;

    ShaderUnit(const rhi::shader::ShaderFileList& files, const rhi::shader::UberParams& params,
               const glm::ivec3& groupSize, uint32_t typeMask, Device* device, const SpirvCompiler& compiler);
    ~ShaderUnit() override;

    // What a graphics or compute pipeline is built from: one stage per module (pointing at the
    // specialisation info when a work-group size was requested), a copy of every set layout
    // description, the push-constant ranges and their block names.
    void getPipelineCreationInfos(std::vector<vk::PipelineShaderStageCreateInfo>& stages,
                                  std::vector<DescriptorSetLayoutSpecification>& setLayouts,
                                  std::vector<vk::PushConstantRange>& pushConstantRanges,
                                  std::vector<std::string>& pushConstantNames) const;
    // The same for a ray-tracing pipeline, with every stage placed into the group its file names:
    // the ray-generation group (group 0 only; reset here, so a caller may pass a default record),
    // triangle hit groups (procedural when they hold an intersection shader), miss and callable
    // groups. The stage and group lists handed in are extended, not replaced. Throws
    // std::runtime_error for a ray-generation shader outside group 0 or twice, two shaders of one
    // kind in one group, a shader without a group index, or a stage a ray-tracing pipeline cannot
    // hold; the stages appended so far stay.
    void getPipelineCreationInfos(std::vector<vk::PipelineShaderStageCreateInfo>& stages,
                                  vk::RayTracingShaderGroupCreateInfoKHR& raygenGroup,
                                  std::vector<vk::RayTracingShaderGroupCreateInfoKHR>& hitGroups,
                                  std::vector<vk::RayTracingShaderGroupCreateInfoKHR>& missGroups,
                                  std::vector<vk::RayTracingShaderGroupCreateInfoKHR>& callableGroups,
                                  std::vector<DescriptorSetLayoutSpecification>& setLayouts,
                                  std::vector<vk::PushConstantRange>& pushConstantRanges,
                                  std::vector<std::string>& pushConstantNames) const;

    std::shared_ptr<ShaderModule> createShaderModule(Device* device, const std::vector<char>& code) const;

    size_t getModuleCount() const noexcept { return m_modules.size(); }
    bool hasSpecialization() const noexcept { return !m_specializationEntries.empty(); }
    const vk::SpecializationInfo& getSpecializationInfo() const noexcept { return m_specializationInfo; }
    const std::vector<vk::PushConstantRange>& getPushConstantRanges() const noexcept { return m_pushConstantRanges; }
    const std::vector<std::string>& getPushConstantNames() const noexcept { return m_pushConstantNames; }

private:
    struct ModuleKey {
        vk::ShaderStageFlagBits stage = vk::ShaderStageFlagBits::eVertex;
        uint32_t group = 0;
        bool operator==(const ModuleKey&) const = default;
    };
    struct ModuleKeyHash {
        size_t operator()(const ModuleKey& key) const noexcept;
    };
    struct ModuleEntry {
        // Zero-terminated for the stage record.
        std::string entryPoint;
        std::shared_ptr<ShaderModule> module;
    };

    void generateShaderModules(Device* device, const SpirvCompiler& compiler);
    void addModule(Device* device, vk::ShaderStageFlagBits stage, uint32_t group, std::string_view entryPoint,
                   const std::vector<char>& code);
    void reflectSpirv(const std::vector<char>& code, vk::ShaderStageFlagBits stage);
    void reflectDescriptorSetLayout(const SpirvReflection& module, vk::ShaderStageFlagBits stage);
    void reflectInputVariables(const SpirvReflection& module);
    void reflectOutputVariables(const SpirvReflection& module);
    void reflectPushConstants(const SpirvReflection& module, vk::ShaderStageFlagBits stage);
    void reflectLocalSize(const SpirvReflection& module);
    void handleErrorException(const std::string& message);
    void fillShaderStage(std::vector<vk::PipelineShaderStageCreateInfo>& stages, const ModuleKey& key,
                         const ModuleEntry& entry) const;
    void fillShaderReflect(std::vector<DescriptorSetLayoutSpecification>& setLayouts,
                           std::vector<vk::PushConstantRange>& pushConstantRanges,
                           std::vector<std::string>& pushConstantNames) const;

    std::unordered_map<ModuleKey, ModuleEntry, ModuleKeyHash> m_modules;
    std::vector<vk::SpecializationMapEntry> m_specializationEntries;
    vk::SpecializationInfo m_specializationInfo;
    std::vector<vk::PushConstantRange> m_pushConstantRanges;
    std::vector<std::string> m_pushConstantNames;
};

namespace detail {
// Interface variables of a stage; built-ins are left out, a struct is skipped with a warning,
// unsupported types are kept with type 0 after an error line.
rhi::shader::ShaderInterfaceSpecification
toShaderInterfaceSpecification(const std::vector<SpirvReflection::InterfaceVariable>& variables);
// int/uint and ivecN/uvecN (an integer matrix is reported and typed by its rows).
rhi::shader::UniformType toIntegerVariable(const SpirvReflection::InterfaceVariable& variable);
// float, vecN, and matN for square matrices (other matrices: type 0 after an error line).
rhi::shader::UniformType toFloatVariable(const SpirvReflection::InterfaceVariable& variable);
} // namespace detail

} // namespace vistrel::renderer::vulkan::shader
