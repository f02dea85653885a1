#pragma once

// Material package files: a ZIP archive of one material's JSON text followed by its texture files
// (no folders, deflate level 6). Packing and unpacking happen wholly in memory; unpacking writes
// nothing to disk. A package is outside input: every damaged or hostile archive (names that are
// absolute or climb out with "..", empty or undecodable entries, sizes that do not match what
// the archive declares) is refused with a std::runtime_error of a fixed text. Main thread only.

#include "ExchangeableMaterial.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vistrel::FileFormats::ExchangeableMaterials {

using TextureFiles = std::map<std::string, std::vector<char>>;

class ExchangeableMaterialPacker {
public:
    // textures: source path to the file's bytes. Returns the package bytes; empty when an entry
    // name cannot be stored (it starts with "/" or holds ":" or a backslash) or the archive fails.
    static std::vector<char> PackMaterialPackage(const ExchangeableMaterial& material, const TextureFiles& textures);
    // Reads the package file; returns the material and every other entry by its name.
    static std::pair<ExchangeableMaterial, TextureFiles> UnpackMaterialPackage(std::string path);
    // The same for package bytes already in memory.
    static std::pair<ExchangeableMaterial, TextureFiles> UnpackMaterialPackageBytes(const std::vector<char>& bytes);
};

} // namespace Vistrel::FileFormats::ExchangeableMaterials
