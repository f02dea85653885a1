#pragma once

// Whether an image file can serve as a sky box: it reads as an image whose size fits one of the
// layouts the cube map loader takes (long-lat 2:1, vertical cross 3 x 4, horizontal cross 4 x 3).
// Only the header is read. The image library must be up (see TemporaryGlobalInitializerHelper).

#include <filesystem>

namespace vistrel::renderer {

class SkyboxValidator {
public:
    static bool Validate(const std::filesystem::path& path);
};

} // namespace vistrel::renderer
