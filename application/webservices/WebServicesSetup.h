#pragma once

// The web services of one application run, built and registered by the application core at
// start-up: the user account (client, protected token storage in "UserAccount.json" of the
// user's application data, the signed-in user, the account client), the machine identifier
// and description, the update data client and the auto updater, and the login window's view
// model. The registrations refer to the objects held here, without owning them, and are
// removed when this object ends. Building it sends nothing; start() begins the start-up work.
// Main thread.

#include <memory>
#include <optional>
#include <string>

namespace Vistrel {

class ExtendedLoginDialogViewModel;

class WebServicesSetup {
public:
    WebServicesSetup();
    ~WebServicesSetup();
    WebServicesSetup(WebServicesSetup const&) = delete;
    WebServicesSetup& operator=(WebServicesSetup const&) = delete;

    std::shared_ptr<ExtendedLoginDialogViewModel> loginViewModel() const;

    // What the application does with the web services at start-up, when the hosts of the
    // update-data and usage-statistics services of the endpoint type in force are configured:
    // the update check (unless the user suppressed it), which waits at most
    // StartupCheckTimeoutMs for the service, then the usage-statistics collector, registered
    // for the rest of the run. Otherwise nothing is sent and one information line says so.
    // Returns whether the services were started. Call once.
    bool start();

    // How long the start-up update check waits on a silent service: the start of the
    // application waits with it.
    static constexpr int StartupCheckTimeoutMs = 3000;

    // Whether the address names a host to talk to: not missing or empty, and its host not
    // under ".invalid", the domain of the build's placeholder hosts.
    static bool IsConfiguredAddress(std::optional<std::string> const& address);

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};

} // namespace Vistrel
