#pragma once

// The visual effect of a highlighted entity: its kind (0 none; 1 and 3 a colour with an outline
// width, 3 drawn as an outline only; 2 a colour with a saturation) and the kind's parameters.
// Two effects are equal when their kinds and all fields of their parameters are (colours bit for
// bit).

#include <array>
#include <cstdint>
#include <cstring>
#include <variant>

namespace vistrel::renderer::rl::selection {

enum class EntityVisualEffects : std::uint32_t {
    None = 0,
    Highlight = 1,
    HighlightAndSaturation = 2,
    OutlineOnly = 3,
};

struct HighlightColorParams {
    std::array<float, 4> color{0.0f, 0.0f, 0.0f, 0.0f};
    // In pixels.
    std::uint32_t outlineWidth = 0;

    bool operator==(const HighlightColorParams& other) const noexcept
    {
        return std::memcmp(color.data(), other.color.data(), sizeof(color)) == 0 && outlineWidth == other.outlineWidth;
    }
};

struct HighlightAndSaturationParams {
    std::array<float, 4> color{0.0f, 0.0f, 0.0f, 0.0f};
    float saturation = 0.0f;

    bool operator==(const HighlightAndSaturationParams& other) const noexcept
    {
        return std::memcmp(color.data(), other.color.data(), sizeof(color)) == 0 && saturation == other.saturation;
    }
};

struct EntityVisualEffect {
    EntityVisualEffects kind = EntityVisualEffects::None;
    std::variant<std::monostate, HighlightColorParams, HighlightAndSaturationParams> params;

    bool operator==(const EntityVisualEffect&) const = default;
};

} // namespace vistrel::renderer::rl::selection
