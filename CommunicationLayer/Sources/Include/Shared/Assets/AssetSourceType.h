#pragma once

#include <cstdint>

namespace Vistrel::Assets {

// Where an asset comes from; signed 32-bit on the link. The host model stores the two values
// as "REMOTE" and "LOCAL".
enum class AssetSourceType : std::int32_t {
    Remote = 0,
    Local = 1,
};

} // namespace Vistrel::Assets
