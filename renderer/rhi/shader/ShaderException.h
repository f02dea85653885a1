#pragma once

// Failures while shader text is read, prepared or compiled. The SPIR-V compiler's exception
// type derives from this one.

#include <stdexcept>
#include <string>

namespace vistrel::renderer::rhi::shader {

enum class ExceptionType : int {
    COMPILE_ERROR = 0,
    SOURCE_ERROR = 2,
};

class Exception : public std::runtime_error {
public:
    Exception(ExceptionType type, const std::string& message)
        : std::runtime_error(message)
        , m_type(type)
    {
    }

    ExceptionType getType() const noexcept { return m_type; }

private:
    ExceptionType m_type;
};

} // namespace vistrel::renderer::rhi::shader
