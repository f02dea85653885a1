#pragma once

#include <cstdint>

namespace Vistrel::RendererApi {

// How a bump texture is read; signed 32-bit on the link.
enum class BumpMapKind : std::int32_t {
    Undefined = 0,
    Bump = 1,
    Normal = 2,
    Displacement = 3,
};

} // namespace Vistrel::RendererApi
