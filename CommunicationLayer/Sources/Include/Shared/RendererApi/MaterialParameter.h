#pragma once

#include "Include/Shared/RendererApi/BumpMapKind.h"
#include "Include/Shared/RendererApi/GrassParams.h"
#include "Include/Shared/RendererApi/MaterialType.h"
#include "Include/Shared/RendererApi/WaterParams.h"

namespace Vistrel::RendererApi {

// A material's parameters as the world interface carries them; always 151 bytes on the link.
struct MaterialParameter {
    bool doubleSided = false;
    float opacity = 1.0f;
    float diffuseColorR = 1.0f;
    float diffuseColorG = 1.0f;
    float diffuseColorB = 1.0f;
    // Carried in place of a fourth colour channel; not a parameter of its own.
    float diffuseColorA_DUMMY = 0.0f;
    float imageFade = 0.0f;
    float emissiveColorR = 0.0f;
    float emissiveColorG = 0.0f;
    float emissiveColorB = 0.0f;
    float emissiveStrength = 0.0f;
    float tintColorR = 1.0f;
    float tintColorG = 1.0f;
    float tintColorB = 1.0f;
    float tintColorA_DUMMY = 0.0f;
    float roughness = 0.9f;
    float bumpAmount = 0.0f;
    float metallic = 0.0f;
    float specular = 0.5f;
    float refraction = 0.0f;
    MaterialType materialType = MaterialType::Generic;
    BumpMapKind bumpMapKind = BumpMapKind::Undefined;
    WaterParams waterParams;
    GrassParams grassParams;
    bool isSolidGlass = false;
};

} // namespace Vistrel::RendererApi
