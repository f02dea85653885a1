#pragma once

// The update check: GET "update_data" on the update-data service of the endpoint type in
// force, with the request as query, waiting on the main thread for the reply. A 200 with a
// JSON reply gives the release on offer; a 200 with an empty body the no-data answer; every
// failure none (logged as a warning, never shown).

#include <string>

#include "versioning/IVersioningClient.h"

namespace Vistrel::Versioning::Client {

class VersioningClient : public IVersioningClient {
public:
    std::optional<UpdateNotifications::UpdateDataResponse>
    GetUpdateDataAsync(UpdateNotifications::UpdateDataRequest request) override;

    // The reply body as the check reads it: an empty body (or only white space) is the no-data
    // answer; a JSON object with every required member is an answer; anything else throws
    // (Exception "Some required fields are missing from the json response:\n<names>", the JSON
    // library's errors). A body that is not JSON is no answer rather than "no update", so that
    // a page of a network portal does not read as "up to date".
    static UpdateNotifications::UpdateDataResponse ReadReply(std::string const& body);
};

} // namespace Vistrel::Versioning::Client
