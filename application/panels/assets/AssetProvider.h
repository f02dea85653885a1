#pragma once

// The asset catalogue service: loads the catalogue (icons, categories, tags, assets) from the
// asset web service or its cache files in the asset folder, keeps it by guid, restores and saves
// the favourites, and holds the library's settings (asset folder, offline). A service
// (`Dependency<Assets::AssetProvider>`, an AssetProviderImpl); main thread only, its tasks
// settle there.

#include <filesystem>

#include "assets/AssetData.h"
#include "assets/Assets.h"
#include "services/Dependency.h"
#include "tasks/Task.h"
#include "text/String.h"

namespace Vistrel::Assets {

class AssetProvider {
public:
    virtual ~AssetProvider() = default;

    // Loads the catalogue. Below Refresh, a fetch already made or running is answered again,
    // whatever its outcome.
    virtual Task<void> fetch(CacheLevel level) = 0;
    // Writes the settings and (with a catalogue) the favourites; never waits, never fails.
    virtual Task<void> save() = 0;
    // The record of that guid, or empty (also before the catalogue is fetched).
    virtual Ptr<IconData> iconById(String const& guid) = 0;
    virtual Ptr<CategoryData> categoryById(String const& guid) = 0;
    virtual Ptr<TagData> tagById(String const& guid) = 0;
    virtual Ptr<AssetData> assetById(String const& guid) const = 0;
    virtual std::set<Ptr<CategoryData>> getCategories() = 0;
    virtual std::set<Ptr<TagData>> getTags() = 0;
    virtual AssetSet getAssets() = 0;
    virtual std::filesystem::path assetFolder() const = 0;
    // Takes effect at once for the assets' files, at the next fetch for the catalogue's.
    virtual void setAssetFolder(std::filesystem::path const& folder) = 0;
    virtual bool offline() const = 0;
    virtual void setOffline(bool offline) = 0;
};

} // namespace Vistrel::Assets

namespace Vistrel {

// An AssetProviderImpl.
template <>
Dependency<Assets::AssetProvider> Instantiate<Assets::AssetProvider>();

} // namespace Vistrel
