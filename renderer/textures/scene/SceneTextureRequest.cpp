#include "textures/scene/SceneTextureRequest.h"

namespace vistrel::renderer {

size_t SceneTextureRequest::hash() const noexcept
{
    size_t value = std::hash<std::filesystem::path::string_type>()(file.native());
    for (const size_t part : {size_t(slot), size_t(source), size_t(isInverted), size_t(int64_t(brightness)),
                              size_t(compress), size_t(ycocg), size_t(bumpMapType), size_t(int64_t(category))}) {
        value ^= part + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2);
    }
    return value;
}

} // namespace vistrel::renderer
