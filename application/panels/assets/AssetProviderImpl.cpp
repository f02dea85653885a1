#include "assets/AssetProviderImpl.h"

#include "Utilities/JsonFiles.h"
#include "Utilities/Path.h"
#include "assets/AssetService.h"
#include "json/CacheJson.h"
#include "json/SafeJsonRead.h"
#include "tasks/CancelException.h"

namespace fs = std::filesystem;

namespace Vistrel::Assets {

AssetProviderImpl* provider = nullptr;

namespace {

constexpr char const* ApiVersion = "v1";

// The records of a JSON array; anything else gives none.
template <class X>
std::set<Ptr<X>> ReadSet(Json const& json)
{
    std::set<Ptr<X>> records;
    if (json.is_array()) {
        json >> records;
    }
    return records;
}

} // namespace

fs::path AssetProviderImpl::SettingsFolder()
{
    return Path::UserAppData("assets");
}

AssetProviderImpl::AssetProviderImpl()
{
    fs::path const settings = SettingsFolder();
    m_assetFolder = settings / ApiVersion;
    // The file is written only once a person changes the asset folder or goes offline: without
    // it the defaults hold, which is no cause for a warning.
    std::error_code missing;
    Json const stored =
        std::filesystem::exists(settings / "settings.json", missing) ? LoadJson(settings / "settings.json") : Json();
    std::string folder;
    if (SafeJsonRead(stored)["assetFolder"] >> folder) {
        m_assetFolder = folder;
    }
    SafeJsonRead(stored)["offline"] >> m_offline;
}

AssetProviderImpl::~AssetProviderImpl()
{
    if (provider == this) {
        provider = nullptr;
    }
}

Task<void> AssetProviderImpl::fetch(CacheLevel level)
{
    if (fetchTask && level < Refresh) {
        return fetchTask;
    }
    m_assetFolder = Path::WriteableFolder(m_assetFolder);
    provider = this;
    fs::path const folder = m_assetFolder;
    // A stage that finishes after this provider has gone ends the chain.
    std::weak_ptr<int> const life = m_life;
    auto const alive = [life] {
        if (life.expired()) {
            throw CancelException("Cancelled");
        }
    };
    // Each stage reads its records only once the earlier ones are in, so that the references
    // between them resolve.
    fetchTask = Task<void>(nullptr)
                    .then([folder, level] {
                        return CacheJson(
                            folder / "icons.json", [] { return Get("v1/icons"); }, level);
                    })
                    .then([this, folder, level, alive](Json const& icons) {
                        alive();
                        iconIndex.assign(ReadSet<IconData>(icons));
                        return CacheJson(
                            folder / "categories.json", [] { return Get("v1/categories"); }, level);
                    })
                    .then([this, folder, level, alive](Json const& categories) {
                        alive();
                        categoryIndex.assign(ReadSet<CategoryData>(categories));
                        return CacheJson(
                            folder / "tags.json", [] { return Get("v1/tags"); }, level);
                    })
                    .then([this, folder, level, alive](Json const& tags) {
                        alive();
                        tagIndex.assign(ReadSet<TagData>(tags));
                        return CacheJson(
                            folder / "index.json",
                            [] {
                                return Post("v1/assets/query", Json{{"pageSize", 1}}).then([](Json const& first) {
                                    std::int64_t total = 0;
                                    SafeJsonRead(first)["totalCount"] >> total;
                                    return Post("v1/assets/query", Json{{"pageSize", total}});
                                });
                            },
                            level);
                    })
                    .then([this, folder, alive](Json const& index) {
                        alive();
                        assetIndex.assign(ReadSet<AssetData>(SafeJsonRead(index)["values"].value()));
                        return LoadJsonAsync(folder / "favorites.json")
                            .then([this, alive](Json const& favorites) {
                                alive();
                                std::vector<std::string> guids;
                                if (favorites.is_array()) {
                                    favorites >> guids;
                                }
                                for (std::string const& guid : guids) {
                                    if (Ptr<AssetData> const asset = assetById(String(guid))) {
                                        asset->setFavorite(true);
                                    }
                                }
                            })
                            .except([](std::exception const&) {});
                    });
    return fetchTask;
}

Task<void> AssetProviderImpl::save()
{
    SaveJsonAsync(Json{{"assetFolder", m_assetFolder.string()}, {"offline", m_offline}},
                  SettingsFolder() / "settings.json")
        .onReject([](std::exception const&) {});
    if (assetIndex.size() > 0) {
        Json favorites = Json::array();
        for (Ptr<AssetData> const& asset : assetIndex.values()) {
            if (asset->isFavorite()) {
                favorites.push_back(std::string(asset->guid));
            }
        }
        SaveJsonAsync(favorites, m_assetFolder / "favorites.json").onReject([](std::exception const&) {});
    }
    return Task<void>(nullptr);
}

} // namespace Vistrel::Assets

namespace Vistrel {

template <>
Dependency<Assets::AssetProvider> Instantiate<Assets::AssetProvider>()
{
    return Dependency<Assets::AssetProvider>(std::make_shared<Assets::AssetProviderImpl>());
}

} // namespace Vistrel
