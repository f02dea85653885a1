#pragma once

#include "Include/Shared/Materials/Textures/TextureSlotData.h"

namespace Vistrel::Materials {

// 93 + n bytes on the link.
struct ReflectiveMaterialData {
    Textures::TextureSlotData RoughnessTexture;
    // Copied with the record but not carried by the link.
    bool UseAlbedo = false;
    double Roughness = 0.0;
    double Metallic = 0.0;
    double Specular = 0.0;
};

} // namespace Vistrel::Materials
