#pragma once

// The web exports of the signed-in account: listed with one request, uploaded in three steps
// into the account with a title of the project name and the UTC time, deleted with an HTTP
// DELETE; requests carry the account's access token. Registered at start-up under its own type.

#include <memory>

#include "windows/uploads/IWebStandaloneProvider.h"

namespace Vistrel::Network {
class RestAPI;
}

namespace Vistrel::WebStandalone {

class AccountWebStandaloneProvider : public IWebStandaloneProvider {
public:
    AccountWebStandaloneProvider();
    virtual ~AccountWebStandaloneProvider() = default;

    Task<void> refresh() override;
    Task<Client::UploadResult> add(Client::UploadPackageData package) override;
    Task<void> remove(WebStandaloneData const& entry) override;
    Task<std::list<WebStandaloneData>> allItems() override;

private:
    void applyToken();

    std::shared_ptr<Network::RestAPI> m_client;
};

} // namespace Vistrel::WebStandalone
