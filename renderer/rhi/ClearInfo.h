#pragma once

// One clear of render targets. Value-initialise it (everything zero) and set what is needed.

#include <glm/vec4.hpp>

#include <cstdint>

namespace vistrel::renderer::rhi {

struct ClearInfo {
    static constexpr uint8_t DEPTH = 2;
    static constexpr uint8_t STENCIL = 4;
    static constexpr uint8_t COLOR = 8;

    // The colour of unsigned-integer colour targets.
    glm::uvec4 colorUint{0};
    uint8_t aspectMask = 0;
    glm::vec4 color{0.0f};
    float depth = 0.0f;
    uint32_t stencil = 0;
};

} // namespace vistrel::renderer::rhi
