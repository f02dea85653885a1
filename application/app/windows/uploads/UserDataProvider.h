#pragma once

// The local user's identifiers, computed anew at every call from the user database (the
// effective user's login name) and the host name; empty parts stay empty, the separators stay.
// The customer identifier is the signed-in account's id, empty without one.

#include <string>

#include "windows/uploads/IUserDataProvider.h"

namespace Vistrel {

class UserDataProvider : public IUserDataProvider {
public:
    virtual ~UserDataProvider() = default;

    std::string getCustomerId() override;
    std::string getUserIdForPanorama() override;
    std::string getUserIdForWebExport() override;

    virtual std::string getUsername();
    virtual std::string getMachineName();
};

} // namespace Vistrel
