#pragma once

// The editor's material type as the host side's material type (the same numbers, 0 to 6).

#include "Include/Shared/Materials/VistrelMaterialType.h"
#include "materials/SketchupMaterial.h"

namespace Vistrel::Sketchup::Plugin::CustomMaterials::MaterialTypeConverterExtensions {

// Throws std::invalid_argument "VistrelMaterialType <n> not mapped." outside 0 to 6.
Export::SketchupMaterialType ToSketchupMaterialType(Materials::VistrelMaterialType type);

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials::MaterialTypeConverterExtensions
