#include "SketchupMaterialViewModels.h"

#include "api/IMaterial.h"

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

namespace {

RGBA toRecord(const Media::Color& colour)
{
    return {colour.Red, colour.Green, colour.Blue, colour.Alpha};
}

Media::Color toValues(const RGBA& colour)
{
    return {colour.r, colour.g, colour.b, colour.a};
}

constexpr RGBA white{255, 255, 255, 255};

bool tinted(const Export::SketchupMaterial& values)
{
    return values.Opacity < 1.0 && values.Type != Export::SketchupMaterialType::SELF_ILLUMINATED;
}

std::shared_ptr<SketchupApi::ITexture> hostTexture(const std::shared_ptr<SketchupApi::IMaterial>& material)
{
    return material ? material->Texture() : nullptr;
}

} // namespace

SketchupAlbedoMaterialViewModel::SketchupAlbedoMaterialViewModel(SketchupTextureSlotLoader& slots)
    : m_slots(slots)
{
    Record.DiffuseTexture = DefaultTextureSlot(0);
}

void SketchupAlbedoMaterialViewModel::LoadCustomMaterial(const Values& values,
                                                         const std::shared_ptr<SketchupApi::IMaterial>& material)
{
    Record.DiffuseColor = toRecord(values->DiffuseColor);
    Record.ImageFade = values->ImageFade;
    Record.TintColor = tinted(*values) ? white : toRecord(values->TintColor);
    m_slots.LoadTextureIntoSlot(Record.DiffuseTexture, *values, hostTexture(material));
}

void SketchupAlbedoMaterialViewModel::FillCustomMaterialValues(Values& values)
{
    values->DiffuseColor = toValues(Record.DiffuseColor);
    values->ImageFade = Record.ImageFade;
    values->TintColor = toValues(Record.TintColor);
    values->DiffuseTexture = SketchupTextureSlotLoader::CreateCustomTextureSlot(Record.DiffuseTexture);
}

void SketchupIlluminationMaterialViewModel::LoadCustomMaterial(const Values& values,
                                                               const std::shared_ptr<SketchupApi::IMaterial>&)
{
    Record.EmissiveColor = toRecord(values->EmissiveColor);
    Record.EmissiveStrength = values->EmissiveStrength;
}

void SketchupIlluminationMaterialViewModel::FillCustomMaterialValues(Values& values)
{
    values->EmissiveColor = toValues(Record.EmissiveColor);
    values->EmissiveStrength = Record.EmissiveStrength;
}

SketchupTransparencyMaterialViewModel::SketchupTransparencyMaterialViewModel(SketchupTextureSlotLoader& slots)
    : m_slots(slots)
{
    Record.MaskTexture = DefaultTextureSlot(1);
}

void SketchupTransparencyMaterialViewModel::LoadCustomMaterial(const Values& values,
                                                               const std::shared_ptr<SketchupApi::IMaterial>& material)
{
    Record.HasTransparency = values->Opacity < 1.0;
    Record.Opacity = Record.HasTransparency ? values->Opacity : 0.5;
    Record.TintColor = tinted(*values) ? toRecord(values->TintColor) : white;
    Record.IndexOfRefraction = values->IndexOfRefraction;
    Record.IsSolidGlass = values->IsSolidGlass;
    m_slots.LoadTextureIntoSlot(Record.MaskTexture, *values, hostTexture(material));
}

void SketchupTransparencyMaterialViewModel::FillCustomMaterialValues(Values& values)
{
    values->Opacity = 1.0;
    if (Record.HasTransparency) {
        values->TintColor = toValues(Record.TintColor);
        values->Opacity = Record.Opacity;
    }
    values->IndexOfRefraction = Record.IndexOfRefraction;
    values->IsSolidGlass = Record.IsSolidGlass;
    values->MaskTexture = SketchupTextureSlotLoader::CreateCustomTextureSlot(Record.MaskTexture);
}

SketchupBumpMaterialViewModel::SketchupBumpMaterialViewModel(SketchupTextureSlotLoader& slots)
    : m_slots(slots)
{
    Record.BumpTexture = DefaultTextureSlot(2);
}

void SketchupBumpMaterialViewModel::LoadCustomMaterial(const Values& values,
                                                       const std::shared_ptr<SketchupApi::IMaterial>& material)
{
    Record.BumpAmount = values->BumpAmount;
    Record.NormalMapIntensity = values->NormalMapIntensity;
    Record.BumpMapType = values->BumpMapType;
    m_slots.LoadTextureIntoSlot(Record.BumpTexture, *values, hostTexture(material));
}

void SketchupBumpMaterialViewModel::FillCustomMaterialValues(Values& values)
{
    values->BumpTexture = SketchupTextureSlotLoader::CreateCustomTextureSlot(Record.BumpTexture);
    const bool textured = values->BumpTexture != nullptr;
    values->BumpAmount = textured ? Record.BumpAmount : 0.0;
    values->NormalMapIntensity = textured ? Record.NormalMapIntensity : 1.0;
    values->BumpMapType = textured ? Record.BumpMapType : RendererApi::BumpMapKind::Undefined;
}

SketchupReflectiveMaterialViewModel::SketchupReflectiveMaterialViewModel(SketchupTextureSlotLoader& slots)
    : m_slots(slots)
{
    Record.RoughnessTexture = DefaultTextureSlot(3);
}

void SketchupReflectiveMaterialViewModel::LoadCustomMaterial(const Values& values,
                                                             const std::shared_ptr<SketchupApi::IMaterial>& material)
{
    Record.Roughness = values->Roughness;
    Record.Metallic = values->Metallic;
    Record.Specular = values->Specular;
    m_slots.LoadTextureIntoSlot(Record.RoughnessTexture, *values, hostTexture(material));
}

void SketchupReflectiveMaterialViewModel::FillCustomMaterialValues(Values& values)
{
    values->Roughness = Record.Roughness;
    values->Metallic = Record.Metallic;
    values->Specular = Record.Specular;
    values->RoughnessTexture = SketchupTextureSlotLoader::CreateCustomTextureSlot(Record.RoughnessTexture);
}

void SketchupWaterMaterialViewModel::LoadCustomMaterial(const Values& values,
                                                        const std::shared_ptr<SketchupApi::IMaterial>&)
{
    if (values->Type == Export::SketchupMaterialType::WATER && values->WaterParameters) {
        const Export::SketchupWaterMaterial& water = *values->WaterParameters;
        Record.WaterColor = toRecord(water.WaterColor);
        Record.OverrideWindSettings = water.OverrideWindSettings;
        Record.WindIntensity = water.WindIntensity;
        Record.WindDirectionAngle = water.WindDirectionAngle;
        Record.WaveHeight = water.WaveHeight;
        Record.WaveScale = water.WaveScale;
        Record.CausticsIntensity = water.CausticsIntensity;
        return;
    }
    Record.WaterColor = white;
    Record.OverrideWindSettings = false;
    Record.WindIntensity = 0.1f;
    Record.WindDirectionAngle = 0.0f;
    Record.WaveHeight = 0.5f;
    Record.WaveScale = 0.5f;
    Record.CausticsIntensity = 0.5f;
}

void SketchupWaterMaterialViewModel::FillCustomMaterialValues(Values& values)
{
    auto water = std::make_shared<Export::SketchupWaterMaterial>();
    water->WaterColor = toValues(Record.WaterColor);
    water->OverrideWindSettings = Record.OverrideWindSettings;
    water->WindIntensity = Record.WindIntensity;
    water->WindDirectionAngle = Record.WindDirectionAngle;
    water->WaveHeight = Record.WaveHeight;
    water->WaveScale = Record.WaveScale;
    water->CausticsIntensity = Record.CausticsIntensity;
    values->WaterParameters = std::move(water);
}

void SketchupGrassMaterialViewModel::LoadCustomMaterial(const Values& values,
                                                        const std::shared_ptr<SketchupApi::IMaterial>&)
{
    const bool grassy =
        values->Type == Export::SketchupMaterialType::GRASS || values->Type == Export::SketchupMaterialType::CARPET;
    if (grassy && values->GrassParameters) {
        Record.Height = values->GrassParameters->Height;
        Record.HeightVariation = values->GrassParameters->HeightVariation;
        return;
    }
    Record.Height = static_cast<double>(0.3f);
    Record.HeightVariation = static_cast<double>(0.3f);
}

void SketchupGrassMaterialViewModel::FillCustomMaterialValues(Values& values)
{
    auto grass = std::make_shared<Export::SketchupGrassMaterial>();
    grass->Height = Record.Height;
    grass->HeightVariation = Record.HeightVariation;
    values->GrassParameters = std::move(grass);
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
