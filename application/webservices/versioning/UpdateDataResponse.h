#pragma once

// The update service's answer: the release on offer, or (noData) that it has none for the
// request.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Vistrel::UpdateNotifications {

enum class ReleaseKind : std::int32_t {
    Alpha = 0,
    Release = 1,
};

struct UpdateDataResponse {
    std::string version;
    std::vector<std::string> notifications;
    std::string downloadUrl;
    ReleaseKind kind = ReleaseKind::Alpha;
    bool isImportant = false;
    bool noData = false;
    // What the download must be, when the service announces it ("size" in bytes, "sha256" in
    // hexadecimal): then the update is downloaded and checked before the installer gets it.
    std::optional<std::int64_t> size;
    std::string sha256;
};

// The members of an update data reply that lacks none of them: "isImportant" (boolean),
// "version" (string), "notifications" (array of strings), "downloadUrl" (string), "kind"
// (string; "alpha" in any case is Alpha, anything else Release), and the optional "size" and
// "sha256". A member of another type throws the JSON library's type error.
void from_json(nlohmann::json const& json, UpdateDataResponse& response);

// The names of the required members the value lacks, in the order above (all five for a value
// that is no object).
std::vector<std::string> MissingUpdateDataFields(nlohmann::json const& json);

} // namespace Vistrel::UpdateNotifications
