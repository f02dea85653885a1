/*
 * Reads the account id, login name and host name, and joins the last two into the user ids for
 * panoramas and web exports.
 */
#include "windows/uploads/UserDataProvider.h"

#include <pwd.h>
#include <unistd.h>

#include "account/IVistrelUser.h"
#include "account/VistrelUser.h"
#include "services/Dependency.h"
#include "text/Format.h"

namespace Vistrel {

std::string UserDataProvider::getCustomerId()
{
    std::shared_ptr<UserAccounts::VistrelUser> const user = Dependency<UserAccounts::VistrelUser>().tryLock(true);
    return user ? user->AccountId().value_or("") : "";
}

std::string UserDataProvider::getUsername()
{
    passwd const* entry = ::getpwuid(::geteuid());
    // Copied at once, because a later getpwuid call may overwrite the entry.
    return entry != nullptr && entry->pw_name != nullptr ? std::string(entry->pw_name) : std::string();
}

std::string UserDataProvider::getMachineName()
{
    char name[256] = {};
    // The limit of 255 leaves the last byte zero, so even a cut name is terminated.
    if (::gethostname(name, 255) != 0) {
        return {};
    }
    return name;
}

std::string UserDataProvider::getUserIdForPanorama()
{
    // Login ann on host desk gives ann//desk here and ann@desk for web exports.
    return Format("{}//{}", getUsername(), getMachineName());
}

std::string UserDataProvider::getUserIdForWebExport()
{
    return Format("{}@{}", getUsername(), getMachineName());
}

} // namespace Vistrel
