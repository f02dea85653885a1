#pragma once

// Where the user account's access token is kept between runs.

#include <optional>
#include <string>

namespace Vistrel::UserAccounts {

class IAccessTokenStorage {
public:
    virtual void Save(std::string const& token) = 0;
    virtual std::optional<std::string> Load() const = 0;
    virtual void Clear() = 0;

protected:
    ~IAccessTokenStorage() = default;
};

} // namespace Vistrel::UserAccounts
