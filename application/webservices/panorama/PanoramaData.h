#pragma once

// One captured panorama with its cloud copies: the online copy (view key, view link, delete
// link) and the account copy (its id and view link), the project, the camera and the image
// file with the time it was made. The two download addresses come from the account's list and
// are not stored. Two entries are the same panorama when their view id and account id agree.
// Its JSON form (the list file of the panorama provider) is read leniently: a missing or
// mistyped member leaves its field as it was (a mistyped one with one error line).

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "math/ViewData.h"

namespace Vistrel::Panorama {

struct PanoramaData {
    // The image on this computer and when the entry was made (seconds since 1970 UTC); kept
    // together when an upload's reply replaces the rest of an entry.
    struct Local {
        std::string filepath;
        std::int64_t date = 0;
    };

    std::string viewId;
    std::string deleteLink;
    std::string accountPanoramaGuid;
    std::string accountViewLink;
    std::string viewLink;
    std::string projectName;
    ViewData view{Vector3(), Vector4(0, 0, 0, 1)};
    std::string thumbnailDownloadUrl;
    std::string imageDownloadUrl;
    Local local;
    std::string& filepath = local.filepath;
    std::int64_t& date = local.date;
    bool toDelete = false;

    PanoramaData() = default;
    PanoramaData(PanoramaData const& other) { *this = other; }
    PanoramaData(PanoramaData&& other) noexcept { *this = std::move(other); }
    PanoramaData& operator=(PanoramaData const& other);
    PanoramaData& operator=(PanoramaData&& other) noexcept;

    void to_json(nlohmann::json& json) const;
    void from_json(nlohmann::json const& json);

    bool operator==(PanoramaData const& other) const
    {
        return viewId == other.viewId && accountPanoramaGuid == other.accountPanoramaGuid;
    }
};

void to_json(nlohmann::json& json, PanoramaData const& panorama);
void from_json(nlohmann::json const& json, PanoramaData& panorama);

} // namespace Vistrel::Panorama
