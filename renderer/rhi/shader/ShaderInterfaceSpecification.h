#pragma once

// The reflected inputs or outputs of a shader unit.

#include "rhi/shader/UniformType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::renderer::rhi::shader {

struct InterfaceVariable {
    static constexpr uint32_t NoLocation = 0xFFFFFFFFu;

    std::string name;
    uint32_t location = NoLocation;
    UniformType type = UniformType::UNKNOWN;
    // The reflection stores 1: arrays and structures are not reflected.
    uint64_t count = 1;
};

struct ShaderInterfaceSpecification {
    std::vector<InterfaceVariable> variables;

    void addVariable(const InterfaceVariable& variable) { variables.push_back(variable); }
    // Located variables first, ascending by location; then those without a location, by name.
    void sort();
};

} // namespace vistrel::renderer::rhi::shader
