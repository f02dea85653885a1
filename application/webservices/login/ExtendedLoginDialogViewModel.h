#pragma once

// The login window's view model: signs in through the signed-in user service and remembers the
// last user name that signed in ("userAccounts.txt" in the user's application data folder, the
// name as typed, nothing else). Main thread; a login waits for its reply.

#include <filesystem>
#include <optional>
#include <string>

namespace Vistrel {

class ExtendedLoginDialogViewModel {
public:
    static constexpr char const* USER_ACCOUNTS_FILE_NAME = "userAccounts.txt";

    // Reads the remembered user name once.
    ExtendedLoginDialogViewModel();

    std::string GetCachedUsername() const { return m_cachedUserName; }
    static std::optional<std::string> TryGetCachedUserName();

    // True when the user is signed in afterwards; then the name is remembered. Every failure
    // gives false and is logged as a warning (never with the password).
    bool Authenticate_Async(std::string const& userName, std::string const& password);
    static void CacheUserNameAsync(std::string userName);
    static std::filesystem::path ComputeCacheFileName();

private:
    std::string m_cachedUserName;
};

} // namespace Vistrel
