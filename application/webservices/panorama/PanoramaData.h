#pragma once

// One captured panorama with its cloud copies: the online copy (view key, view link, delete
// link) and the account copy (its id and view link), the project, the camera and the image
// file. The two download addresses come from the account's list and are not stored.

#include <string>

#include "math/ViewData.h"

namespace Vistrel::Panorama {

struct PanoramaData {
    std::string viewId;
    std::string deleteLink;
    std::string accountPanoramaGuid;
    std::string accountViewLink;
    std::string viewLink;
    std::string projectName;
    ViewData view;
    std::string filepath;
    std::string thumbnailDownloadUrl;
    std::string imageDownloadUrl;
};

} // namespace Vistrel::Panorama
