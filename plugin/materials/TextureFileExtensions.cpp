#include "TextureFileExtensions.h"

#include "plugin/PluginConstants.h"

#include <algorithm>

namespace Vistrel::Materials::Textures::TextureFileExtensions {

bool IsVideoTextureFile(const std::string& path)
{
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        return false;
    }
    const std::string extension = path.substr(dot);
    return std::find(VideoTextureFileExtensions.begin(), VideoTextureFileExtensions.end(), extension)
           != VideoTextureFileExtensions.end();
}

} // namespace Vistrel::Materials::Textures::TextureFileExtensions
