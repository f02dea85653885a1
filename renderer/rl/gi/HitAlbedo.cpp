#include "rl/gi/HitAlbedo.h"

#include "world/materials/MaterialParams.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::gi {

namespace {

std::uint32_t byteOf(float value) noexcept
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return std::uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

std::uint32_t HitAlbedoWord(const world::MaterialParams& params) noexcept
{
    const float metal = std::isfinite(params.metallic) ? std::clamp(params.metallic, 0.0f, 1.0f) : 0.0f;
    const float diffuse = 1.0f - metal;
    return byteOf(params.albedoColor.r * diffuse) | (byteOf(params.albedoColor.g * diffuse) << 8)
           | (byteOf(params.albedoColor.b * diffuse) << 16) | KnownHitAlbedo;
}

} // namespace vistrel::renderer::rl::gi
