#pragma once

// The web exports uploaded from this computer while nobody is signed in: the service lists the
// identifiers under the local identity ("licenseId", "userId" in every query), then one request
// per identifier gives its record; a failed record is left out with a warning. Registered at
// start-up under its own type.

#include "windows/uploads/IWebStandaloneProvider.h"

namespace Vistrel::WebStandalone {

class OnlineWebStandaloneProvider : public IWebStandaloneProvider {
public:
    virtual ~OnlineWebStandaloneProvider() = default;

    Task<void> refresh() override;
    Task<Client::UploadResult> add(Client::UploadPackageData package) override;
    Task<void> remove(WebStandaloneData const& entry) override;
    Task<std::list<WebStandaloneData>> allItems() override;
};

} // namespace Vistrel::WebStandalone
