#pragma once

// The asset catalogue's records as the asset web service (and its cache files) describe them:
// icons, tags, categories and outlines; the asset record itself is AssetData. Readers are
// tolerant: a missing member keeps its default, one of a wrong kind is logged and skipped. The
// references between records are resolved through the provider of the latest catalogue fetch.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/Ptr.h"
#include "math/Vector3.h"
#include "text/String.h"

namespace Vistrel::Assets {

class AssetData;

// The language of the catalogue's localised texts that the library shows.
inline constexpr char const* locale = "en-US";

struct IconData {
    String guid;
    String iconUrl;
};

struct TagData {
    String guid;
    String name;
};

struct CategoryData {
    String guid;
    String name;
    Ptr<IconData> icon;
};

// The footprint of an asset, handed to the host when the asset is placed.
struct OutlineData {
    std::vector<Vector3> points;
    std::vector<std::int32_t> indices;
};

// By name (bytes, case-sensitive), then by identity, so that two records of one name are both
// kept. Empty references come first.
template <class P>
struct CompareByName {
    bool operator()(P const& a, P const& b) const
    {
        if (!a || !b) {
            return !a && b;
        }
        if (a->name < b->name) {
            return true;
        }
        if (b->name < a->name) {
            return false;
        }
        return a.get() < b.get();
    }
};

using AssetSet = std::set<Ptr<AssetData>>;

// How many of the assets carry each tag, and belong to each category, in name order.
std::map<Ptr<TagData>, std::int32_t, CompareByName<Ptr<TagData>>> TagCounts(AssetSet const& assets);
std::map<Ptr<CategoryData>, std::int32_t, CompareByName<Ptr<CategoryData>>> CategoryCounts(AssetSet const& assets);

void from_json(nlohmann::json const& json, IconData& icon);
void from_json(nlohmann::json const& json, TagData& tag);
void from_json(nlohmann::json const& json, CategoryData& category);
void from_json(nlohmann::json const& json, OutlineData& outline);
void from_json(nlohmann::json const& json, AssetData& asset);
// A new asset record (an AssetDataImpl) read from the JSON.
void from_json(nlohmann::json const& json, Ptr<AssetData>& asset);

} // namespace Vistrel::Assets
