#include "login/ExtendedLoginDialogViewModel.h"

#include "Utilities/Path.h"
#include "account/IAuthenticationManager.h"
#include "files/IFileSystemProvider.h"
#include "logging/Log.h"

namespace Vistrel {

ExtendedLoginDialogViewModel::ExtendedLoginDialogViewModel()
    : m_cachedUserName(TryGetCachedUserName().value_or(""))
{
}

std::optional<std::string> ExtendedLoginDialogViewModel::TryGetCachedUserName()
{
    try {
        std::filesystem::path const file = ComputeCacheFileName();
        if (!Dependency<FileSystem::IFileSystemProvider>()->Exists(file.string())) {
            return std::nullopt;
        }
        return static_cast<std::string>(Dependency<FileSystem::IFileSystemProvider>()->ReadAllText(file.string()));
    } catch (std::exception const&) {
        return std::nullopt;
    }
}

// The services are resolved at every call: the registry may hold other ones by then.
bool ExtendedLoginDialogViewModel::Authenticate_Async(std::string const& userName, std::string const& password)
{
    try {
        if (Dependency<Authentication::IAuthenticationManager>()->AuthenticateAsync(userName, password)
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
    Dependency<FileSystem::IFileSystemProvider>()->WriteAllText(ComputeCacheFileName().string(), userName);
}

std::filesystem::path ExtendedLoginDialogViewModel::ComputeCacheFileName()
{
    return Path::UserAppData() / USER_ACCOUNTS_FILE_NAME;
}

} // namespace Vistrel
