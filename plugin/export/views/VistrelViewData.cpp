#include "views/VistrelViewData.h"

#include <nlohmann/json.hpp>

#include "Utilities/JsonFiles.h"

namespace Vistrel::VistrelViews {

namespace {

// Any number or a boolean: integers as they are, floating point truncated, booleans 0 or 1; a
// number outside the 32-bit range is refused.
std::int32_t readVersion(const nlohmann::json& value)
{
    return jsonNumber<std::int32_t>(value);
}

std::string readText(const nlohmann::json& value)
{
    if (!value.is_string()) {
        throw nlohmann::json::type_error::create(302, std::string("type must be string, but is ") + value.type_name(),
                                                 &value);
    }
    return value.get<std::string>();
}

bool readBool(const nlohmann::json& value)
{
    if (!value.is_boolean()) {
        throw nlohmann::json::type_error::create(302, std::string("type must be boolean, but is ") + value.type_name(),
                                                 &value);
    }
    return value.get<bool>();
}

} // namespace

void to_json(nlohmann::json& json, const VistrelViewData& data)
{
    json = nlohmann::json::object();
    json["ViewReference"] = {
        {"TypeName", data.Reference.TypeName}, {"Version", data.Reference.Version}, {"Name", data.Reference.Name}};
    if (data.Favorite) {
        json["FavoriteState"] = {{"TypeName", data.Favorite->TypeName},
                                 {"Version", data.Favorite->Version},
                                 {"IsFavorite", data.Favorite->IsFavorite}};
    }
    if (data.VisualSettings) {
        json["VisualSettings"] = {{"TypeName", data.VisualSettings->TypeName},
                                  {"Version", data.VisualSettings->Version},
                                  {"Identifier", data.VisualSettings->Identifier},
                                  {"Name", data.VisualSettings->Name}};
    }
}

void from_json(const nlohmann::json& json, VistrelViewData& data)
{
    if (!json.is_object()) {
        throw nlohmann::json::type_error::create(304, std::string("cannot use at() with ") + json.type_name(), &json);
    }
    const nlohmann::json& reference = json.at("ViewReference");
    data.Reference.TypeName = readText(reference.at("TypeName"));
    data.Reference.Version = readVersion(reference.at("Version"));
    data.Reference.Name = readText(reference.at("Name"));
    if (const auto favorite = json.find("FavoriteState"); favorite != json.end() && !favorite->is_null()) {
        FavoriteState state;
        state.TypeName = readText(favorite->at("TypeName"));
        state.Version = readVersion(favorite->at("Version"));
        state.IsFavorite = readBool(favorite->at("IsFavorite"));
        data.Favorite = state;
    }
    if (const auto settings = json.find("VisualSettings"); settings != json.end() && !settings->is_null()) {
        PresetSettingsSource source;
        source.TypeName = readText(settings->at("TypeName"));
        source.Version = readVersion(settings->at("Version"));
        source.Identifier = readText(settings->at("Identifier"));
        source.Name = readText(settings->at("Name"));
        data.VisualSettings = source;
    }
}

} // namespace Vistrel::VistrelViews
