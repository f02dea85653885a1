#pragma once

// One asset of the catalogue: its record (read by the catalogue readers, Assets.h) and access to
// its files: thumbnail, outline and render data (a glTF model with its resources), each from the
// asset folder on disk or downloaded. Made by the provider's catalogue reads as AssetDataImpl and
// shared; replaced as a whole when the catalogue is read again. Main thread only; the tasks
// settle on the main thread.

#include <cstdint>
#include <filesystem>
#include <set>

#include "assets/Assets.h"
#include "base/Ptr.h"
#include "tasks/Task.h"
#include "text/String.h"

namespace Vistrel::Assets {

// How far files on disk may stand in for downloads: 0 and below only what is on disk, 1 what is
// on disk or else a download, 2 and above a new download.
using CacheLevel = int;
inline constexpr CacheLevel CacheOnly = 0;
inline constexpr CacheLevel PreferCache = 1;
inline constexpr CacheLevel Refresh = 2;

class AssetData {
public:
    virtual ~AssetData() = default;

    virtual Task<std::filesystem::path> getThumbnail(CacheLevel level) = 0;
    // The unpacked "renderdata" folder.
    virtual Task<std::filesystem::path> getRenderData(CacheLevel level) = 0;
    virtual Task<Ptr<OutlineData>> getOutline(CacheLevel level) = 0;
    // The model file "<guid>.gltf" of the render data (not checked to exist).
    virtual Task<std::filesystem::path> getGltf(CacheLevel level) = 0;
    // Whether the model file is on disk; asks nothing.
    virtual bool availableOffline() const = 0;
    // Thumbnail, outline and render data at once; rejected with the first failure.
    virtual Task<void> makeAvailableOffline() = 0;
    virtual bool isFavorite() const = 0;
    virtual void setFavorite(bool favorite) = 0;
    virtual bool isUpToDate(int revision, String const& key) const = 0;

    String guid;
    std::int32_t revision = 0;
    String name;
    String description;
    Ptr<CategoryData> category;
    std::set<Ptr<TagData>> tags;
    String upToDateKey;
    String thumbnailUrl;
    String outlineUrl;
};

} // namespace Vistrel::Assets
