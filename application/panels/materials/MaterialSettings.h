#pragma once

// The material types as the editor shows them: display name, icon and the flag bits that say
// which blocks of the editor a type has. A constant table built at start-up.

#include <cstdint>
#include <map>

#include <QString>

#include "Include/Shared/Materials/VistrelMaterialType.h"

namespace Vistrel::Gui {

struct MaterialSettings {
    // The flag bits.
    enum : std::uint32_t {
        DisableMetallic = 0x1,
        CutoutOnly = 0x2,
        ShowTexture = 0x10,
        ShowTransparency = 0x20,
        ShowCarpet = 0x80,
        ShowGrass = 0x100,
        ShowIllumination = 0x200,
        ShowWater = 0x400,
    };

    Materials::VistrelMaterialType type = Materials::VistrelMaterialType::Generic;
    QString name;
    QString icon;
    std::uint32_t flags = 0;
};

extern std::map<Materials::VistrelMaterialType, MaterialSettings> const settings;

} // namespace Vistrel::Gui
