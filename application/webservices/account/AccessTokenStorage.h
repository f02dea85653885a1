#pragma once

// The access token in a user-level app-data storage file, under "UserAccountToken", protected
// for this user and machine (ProtectedData with the machine identifier as entropy) and kept as
// Base64 text so that it lives in a JSON string. The token never reaches a file or a log line
// in the clear.

#include "account/IAccessTokenStorage.h"
#include "account/IMachineIdentifier.h"
#include "files/AppDataStorage.h"
#include "system/System.Text.Encoding.h"

namespace Vistrel::UserAccounts {

class AccessTokenStorage : public IAccessTokenStorage {
public:
    static constexpr char const* TokenName = "UserAccountToken";

    // The storage must outlive this object; the identifier is read once, here.
    AccessTokenStorage(IMachineIdentifier const& machineIdentifier, Storage::AppDataStorage& storage);

    // Throws CryptographicException when the protection key cannot be had.
    void Save(std::string const& token) override;
    // None without a stored value, and for a value that does not unprotect here (another
    // machine, damaged) or a storage file that is not JSON (a warning is logged); the stored
    // value stays in place.
    std::optional<std::string> Load() const override;
    void Clear() override;

private:
    Storage::AppDataStorage& m_storage;
    System::Text::Encoding m_encoding = System::Text::Encoding::UTF8;
    std::vector<std::uint8_t> m_machineId;
};

} // namespace Vistrel::UserAccounts
