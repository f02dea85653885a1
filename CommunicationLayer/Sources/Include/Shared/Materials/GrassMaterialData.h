#pragma once

namespace Vistrel::Materials {

// The grass properties, and in the same form the carpet properties; 16 bytes on the link.
struct GrassMaterialData {
    double Height = 0.0;
    double HeightVariation = 0.0;
};

} // namespace Vistrel::Materials
