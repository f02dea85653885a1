/*
 * Delegates to the cube map loader, so validation and loading share one set of header checks.
 */
#include "textures/cubemaps/SkyboxValidator.h"

#include "textures/cubemaps/CubemapLoader.h"

namespace vistrel::renderer {

bool SkyboxValidator::Validate(const std::filesystem::path& path)
{
    return CubemapLoader::IsValidFile(path);
}

} // namespace vistrel::renderer
