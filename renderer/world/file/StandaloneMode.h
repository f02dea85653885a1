#pragma once

#include <cstdint>

namespace vistrel::renderer::world {

// The kind of a saved world or bundle: 0 plain, 1 slim, 2 web (textures scaled down and in
// formats web viewers read, no sound sources).
enum class StandaloneMode : std::uint32_t {
    Plain = 0,
    Slim = 1,
    Web = 2,
};

} // namespace vistrel::renderer::world
