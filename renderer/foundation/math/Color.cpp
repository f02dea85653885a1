#include "foundation/math/Color.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

const Color Color::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color Color::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const Color Color::RED(1.0f, 0.0f, 0.0f, 1.0f);
const Color Color::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Color Color::BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const Color Color::YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const Color Color::TRANSPARENT_BLACK(0.0f, 0.0f, 0.0f, 0.0f);

namespace {

float cleanChannel(float value) noexcept
{
    return (std::isfinite(value) && std::abs(value) >= FLT_MIN) ? value : 0.0f;
}

std::uint32_t toByte(float value) noexcept
{
    // NaN clamps to 0 too.
    const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    return static_cast<std::uint32_t>(clamped * 255.0f);
}

} // namespace

float Color::getLuma() const noexcept
{
    return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

Color Color::getLinear() const noexcept
{
    return Color(std::pow(r, 2.2f), std::pow(g, 2.2f), std::pow(b, 2.2f), a);
}

void Color::correctNan() noexcept
{
    r = cleanChannel(r);
    g = cleanChannel(g);
    b = cleanChannel(b);
    a = cleanChannel(a);
}

void Color::saturate() noexcept
{
    r = std::clamp(r, 0.0f, 1.0f);
    g = std::clamp(g, 0.0f, 1.0f);
    b = std::clamp(b, 0.0f, 1.0f);
    a = std::clamp(a, 0.0f, 1.0f);
}

std::uint32_t Color::toUnsignedByte() const noexcept
{
    return toByte(r) | (toByte(g) << 8) | (toByte(b) << 16) | (toByte(a) << 24);
}

Color YCoCgxToRgb(const Color& yCoCg) noexcept
{
    const float y = yCoCg.r;
    const float co = yCoCg.g;
    const float cg = yCoCg.b;
    return Color(y + co - cg, y + cg, y - co - cg, 1.0f);
}
