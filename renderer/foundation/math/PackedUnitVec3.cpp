/*
 * Maps the sphere of directions onto a square and back. Pack divides by the sum of the absolute
 * coordinates, which lands on an octahedron, keeps x and y, and folds the half with negative z
 * over the square's corners; Unpack recovers z from x and y and undoes the fold when it is
 * negative. The two must change together, since serialized words hold this form.
 */
#include "foundation/math/PackedUnitVec3.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace {

// Zero counts as positive: with a sign of 0, the direction -Z would fold to (0, 0), which decodes
// to +Z; here it folds to (1, 1).
float signNotNegative(float v) noexcept
{
    return v >= 0.0f ? 1.0f : -1.0f;
}

std::uint32_t toFixed(float value) noexcept
{
    const float scaled = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
    // Halves rounded away from zero.
    const float rounded = scaled + (scaled >= 0.0f ? 0.49999997f : -0.49999997f);
    // The unsigned 16-bit step keeps sign bits out of the upper half, where Pack ORs the second
    // coordinate: -1 becomes 0x8001, not 0xFFFF8001.
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(rounded));
}

float fromFixed(std::uint32_t bits) noexcept
{
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits & 0xFFFFu));
    // A word from elsewhere can hold -32768, which toFixed does not produce and which would scale
    // to just below -1.
    return std::clamp(static_cast<float>(value) * (1.0f / 32767.0f), -1.0f, 1.0f);
}

} // namespace

std::uint32_t PackedUnitVec3::Pack(const glm::vec3& v) noexcept
{
    // A coordinate that is not a number or infinite leaves no direction to keep (and no number
    // that converts to a fixed-point coordinate).
    if (glm::length(v) == 0.0f || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        return 0;
    }
    const float s = 1.0f / (std::abs(v.x) + std::abs(v.y) + std::abs(v.z));
    float px = v.x * s;
    float py = v.y * s;
    if (v.z <= 0.0f) {
        const float foldedX = (1.0f - std::abs(py)) * signNotNegative(px);
        const float foldedY = (1.0f - std::abs(px)) * signNotNegative(py);
        px = foldedX;
        py = foldedY;
    }
    return toFixed(px) | (toFixed(py) << 16);
}

glm::vec3 PackedUnitVec3::Unpack(std::uint32_t packed) noexcept
{
    float x = fromFixed(packed);
    float y = fromFixed(packed >> 16);
    const float z = 1.0f - std::abs(x) - std::abs(y);
    if (z < 0.0f) {
        const float unfoldedX = (1.0f - std::abs(y)) * signNotNegative(x);
        const float unfoldedY = (1.0f - std::abs(x)) * signNotNegative(y);
        x = unfoldedX;
        y = unfoldedY;
    }
    return glm::normalize(glm::vec3(x, y, z));
}

void PackedUnitVec3::PackArray(const glm::vec3* directions, std::size_t count, PackedUnitVec3* out) noexcept
{
    for (std::size_t i = 0; i < count; ++i) {
        out[i].m_packed = Pack(directions[i]);
    }
}
