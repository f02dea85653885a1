#pragma once

#include <optional>
#include <string>

namespace Vistrel::UserAccounts::Client {

class IUserAccountClient {
public:
    // The access token of the account, or none.
    virtual std::optional<std::string> AuthenticateAsync(std::string const& email, std::string const& password) = 0;

protected:
    ~IUserAccountClient() = default;
};

} // namespace Vistrel::UserAccounts::Client
