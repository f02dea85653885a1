#pragma once

#include "Include/Shared/Materials/Listing/MaterialEntryId.h"
#include "Include/Shared/Materials/VistrelMaterialType.h"
#include "Include/Shared/RGBA.h"

#include <string>

namespace Vistrel::Materials::Listing {

// One row of the host's material list; 25 + n bytes on the link.
struct MaterialEntry {
    MaterialEntryId id;
    // Display name.
    std::string name;
    ::Vistrel::RGBA color;
    VistrelMaterialType type = VistrelMaterialType::Generic;
    bool isSelected = false;
};

} // namespace Vistrel::Materials::Listing
