#pragma once

// The renderer's material type as the editor's material type (the same numbers, 0 to 4).

#include "Include/Shared/Materials/VistrelMaterialType.h"
#include "Include/Shared/RendererApi/MaterialType.h"

namespace Vistrel::Sketchup::Plugin::CustomMaterials::VistrelMaterialTypeConverter {

// Throws std::invalid_argument "MaterialType <n> not mapped." outside 0 to 4.
Materials::VistrelMaterialType ConvertFromRenderingApiMaterialType(RendererApi::MaterialType type);

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials::VistrelMaterialTypeConverter
