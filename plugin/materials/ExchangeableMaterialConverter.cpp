/*
 * Copies material values field by field between the package record and the exported material, in
 * both directions, without touching files or keeping state. A new field has to be added to both
 * directions, or its value is lost on one of the ways. The record carries less than the renderer's
 * parameters, so a trip through it resets some grass values. Texture slots go through one helper
 * per direction, and the two treat an empty File differently.
 */
#include "ExchangeableMaterialConverter.h"

namespace Vistrel::FileFormats::ExchangeableMaterials {

namespace {

// A slot's values are taken over only together with a File. A slot without one but with a
// Brightness of 0.5 comes out with 1.0 and the identity transformation, so leftover settings
// neither reach the package nor make two records compare unequal.
ExchangeableMaterialTexture toExchangeable(const RendererApi::TextureSlotParams& slot)
{
    ExchangeableMaterialTexture texture;
    if (!slot.File.empty()) {
        texture.File = slot.File;
        texture.Transformation = slot.Transformation;
        texture.IsInverted = slot.IsInverted;
        texture.Brightness = slot.Brightness;
    }
    return texture;
}

} // namespace

// Starts from the renderer's default slot, so a slot member without a counterpart in the record
// keeps its default. Unlike the opposite direction, the four values are copied even when File is
// empty.
RendererApi::TextureSlotParams
ExchangeableMaterialConverter::MapImportedTextureToTextureSlot(const ExchangeableMaterialTexture& texture)
{
    auto slot = RendererApi::TextureSlotParams::Default();
    slot.File = texture.File;
    slot.Transformation = texture.Transformation;
    slot.IsInverted = texture.IsInverted;
    slot.Brightness = texture.Brightness;
    return slot;
}

ExportedMaterial ExchangeableMaterialConverter::ConvertToExportedMaterial(const ExchangeableMaterial& m)
{
    ExportedMaterial exported;
    auto& p = exported.Parameters;
    p.doubleSided = m.DoubleSided;
    p.opacity = m.Opacity;
    p.diffuseColorR = m.DiffuseColor[0];
    p.diffuseColorG = m.DiffuseColor[1];
    p.diffuseColorB = m.DiffuseColor[2];
    // The record's colours have three components. The fourth is set to a fixed 0 and is not read
    // on the way back.
    p.diffuseColorA_DUMMY = 0.0f;
    p.imageFade = m.ImageFade;
    p.emissiveColorR = m.EmissiveColor[0];
    p.emissiveColorG = m.EmissiveColor[1];
    p.emissiveColorB = m.EmissiveColor[2];
    p.emissiveStrength = m.EmissiveStrength;
    p.tintColorR = m.TintColor[0];
    p.tintColorG = m.TintColor[1];
    p.tintColorB = m.TintColor[2];
    p.tintColorA_DUMMY = 0.0f;
    p.isSolidGlass = m.IsSolidGlass;
    p.roughness = m.Roughness;
    p.bumpAmount = m.BumpAmount;
    p.metallic = m.Metallic;
    p.specular = m.Specular;
    p.refraction = m.Refraction;
    // The casts keep the number: a 2 in the record becomes the enumerator with the value 2.
    // Renumbering either enum would change the meaning of packages already written.
    p.materialType = static_cast<RendererApi::MaterialType>(m.Type);
    p.bumpMapKind = static_cast<RendererApi::BumpMapKind>(m.BumpMapType);

    const auto& water = m.WaterParameters;
    p.waterParams.WaterColorR = water.WaterColor[0];
    p.waterParams.WaterColorG = water.WaterColor[1];
    p.waterParams.WaterColorB = water.WaterColor[2];
    p.waterParams.WaterColorA_DUMMY = 0.0f;
    p.waterParams.OverrideWindDirection = water.OverrideWindSettings;
    p.waterParams.WindDirectionX = water.WindDirection[0];
    p.waterParams.WindDirectionY = water.WindDirection[1];
    p.waterParams.WaveHeight = water.WaveHeight;
    p.waterParams.WaveScale = water.WaveScale;
    p.waterParams.CausticsIntensity = water.CausticsIntensity;

    const auto& grass = m.GrassParameters;
    // Geometry type, density and the two multipliers have no place in the record and get fixed
    // values here. A material exported with a Density of 0.8 is therefore imported with 0.5.
    p.grassParams.geometryType = RendererApi::GrassGeometryType::Default;
    p.grassParams.textureType = static_cast<RendererApi::GrassTextureType>(grass.GrassTextureType);
    p.grassParams.Density = 0.5f;
    p.grassParams.Height = grass.GrassHeight;
    p.grassParams.HeightVariation = grass.GrassHeightVariation;
    p.grassParams.WindMultiplier = 1.0f;
    p.grassParams.DrawDistanceMultiplier = 1.0f;

    exported.Textures.DiffuseTexture = MapImportedTextureToTextureSlot(m.DiffuseTexture);
    exported.Textures.MaskTexture = MapImportedTextureToTextureSlot(m.MaskTexture);
    exported.Textures.BumpTexture = MapImportedTextureToTextureSlot(m.BumpTexture);
    exported.Textures.RoughnessTexture = MapImportedTextureToTextureSlot(m.RoughnessTexture);
    return exported;
}

ExchangeableMaterial ExchangeableMaterialConverter::ConvertToExchangeableMaterial(const ExportedMaterial& exported,
                                                                                  std::string name)
{
    ExchangeableMaterial m;
    // The name comes from the caller, and Version stays at the record's default of 1.
    m.Name = std::move(name);
    const auto& p = exported.Parameters;
    m.DoubleSided = p.doubleSided;
    m.Opacity = p.opacity;
    m.DiffuseColor = {p.diffuseColorR, p.diffuseColorG, p.diffuseColorB};
    m.ImageFade = p.imageFade;
    m.EmissiveColor = {p.emissiveColorR, p.emissiveColorG, p.emissiveColorB};
    m.EmissiveStrength = p.emissiveStrength;
    m.TintColor = {p.tintColorR, p.tintColorG, p.tintColorB};
    m.IsSolidGlass = p.isSolidGlass;
    m.Roughness = p.roughness;
    m.BumpAmount = p.bumpAmount;
    m.Metallic = p.metallic;
    m.Specular = p.specular;
    m.Refraction = p.refraction;
    m.Type = static_cast<std::int32_t>(p.materialType);
    m.BumpMapType = static_cast<std::int32_t>(p.bumpMapKind);

    const auto& water = p.waterParams;
    m.WaterParameters.WaterColor = {water.WaterColorR, water.WaterColorG, water.WaterColorB};
    // The flag has different names on the two sides; this pairing must match the one in
    // ConvertToExportedMaterial.
    m.WaterParameters.OverrideWindSettings = water.OverrideWindDirection;
    m.WaterParameters.WindDirection = {water.WindDirectionX, water.WindDirectionY};
    m.WaterParameters.WaveHeight = water.WaveHeight;
    m.WaterParameters.WaveScale = water.WaveScale;
    m.WaterParameters.CausticsIntensity = water.CausticsIntensity;

    m.GrassParameters.GrassTextureType = static_cast<std::int32_t>(p.grassParams.textureType);
    m.GrassParameters.GrassHeight = p.grassParams.Height;
    m.GrassParameters.GrassHeightVariation = p.grassParams.HeightVariation;

    m.DiffuseTexture = toExchangeable(exported.Textures.DiffuseTexture);
    m.MaskTexture = toExchangeable(exported.Textures.MaskTexture);
    m.BumpTexture = toExchangeable(exported.Textures.BumpTexture);
    m.RoughnessTexture = toExchangeable(exported.Textures.RoughnessTexture);
    return m;
}

} // namespace Vistrel::FileFormats::ExchangeableMaterials
