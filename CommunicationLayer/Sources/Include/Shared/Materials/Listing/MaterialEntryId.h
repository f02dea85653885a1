#pragma once

#include <cstdint>

namespace Vistrel::Materials::Listing {

// The host's identifier of a material; 8 bytes on the link, -1 for none.
struct MaterialEntryId {
    std::int64_t id = -1;

    bool isNull() const noexcept { return id == -1; }
    std::int64_t GetNativeId() const noexcept { return id; }
    bool operator==(const MaterialEntryId& other) const noexcept { return id == other.id; }
};

} // namespace Vistrel::Materials::Listing
