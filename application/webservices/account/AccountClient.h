#pragma once

// A client of the account service; its one operation is not offered by this system.

#include <memory>

#include "account/IAccountClient.h"
#include "endpoints/IWebServiceEndpoint.h"
#include "web/IHttpProvider.h"

namespace Vistrel::Account::Client {

class AccountClient : public IAccountClient {
public:
    AccountClient(Network::IHttpProvider& httpProvider, std::shared_ptr<IWebServiceEndpoint> endpoint)
        : m_httpProvider(httpProvider)
        , m_endpoint(std::move(endpoint))
    {
    }

    // Always throws std::runtime_error "Unimplemented AccountClient::GetTokenAsync".
    void GetTokenAsync(std::string const& email, std::string const& password) override;

private:
    [[maybe_unused]] Network::IHttpProvider& m_httpProvider;
    std::shared_ptr<IWebServiceEndpoint> m_endpoint;
};

} // namespace Vistrel::Account::Client
