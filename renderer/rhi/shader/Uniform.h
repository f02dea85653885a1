#pragma once

// The description of one bound uniform of a shader unit; the Vulkan descriptor binding
// description derives from it.

#include "rhi/shader/UniformType.h"

#include <cstdint>
#include <string>

namespace vistrel::renderer::rhi::shader {

class Uniform {
public:
    Uniform() = default;
    Uniform(UniformType type, std::string name, uint32_t count, bool unbounded)
        : m_type(type)
        , m_name(std::move(name))
        , m_count(count)
        , m_unbounded(unbounded)
    {
    }
    virtual ~Uniform() = default;

    UniformType getType() const noexcept { return m_type; }
    const std::string& getName() const noexcept { return m_name; }
    uint32_t getCount() const noexcept { return m_count; }
    bool isUnbounded() const noexcept { return m_unbounded; }

protected:
    UniformType m_type = UniformType::UNKNOWN;
    std::string m_name;
    uint32_t m_count = 0;
    bool m_unbounded = false;
};

} // namespace vistrel::renderer::rhi::shader
