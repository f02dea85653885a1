#pragma once

#include "Include/Shared/RGBA.h"

namespace Vistrel::Materials {

// 12 bytes on the link.
struct IlluminationMaterialData {
    ::Vistrel::RGBA EmissiveColor;
    double EmissiveStrength = 0.0;
};

} // namespace Vistrel::Materials
