#pragma once

// Writes material package files and imports them into exchangeable records.

#include "ExchangeableMaterial.h"

#include <string>
#include <vector>

namespace Vistrel::FileFormats::ExchangeableMaterials {

class IExchangeableMaterialExporter {
public:
    virtual ~IExchangeableMaterialExporter() = default;
    // Writes the package of material at path; writes nothing when it cannot be packed.
    virtual void ExportMaterial(const ExchangeableMaterial& material, std::string path) = 0;
    // "" when the package at path was imported into material; else the path of a texture file
    // that exists with other contents and overwriteFiles does not list (material unchanged).
    // Package errors are thrown as std::runtime_error.
    virtual std::string TryImportMaterial(std::string path, const std::vector<std::string>& overwriteFiles,
                                          ExchangeableMaterial& material) = 0;
};

} // namespace Vistrel::FileFormats::ExchangeableMaterials
