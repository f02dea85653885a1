#pragma once

#include "Include/Shared/Materials/AlbedoMaterialData.h"
#include "Include/Shared/Materials/BumpMaterialData.h"
#include "Include/Shared/Materials/GrassMaterialData.h"
#include "Include/Shared/Materials/IlluminationMaterialData.h"
#include "Include/Shared/Materials/ReflectiveMaterialData.h"
#include "Include/Shared/Materials/TransparencyMaterialData.h"
#include "Include/Shared/Materials/WaterMaterialData.h"

namespace Vistrel::Materials {

// All editable properties of one material; 427 + n bytes on the link, n the total length of the
// twelve texts of its four texture slots.
struct MaterialData {
    AlbedoMaterialData albedoProperties;
    IlluminationMaterialData illuminationProperties;
    TransparencyMaterialData transparencyProperties;
    BumpMaterialData bumpProperties;
    ReflectiveMaterialData reflectiveProperties;
    WaterMaterialData waterProperties;
    GrassMaterialData grassProperties;
    GrassMaterialData carpetProperties;
};

} // namespace Vistrel::Materials
