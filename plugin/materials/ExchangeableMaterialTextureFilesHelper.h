#pragma once

// The texture files of a material package: collected from the file system before packing, named
// by a hash of their contents, and written on import into "<folder>/<hash>/<entry name>" so equal
// contents land in one file and different contents of one name never meet. Keeps no state.

#include "ExchangeableMaterial.h"
#include "ExchangeableMaterialPacker.h"

#include "io/IFileSystemProvider.h"

#include <string>
#include <utility>
#include <vector>

namespace Vistrel::FileFormats::ExchangeableMaterials {

class ExchangeableMaterialTextureFilesHelper {
public:
    explicit ExchangeableMaterialTextureFilesHelper(FileSystem::IFileSystemProvider& files)
        : m_files(files)
    {
    }

    // The non-empty File of the diffuse, mask, bump and roughness slots, in that order.
    static std::vector<std::string> CollectTexturesFiles(const ExchangeableMaterial& material);
    // The existing texture files by path; missing files are left out.
    TextureFiles GetMaterialTextures(const ExchangeableMaterial& material);
    // The first 8 bytes of the SHA-1 digest as 16 lower-case hexadecimal digits.
    static std::string HashTexture(const std::vector<char>& bytes);
    // ("<folder>/<hash>/<name>", hash).
    static std::pair<std::string, std::string> GetTexturePathAndHash(std::string folder, std::string name,
                                                                     const std::vector<char>& bytes);
    // Points every slot whose file name is name at path.
    static void SetAbsoluteTexturePaths(ExchangeableMaterial& material, std::string name, std::string path);
    // Writes the unpacked textures below folder and points the slots at them. Returns "" or the
    // path of the first existing file with other contents that overwriteFiles does not list;
    // what was written before it stays. The provider's errors pass.
    std::string TryWriteMaterialTexturesToTargetDirectory(std::string folder, ExchangeableMaterial& material,
                                                          const TextureFiles& textures,
                                                          const std::vector<std::string>& overwriteFiles);

private:
    FileSystem::IFileSystemProvider& m_files;
};

} // namespace Vistrel::FileFormats::ExchangeableMaterials
