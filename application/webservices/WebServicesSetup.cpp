#include "WebServicesSetup.h"

#include "account/AccessTokenStorage.h"
#include "account/AccountClient.h"
#include "account/MachineIdentifier.h"
#include "account/UserAccountClient.h"
#include "account/VistrelUser.h"
#include "endpoints/IAllWebServicesEndpoints.h"
#include "files/FileSystemStorage.h"
#include "files/NativeFileSystemProvider.h"
#include "login/ExtendedLoginDialogViewModel.h"
#include "logging/Log.h"
#include "network/HttpRequests.h"
#include "stats/ComputerStatsInquirer.h"
#include "updater/AutoUpdater.h"
#include "usage/UserActionCollector.h"
#include "versioning/VersioningClient.h"
#include "web/AllWebServicesEndpointOptions.h"
#include "web/HttpProvider.h"

#include <QUrl>

namespace Vistrel {

struct WebServicesSetup::Services {
    Network::HttpProvider http;
    FileSystem::NativeFileSystemProvider fileSystem;
    FileSystem::FileSystemStorage files{fileSystem};
    Storage::AppDataStorage appData{files, "UserAccount.json"};
    UserAccounts::MachineIdentifier machine;
    UserAccounts::Client::UserAccountClient userAccountClient{
        http, Dependency<Endpoints::IAllWebServicesEndpoints>()->UserAccount()};
    UserAccounts::AccessTokenStorage tokenStorage{machine, appData};
    std::shared_ptr<UserAccounts::VistrelUser> user =
        std::make_shared<UserAccounts::VistrelUser>(userAccountClient, tokenStorage);
    Account::Client::AccountClient accountClient{http, Dependency<Endpoints::IAllWebServicesEndpoints>()->Account()};
    std::shared_ptr<ComputerStats::ComputerStatsInquirer> computerStats =
        std::make_shared<ComputerStats::ComputerStatsInquirer>();
    std::shared_ptr<Versioning::Client::IVersioningClient> versioning =
        std::make_shared<Versioning::Client::VersioningClient>();
    std::shared_ptr<Gui::AutoUpdater> updater = std::make_shared<Gui::AutoUpdater>();
    std::shared_ptr<ExtendedLoginDialogViewModel> loginViewModel;
    std::shared_ptr<ClickTracking::UserActionCollector> usage;
};

WebServicesSetup::WebServicesSetup()
    : m_services(std::make_unique<Services>())
{
    Services& s = *m_services;
    DependencyManager::RegisterStatic<UserAccounts::IMachineIdentifier>(s.machine);
    DependencyManager::RegisterStatic<UserAccounts::IAccessTokenStorage>(s.tokenStorage);
    DependencyManager::RegisterShared<Authentication::IAuthenticationManager>(s.user);
    DependencyManager::RegisterShared<UserAccounts::VistrelUser>(s.user);
    DependencyManager::RegisterShared<ComputerStats::ComputerStatsInquirer>(s.computerStats);
    DependencyManager::RegisterShared<Versioning::Client::IVersioningClient>(s.versioning);
    DependencyManager::RegisterShared<Gui::AutoUpdater>(s.updater);
    s.loginViewModel = std::make_shared<ExtendedLoginDialogViewModel>();
}

WebServicesSetup::~WebServicesSetup()
{
    if (m_services->usage != nullptr) {
        DependencyManager::Deregister<ClickTracking::UserActionCollector>();
    }
    DependencyManager::Deregister<Gui::AutoUpdater>();
    DependencyManager::Deregister<Versioning::Client::IVersioningClient>();
    DependencyManager::Deregister<ComputerStats::ComputerStatsInquirer>();
    DependencyManager::Deregister<UserAccounts::VistrelUser>();
    DependencyManager::Deregister<Authentication::IAuthenticationManager>();
    DependencyManager::Deregister<UserAccounts::IAccessTokenStorage>();
    DependencyManager::Deregister<UserAccounts::IMachineIdentifier>();
}

bool WebServicesSetup::IsConfiguredAddress(std::optional<std::string> const& address)
{
    if (!address || address->empty()) {
        return false;
    }
    QString host = QUrl(QString::fromStdString(*address), QUrl::StrictMode).host().toLower();
    if (host.endsWith('.')) {
        host.chop(1);
    }
    return !host.isEmpty() && host != QStringLiteral("invalid") && !host.endsWith(QStringLiteral(".invalid"));
}

bool WebServicesSetup::start()
{
    if (!IsConfiguredAddress(Endpoints::AllWebServicesEndpointOptions::Versioning.Default())
        || !IsConfiguredAddress(Endpoints::AllWebServicesEndpointOptions::ClickTracking.Default())) {
        Log::Information("The web services are not configured (their hosts are the build's placeholders): no update "
                         "check and no usage statistics");
        return false;
    }
    Services& s = *m_services;
    // The check waits on the main thread before the application takes the plug-in's tasks: a
    // silent service may hold the start for a few seconds at most, not the usual 30 s.
    struct ShortWait {
        int const usual = Network::HttpRequests::waitingTimeoutMs();
        ShortWait() { Network::HttpRequests::setWaitingTimeoutMs(StartupCheckTimeoutMs); }
        ~ShortWait() { Network::HttpRequests::setWaitingTimeoutMs(usual); }
    };
    try {
        ShortWait const wait;
        s.updater->run(false);
    } catch (std::exception const& error) {
        Log::Warning("The start-up update check failed: {}", error.what());
    }
    // The collector sends only while the user allows usage data ("SendPersonalizedUsageData").
    try {
        s.usage = ClickTracking::UserActionCollector::Create();
        DependencyManager::RegisterShared<ClickTracking::UserActionCollector>(s.usage);
    } catch (std::exception const& error) {
        s.usage = nullptr;
        Log::Warning("The usage statistics could not start: {}", error.what());
    }
    return true;
}

std::shared_ptr<ExtendedLoginDialogViewModel> WebServicesSetup::loginViewModel() const
{
    return m_services->loginViewModel;
}

} // namespace Vistrel
