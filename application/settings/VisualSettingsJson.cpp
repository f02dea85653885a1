#include "VisualSettingsJson.h"

#include <sstream>
#include <stdexcept>

#include "json/JsonNumber.h"
#include "logging/Log.h"

#include "SettingJson.h"
#include "VisualSettingsKeys.h"

namespace Vistrel::Settings {

void to_json(nlohmann::ordered_json& json, VisualSettings const& settings)
{
    json = nlohmann::ordered_json::object();
    forEachVisualSetting(
        [&json](char const* key, auto const& setting) {
            bool const writable = settingValueIsWritable(setting.get());
            if (!writable) {
                Log::Warning("Visual preset: \"{}\" holds a value that cannot be stored; its default is written", key);
            }
            json[key] = nlohmann::ordered_json{
                {"Value", settingValueToJson(writable ? setting.get() : setting.defaultValue())}};
        },
        settings);
}

void from_json(nlohmann::ordered_json const& json, VisualSettings& settings)
{
    if (!json.is_object()) {
        return;
    }
    forEachVisualSetting(
        [&json](char const* key, auto& setting) {
            auto const found = json.find(key);
            if (found == json.end()) {
                return;
            }
            using Value = std::remove_cvref_t<decltype(setting.get())>;
            setting.set(settingValueFromJson<Value>(found->at("Value")));
        },
        settings);
}

void to_json(nlohmann::ordered_json& json, VisualSettingsJson const& record)
{
    json = nlohmann::ordered_json::object();
    json["Version"] = record.Version;
    to_json(json["Settings"], record.Settings);
}

void from_json(nlohmann::ordered_json const& json, VisualSettingsJson& record)
{
    if (!json.is_object()) {
        return;
    }
    if (auto const version = json.find("Version"); version != json.end()) {
        record.Version = jsonNumber<std::int32_t>(*version);
    }
    if (auto const settings = json.find("Settings"); settings != json.end()) {
        from_json(*settings, record.Settings);
    }
}

std::string visualSettingsToPreset(VisualSettings const& settings)
{
    VisualSettingsJson record;
    nlohmann::ordered_json json;
    if (settings == VisualSettings()) {
        json["Settings"] = nlohmann::ordered_json::object();
        json["Version"] = record.Version;
    } else {
        record.Settings = settings;
        to_json(json, record);
    }
    return json.dump(2);
}

VisualSettings presetToVisualSettings(std::string const& preset)
{
    VisualSettingsJson record;
    if (!preset.empty()) {
        nlohmann::ordered_json json;
        std::istringstream stream(preset);
        // Reads the first complete value; what follows it is ignored.
        stream >> json;
        VisualSettingsJson read;
        from_json(json, read);
        record = std::move(read);
    }
    if (record.Version == 1) {
        record.Version = 2;
    }
    if (record.Version != 2) {
        Log::Debug("Input preset: {}", preset);
        throw std::runtime_error("Wrong version: should be version 2");
    }
    return record.Settings;
}

} // namespace Vistrel::Settings
