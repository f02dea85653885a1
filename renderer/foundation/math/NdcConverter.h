#pragma once

// Converts screen positions to normalized device coordinates of one graphics interface: a
// vertical screen fraction f (0 at the top) becomes y = a + 2 b f.

#include <glm/vec2.hpp>

class NdcConverter {
public:
    constexpr NdcConverter(float a, float b) noexcept
        : m_a(a)
        , m_b(b)
    {
    }

    constexpr float convertY(float fraction) const noexcept { return m_a + 2.0f * m_b * fraction; }
    // x from -1 at the left to 1 at the right; y as convertY.
    constexpr glm::vec2 convert(const glm::vec2& fraction) const noexcept
    {
        return glm::vec2(-1.0f + 2.0f * fraction.x, convertY(fraction.y));
    }

    constexpr float getA() const noexcept { return m_a; }
    constexpr float getB() const noexcept { return m_b; }

    // Top of the screen at +1.
    static const NdcConverter OPENGL;
    // Top of the screen at -1.
    static const NdcConverter VULKAN;

private:
    float m_a;
    float m_b;
};

inline constexpr NdcConverter NdcConverter::OPENGL{1.0f, -1.0f};
inline constexpr NdcConverter NdcConverter::VULKAN{-1.0f, 1.0f};
