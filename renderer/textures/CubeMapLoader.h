#pragma once

// The sky box images the cube map loader takes: a horizontal cross (4 by 3 faces), a vertical
// cross (3 by 4 faces) or an equirectangular panorama (twice as wide as high). The check is
// made on the file before a sky box is chosen.

#include <filesystem>

#include <glm/vec2.hpp>

namespace vistrel::renderer::TextureUtils {

class CubeMapLoader {
public:
    // True when the image's size fits one of the layouts.
    static bool fitsSkyboxLayout(glm::uvec2 size);
    // True when the file loads as an image whose size fits one of the layouts. The image
    // library must be up (see TemporaryGlobalInitializerHelper).
    static bool isValidSkyboxFile(const std::filesystem::path& file);
};

} // namespace vistrel::renderer::TextureUtils
