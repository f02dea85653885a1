#pragma once

#include <string>

namespace Vistrel::Account::Client {

class IAccountClient {
public:
    virtual void GetTokenAsync(std::string const& email, std::string const& password) = 0;

protected:
    ~IAccountClient() = default;
};

} // namespace Vistrel::Account::Client
