#include "rhi/shader/ShaderProgramIdentifier.h"

#include "foundation/text/StringUtils.h"

namespace vistrel::renderer::rhi::shader {

bool ShaderProgramFileIdentifier::operator==(const ShaderProgramFileIdentifier& other) const
{
    return type == other.type && entryPoint == other.entryPoint && group == other.group
           && util::foldCase(path) == util::foldCase(other.path);
}

} // namespace vistrel::renderer::rhi::shader
