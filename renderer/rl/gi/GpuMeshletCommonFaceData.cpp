#include "rl/gi/GpuMeshletCommonFaceData.h"

#include "rl/bvh/BvhFaceMaplets.h"
#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/gi/maplets/MapletIndex.h"
#include "rl/scene/SceneRenderingManager.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/materials/Material.h"
#include "world/materials/MaterialGpuStruct.h"
#include "world/materials/MaterialParams.h"
#include "world/textures/TextureDataManager.h"

#include <glm/packing.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::gi {

namespace {

constexpr float FaceEmissionScale = 30.6f;

std::uint32_t faceByte(float value) noexcept
{
    const float unit = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    return std::uint32_t(std::lround(unit * 255.0f)) & 0xFFu;
}

std::uint32_t faceBytes(float a, float b, float c, float d) noexcept
{
    return faceByte(a) | (faceByte(b) << 8) | (faceByte(c) << 16) | (faceByte(d) << 24);
}

std::uint32_t faceBytes(const Color& colour) noexcept
{
    return faceBytes(colour.r, colour.g, colour.b, colour.a);
}

} // namespace

void updateGpuMeshletCommonFaceData(const bvh::BvhMeshletInstance& instance,
                                    const std::shared_ptr<world::Material>& material,
                                    std::unordered_map<int, std::uint32_t>& colorCache,
                                    const SceneRenderingManager& scene, GpuMeshletCommonFaceData& out)
{
    updateGpuMaterialFaceData(material, scene, out);
    out.maplet = instance.contains(bvh::LightmapUserdataSlot) ? detail::convertMapletIndex(
                     instance[bvh::LightmapUserdataSlot], instance, material->getIndex(), colorCache, scene)
                                                              : 0u;
}

void updateGpuMaterialFaceData(const std::shared_ptr<world::Material>& material, const SceneRenderingManager& scene,
                               GpuMeshletCommonFaceData& out)
{
    const world::MaterialParams& params = material->getParams();
    const Color& emissive = params.emissiveColor;
    const float strength = emissive.a / FaceEmissionScale;
    out.emission[0] = emissive.r * strength;
    out.emission[1] = emissive.g * strength;
    out.emission[2] = emissive.b * strength;

    Color average(1.0f, 1.0f, 1.0f, 1.0f);
    if (const SceneTextureManagementBase* textures = scene.getTextureDataManager().getSceneTextureManagement()) {
        average = detail::getAverageAlbedoColorAndAlpha(material, *textures);
    } else {
        const Color& diffuse = params.albedoColor;
        average = Color(diffuse.r, diffuse.g, diffuse.b, 1.0f);
    }
    out.albedo = faceBytes(average);

    const world::MaterialType type = params.getMaterialType();
    out.foliage = type == world::MaterialType::FOLIAGE;
    out.water = type == world::MaterialType::WATER;
    if (out.foliage) {
        out.materialWords[0] = 0xFFFFFFFFu;
        out.materialWords[1] = 0u;
    } else if (out.water) {
        out.materialWords[0] = 0xFFFFFFFFu;
        out.materialWords[1] = 0u;
        out.albedo = world::MaterialGpuStruct::packWaterParams(params.waterParams)[0];
    } else if (params.opacity < world::MaterialParams::TRANSPARENCY_THRESHOLD) {
        const float refraction = params.indexOfRefraction / world::MaterialParams::MAX_INDEX_OF_REFRACTION;
        out.materialWords[0] = faceBytes(refraction, params.specular, params.imageFade, 0.0f)
                               | (std::uint32_t(params.getMaterialTypeCompressed()) << 24);
        out.materialWords[1] = faceBytes(params.tintColor.r, params.tintColor.g, params.tintColor.b, params.roughness);
        out.albedo = faceBytes(average.r, average.g, average.b, params.opacity);
    } else {
        out.materialWords[0] = glm::packHalf2x16(glm::vec2(out.emission[0], out.emission[1]));
        out.materialWords[1] = glm::packHalf2x16(glm::vec2(out.emission[2], out.emission[2]));
    }
}

namespace detail {

Color getAverageAlbedoColorAndAlpha(const std::shared_ptr<world::Material>& material,
                                    const SceneTextureManagementBase& textures)
{
    if (!material) {
        return Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
    const world::MaterialParams& params = material->getParams();
    Color colour(params.albedoColor.r, params.albedoColor.g, params.albedoColor.b, 1.0f);
    glm::vec4 average(0.0f);
    if (!material->getTexturePath(world::TextureSlot::Albedo).empty()
        && textures.getAverage(material->getTextureId(world::TextureSlot::Albedo), average)) {
        const float fade = params.imageFade;
        colour.r = params.tintColor.r * average.r * fade + params.albedoColor.r * (1.0f - fade);
        colour.g = params.tintColor.g * average.g * fade + params.albedoColor.g * (1.0f - fade);
        colour.b = params.tintColor.b * average.b * fade + params.albedoColor.b * (1.0f - fade);
    }
    const world::MaterialTextureId mask = material->getTextureId(world::TextureSlot::Mask);
    glm::vec4 maskAverage(0.0f);
    if (mask != world::INVALID_MATERIAL_TEXTURE_ID && textures.getAverage(mask, maskAverage)) {
        colour.a = maskAverage.r;
    }
    return colour;
}

maplets::PackedMapletIndexOrColor convertMapletIndex(const std::any& payload, const bvh::BvhMeshletInstance& instance,
                                                     int /*materialIndex*/,
                                                     std::unordered_map<int, std::uint32_t>& /*colorCache*/,
                                                     const SceneRenderingManager& /*scene*/)
{
    return bvh::MapletWordOf(payload, instance);
}

} // namespace detail

} // namespace vistrel::renderer::rl::gi
