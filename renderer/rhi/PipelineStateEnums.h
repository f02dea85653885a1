#pragma once

// Fixed-function enumerations of the pipeline state. Each is one byte, and the numbering is
// that of the matching Vulkan enumeration: the back end converts them by a range check and a
// cast, so the values must never change.

#include <cstdint>

namespace vistrel::renderer::rhi {

enum class BlendFactor : uint8_t {
    ZERO = 0,
    ONE = 1,
    SRC_COLOR = 2,
    ONE_MINUS_SRC_COLOR = 3,
    DST_COLOR = 4,
    ONE_MINUS_DST_COLOR = 5,
    SRC_ALPHA = 6,
    ONE_MINUS_SRC_ALPHA = 7,
    DST_ALPHA = 8,
    ONE_MINUS_DST_ALPHA = 9,
    CONSTANT_COLOR = 10,
    ONE_MINUS_CONSTANT_COLOR = 11,
    CONSTANT_ALPHA = 12,
    ONE_MINUS_CONSTANT_ALPHA = 13,
    SRC_ALPHA_SATURATE = 14,
    SRC1_COLOR = 15,
    ONE_MINUS_SRC1_COLOR = 16,
    SRC1_ALPHA = 17,
    ONE_MINUS_SRC1_ALPHA = 18,
};

enum class BlendOperation : uint8_t { ADD = 0, SUBTRACT = 1, REVERSE_SUBTRACT = 2, MIN = 3, MAX = 4 };

enum class LogicOperation : uint8_t {
    CLEAR = 0,
    AND = 1,
    AND_REVERSE = 2,
    COPY = 3,
    AND_INVERTED = 4,
    NO_OP = 5,
    XOR = 6,
    OR = 7,
    NOR = 8,
    EQUIVALENT = 9,
    INVERT = 10,
    OR_REVERSE = 11,
    COPY_INVERTED = 12,
    OR_INVERTED = 13,
    NAND = 14,
    SET = 15,
};

// The renderer uses reversed depth: geometry tests with GREATER_OR_EQUAL.
enum class CompareOperator : uint8_t {
    NEVER = 0,
    LESS = 1,
    EQUAL = 2,
    LESS_OR_EQUAL = 3,
    GREATER = 4,
    NOT_EQUAL = 5,
    GREATER_OR_EQUAL = 6,
    ALWAYS = 7,
};

enum class StencilOperation : uint8_t {
    KEEP = 0,
    ZERO = 1,
    REPLACE = 2,
    INCREMENT_AND_CLAMP = 3,
    DECREMENT_AND_CLAMP = 4,
    INVERT = 5,
    INCREMENT_AND_WRAP = 6,
    DECREMENT_AND_WRAP = 7,
};

enum class CullFaceMode : uint8_t { NONE = 0, FRONT = 1, BACK = 2, FRONT_AND_BACK = 3 };

// Accepted by the rasterizer state constructors but not kept: every pipeline fills polygons.
enum class PolygonMode : uint8_t { FILL = 0, LINE = 1, POINT = 2 };

// DISCARD drops primitives before rasterisation (the pipeline enables rasterizer discard).
enum class DiscardState : uint8_t { DISCARD = 0, RASTERIZE = 1 };

enum class ColorChannel : uint8_t { NONE = 0, RED = 1, GREEN = 2, BLUE = 4, ALPHA = 8, ALL = 15 };

constexpr ColorChannel operator|(ColorChannel a, ColorChannel b) noexcept
{
    return static_cast<ColorChannel>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}

constexpr ColorChannel operator&(ColorChannel a, ColorChannel b) noexcept
{
    return static_cast<ColorChannel>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}

constexpr ColorChannel& operator|=(ColorChannel& a, ColorChannel b) noexcept
{
    a = a | b;
    return a;
}

} // namespace vistrel::renderer::rhi
