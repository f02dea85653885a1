#pragma once

#include "math/Vector3.h"

#include <vector>

namespace Vistrel::Assets {

// The footprint of an asset: corner points and triangles over them, three indices each.
struct AssetOutline {
    std::vector<::Vistrel::Vector3> Points;
    std::vector<int> TriangleIndices;
};

} // namespace Vistrel::Assets
