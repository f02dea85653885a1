#include "account/AccessTokenStorage.h"

#include <nlohmann/json.hpp>

#include "logging/Log.h"
#include "system/System.Convert.h"
#include "system/System.FormatException.h"
#include "system/System.Security.Cryptography.ProtectedData.h"

namespace Vistrel::UserAccounts {

using System::Security::Cryptography::CryptographicException;
using System::Security::Cryptography::DataProtectionScope;
using System::Security::Cryptography::ProtectedData;

AccessTokenStorage::AccessTokenStorage(IMachineIdentifier const& machineIdentifier, Storage::AppDataStorage& storage)
    : m_storage(storage)
    , m_machineId(machineIdentifier.MachineId())
{
}

void AccessTokenStorage::Save(std::string const& token)
{
    std::vector<std::uint8_t> const protectedBytes =
        ProtectedData::Protect(m_encoding.GetBytes(token), &m_machineId, DataProtectionScope::CurrentUser);
    m_storage.SaveToCurrentUser(TokenName, System::Convert::ToBase64String(protectedBytes));
}

std::optional<std::string> AccessTokenStorage::Load() const
{
    std::optional<String> stored;
    try {
        stored = m_storage.ReadFromCurrentUser(TokenName);
    } catch (nlohmann::json::exception const& error) {
        Log::Warning("The user account storage cannot be read, nobody is signed in: {}", error.what());
        return std::nullopt;
    }
    if (!stored) {
        return std::nullopt;
    }
    try {
        std::vector<std::uint8_t> const bytes = ProtectedData::Unprotect(
            System::Convert::FromBase64String(*stored), &m_machineId, DataProtectionScope::CurrentUser);
        return m_encoding.GetString(bytes);
    } catch (CryptographicException const&) {
        return std::nullopt;
    } catch (System::FormatException const&) {
        return std::nullopt;
    }
}

void AccessTokenStorage::Clear()
{
    try {
        m_storage.RemoveFromCurrentUser(TokenName);
    } catch (nlohmann::json::exception const& error) {
        Log::Warning("The user account storage cannot be read, nothing to remove: {}", error.what());
    }
}

} // namespace Vistrel::UserAccounts
