#pragma once

// The asset catalogue service (see AssetProvider). A fetch is one strictly serial chain: icons,
// categories, tags, the asset query, favourites; the first four each through a cache file in
// the asset folder. The settings ("settings.json": asset folder, offline) live in the user's
// application data folder "assets". Main thread only.

#include <map>
#include <memory>

#include "assets/AssetProvider.h"
#include "collections/Collections.h"

namespace Vistrel::Assets {

class AssetProviderImpl final : public AssetProvider {
public:
    // Guid-keyed records; of two with one guid the later in identity order stays.
    template <class X>
    class Index {
    public:
        void assign(std::set<Ptr<X>> const& values)
        {
            m_map = Vistrel::Index(Vistrel::Filter(values, [](Ptr<X> const& value) { return bool(value); }),
                                   [](Ptr<X> const& value) { return String(value->guid); });
        }
        Ptr<X> operator[](String const& guid) const
        {
            auto const found = m_map.find(guid);
            return found == m_map.end() ? Ptr<X>() : found->second;
        }
        std::set<Ptr<X>> values() const
        {
            std::set<Ptr<X>> all;
            for (auto const& entry : m_map) {
                all.insert(entry.second);
            }
            return all;
        }
        std::size_t size() const noexcept { return m_map.size(); }

    private:
        std::map<String, Ptr<X>> m_map;
    };

    AssetProviderImpl();
    ~AssetProviderImpl() override;
    AssetProviderImpl(AssetProviderImpl const&) = delete;
    AssetProviderImpl& operator=(AssetProviderImpl const&) = delete;

    Task<void> fetch(CacheLevel level) override;
    Task<void> save() override;
    Ptr<IconData> iconById(String const& guid) override { return iconIndex[guid]; }
    Ptr<CategoryData> categoryById(String const& guid) override { return categoryIndex[guid]; }
    Ptr<TagData> tagById(String const& guid) override { return tagIndex[guid]; }
    Ptr<AssetData> assetById(String const& guid) const override { return assetIndex[guid]; }
    std::set<Ptr<CategoryData>> getCategories() override { return categoryIndex.values(); }
    std::set<Ptr<TagData>> getTags() override { return tagIndex.values(); }
    AssetSet getAssets() override { return assetIndex.values(); }
    std::filesystem::path assetFolder() const override { return m_assetFolder; }
    void setAssetFolder(std::filesystem::path const& folder) override { m_assetFolder = folder; }
    bool offline() const override { return m_offline; }
    void setOffline(bool offline) override { m_offline = offline; }

    // "settings.json"'s folder.
    static std::filesystem::path SettingsFolder();

private:
    Index<AssetData> assetIndex;
    Index<CategoryData> categoryIndex;
    Index<TagData> tagIndex;
    Index<IconData> iconIndex;
    std::filesystem::path m_assetFolder;
    bool m_offline = false;
    Task<void> fetchTask;
    // Held only here: the fetch chain's stages test it before touching this provider.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

// The provider whose fetch started last: the catalogue readers resolve references through it
// and the assets take their folder from it. Null before the first fetch.
extern AssetProviderImpl* provider;

} // namespace Vistrel::Assets
