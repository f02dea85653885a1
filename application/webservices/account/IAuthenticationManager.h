#pragma once

// Whether a user is signed in to the user account, and signing in and out. The event tells every
// change (and every login attempt) on the thread that made it. Registered by the application
// core; there is no default instance.

#include <string>

#include "account/AuthenticationStatus.h"
#include "system/System.EventHandler.h"

namespace Vistrel::Authentication {

class IAuthenticationManager {
public:
    virtual ~IAuthenticationManager() = default;
    virtual Authentication::AuthenticationStatus AuthenticateAsync(std::string const& email,
                                                                   std::string const& password) = 0;
    virtual void ClearAuthenticationToken() = 0;
    virtual Authentication::AuthenticationStatus AuthenticationStatus() const = 0;

    System::EventHandler<Authentication::AuthenticationStatus> AuthenticationStatusChanged;
};

} // namespace Vistrel::Authentication
