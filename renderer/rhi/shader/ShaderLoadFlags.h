#pragma once

#include "foundation/Flags.h"

#include <cstdint>

namespace vistrel::renderer::rhi::shader {

enum class ShaderLoadFlagsBits : uint32_t {
    // "#line" directives name each file by its path in double quotes instead of its number.
    eFileNamesInLineDirectives = 1,
    // A missing include becomes a constant definition that cannot compile, not an "#error" line.
    eIncludeErrorAsConstant = 2,
};
using ShaderLoadFlags = Flags<ShaderLoadFlagsBits, uint32_t>;

} // namespace vistrel::renderer::rhi::shader
