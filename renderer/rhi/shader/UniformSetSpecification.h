#pragma once

// The abstract description of one set of uniforms (one descriptor set) of a shader unit; the
// Vulkan descriptor set layout description implements it.

#include "rhi/shader/Uniform.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vistrel::renderer::rhi::shader {

class UniformSetSpecification {
public:
    virtual ~UniformSetSpecification() = default;
    // The uniform of that name, or null.
    virtual Uniform* lookupUniform(std::string_view name) = 0;
    virtual const Uniform* lookupUniform(std::string_view name) const = 0;
    virtual size_t size() const = 0;
    virtual std::string bindingName(size_t index) const = 0;
    virtual const Uniform& uniformInfo(size_t index) const = 0;
};

} // namespace vistrel::renderer::rhi::shader
