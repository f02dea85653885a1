#include "materials/MaterialSettings.h"

namespace Vistrel::Gui {

namespace {

using Type = Materials::VistrelMaterialType;

std::map<Type, MaterialSettings> BuildSettings()
{
    std::map<Type, MaterialSettings> table;
    for (MaterialSettings const& entry : {
             MaterialSettings{Type::Generic, QStringLiteral("Generic"),
                              QStringLiteral(":/Resources/icons/materials/types/volume.svg"), 0x30},
             MaterialSettings{Type::Carpet, QStringLiteral("Carpet"),
                              QStringLiteral(":/Resources/icons/materials/types/carpet.svg"), 0x91},
             MaterialSettings{Type::ClearCoat, QStringLiteral("Clearcoat"),
                              QStringLiteral(":/Resources/icons/materials/types/clearcoat.svg"), 0x10},
             MaterialSettings{Type::Foliage, QStringLiteral("Foliage"),
                              QStringLiteral(":/Resources/icons/materials/types/foliage.svg"), 0x13},
             MaterialSettings{Type::Grass, QStringLiteral("Grass"),
                              QStringLiteral(":/Resources/icons/materials/types/grass.svg"), 0x111},
             MaterialSettings{Type::SelfIlluminated, QStringLiteral("Self-Illuminated"),
                              QStringLiteral(":/Resources/icons/materials/types/illumination.svg"), 0x213},
             MaterialSettings{Type::Water, QStringLiteral("Water"),
                              QStringLiteral(":/Resources/icons/materials/types/water.svg"), 0x400},
         }) {
        table[entry.type] = entry;
    }
    return table;
}

} // namespace

std::map<Materials::VistrelMaterialType, MaterialSettings> const settings = BuildSettings();

} // namespace Vistrel::Gui
