#pragma once

// The login of the user-account service: POST "api/login/app" on the user-account endpoint
// with the e-mail address and password as JSON; the reply's "token" is the access token. Runs
// synchronously on the main thread through the HTTP provider (its event loop keeps running).

#include <memory>

#include "account/IUserAccountClient.h"
#include "endpoints/IWebServiceEndpoint.h"
#include "web/IHttpProvider.h"

namespace Vistrel::UserAccounts::Client {

class UserAccountClient : public IUserAccountClient {
public:
    // The provider must outlive the client.
    UserAccountClient(Network::IHttpProvider& httpProvider, std::shared_ptr<IWebServiceEndpoint> endpoint)
        : m_httpProvider(httpProvider)
        , m_endpoint(std::move(endpoint))
    {
    }

    // A success status with "token" a string gives it; a success without "token" (or null) and
    // any other status give none. A transport failure throws StatusCodeHttpRequestException
    // with status 503. A success body that is not a JSON object, or a "token" of another type,
    // throws Exception "The login reply cannot be read: <reason>".
    std::optional<std::string> AuthenticateAsync(std::string const& email, std::string const& password) override;

    System::Uri LoginUri() const;

    // The token of a success reply's body; throws Exception for a body that is not a JSON
    // object or a "token" that is neither a string nor null.
    static std::optional<std::string> ReadLoginReply(std::string const& body);

private:
    Network::IHttpProvider& m_httpProvider;
    std::shared_ptr<IWebServiceEndpoint> m_endpoint;
};

} // namespace Vistrel::UserAccounts::Client
