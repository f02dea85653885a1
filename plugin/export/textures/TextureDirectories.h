#pragma once

// Where texture files are written: <process temporary folder>/Vistrel/SketchupTextures, shared by
// all rendered models of the process. The folder belongs to this user alone (mode 0700, inside
// System::IO::Path::GetPrivateTempFolder), so no other user can place or read texture files
// there, and goes with its files when the process ends (System::IO::Path::GetProcessTempFolder).

#include <string>

namespace Vistrel::Sketchup::Plugin::Export {

class TextureDirectories {
public:
    // Throws when the private temporary folder cannot be made or is not private.
    TextureDirectories();
    explicit TextureDirectories(std::string directory)
        : TextureDirectory(std::move(directory))
    {
    }

    std::string TextureDirectory;
};

} // namespace Vistrel::Sketchup::Plugin::Export
