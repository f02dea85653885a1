#pragma once

// Collects usage records and sends what was queued once a second, in one POST to the
// usage-statistics service with the API key of the endpoint type in force at its creation. At
// most one upload runs at a time; a failed batch is dropped with a warning. Nothing is sent
// while the user does not allow usage data ("SendPersonalizedUsageData" off): the queue is
// dropped and the folder of unsent events removed. Main thread.

#include <filesystem>
#include <memory>
#include <string>

#include "services/Dependency.h"
#include "usage/UserAction.h"
#include "web/EndpointType.h"

namespace Vistrel::ClickTracking {

class UserActionCollector {
public:
    // A collector with the start-up record queued and its timer running.
    static std::shared_ptr<UserActionCollector> Create();

    // Main thread; never an empty pointer.
    virtual void Enqueue(std::shared_ptr<UserAction> action) = 0;

protected:
    ~UserActionCollector() = default;
};

// "UserActionLogs" in the user's application data folder.
std::filesystem::path UnsentEventsDirectory();

// The API key of the usage-statistics service for the endpoint type: a deployment setting,
// VISTREL_CLICKTRACKING_API_KEY_PRODUCTION for production and
// VISTREL_CLICKTRACKING_API_KEY_SANDBOX for sandbox and local (environment over the build's
// defaults of the same names).
std::string ClickTrackingApiKey(Endpoints::EndpointType type);

} // namespace Vistrel::ClickTracking

namespace Vistrel {

// One process-wide collector, made on first use and never destroyed.
template <>
Dependency<ClickTracking::UserActionCollector> Instantiate<ClickTracking::UserActionCollector>();

} // namespace Vistrel
