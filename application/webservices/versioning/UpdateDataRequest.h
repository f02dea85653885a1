#pragma once

// The question of the update check: which application version runs beside which host.

#include <cstdint>
#include <string>

namespace Vistrel::UpdateNotifications {

struct UpdateDataRequest {
    std::int32_t platform = 1;
    std::string currentVersion;
    std::string hostProgramName;
    std::string hostProgramVersion;
    // Whether the user wants to hear of preview releases.
    bool isNotifiedOnPreviewReleases = false;
};

} // namespace Vistrel::UpdateNotifications
