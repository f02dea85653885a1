#pragma once

// One usage record: its type and the time it was made, written as JSON for the usage-statistics
// service. Records are made with std::make_shared of their class and held as
// std::shared_ptr<UserAction>.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace Vistrel::ClickTracking {

enum UserActionType : int {
    Click = 0,
    Window,
    Setting,
    Hotkey,
    Command,
    Startup,
    Export,
    AssetPlacement,
    MaterialLibraryImport,
    InputDeviceChange,
    Account,
    CollaborationMode,
    CollaborationIssueCreated,
    CollaborationSourceChanged,
};

class UserAction {
public:
    virtual int type() const = 0;
    // The type's text; the empty text for a value outside the table.
    virtual char const* typeName() const;
    // "ActionType" and "Timestamp" (UTC, "%Y-%m-%dT%H:%M:%S"); derived records add theirs.
    virtual void to_json(nlohmann::json& json) const;

    std::int64_t timestamp;

protected:
    UserAction();
    ~UserAction() = default;
};

void to_json(nlohmann::json& json, UserAction const& action);

} // namespace Vistrel::ClickTracking
