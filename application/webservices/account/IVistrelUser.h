#pragma once

#include <optional>
#include <string>

namespace Vistrel::UserAccounts {

class IVistrelUser {
public:
    virtual std::optional<std::string> AccountId() = 0;

protected:
    ~IVistrelUser() = default;
};

} // namespace Vistrel::UserAccounts
