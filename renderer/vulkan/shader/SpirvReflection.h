#pragma once

// Reflection of one SPIR-V module through SPIRV-Cross's C interface: its descriptor bindings,
// stage inputs and outputs, push-constant blocks and compute local size, in plain records. The
// shader units turn them into set layouts, interface variables and push-constant ranges.
//
// One object per module, used by one thread and dropped right after reflection.

#include <vulkan/vulkan.hpp>

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct spvc_context_s;
struct spvc_compiler_s;
struct spvc_resources_s;

namespace vistrel::renderer::vulkan::shader {

class SpirvReflection {
public:
    struct Binding {
        uint32_t set = 0;
        uint32_t binding = 0;
        vk::DescriptorType type = vk::DescriptorType::eSampler;
        // The product of the array sizes; 1 for a single descriptor.
        uint32_t count = 1;
        // A runtime-sized array (OpTypeRuntimeArray): the count is left to the layout.
        bool runtimeArray = false;
        // The variable's name, else its type's (a block's) name, else empty.
        std::string name;
    };

    // The numeric kind of an interface variable.
    enum class BaseKind : uint32_t { Other, Boolean, SignedInteger, UnsignedInteger, Float, Struct };

    struct InterfaceVariable {
        std::string name;
        uint32_t location = 0xFFFFFFFFu;
        BaseKind kind = BaseKind::Other;
        // Components of a vector (rows of a matrix); 1 for a scalar.
        uint32_t vectorSize = 1;
        // Columns of a matrix; 1 otherwise.
        uint32_t columns = 1;
        bool isArray = false;
    };

    struct PushConstantBlock {
        // The variable's name, else the block's name.
        std::string name;
        // The lowest member offset and the bytes from there to the end of the block.
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    // Parses the module; throws std::runtime_error "Error parsing SPIR-V code:<result>" when it
    // cannot (also for a size that is not a whole number of words).
    explicit SpirvReflection(const std::vector<char>& code);
    ~SpirvReflection();
    SpirvReflection(const SpirvReflection&) = delete;
    SpirvReflection& operator=(const SpirvReflection&) = delete;

    // Every descriptor binding of the module, ordered by set and binding number. Throws
    // "Error enumerating descriptor bindings in SPIR-V code".
    std::vector<Binding> descriptorBindings() const;
    // Non-built-in stage inputs and outputs. Throw "Error enumerating input variables in SPIR-V
    // code" and "Error enumerating output variables in SPIR-V code".
    std::vector<InterfaceVariable> inputVariables() const;
    std::vector<InterfaceVariable> outputVariables() const;
    std::vector<PushConstantBlock> pushConstantBlocks() const;
    // The number of OpEntryPoint instructions of the module.
    size_t entryPointCount() const noexcept { return m_entryPointCount; }
    // The LocalSize execution mode of the (first) entry point.
    glm::uvec3 localSize() const;

private:
    std::vector<InterfaceVariable> interfaceVariables(int resourceType, const char* failure) const;

    spvc_context_s* m_context = nullptr;
    spvc_compiler_s* m_compiler = nullptr;
    spvc_resources_s* m_resources = nullptr;
    size_t m_entryPointCount = 0;
};

} // namespace vistrel::renderer::vulkan::shader
