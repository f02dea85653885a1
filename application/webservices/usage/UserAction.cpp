/*
 * Gives each usage record its creation time and its common JSON fields. The free to_json lets the
 * JSON library convert a record through its base class, and the virtual method it calls adds the
 * derived fields.
 */
#include "usage/UserAction.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "text/StringFunctions.h"

namespace Vistrel::ClickTracking {

namespace {

// Indexed by UserActionType, so the order must follow the enum: Startup is 5 and finds the sixth
// entry. A new type needs its text at the same position.
constexpr char const* TypeNames[] = {"Click",
                                     "Window",
                                     "Setting",
                                     "Hotkey",
                                     "Command",
                                     "Startup",
                                     "Export",
                                     "AssetPlacement",
                                     "MaterialLibraryImport",
                                     "InputDeviceChange",
                                     "Account",
                                     "CollaborationMode",
                                     "CollaborationIssueCreated",
                                     "CollaborationSourceChanged"};

} // namespace

// Whole seconds since the epoch, taken when the record is made and not when it is sent.
UserAction::UserAction()
    : timestamp(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count())
{
}

char const* UserAction::typeName() const
{
    int const value = type();
    return value >= 0 && value < static_cast<int>(std::size(TypeNames)) ? TypeNames[value] : "";
}

void UserAction::to_json(nlohmann::json& json) const
{
    json["ActionType"] = typeName();
    json["Timestamp"] = static_cast<std::string>(FormatTime(timestamp, "%Y-%m-%dT%H:%M:%S", false));
}

void to_json(nlohmann::json& json, UserAction const& action)
{
    json = nlohmann::json::object();
    action.to_json(json);
}

} // namespace Vistrel::ClickTracking
