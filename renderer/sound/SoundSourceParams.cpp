/*
 * Keeps the limits of a source's volume and distances and computes the slope that
 * SoundPackage::estimateVolume multiplies by. Each setter limits its own value without looking at
 * the others, so the minimal distance may end up above the maximal one.
 */
#include "sound/SoundSourceParams.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::sound {

namespace {
constexpr std::uint32_t VolumeLimit = 100;
constexpr float SmallestDistance = 0.1f;
constexpr float LargestDistance = 100.0f;
constexpr float SmallestSpan = 1.1920929e-7f; // 2^-23
} // namespace

SoundSourceParams::SoundSourceParams()
    : id(world::EntityIDType::Api, 0, 0)
{
}

SoundSourceParams::SoundSourceParams(world::EntityId id, std::wstring filepath, const glm::vec3& position)
    : id(id)
    , filepath(std::move(filepath))
    , position(position)
{
}

SoundSourceParams::SoundSourceParams(world::EntityId id, std::wstring filepath, float x, float y, float z)
    : SoundSourceParams(id, std::move(filepath), glm::vec3(x, y, z))
{
}

void SoundSourceParams::setMaxVolume(std::uint32_t value) noexcept
{
    maxVolume = std::min(value, VolumeLimit);
}

void SoundSourceParams::setMinDist(float value) noexcept
{
    // NaN needs its own case, since its comparisons are false and std::max would hand it back.
    minDist = std::isnan(value) ? SmallestDistance : std::max(value, SmallestDistance);
}

void SoundSourceParams::setMaxDist(float value) noexcept
{
    maxDist = std::isnan(value) ? LargestDistance : std::clamp(value, SmallestDistance, LargestDistance);
}

float SoundSourceParams::getDenomReciprocal() const noexcept
{
    // Distances 1 and 20 give 1 / 19; equal or reversed ones give 1 / 2^-23 = 8388608, large but
    // finite, instead of a division by zero or a negative slope.
    return 1.0f / std::max(maxDist - minDist, SmallestSpan);
}

} // namespace vistrel::renderer::sound
