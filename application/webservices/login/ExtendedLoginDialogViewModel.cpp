#include "login/ExtendedLoginDialogViewModel.h"

#include "Utilities/Path.h"
#include "account/IAuthenticationManager.h"
#include "files/IFileSystemProvider.h"
#include "logging/Log.h"

namespace Vistrel {

namespace {

Dependency<Authentication::IAuthenticationManager> s_authenticationManager;
Dependency<FileSystem::IFileSystemProvider> s_fileSystem;

} // namespace

ExtendedLoginDialogViewModel::ExtendedLoginDialogViewModel()
    : m_cachedUserName(TryGetCachedUserName().value_or(""))
{
}

std::optional<std::string> ExtendedLoginDialogViewModel::TryGetCachedUserName()
{
    try {
        std::filesystem::path const file = ComputeCacheFileName();
        if (!s_fileSystem->Exists(file.string())) {
            return std::nullopt;
        }
        return static_cast<std::string>(s_fileSystem->ReadAllText(file.string()));
    } catch (std::exception const&) {
        return std::nullopt;
    }
}

bool ExtendedLoginDialogViewModel::Authenticate_Async(std::string const& userName, std::string const& password)
{
    try {
        if (s_authenticationManager->AuthenticateAsync(userName, password)
            != Authentication::AuthenticationStatus::Authenticated) {
            return false;
        }
        CacheUserNameAsync(userName);
        return true;
    } catch (std::exception const& error) {
        Log::Warning("Login failed: {}", error.what());
        return false;
    }
}

void ExtendedLoginDialogViewModel::CacheUserNameAsync(std::string userName)
{
    s_fileSystem->WriteAllText(ComputeCacheFileName().string(), userName);
}

std::filesystem::path ExtendedLoginDialogViewModel::ComputeCacheFileName()
{
    return Path::UserAppData() / USER_ACCOUNTS_FILE_NAME;
}

} // namespace Vistrel
