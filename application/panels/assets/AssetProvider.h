#pragma once

// The asset catalogue: fetched once (or again on request) and then asked for assets by their
// identifier. A service (`Dependency<Assets::AssetProvider>`); its tasks settle on the main
// thread, where the world interface reads and writes its state without a lock.

#include <memory>

#include "assets/AssetData.h"
#include "tasks/Task.h"
#include "text/String.h"

namespace Vistrel::Assets {

class AssetProvider {
public:
    virtual ~AssetProvider() = default;

    // Loads the catalogue. With level 1 a fetch already made or running is reused.
    virtual Task<void> fetch(CacheLevel level) = 0;
    // The asset with that identifier, or null (also before the catalogue is fetched).
    virtual std::shared_ptr<AssetData> assetById(String const& id) const = 0;
};

} // namespace Vistrel::Assets
