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
#include "stats/ComputerStatsInquirer.h"
#include "updater/AutoUpdater.h"
#include "versioning/VersioningClient.h"
#include "web/HttpProvider.h"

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
    DependencyManager::Deregister<Gui::AutoUpdater>();
    DependencyManager::Deregister<Versioning::Client::IVersioningClient>();
    DependencyManager::Deregister<ComputerStats::ComputerStatsInquirer>();
    DependencyManager::Deregister<UserAccounts::VistrelUser>();
    DependencyManager::Deregister<Authentication::IAuthenticationManager>();
    DependencyManager::Deregister<UserAccounts::IAccessTokenStorage>();
    DependencyManager::Deregister<UserAccounts::IMachineIdentifier>();
}

std::shared_ptr<ExtendedLoginDialogViewModel> WebServicesSetup::loginViewModel() const
{
    return m_services->loginViewModel;
}

} // namespace Vistrel
