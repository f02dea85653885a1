#pragma once

// The 16-byte key of protected asset files. It is a setting, never built into the program:
// the key set with setAssetKey(), or else the environment variable VISTREL_ASSET_KEY holding
// 32 hexadecimal digits. The key is never logged.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vistrel::encryption {

using AssetKey = std::array<std::uint8_t, 16>;

inline constexpr const char* ASSET_KEY_ENVIRONMENT_VARIABLE = "VISTREL_ASSET_KEY";

// Replaces the key of this process (it takes precedence over the environment).
void setAssetKey(const AssetKey& key);
// Forgets a key set with setAssetKey; the environment applies again.
void clearAssetKey() noexcept;
// The key in force; nothing (after an ERROR line) when none is set or the environment's text
// is not 32 hexadecimal digits.
std::optional<AssetKey> getAssetKey();

// 32 hexadecimal digits (either case, surrounding blanks allowed) as a key.
std::optional<AssetKey> parseAssetKey(std::string_view text);

} // namespace vistrel::encryption
