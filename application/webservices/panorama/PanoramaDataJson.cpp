// The panorama entry's copies and its JSON form.
#include "panorama/PanoramaData.h"

#include <nlohmann/json.hpp>

#include "Utilities/JsonFiles.h"
#include "json/SafeJsonRead.h"
#include "logging/Log.h"

namespace Vistrel::Panorama {

PanoramaData& PanoramaData::operator=(PanoramaData const& other)
{
    viewId = other.viewId;
    deleteLink = other.deleteLink;
    accountPanoramaGuid = other.accountPanoramaGuid;
    accountViewLink = other.accountViewLink;
    viewLink = other.viewLink;
    projectName = other.projectName;
    view = other.view;
    thumbnailDownloadUrl = other.thumbnailDownloadUrl;
    imageDownloadUrl = other.imageDownloadUrl;
    local = other.local;
    toDelete = other.toDelete;
    return *this;
}

PanoramaData& PanoramaData::operator=(PanoramaData&& other) noexcept
{
    viewId = std::move(other.viewId);
    deleteLink = std::move(other.deleteLink);
    accountPanoramaGuid = std::move(other.accountPanoramaGuid);
    accountViewLink = std::move(other.accountViewLink);
    viewLink = std::move(other.viewLink);
    projectName = std::move(other.projectName);
    view = other.view;
    thumbnailDownloadUrl = std::move(other.thumbnailDownloadUrl);
    imageDownloadUrl = std::move(other.imageDownloadUrl);
    local = std::move(other.local);
    toDelete = other.toDelete;
    return *this;
}

void PanoramaData::to_json(nlohmann::json& json) const
{
    if (!json.is_object()) {
        json = nlohmann::json::object();
    }
    json["viewId"] = viewId;
    json["deleteLink"] = deleteLink;
    json["accountPanoramaGuid"] = accountPanoramaGuid;
    json["accountViewLink"] = accountViewLink;
    json["viewLink"] = viewLink;
    json["projectName"] = projectName;
    json["view"] = view;
    json["filepath"] = local.filepath;
    json["date"] = local.date;
    json["toDelete"] = toDelete;
}

void PanoramaData::from_json(nlohmann::json const& json)
{
    SafeJsonRead const read(json);
    read["viewId"] >> viewId;
    read["viewLink"] >> viewLink;
    read["deleteLink"] >> deleteLink;
    read["accountPanoramaGuid"] >> accountPanoramaGuid;
    read["accountViewLink"] >> accountViewLink;
    read["projectName"] >> projectName;
    read["filepath"] >> local.filepath;
    // A fraction is cut toward zero; a number beyond the type's range is refused with an error line.
    read["date"] >> local.date;
    nlohmann::json const& viewValue = json % "view";
    if (!viewValue.is_null()) {
        if (viewValue.is_object() && viewValue.contains("position") && viewValue.contains("orientation")) {
            viewValue >> view;
        } else {
            Log::Error("Malformed panorama view: {}", viewValue.dump());
        }
    }
    read["toDelete"] >> toDelete;
}

void to_json(nlohmann::json& json, PanoramaData const& panorama)
{
    panorama.to_json(json);
}

void from_json(nlohmann::json const& json, PanoramaData& panorama)
{
    panorama.from_json(json);
}

} // namespace Vistrel::Panorama
