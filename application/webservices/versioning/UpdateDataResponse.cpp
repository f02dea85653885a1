#include "versioning/UpdateDataResponse.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "json/JsonNumber.h"

namespace Vistrel::UpdateNotifications {

namespace {

constexpr char const* RequiredFields[] = {"isImportant", "version", "notifications", "downloadUrl", "kind"};

std::optional<ReleaseKind> ReleaseKindFromString(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (text == "alpha") {
        return ReleaseKind::Alpha;
    }
    if (text == "release") {
        return ReleaseKind::Release;
    }
    return std::nullopt;
}

} // namespace

void from_json(nlohmann::json const& json, UpdateDataResponse& response)
{
    response.isImportant = json.at("isImportant").get<bool>();
    response.version = json.at("version").get<std::string>();
    response.notifications = json.at("notifications").get<std::vector<std::string>>();
    response.downloadUrl = json.at("downloadUrl").get<std::string>();
    response.kind = ReleaseKindFromString(json.at("kind").get<std::string>()).value_or(ReleaseKind::Release);
    response.noData = false;
    if (json.contains("size")) {
        response.size = jsonNumber<std::int64_t>(json.at("size"));
    }
    if (json.contains("sha256")) {
        response.sha256 = json.at("sha256").get<std::string>();
    }
}

std::vector<std::string> MissingUpdateDataFields(nlohmann::json const& json)
{
    std::vector<std::string> missing;
    for (char const* field : RequiredFields) {
        if (!json.is_object() || !json.contains(field)) {
            missing.emplace_back(field);
        }
    }
    return missing;
}

} // namespace Vistrel::UpdateNotifications
