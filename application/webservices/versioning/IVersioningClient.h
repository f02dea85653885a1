#pragma once

#include <optional>

#include "versioning/UpdateDataRequest.h"
#include "versioning/UpdateDataResponse.h"

namespace Vistrel::Versioning::Client {

class IVersioningClient {
public:
    virtual ~IVersioningClient() = default;
    // The answer, or none when the check failed in any way.
    virtual std::optional<UpdateNotifications::UpdateDataResponse>
    GetUpdateDataAsync(UpdateNotifications::UpdateDataRequest request) = 0;
};

} // namespace Vistrel::Versioning::Client
