#pragma once

// The signed-in user: signs in through the user-account client, keeps the token in the token
// storage and tells every status through AuthenticationStatusChanged. A stored token counts as
// signed in (it is not checked with the service at start). Main thread. Registered by the
// application core as IAuthenticationManager and as VistrelUser; no default instance.

#include "account/IAccessTokenStorage.h"
#include "account/IAuthenticationManager.h"
#include "account/IUserAccountClient.h"
#include "account/IVistrelUser.h"
#include "services/Dependency.h"

namespace Vistrel::UserAccounts {

class VistrelUser : public Authentication::IAuthenticationManager, public IVistrelUser {
public:
    // Both must outlive the user.
    VistrelUser(Client::IUserAccountClient& client, IAccessTokenStorage& storage);

    // A token is stored and Authenticated told; no token clears the stored one and tells
    // NotAuthenticated. Failures of the client or the storage reach the caller with the stored
    // token and the status unchanged.
    Authentication::AuthenticationStatus AuthenticateAsync(std::string const& email,
                                                           std::string const& password) override;
    void ClearAuthenticationToken() override;
    Authentication::AuthenticationStatus AuthenticationStatus() const override;

    // The "id" claim of the stored token while signed in; none otherwise, and for a token that
    // is no JSON Web Token or whose "id" is not a string.
    std::optional<std::string> AccountId() override;

    // The payload's "id" claim, read without checking the signature: for display and reports,
    // never for deciding access.
    static std::optional<std::string> ParseAccountId(std::optional<std::string> const& token);

private:
    void ClearAuthenticationTokenInternal();
    void SetAuthenticationStatus(Authentication::AuthenticationStatus status);

    Client::IUserAccountClient& m_client;
    IAccessTokenStorage& m_storage;
    Authentication::AuthenticationStatus m_status = Authentication::AuthenticationStatus::NotAuthenticated;
};

} // namespace Vistrel::UserAccounts
