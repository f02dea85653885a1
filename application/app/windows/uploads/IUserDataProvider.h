#pragma once

// Who uploads panoramas and web exports when no account is signed in: the customer identifier
// and the local user identifiers made from this computer's login name and host name. Registered
// at start-up; resolved by type at each use.

#include <string>

namespace Vistrel {

class IUserDataProvider {
public:
    virtual std::string getCustomerId() = 0;
    // "<login name>//<host name>".
    virtual std::string getUserIdForPanorama() = 0;
    // "<login name>@<host name>".
    virtual std::string getUserIdForWebExport() = 0;

protected:
    ~IUserDataProvider() = default;
};

} // namespace Vistrel
