/*
 * Converts between the observer's values and the JSON text kept in the stores, without holding any
 * state. Text written by PresetText is read back by ReadPreset, and the same pairing holds for the
 * active preset and for views, so member names must change on both sides together.
 */
#include "scenes/SceneStoredForms.h"

#include <nlohmann/json.hpp>

namespace Vistrel::Sketchup::Plugin::Observers {

using nlohmann::json;

std::optional<std::pair<std::string, std::string>> SceneStoredForms::ReadPreset(const std::string& text)
{
    const json object = json::parse(text);
    // contains comes before the access because operator[] on a const object requires the key to
    // exist.
    if (!object.is_object() || !object.contains("Name") || !object["Name"].is_string()) {
        return std::nullopt;
    }
    // Absent settings become JSON null and are returned as the text "null".
    const json settings = object.contains("Settings") ? object["Settings"] : json(nullptr);
    return std::make_pair(object["Name"].get<std::string>(), settings.dump(4));
}

std::string SceneStoredForms::ReadActivePresetId(const std::string& text)
{
    // at throws when a level is missing, so a damaged object ends in an exception rather than an
    // empty id.
    return json::parse(text).at("Settings").at("Settings").at("ActivePresetSetting").at("Value").get<std::string>();
}

std::optional<VistrelViews::VistrelViewData> SceneStoredForms::ReadView(const std::string& text, bool& missing)
{
    const json object = json::parse(text);
    missing = !object.is_object() || !object.contains("VistrelView");
    if (missing || object["VistrelView"].is_null()) {
        return std::nullopt;
    }
    return object["VistrelView"].get<VistrelViews::VistrelViewData>();
}

std::string SceneStoredForms::PresetText(const std::string& name, const std::string& settings)
{
    json object;
    object["Name"] = name;
    // An empty string is no valid JSON and would make parse throw, hence the substitute.
    object["Settings"] = json::parse(settings.empty() ? std::string("{}") : settings);
    return object.dump(4);
}

std::string SceneStoredForms::ActivePresetText(const std::string& presetId)
{
    json object;
    object["Name"] = "ActivePresetId";
    object["Settings"]["Settings"]["ActivePresetSetting"]["Value"] = presetId;
    object["Settings"]["Version"] = 2;
    return object.dump(4);
}

std::string SceneStoredForms::ViewText(const std::string& name, const VistrelViews::VistrelViewData& record)
{
    json object;
    object["Name"] = name;
    object["VistrelView"] = record;
    return object.dump(4);
}

} // namespace Vistrel::Sketchup::Plugin::Observers
