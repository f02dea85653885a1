#include "world/materials/MaterialParams.h"

#include "api/public/VistrelMaterialTypes.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::world {

namespace {

// A value from outside that is not a finite number takes its default: a NaN would survive every
// clamp below and reach the byte packing of the GPU record.
void replaceNonFinite(float& value, float fallback) noexcept
{
    if (!std::isfinite(value)) {
        value = fallback;
    }
}

Color colourOf(const vistrel::api::Vec<4, float>& v) noexcept
{
    return Color(v[0], v[1], v[2], v[3]);
}

} // namespace

WaterParams::WaterParams(const ApiWaterParams& p)
    : waterColor(colourOf(p.waterColor))
    , overrideWindSettings(p.overrideWindDirection)
    , windDirection(p.windDirection[0], p.windDirection[1])
    , waveHeight(p.waveHeight)
    , waveScale(p.waveScale)
    , causticsIntensity(p.causticsIntensity)
{
}

GrassParams::GrassParams(const ApiGrassParams& p)
    : geometryType(p.geometryType)
    , textureType(p.textureType)
    , density(p.density)
    , height(p.height)
    , heightVariation(p.heightVariation)
    , windMultiplier(p.windMultiplier)
    , drawDistanceMultiplier(p.drawDistanceMultiplier)
{
}

MaterialParams::MaterialParams(const ApiMaterialParams& p)
    : doubleSided(p.doubleSided)
    , opacity(p.opacity)
    , albedoColor(colourOf(p.diffuseColor))
    , imageFade(p.imageFade)
    , emissiveColor(colourOf(p.emissiveColor))
    , tintColor(colourOf(p.tintColor))
    , roughness(p.roughness)
    , bumpAmount(p.bumpAmount)
    , metallic(p.metallic)
    , specular(p.specular)
    , indexOfRefraction(p.refraction)
    , materialType(static_cast<MaterialType>(p.materialType))
    , materialTypeReserved(p.reserved)
    , bumpMapType(static_cast<BumpMapType>(p.bumpMapKind))
    , waterParams(p.waterParams)
    , grassParams(p.grassParams)
    , isSolidGlass(p.isSolidGlass)
{
}

bool MaterialParams::isEmissive() const noexcept
{
    return emissiveColor.getLuma() * emissiveColor.a > EMISSIVE_THRESHOLD;
}

std::uint8_t MaterialParams::getMaterialTypeCompressed() const noexcept
{
    if (isSolidGlass && opacity < TRANSPARENCY_THRESHOLD) {
        return 255;
    }
    switch (materialType) {
    case MaterialType::GRASS:
        return 1;
    case MaterialType::WATER:
        return 0;
    case MaterialType::FOLIAGE:
        return 3;
    case MaterialType::CLEARCOAT:
        return 2;
    default:
        return 0;
    }
}

float MaterialParams::getDisplacementAmountNormalized() const noexcept
{
    return bumpMapType == BumpMapType::DISPLACEMENT ? std::abs(bumpAmount) / 10.0f : 0.0f;
}

void MaterialParams::checkAndCorrect() noexcept
{
    const MaterialParams defaults;
    for (auto [value, fallback] : {std::pair{&opacity, defaults.opacity},
                                   {&specular, defaults.specular},
                                   {&metallic, defaults.metallic},
                                   {&roughness, defaults.roughness},
                                   {&imageFade, defaults.imageFade},
                                   {&bumpAmount, defaults.bumpAmount},
                                   {&indexOfRefraction, defaults.indexOfRefraction}}) {
        replaceNonFinite(*value, fallback);
    }
    // The type indexes per-type tables; a value from outside that names no type is generic.
    if (static_cast<std::uint32_t>(materialType) >= MATERIAL_TYPE_COUNT) {
        materialType = MaterialType::GENERIC;
    }
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    specular = std::clamp(specular, 0.0f, 1.0f);
    albedoColor.correctNan();
    albedoColor.saturate();
    metallic = std::clamp(metallic, 0.0f, 1.0f);
    emissiveColor.correctNan();
    if (isEmissive()) {
        Color color = emissiveColor * emissiveColor.a;
        const float strongest = std::max({color.r, color.g, color.b});
        color = color * std::min(MAX_EMISSIVE_CHANNEL / strongest, 1.0f);
        color.a = 1.0f;
        emissiveColor = color;
    }
}

} // namespace vistrel::renderer::world
