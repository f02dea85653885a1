#pragma once

// The per-material uniforms the web path's model draws carry: each material callback of the
// G-buffer, emissive, transparency and mini-map draws attaches the common block of its material
// (its colour and compressed type, its surface values, the array layers of its four textures and
// their UV transformations); the masked shadow casters attach their mask's layer and
// transformation. Every attachment replaces an earlier one of the same name on the call.
// Each value goes to the shaders as a uniform block of its own name, laid out as std140 lays out
// its one member (a scalar or a vector in 16 bytes, a 3x3 matrix as three 16-byte columns), and
// optional: programs that do not read one leave it unbound.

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
// "TextureSlotIds" (the array layer of each slot's texture, all bits set for none; no arrays, or
// a texture outside its slot's array such as a video's: none) and "TextureTransforms" (the four
// slots' UV transformations).
void assignCommonMaterialUniforms(const std::shared_ptr<world::Material>& material,
                                  const SceneTextureManagementArrays* arrays, rhi::DrawCall& drawCall);

// With `masked`: "MaskTextureId" (the array layer of the mask slot's texture) and
// "MaskTransformation" (that slot's UV transformation); otherwise nothing.
void setMaterialShadowMapUniforms(rhi::DrawCall& drawCall, const std::shared_ptr<world::Material>& material,
                                  const SceneTextureManagementArrays* arrays, bool masked);

// "TintColor": the material's tint colour, or with `grey` its luminance (0.299 R + 0.587 G +
// 0.114 B) in all three channels.
void setMaterialTintUniform(rhi::DrawCall& drawCall, const world::Material& material, bool grey);

// "LinearOpacity": the material's opacity squared.
void setMaterialLinearOpacityUniform(rhi::DrawCall& drawCall, const world::Material& material);

// "EmissiveColor": the material's emissive colour times its strength, divided by 30.6.
void setMaterialEmissiveUniform(rhi::DrawCall& drawCall, const world::Material& material);

// "BaseColorType" of the white-model modes: (0.8, 0.8, 0.8) and the compressed material type.
void setWhiteModelBaseColorUniform(rhi::DrawCall& drawCall, const world::Material& material);

} // namespace vistrel::renderer::rl
