#pragma once

// Older materials ask for the diffuse picture's alpha to serve as their mask by naming the
// diffuse file also as the mask file. Before such a material goes into a package, its alpha is
// written to a picture of its own (a PNG in the private temporary folder) and the mask slot is
// pointed at it, so the package carries a mask any reader understands. Main thread only.

#include "io/IFileSystemProvider.h"

struct FIBITMAP;

namespace Vistrel {
class ExportedMaterial;
}

namespace Vistrel::Materials::Textures {

// A new 8-bit picture of the image's alpha, or null when the image has no alpha or no pixels.
// The caller releases it.
FIBITMAP* ExtractAlphaChannelImage(FIBITMAP* image);

class LegacyTextureMaskExtraction {
public:
    explicit LegacyTextureMaskExtraction(FileSystem::IFileSystemProvider& files)
        : m_files(files)
    {
    }

    // Changes the mask slot in place; leaves the material alone whenever a step fails. Only the
    // provider's read of the diffuse file can throw.
    void ExtractMask(ExportedMaterial& material);

private:
    FileSystem::IFileSystemProvider& m_files;
};

} // namespace Vistrel::Materials::Textures
