/*
 * Folds the fields of a request into one hash, so that requests comparing equal land in the same
 * bucket.
 */
#include "textures/scene/SceneTextureRequest.h"

#include <algorithm>

namespace vistrel::renderer {

size_t SceneTextureRequest::hash() const noexcept
{
    // Equal amounts give equal steps (0 and -0 included).
    const auto amountStep = static_cast<int64_t>((std::clamp(bumpAmount, -8.0f, 8.0f) + 8.0f) * 100.0f);
    size_t value = std::hash<std::filesystem::path::string_type>()(file.native());
    for (const size_t part :
         {size_t(slot), size_t(source), size_t(isInverted), size_t(int64_t(brightness)), size_t(compress),
          size_t(ycocg), size_t(bumpMapType), size_t(amountStep), size_t(int64_t(category))}) {
        // The shifted running value makes the order of parts count: slot 1 with source 0 mixes
        // differently from the reverse.
        value ^= part + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2);
    }
    return value;
}

} // namespace vistrel::renderer
