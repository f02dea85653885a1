#pragma once

#include "Include/Shared/Materials/Textures/TextureSlotData.h"
#include "Include/Shared/RendererApi/BumpMapKind.h"

namespace Vistrel::Materials {

// 89 + n bytes on the link.
struct BumpMaterialData {
    Textures::TextureSlotData BumpTexture;
    // Copied with the record but not carried by the link.
    bool UseAlbedo = false;
    double BumpAmount = 0.0;
    double NormalMapIntensity = 0.0;
    RendererApi::BumpMapKind BumpMapType = RendererApi::BumpMapKind::Undefined;
};

} // namespace Vistrel::Materials
