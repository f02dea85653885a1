#pragma once

#include "Include/Shared/Assets/AssetDefinition.h"
#include "Include/Shared/Assets/AssetSourceType.h"

namespace Vistrel::Assets::Placement {

// The application asks the plug-in to place this asset in the host model.
struct AssetPlacementEventArgs {
    AssetDefinition Definition;
    AssetSourceType AssetSource = AssetSourceType::Remote;
};

} // namespace Vistrel::Assets::Placement
