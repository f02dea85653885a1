#include "assets/Assets.h"

#include <nlohmann/json.hpp>

#include "assets/AssetDataImpl.h"
#include "assets/AssetProviderImpl.h"
#include "Utilities/JsonFiles.h"
#include "json/SafeJsonRead.h"

namespace Vistrel::Assets {

namespace {

// The "en-US" text of a localised member; empty (and quiet) for anything else.
String Localised(nlohmann::json const& json, char const* key)
{
    nlohmann::json const& text = json % key % locale;
    return text.is_string() ? String(text.get<std::string>()) : String();
}

// The guid member as text, empty when absent or not text.
String GuidOf(nlohmann::json const& json, char const* key)
{
    nlohmann::json const& guid = json % key;
    return guid.is_string() ? String(guid.get<std::string>()) : String();
}

template <class Record, class Counts, class Each>
Counts Count(AssetSet const& assets, Each const& each)
{
    Counts counts;
    for (Ptr<AssetData> const& asset : assets) {
        if (asset) {
            each(*asset, [&counts](Record const& record) { ++counts[record]; });
        }
    }
    return counts;
}

} // namespace

void from_json(nlohmann::json const& json, IconData& icon)
{
    json % "guid" >> icon.guid;
    json % "iconUrl" >> icon.iconUrl;
}

void from_json(nlohmann::json const& json, TagData& tag)
{
    json % "guid" >> tag.guid;
    tag.name = Localised(json, "name");
}

void from_json(nlohmann::json const& json, CategoryData& category)
{
    json % "guid" >> category.guid;
    category.name = Localised(json, "name");
    if (provider != nullptr) {
        String const icon = GuidOf(json, "iconGuid");
        category.icon = icon.empty() ? Ptr<IconData>() : provider->iconById(icon);
    }
}

void from_json(nlohmann::json const& json, OutlineData& outline)
{
    json % "Points" >> outline.points;
    json % "Indices" >> outline.indices;
}

void from_json(nlohmann::json const& json, AssetData& asset)
{
    json % "guid" >> asset.guid;
    json % "revision" >> asset.revision;
    asset.name = Localised(json, "name");
    asset.description = Localised(json, "description");
    json % "thumbnailUrl" >> asset.thumbnailUrl;
    json % "outlineUrl" >> asset.outlineUrl;
    if (provider == nullptr) {
        return;
    }
    String const category = GuidOf(json, "categoryGuid");
    asset.category = category.empty() ? Ptr<CategoryData>() : provider->categoryById(category);
    nlohmann::json const& tags = json % "tagGuids";
    std::vector<std::string> guids;
    if (!tags.is_array()) {
        return;
    }
    try {
        guids = tags.get<std::vector<std::string>>();
    } catch (std::exception const&) {
        return;
    }
    for (std::string const& guid : guids) {
        asset.tags.insert(provider->tagById(String(guid)));
    }
}

void from_json(nlohmann::json const& json, Ptr<AssetData>& asset)
{
    auto created = std::make_shared<AssetDataImpl>();
    from_json(json, static_cast<AssetData&>(*created));
    asset = Ptr<AssetData>(std::shared_ptr<AssetData>(std::move(created)));
}

std::map<Ptr<TagData>, std::int32_t, CompareByName<Ptr<TagData>>> TagCounts(AssetSet const& assets)
{
    using Counts = std::map<Ptr<TagData>, std::int32_t, CompareByName<Ptr<TagData>>>;
    return Count<Ptr<TagData>, Counts>(assets, [](AssetData const& asset, auto const& add) {
        for (Ptr<TagData> const& tag : asset.tags) {
            add(tag);
        }
    });
}

std::map<Ptr<CategoryData>, std::int32_t, CompareByName<Ptr<CategoryData>>> CategoryCounts(AssetSet const& assets)
{
    using Counts = std::map<Ptr<CategoryData>, std::int32_t, CompareByName<Ptr<CategoryData>>>;
    return Count<Ptr<CategoryData>, Counts>(assets,
                                            [](AssetData const& asset, auto const& add) { add(asset.category); });
}

} // namespace Vistrel::Assets
