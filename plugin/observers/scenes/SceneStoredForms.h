#pragma once

// The JSON texts the scene observer keeps in the host model's stores: a visual preset
// {"Name", "Settings"}, the active preset {"Name": "ActivePresetId", "Settings": {"Settings":
// {"ActivePresetSetting": {"Value": id}}, "Version": 2}} and a view {"Name", "VistrelView"}.
// Written with an indent of 4 spaces, members in the JSON library's key order. Readers throw
// std::exception for text that is no JSON or lacks what they need.

#include "views/VistrelViewData.h"

#include <optional>
#include <string>
#include <utility>

namespace Vistrel::Sketchup::Plugin::Observers {

class SceneStoredForms {
public:
    // Name and settings (as JSON text, indent 4) of a stored preset; none when the text is no
    // object with a string "Name".
    static std::optional<std::pair<std::string, std::string>> ReadPreset(const std::string& text);
    // The preset id kept by the active-preset object.
    static std::string ReadActivePresetId(const std::string& text);
    // The record of a stored view; none (and missing set) without a "VistrelView" member, none for null.
    static std::optional<VistrelViews::VistrelViewData> ReadView(const std::string& text, bool& missing);

    // The settings text parsed as JSON ("{}" when empty); throws for text that is no JSON.
    static std::string PresetText(const std::string& name, const std::string& settings);
    static std::string ActivePresetText(const std::string& presetId);
    static std::string ViewText(const std::string& name, const VistrelViews::VistrelViewData& record);
};

} // namespace Vistrel::Sketchup::Plugin::Observers
