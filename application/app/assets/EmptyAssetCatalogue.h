#pragma once

// The asset provider of an application built without the asset library: its catalogue is
// fetched at once and holds no asset, so every asset model the plug-in names is reported as not
// found instead of being waited for.

#include "assets/AssetProvider.h"

namespace Vistrel::Assets {

class EmptyAssetCatalogue final : public AssetProvider {
public:
    Task<void> fetch(CacheLevel) override { return Task<void>(nullptr); }
    std::shared_ptr<AssetData> assetById(String const&) const override { return nullptr; }
};

} // namespace Vistrel::Assets
