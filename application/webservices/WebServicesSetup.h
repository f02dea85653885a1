#pragma once

// The web services of one application run, built and registered by the application core at
// start-up: the user account (client, protected token storage in "UserAccount.json" of the
// user's application data, the signed-in user, the account client), the machine identifier
// and description, the update data client and the auto updater, and the login window's view
// model. The registrations refer to the objects held here, without owning them, and are
// removed when this object ends. Building it sends nothing. Main thread.

#include <memory>

namespace Vistrel {

class ExtendedLoginDialogViewModel;

class WebServicesSetup {
public:
    WebServicesSetup();
    ~WebServicesSetup();
    WebServicesSetup(WebServicesSetup const&) = delete;
    WebServicesSetup& operator=(WebServicesSetup const&) = delete;

    std::shared_ptr<ExtendedLoginDialogViewModel> loginViewModel() const;

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};

} // namespace Vistrel
