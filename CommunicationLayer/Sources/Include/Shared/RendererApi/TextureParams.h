#pragma once

#include "Include/Shared/RendererApi/TextureSlotParams.h"

namespace Vistrel::RendererApi {

// The four texture slots of a material, in this order on the link.
struct TextureParams {
    TextureSlotParams DiffuseTexture;
    TextureSlotParams BumpTexture;
    TextureSlotParams RoughnessTexture;
    TextureSlotParams MaskTexture;
};

} // namespace Vistrel::RendererApi
