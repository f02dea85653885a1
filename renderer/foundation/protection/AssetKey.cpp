/*
 * Keeps one optional key for the process behind a mutex and falls back to the environment when it
 * is empty. setAssetKey and clearAssetKey change that state, and getAssetKey hands out a copy,
 * which the caller has to wipe itself. The environment's text goes through parseAssetKey, which
 * reports bad input by an empty result and logs nothing.
 */
#include "foundation/protection/AssetKey.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <mutex>

namespace vistrel::encryption {

namespace detail {

struct AssetKeyState {
    std::mutex mutex;
    std::optional<AssetKey> key;
};

AssetKeyState& assetKeyState()
{
    // Built on first use, so the state is ready even for a call made during static initialisation.
    static AssetKeyState state;
    return state;
}

int hexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace detail

void setAssetKey(const AssetKey& key)
{
    detail::AssetKeyState& state = detail::assetKeyState();
    std::lock_guard lock(state.mutex);
    state.key = key;
}

void clearAssetKey() noexcept
{
    detail::AssetKeyState& state = detail::assetKeyState();
    std::lock_guard lock(state.mutex);
    if (state.key) {
        // Wiped before the reset, since resetting the optional does not overwrite the bytes it
        // held.
        OPENSSL_cleanse(state.key->data(), state.key->size());
        state.key.reset();
    }
}

std::optional<AssetKey> parseAssetKey(std::string_view text)
{
    const std::string digits = util::trim(std::string(text));
    // The exact length is checked first, so the loop below can read two digits per key byte
    // without further bounds checks.
    if (digits.size() != 32) {
        return std::nullopt;
    }
    AssetKey key{};
    for (size_t i = 0; i < key.size(); ++i) {
        const int high = detail::hexDigitValue(digits[2 * i]);
        const int low = detail::hexDigitValue(digits[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The first digit of a pair is the high half: "3f" gives 3 * 16 + 15 = 63.
        key[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return key;
}

std::optional<AssetKey> getAssetKey()
{
    detail::AssetKeyState& state = detail::assetKeyState();
    {
        // The inner scope releases the lock before the environment is read and anything is logged.
        std::lock_guard lock(state.mutex);
        if (state.key) {
            return state.key;
        }
    }
    const char* text = std::getenv(ASSET_KEY_ENVIRONMENT_VARIABLE);
    if (text == nullptr || *text == '\0') {
        PLOG_ERROR << "No asset key for protected files: set " << ASSET_KEY_ENVIRONMENT_VARIABLE
                   << " to 32 hexadecimal digits";
        return std::nullopt;
    }
    // The parsed key is not stored in the state, so the environment is read again on each call
    // until setAssetKey is used.
    std::optional<AssetKey> key = parseAssetKey(text);
    if (!key) {
        PLOG_ERROR << ASSET_KEY_ENVIRONMENT_VARIABLE << " must hold 32 hexadecimal digits";
    }
    return key;
}

} // namespace vistrel::encryption
