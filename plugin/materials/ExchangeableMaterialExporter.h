#pragma once

// Material packages of one rendered host model: exports a record with its texture files and
// imports a package, writing its textures below the folder for imported textures (the editor's
// importedTexturesPath, else "<home>/Vistrel/ImportedTextures"). Main thread only.

#include "ExchangeableMaterialTextureFilesHelper.h"
#include "ICompanyDirectoryProvider.h"
#include "IExchangeableMaterialExporter.h"

#include "io/IFileSystemProvider.h"

namespace Vistrel::FileFormats::ExchangeableMaterials {

class ExchangeableMaterialExporter final : public IExchangeableMaterialExporter {
public:
    ExchangeableMaterialExporter(FileSystem::IFileSystemProvider& files, const ICompanyDirectoryProvider& company);

    void ExportMaterial(const ExchangeableMaterial& material, std::string path) override;
    std::string TryImportMaterial(std::string path, const std::vector<std::string>& overwriteFiles,
                                  ExchangeableMaterial& material) override;

    const std::string& DefaultImportedTexturesPath() const { return m_defaultImportedTexturesPath; }

    // Set by the material editor; empty selects the default folder.
    std::string importedTexturesPath;

private:
    FileSystem::IFileSystemProvider& m_files;
    ExchangeableMaterialTextureFilesHelper m_textures;
    std::string m_defaultImportedTexturesPath;
};

} // namespace Vistrel::FileFormats::ExchangeableMaterials
