#include "textures/TextureDirectories.h"

#include "io/Path.h"

namespace Vistrel::Sketchup::Plugin::Export {

TextureDirectories::TextureDirectories()
    : TextureDirectory(System::IO::Path::Combine(
        System::IO::Path::Combine(System::IO::Path::GetProcessTempFolder(), "Vistrel"), "SketchupTextures"))
{
}

} // namespace Vistrel::Sketchup::Plugin::Export
