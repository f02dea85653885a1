#pragma once

#include "Include/Shared/Materials/Listing/MaterialEntry.h"

#include <cstdint>
#include <optional>

namespace Vistrel::Materials::Listing {

// What happened to a material entry; signed 32-bit on the link.
enum class MaterialEntryChangeAction : std::int32_t {
    Added = 0,
    // Updated by the plug-in after it applied changes made in the application.
    Updated = 1,
    // Changed in the host.
    Changed = 2,
    Selected = 3,
    Removed = 4,
};

// One change of the material list; 13 bytes, or 38 + n with an entry, on the link. Actions 0, 1
// and 2 carry the entry's new state.
struct MaterialEntryChangeEventArgs {
    MaterialEntryId id;
    MaterialEntryChangeAction action = MaterialEntryChangeAction::Added;
    std::optional<MaterialEntry> entry;
};

} // namespace Vistrel::Materials::Listing
