#include "rhi/shader/ShaderInterfaceSpecification.h"

#include <algorithm>

namespace vistrel::renderer::rhi::shader {

void ShaderInterfaceSpecification::sort()
{
    std::sort(variables.begin(), variables.end(), [](const InterfaceVariable& a, const InterfaceVariable& b) {
        if (a.location != b.location) {
            return a.location < b.location;
        }
        return a.location == InterfaceVariable::NoLocation && a.name < b.name;
    });
}

} // namespace vistrel::renderer::rhi::shader
