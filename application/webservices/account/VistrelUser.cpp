#include "account/VistrelUser.h"

#include <nlohmann/json.hpp>

#include "text/Base64.h"

namespace Vistrel::UserAccounts {

using Status = Authentication::AuthenticationStatus;

VistrelUser::VistrelUser(Client::IUserAccountClient& client, IAccessTokenStorage& storage)
    : m_client(client)
    , m_storage(storage)
{
    SetAuthenticationStatus(m_storage.Load() ? Status::Authenticated : Status::NotAuthenticated);
}

Status VistrelUser::AuthenticateAsync(std::string const& email, std::string const& password)
{
    if (std::optional<std::string> token = m_client.AuthenticateAsync(email, password)) {
        m_storage.Save(*token);
        SetAuthenticationStatus(Status::Authenticated);
    } else {
        ClearAuthenticationTokenInternal();
    }
    return AuthenticationStatus();
}

void VistrelUser::ClearAuthenticationToken()
{
    ClearAuthenticationTokenInternal();
}

Status VistrelUser::AuthenticationStatus() const
{
    return m_status;
}

std::optional<std::string> VistrelUser::AccountId()
{
    if (m_status != Status::Authenticated) {
        return std::nullopt;
    }
    std::optional<std::string> const token = m_storage.Load();
    return token ? ParseAccountId(token) : std::nullopt;
}

std::optional<std::string> VistrelUser::ParseAccountId(std::optional<std::string> const& token)
{
    if (!token) {
        return std::nullopt;
    }
    // header.payload.signature, each Base64url without padding.
    std::size_t const first = token->find('.');
    std::size_t const second = first == std::string::npos ? std::string::npos : token->find('.', first + 1);
    if (second == std::string::npos) {
        return std::nullopt;
    }
    std::string payload = token->substr(first + 1, second - first - 1);
    for (char& c : payload) {
        c = c == '-' ? '+' : (c == '_' ? '/' : c);
    }
    std::vector<char> const decoded = Base64::decode(payload);
    nlohmann::json const claims = nlohmann::json::parse(decoded.begin(), decoded.end(), nullptr, false);
    if (!claims.is_object()) {
        return std::nullopt;
    }
    auto const id = claims.find("id");
    if (id == claims.end() || !id->is_string()) {
        return std::nullopt;
    }
    return id->get<std::string>();
}

void VistrelUser::ClearAuthenticationTokenInternal()
{
    m_storage.Clear();
    SetAuthenticationStatus(Status::NotAuthenticated);
}

void VistrelUser::SetAuthenticationStatus(Status status)
{
    m_status = status;
    AuthenticationStatusChanged.Invoke(status);
}

} // namespace Vistrel::UserAccounts
