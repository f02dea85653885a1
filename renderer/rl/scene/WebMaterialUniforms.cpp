#include "rl/scene/WebMaterialUniforms.h"

#include "textures/scene/SceneTextureManagementArrays.h"
#include "world/materials/Material.h"

#include "rhi/DrawCall.h"

#include <glm/mat3x3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace vistrel::renderer::rl {

namespace {

// The layer of a slot's texture in its array; all bits set without one.
uint32_t slotLayer(const world::Material& material, const SceneTextureManagementArrays* arrays, world::TextureSlot slot)
{
    const world::MaterialTextureId id = material.getTextureId(slot);
    if (arrays == nullptr || id == world::INVALID_MATERIAL_TEXTURE_ID) {
        return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(arrays->getArrayLayerIndex(id));
}

} // namespace

void assignCommonMaterialUniforms(const std::shared_ptr<world::Material>& material,
                                  const SceneTextureManagementArrays* arrays, rhi::DrawCall& drawCall)
{
    const world::MaterialParams& params = material->getParams();
    const Color& colour = params.albedoColor;
    drawCall.attachResource("BaseColorType", glm::vec4(colour.r, colour.g, colour.b,
                                                       static_cast<float>(params.getMaterialTypeCompressed())));
    drawCall.attachResource("RoughnessMetalSpecularImageFade",
                            glm::vec4(params.roughness, params.metallic, params.specular, params.imageFade));
    glm::uvec4 layers(0u);
    std::vector<glm::mat3> transforms(world::TEXTURE_SLOT_COUNT);
    for (uint32_t slot = 0; slot < world::TEXTURE_SLOT_COUNT; ++slot) {
        layers[int(slot)] = slotLayer(*material, arrays, world::TextureSlot(slot));
        transforms[slot] = material->getTextureParams(world::TextureSlot(slot)).transformation;
    }
    drawCall.attachResource("TextureSlotIds", layers);
    drawCall.attachResource("TextureTransforms", std::move(transforms));
}

void setMaterialShadowMapUniforms(rhi::DrawCall& drawCall, const std::shared_ptr<world::Material>& material,
                                  const SceneTextureManagementArrays* arrays, bool masked)
{
    if (!masked) {
        return;
    }
    drawCall.attachResource("MaskTextureId", slotLayer(*material, arrays, world::TextureSlot::Mask));
    drawCall.attachResource("MaskTransformation", material->getTextureParams(world::TextureSlot::Mask).transformation);
}

} // namespace vistrel::renderer::rl
