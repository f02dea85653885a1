#pragma once

// Conversions between the exchangeable record of material packages and the host side's exported
// material: the same fields in both, with what one side does not carry set to fixed values.

#include "ExchangeableMaterial.h"

#include "records/ExportedMaterial.h"

#include <string>

namespace Vistrel::FileFormats::ExchangeableMaterials {

class ExchangeableMaterialConverter {
public:
    // Version and Name are not carried: the caller names the host material.
    static ExportedMaterial ConvertToExportedMaterial(const ExchangeableMaterial& material);
    // Slots with an empty File keep the record's defaults.
    static ExchangeableMaterial ConvertToExchangeableMaterial(const ExportedMaterial& material, std::string name);
    static RendererApi::TextureSlotParams MapImportedTextureToTextureSlot(const ExchangeableMaterialTexture& texture);
};

} // namespace Vistrel::FileFormats::ExchangeableMaterials
