/*
 * Moves one material between a record in memory and a package file, leaving the archive format to
 * the packer and the texture files to the helper. Failures while unpacking arrive as exceptions, a
 * texture conflict as a returned string.
 */
#include "ExchangeableMaterialExporter.h"

#include "ExchangeableMaterialPacker.h"

#include "io/Path.h"

#include <cstdlib>

namespace Vistrel::FileFormats::ExchangeableMaterials {

namespace {

std::string homeFolder()
{
    // getenv returns null for an unset variable, which must not reach the std::string constructor.
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

} // namespace

ExchangeableMaterialExporter::ExchangeableMaterialExporter(FileSystem::IFileSystemProvider& files,
                                                           const ICompanyDirectoryProvider& company)
    : m_files(files)
    , m_textures(files)
    , m_defaultImportedTexturesPath(
          System::IO::Path::Combine(company.GetCompanyDirectory(homeFolder()), "ImportedTextures"))
{
}

void ExchangeableMaterialExporter::ExportMaterial(const ExchangeableMaterial& material, std::string path)
{
    const auto bytes =
        ExchangeableMaterialPacker::PackMaterialPackage(material, m_textures.GetMaterialTextures(material));
    // Empty bytes mean that packing failed; a file already at the path then stays as it was.
    if (!bytes.empty()) {
        m_files.WriteAllBytes(path, bytes);
    }
}

std::string ExchangeableMaterialExporter::TryImportMaterial(std::string path,
                                                            const std::vector<std::string>& overwriteFiles,
                                                            ExchangeableMaterial& material)
{
    auto [record, textures] = ExchangeableMaterialPacker::UnpackMaterialPackage(std::move(path));
    if (!textures.empty()) {
        // Chosen anew on each import, so a changed folder setting applies to the next one.
        const auto& folder = importedTexturesPath.empty() ? m_defaultImportedTexturesPath : importedTexturesPath;
        auto conflict = m_textures.TryWriteMaterialTexturesToTargetDirectory(folder, record, textures, overwriteFiles);
        if (!conflict.empty()) {
            return conflict;
        }
    }
    // Assigned last: after a conflict or an exception the caller's material is unchanged.
    material = std::move(record);
    return {};
}

} // namespace Vistrel::FileFormats::ExchangeableMaterials
