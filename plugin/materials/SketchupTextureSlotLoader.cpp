#include "SketchupTextureSlotLoader.h"

#include "api/ITexture.h"
#include "records/ExportId.h"
#include "textures/ISketchupTextureCache.h"

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

using Materials::Textures::TextureSlotData;

TextureSlotData DefaultTextureSlot(int slotType)
{
    TextureSlotData slot;
    slot.SlotType = static_cast<Materials::Textures::TextureSlotType>(slotType);
    slot.TransformationStyle = Materials::Textures::TransformationStyle{};
    slot.Brightness = 100.0;
    slot.Width = 1.0;
    slot.Height = 1.0;
    slot.CanModifyBrightness = true;
    return slot;
}

void SketchupTextureSlotLoader::LoadTextureIntoSlot(TextureSlotData& slot, const Export::SketchupMaterial& values,
                                                    const std::shared_ptr<SketchupApi::ITexture>& hostTexture)
{
    const int type = static_cast<int>(slot.SlotType);
    slot = DefaultTextureSlot(type);
    const std::shared_ptr<Export::SketchupTexture> textures[] = {values.DiffuseTexture, values.MaskTexture,
                                                                 values.BumpTexture, values.RoughnessTexture};
    if (type < 0 || type > 3 || !textures[type]) {
        return;
    }
    const Export::SketchupTexture& texture = *textures[type];
    slot.IsEmbedded = texture.Source == Export::SketchupTextureSource::SKETCHUP;
    slot.FilePath = slot.IsEmbedded && hostTexture
                        ? m_cache.WriteTexture(*hostTexture, ExportId(hostTexture->Id()), true)
                        : texture.Filepath;
    slot.Brightness = texture.Brightness * 100.0;
    slot.IsInverted = texture.IsInverted;
    slot.UseExplicitTransformation = texture.UseExplicitTransformation;
    slot.Width = texture.Width;
    slot.Height = texture.Height;
    slot.Rotation = texture.Rotation;
}

std::shared_ptr<Export::SketchupTexture> SketchupTextureSlotLoader::CreateCustomTextureSlot(const TextureSlotData& slot)
{
    if (slot.FilePath.empty()) {
        return nullptr;
    }
    auto texture = std::make_shared<Export::SketchupTexture>();
    texture->Source = slot.IsEmbedded ? Export::SketchupTextureSource::SKETCHUP
                                      : Export::SketchupTextureSource::TEXTURE_PATH_ABSOLUTE;
    texture->Filepath = slot.FilePath;
    texture->ThumbnailFilepath = slot.ThumbnailFilePath;
    texture->Brightness = slot.Brightness / 100.0;
    texture->IsInverted = slot.IsInverted;
    texture->UseExplicitTransformation = slot.UseExplicitTransformation;
    texture->Width = slot.Width;
    texture->Height = slot.Height;
    texture->Rotation = slot.Rotation;
    return texture;
}

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
