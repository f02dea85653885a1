#pragma once

// An asset of the catalogue with its files in "<asset folder>/<guid>/r<revision>": the
// thumbnail, the outline, the render-data archive and its unpacked folder. Downloads are
// memoised per object (a rejected one is tried again on the next call); the archive is
// unpacked on a worker thread. Main thread only.

#include "assets/AssetData.h"

namespace Vistrel::Assets {

inline constexpr char const* ThumbnailFilename = "thumbnail.jpg";
inline constexpr char const* OutlineFilename = "outline.json";
inline constexpr char const* RenderdataZip = "renderdata.zip";
inline constexpr char const* RenderdataFolder = "renderdata";

// The file: on disk below Refresh when it exists; else, at CacheOnly, rejected with NotFound
// "Not Found"; else downloaded from the URL (replacing it).
Task<std::filesystem::path> GetCachedFile(String const& url, std::filesystem::path const& file, CacheLevel level);

class AssetDataImpl final : public AssetData {
public:
    Task<std::filesystem::path> getThumbnail(CacheLevel level) override;
    Task<std::filesystem::path> getRenderData(CacheLevel level) override;
    Task<Ptr<OutlineData>> getOutline(CacheLevel level) override;
    Task<std::filesystem::path> getGltf(CacheLevel level) override;
    bool availableOffline() const override;
    Task<void> makeAvailableOffline() override;
    bool isFavorite() const override { return favorite; }
    void setFavorite(bool value) override { favorite = value; }
    bool isUpToDate(int revision, String const& key) const override;

    // The revision folder, created when missing. The guid names a folder: one that is empty,
    // "." or "..", or holds a separator, is refused (Exception) before anything is touched.
    std::filesystem::path LocalStorage() const;

private:
    Task<std::filesystem::path> thumbnailCache;
    Task<std::filesystem::path> renderDataCache;
    Task<Ptr<OutlineData>> outlineCache;
    bool favorite = false;
};

} // namespace Vistrel::Assets
