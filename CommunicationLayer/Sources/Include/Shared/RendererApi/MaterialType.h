#pragma once

#include <cstdint>

namespace Vistrel::RendererApi {

// The renderer's kind of material; signed 32-bit on the link.
enum class MaterialType : std::int32_t {
    Generic = 0,
    Grass = 1,
    Water = 2,
    Foliage = 3,
    ClearCoat = 4,
};

} // namespace Vistrel::RendererApi
