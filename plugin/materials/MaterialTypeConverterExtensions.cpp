/*
 * Converts by number, with no table between the two enumerations, so both must keep the same
 * numbering.
 */
#include "MaterialTypeConverterExtensions.h"

#include <stdexcept>
#include <string>

namespace Vistrel::Sketchup::Plugin::CustomMaterials::MaterialTypeConverterExtensions {

Export::SketchupMaterialType ToSketchupMaterialType(Materials::VistrelMaterialType type)
{
    const auto number = static_cast<std::int32_t>(type);
    // The check precedes the cast because casting an unlisted number would silently yield a value
    // without a name.
    if (number < 0 || number > 6) {
        throw std::invalid_argument("VistrelMaterialType " + std::to_string(number) + " not mapped.");
    }
    return static_cast<Export::SketchupMaterialType>(number);
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials::MaterialTypeConverterExtensions
