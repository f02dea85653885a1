/*
 * Packs material parameters into small named uniform blocks and attaches them to a draw call. Each
 * setter reads the material, arranges the values in four-component vectors or padded matrix
 * columns, and hands them to one shared attach helper. Texture slots are resolved to array layers
 * in a single place, so the common block and the shadow mask agree on what counts as having no
 * texture.
 */
#include "rl/scene/WebMaterialUniforms.h"

#include "textures/scene/SceneTextureManagementArrays.h"
#include "world/materials/Material.h"

#include "rhi/DrawCall.h"

#include <glm/mat3x3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>

namespace vistrel::renderer::rl {

namespace {

// The std140 form of a 3x3 matrix: its columns, each padded to four components.
using Std140Mat3 = std::array<glm::vec4, 3>;

// A glm::mat3 is 36 tightly packed bytes, while std140 starts its columns at bytes 0, 16 and 32.
// Copying the matrix directly would shift the second and third columns.
Std140Mat3 std140Of(const glm::mat3& matrix)
{
    return {glm::vec4(matrix[0], 0.0f), glm::vec4(matrix[1], 0.0f), glm::vec4(matrix[2], 0.0f)};
}

template <typename T>
void attachBlock(rhi::DrawCall& drawCall, const char* name, const T& value)
{
    drawCall.attachResource(name, rhi::DataBlock<64>::fromValue(value),
                            rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
}

// The layer of a slot's texture in the slot's array; all bits set without one, and for a texture
// in another array (a video's), whose layer in the slot's array would show another texture.
uint32_t slotLayer(const world::Material& material, const SceneTextureManagementArrays* arrays, world::TextureSlot slot)
{
    const world::MaterialTextureId id = material.getTextureId(slot);
    // This test comes first because the lookups below need both an array set and a valid id.
    if (arrays == nullptr || id == world::INVALID_MATERIAL_TEXTURE_ID) {
        return 0xFFFFFFFFu;
    }
    const int32_t layer = arrays->getArrayLayerIndex(id);
    // For slot 2, a texture at layer 7 of array 2 gives 7; the same layer in array 4 gives all
    // bits set. Negative layers are rejected here, before the unsigned cast.
    if (layer < 0 || arrays->getSceneTextureArrayIndex(id).first != static_cast<uint32_t>(slot)) {
        return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(layer);
}

} // namespace

// The material must not be null, whereas the arrays may be: every slot then reports no texture.
void assignCommonMaterialUniforms(const std::shared_ptr<world::Material>& material,
                                  const SceneTextureManagementArrays* arrays, rhi::DrawCall& drawCall)
{
    const world::MaterialParams& params = material->getParams();
    const Color& colour = params.albedoColor;
    // The fourth component carries the material type, so the albedo colour's alpha is not sent.
    attachBlock(drawCall, "BaseColorType",
                glm::vec4(colour.r, colour.g, colour.b, static_cast<float>(params.getMaterialTypeCompressed())));
    attachBlock(drawCall, "RoughnessMetalSpecularImageFade",
                glm::vec4(params.roughness, params.metallic, params.specular, params.imageFade));
    // One component per slot, so the slot count cannot grow past four without changing this block
    // and its shader side.
    glm::uvec4 layers(0u);
    std::array<Std140Mat3, world::TEXTURE_SLOT_COUNT> transforms{};
    for (uint32_t slot = 0; slot < world::TEXTURE_SLOT_COUNT; ++slot) {
        layers[int(slot)] = slotLayer(*material, arrays, world::TextureSlot(slot));
        // The transformation is sent even for a slot without a texture; the layer id alone tells
        // the two cases apart.
        transforms[slot] = std140Of(material->getTextureParams(world::TextureSlot(slot)).transformation);
    }
    attachBlock(drawCall, "TextureSlotIds", layers);
    attachBlock(drawCall, "TextureTransforms", transforms);
}

void setMaterialShadowMapUniforms(rhi::DrawCall& drawCall, const std::shared_ptr<world::Material>& material,
                                  const SceneTextureManagementArrays* arrays, bool masked)
{
    // Returns before the material is touched, so unmasked draws attach nothing and leave earlier
    // attachments alone.
    if (!masked) {
        return;
    }
    attachBlock(drawCall, "MaskTextureId",
                glm::uvec4(slotLayer(*material, arrays, world::TextureSlot::Mask), 0u, 0u, 0u));
    attachBlock(drawCall, "MaskTransformation",
                std140Of(material->getTextureParams(world::TextureSlot::Mask).transformation));
}

void setMaterialTintUniform(rhi::DrawCall& drawCall, const world::Material& material, bool grey)
{
    const Color& tint = material.getParams().tintColor;
    glm::vec4 value(tint.r, tint.g, tint.b, 0.0f);
    if (grey) {
        // The weights add up to 1, so white stays white. A tint of (1, 0.5, 0) becomes 0.299 +
        // 0.2935 = 0.5925 in each channel.
        const float luminance = 0.299f * tint.r + 0.587f * tint.g + 0.114f * tint.b;
        value = glm::vec4(luminance, luminance, luminance, 0.0f);
    }
    attachBlock(drawCall, "TintColor", value);
}

void setMaterialLinearOpacityUniform(rhi::DrawCall& drawCall, const world::Material& material)
{
    // An opacity of 0.5 is sent as 0.25, while 0 and 1 stay as they are.
    const float opacity = material.getParams().opacity;
    attachBlock(drawCall, "LinearOpacity", glm::vec4(opacity * opacity, 0.0f, 0.0f, 0.0f));
}

void setMaterialEmissiveUniform(rhi::DrawCall& drawCall, const world::Material& material)
{
    const Color& emissive = material.getParams().emissiveColor;
    // Alpha acts as the strength: at 15.3 the scale is 0.5 and a red of 0.8 is sent as 0.4.
    // Nothing is clamped, so a larger strength gives values above 1.
    const float scale = emissive.a / 30.6f;
    attachBlock(drawCall, "EmissiveColor", glm::vec4(emissive.r * scale, emissive.g * scale, emissive.b * scale, 0.0f));
}

void setWhiteModelBaseColorUniform(rhi::DrawCall& drawCall, const world::Material& material)
{
    // Shares its block name with the common uniforms, so it has to be attached after them to take
    // effect. The material type is kept in the fourth component.
    attachBlock(drawCall, "BaseColorType",
                glm::vec4(0.8f, 0.8f, 0.8f, static_cast<float>(material.getParams().getMaterialTypeCompressed())));
}

} // namespace vistrel::renderer::rl
