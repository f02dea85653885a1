#pragma once

#include "Include/Shared/Assets/Placement/AssetPlacementEventArgs.h"

namespace Vistrel::Assets {

// The asset library's request to place an asset in the host model ("AssetsPLUGIN" tasks).
class IAssetsPLUGIN {
public:
    virtual void BeginAssetPlacement(Placement::AssetPlacementEventArgs const& args) = 0;

protected:
    ~IAssetsPLUGIN() = default;
};

} // namespace Vistrel::Assets
