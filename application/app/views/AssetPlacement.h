#pragma once

// The placement of an asset chosen in the asset library: its outline is fetched (the file on disk
// or a download) and the plug-in is asked to place the asset in the host model, which then names
// it in the world; the render data is downloaded meanwhile, so that the world finds it. Main
// thread.

#include "Include/Shared/Link/IAssetsPLUGIN.h"
#include "assets/AssetData.h"

namespace Vistrel::View {

// plugin: none without a link (nothing is asked). Without an outline the asset is placed without
// a footprint.
void BeginAssetPlacement(Ptr<Assets::AssetData> const& asset, Assets::IAssetsPLUGIN* plugin);

} // namespace Vistrel::View
