#pragma once

#include "Include/Shared/Assets/AssetOutline.h"

#include <string>

namespace Vistrel::Assets {

struct AssetDefinition {
    // The asset's identifier (GUID text).
    std::string Id;
    std::string Name;
    AssetOutline Outline;
};

} // namespace Vistrel::Assets
