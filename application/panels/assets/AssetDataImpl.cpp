#include "assets/AssetDataImpl.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "RegularFileRead.h"

#include "Utilities/Path.h"
#include "assets/AssetProviderImpl.h"
#include "assets/AssetService.h"
#include "json/SafeJsonRead.h"
#include "tasks/AfterAll.h"
#include "tasks/AsyncTask.h"
#include "zip/ZipArchiveExtractor.h"

namespace fs = std::filesystem;

namespace Vistrel::Assets {

namespace {

using PathTask = Task<fs::path>;

// The largest outline file read; a larger one is refused unread.
constexpr std::uint64_t MaximumOutlineBytes = std::uint64_t(64) << 20;

template <class T>
Task<void> Devoided(Task<T> task)
{
    return task.template then<void>();
}

} // namespace

Task<fs::path> GetCachedFile(String const& url, fs::path const& file, CacheLevel level)
{
    if (level < Refresh && fs::exists(file)) {
        return PathTask(file);
    }
    if (level <= CacheOnly) {
        return PathTask(NotFound("Not Found"));
    }
    return Get(url, file).then([file](nlohmann::json const&) { return file; });
}

fs::path AssetDataImpl::LocalStorage() const
{
    std::string const& id = guid;
    if (id.empty() || id == "." || id == ".." || id.find('/') != std::string::npos || id.find('\\') != std::string::npos
        || id.find('\0') != std::string::npos) {
        throw Exception("The asset guid \"{}\" cannot name a folder", id);
    }
    if (provider == nullptr) {
        throw Exception("No asset catalogue has been fetched");
    }
    return Path::WriteableFolder(fs::path(std::string(Format("{}/{}/r{}", provider->assetFolder(), id, revision))));
}

Task<fs::path> AssetDataImpl::getThumbnail(CacheLevel level)
{
    return thumbnailCache.cache(
        [this, level] { return GetCachedFile(thumbnailUrl, LocalStorage() / ThumbnailFilename, level); }, true);
}

Task<Ptr<OutlineData>> AssetDataImpl::getOutline(CacheLevel level)
{
    return outlineCache.cache(
        [this, level] {
            return GetCachedFile(outlineUrl, LocalStorage() / OutlineFilename, level).then([](fs::path const& file) {
                // Only a regular file within the bound is read: a FIFO would wait for a writer.
                std::string text;
                std::string reason;
                if (!vistrel::filewriting::readRegularFile(file, MaximumOutlineBytes, text, reason)) {
                    throw NotFound("The asset's outline is not read: {}", reason);
                }
                auto outline = std::make_shared<OutlineData>();
                from_json(nlohmann::json::parse(text), *outline);
                return Ptr<OutlineData>(std::move(outline));
            });
        },
        true);
}

Task<fs::path> AssetDataImpl::getRenderData(CacheLevel level)
{
    fs::path const folder = LocalStorage() / RenderdataFolder;
    // The folder counts once its model is in it: one that an ended unpacking left without it is
    // unpacked again.
    if (level < Refresh && availableOffline()) {
        return PathTask(folder);
    }
    if (level <= CacheOnly) {
        return PathTask(NotFound("Not Found"));
    }
    return renderDataCache.cache(
        [this, level, folder] {
            String const id = guid;
            fs::path const archive = LocalStorage() / RenderdataZip;
            return Get(Format("v1/assets/render-data/{}", id))
                .then([archive, level](nlohmann::json const& reply) {
                    String url;
                    nlohmann::json const& member = reply % "renderDataUrl";
                    if (member.is_string()) {
                        url = member.get<std::string>();
                    }
                    if (url.empty()) {
                        throw Exception("No renderDataUrl");
                    }
                    return GetCachedFile(url, archive, level);
                })
                .then([folder](fs::path const& zip) {
                    return AsyncTask([zip, folder] {
                        // Unpacked beside the folder and moved in whole: an asset placed while its
                        // archive unpacks found the folder before its model and drew nothing.
                        fs::path const unpacking = fs::path(folder).concat(".unpacking");
                        fs::remove_all(unpacking);
                        ZipArchiveExtractor().extractAll(zip, unpacking);
                        fs::remove_all(folder);
                        fs::rename(unpacking, folder);
                        return folder;
                    });
                });
        },
        true);
}

Task<fs::path> AssetDataImpl::getGltf(CacheLevel level)
{
    String const name = Format("{}.gltf", guid);
    return getRenderData(level).then([name](fs::path const& folder) { return folder / std::string(name); });
}

bool AssetDataImpl::availableOffline() const
{
    return fs::exists(LocalStorage() / RenderdataFolder / std::string(Format("{}.gltf", guid)));
}

Task<void> AssetDataImpl::makeAvailableOffline()
{
    std::vector<Task<void>> const parts{Devoided(getThumbnail(PreferCache)), Devoided(getOutline(PreferCache)),
                                        Devoided(getRenderData(PreferCache))};
    return AfterAll(parts, false);
}

bool AssetDataImpl::isUpToDate(int minimum, String const& key) const
{
    return key == upToDateKey && revision >= minimum;
}

} // namespace Vistrel::Assets
