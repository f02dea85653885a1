/*
 * Carries a renderer material type over to the editor's enumeration by its number alone, so both
 * must number their types alike: 4 passes, while 5 or -1 throws.
 */
#include "VistrelMaterialTypeConverter.h"

#include <stdexcept>
#include <string>

namespace Vistrel::Sketchup::Plugin::CustomMaterials::VistrelMaterialTypeConverter {

Materials::VistrelMaterialType ConvertFromRenderingApiMaterialType(RendererApi::MaterialType type)
{
    const auto number = static_cast<std::int32_t>(type);
    if (number < 0 || number > 4) {
        throw std::invalid_argument("MaterialType " + std::to_string(number) + " not mapped.");
    }
    return static_cast<Materials::VistrelMaterialType>(number);
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials::VistrelMaterialTypeConverter
