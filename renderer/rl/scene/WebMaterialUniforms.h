#pragma once

// The per-material uniforms the web path's model draws carry: each material callback of the
// G-buffer, emissive, transparency and mini-map draws attaches the common block of its material
// (its colour and compressed type, its surface values, the array layers of its four textures and
// their UV transformations); the masked shadow casters attach their mask's layer and
// transformation. Every attachment replaces an earlier one of the same name on the call.

#include <memory>

namespace vistrel::renderer {
class SceneTextureManagementArrays;
}

namespace vistrel::renderer::rhi {
class DrawCall;
}

namespace vistrel::renderer::world {
class Material;
}

namespace vistrel::renderer::rl {

// "BaseColorType" (the material colour, the compressed material type), "RoughnessMetalSpecularImageFade",
// "TextureSlotIds" (the array layer of each slot's texture, all bits set for none; no arrays:
// none) and "TextureTransforms" (the four slots' UV transformations).
void assignCommonMaterialUniforms(const std::shared_ptr<world::Material>& material,
                                  const SceneTextureManagementArrays* arrays, rhi::DrawCall& drawCall);

// With `masked`: "MaskTextureId" (the array layer of the mask slot's texture) and
// "MaskTransformation" (that slot's UV transformation); otherwise nothing.
void setMaterialShadowMapUniforms(rhi::DrawCall& drawCall, const std::shared_ptr<world::Material>& material,
                                  const SceneTextureManagementArrays* arrays, bool masked);

} // namespace vistrel::renderer::rl
