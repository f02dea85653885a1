#pragma once

#include "Include/Shared/Materials/Textures/TextureSlotData.h"
#include "Include/Shared/RGBA.h"

namespace Vistrel::Materials {

// 85 + n bytes on the link.
struct AlbedoMaterialData {
    Textures::TextureSlotData DiffuseTexture;
    ::Vistrel::RGBA DiffuseColor;
    double ImageFade = 0.0;
    ::Vistrel::RGBA TintColor;
};

} // namespace Vistrel::Materials
