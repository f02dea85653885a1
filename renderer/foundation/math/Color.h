#pragma once

// A colour of four 32-bit floats in the order red, green, blue, alpha (16 bytes, as stored in
// the world file and handed to shaders). The default constructor leaves the channels unset.

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Color {
public:
    Color() = default;
    // Grey (v, v, v, 1).
    explicit Color(float v) noexcept
        : r(v)
        , g(v)
        , b(v)
        , a(1.0f)
    {
    }
    Color(float red, float green, float blue) noexcept
        : r(red)
        , g(green)
        , b(blue)
        , a(1.0f)
    {
    }
    Color(float red, float green, float blue, float alpha) noexcept
        : r(red)
        , g(green)
        , b(blue)
        , a(alpha)
    {
    }
    // (x, y, z, 1).
    Color(const glm::vec3& rgb) noexcept
        : r(rgb.x)
        , g(rgb.y)
        , b(rgb.z)
        , a(1.0f)
    {
    }
    explicit Color(const glm::vec4& rgba) noexcept
        : r(rgba.x)
        , g(rgba.y)
        , b(rgba.z)
        , a(rgba.w)
    {
    }

    // (red, green, blue): the form shaders take.
    operator glm::vec3() const noexcept { return glm::vec3(r, g, b); }
    operator glm::vec4() const noexcept { return glm::vec4(r, g, b, a); }

    // 0.2126 red + 0.7152 green + 0.0722 blue (Rec. 709), in single precision.
    float getLuma() const noexcept;
    // Red, green and blue raised to the power 2.2; alpha kept.
    Color getLinear() const noexcept;
    // Sets every channel that is NaN, infinite or of magnitude below the smallest normal float
    // to 0.
    void correctNan() noexcept;
    // Clamps every channel to 0..1.
    void saturate() noexcept;
    // Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31; each channel clamped to 0..1,
    // multiplied by 255 and truncated.
    std::uint32_t toUnsignedByte() const noexcept;

    Color operator*(float factor) const noexcept { return Color(r * factor, g * factor, b * factor, a * factor); }
    Color& operator*=(float factor) noexcept
    {
        *this = *this * factor;
        return *this;
    }
    Color operator/(float divisor) const noexcept { return Color(r / divisor, g / divisor, b / divisor, a / divisor); }
    // Channel by channel.
    Color operator*(const Color& other) const noexcept
    {
        return Color(r * other.r, g * other.g, b * other.b, a * other.a);
    }
    Color operator+(const Color& other) const noexcept
    {
        return Color(r + other.r, g + other.g, b + other.b, a + other.a);
    }

    bool operator==(const Color& other) const noexcept
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    bool operator!=(const Color& other) const noexcept { return !(*this == other); }

    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(r, g, b, a);
    }

    static const Color WHITE;
    static const Color BLACK;
    static const Color RED;
    static const Color GREEN;
    static const Color BLUE;
    static const Color YELLOW;
    static const Color TRANSPARENT_BLACK;

    float r;
    float g;
    float b;
    float a;
};

static_assert(sizeof(Color) == 16, "Color is four packed floats");

inline Color operator*(float factor, const Color& color) noexcept
{
    return color * factor;
}

// Reads red, green and blue as (Y, Co, Cg): red = Y + Co - Cg, green = Y + Cg,
// blue = Y - Co - Cg, alpha 1.
Color YCoCgxToRgb(const Color& yCoCg) noexcept;
