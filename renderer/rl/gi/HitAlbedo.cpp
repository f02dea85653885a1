#include "rl/gi/HitAlbedo.h"

#include "textures/TextureHelpers.h"
#include "world/materials/MaterialGpuStruct.h"
#include "world/materials/MaterialParams.h"

#include <glm/packing.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::gi {

namespace {

float unit(float value) noexcept
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

std::uint32_t byteOf(float value) noexcept
{
    return std::uint32_t(std::lround(unit(value) * 255.0f));
}

glm::vec3 linear(const Color& colour) noexcept
{
    return glm::vec3(TextureUtils::srgbToLinear(colour.r), TextureUtils::srgbToLinear(colour.g),
                     TextureUtils::srgbToLinear(colour.b));
}

std::uint32_t wordOf(const glm::vec3& colour) noexcept
{
    return byteOf(colour.r) | (byteOf(colour.g) << 8) | (byteOf(colour.b) << 16);
}

} // namespace

std::uint32_t HitAlbedoWord(const world::MaterialParams& params, const glm::vec3* textureMean) noexcept
{
    glm::vec3 albedo = linear(params.albedoColor);
    if (textureMean) {
        const glm::vec3 mean(unit(textureMean->r), unit(textureMean->g), unit(textureMean->b));
        const float fade = unit(params.imageFade);
        albedo = albedo * (1.0f - fade) + mean * linear(params.tintColor) * fade;
    }
    albedo *= 1.0f - unit(params.metallic);
    return wordOf(albedo) | KnownHitAlbedo;
}

std::array<std::uint32_t, 2> HitTexelWords(const world::MaterialParams& params) noexcept
{
    const float fade = unit(params.imageFade);
    const float diffuse = 1.0f - unit(params.metallic);
    return {wordOf(linear(params.albedoColor) * ((1.0f - fade) * diffuse)) | KnownHitAlbedo,
            wordOf(linear(params.tintColor) * (fade * diffuse))};
}

std::uint32_t HitTransmissionWord(const world::MaterialParams& params, bool textured) noexcept
{
    if (!params.isTransparent() || params.getMaterialType() == world::MaterialType::WATER) {
        return 0u;
    }
    const std::uint32_t opacity = std::max<std::uint32_t>(byteOf(params.opacity), 1u);
    const float fade = textured ? unit(params.imageFade) : 0.0f;
    return wordOf(linear(params.tintColor) * (1.0f - fade) + glm::vec3(fade)) | (opacity << 24);
}

std::uint32_t HitWaterWord(const world::MaterialParams& params) noexcept
{
    if (params.getMaterialType() != world::MaterialType::WATER) {
        return 0u;
    }
    return (world::MaterialGpuStruct::packWaterParams(params.waterParams)[0] & 0x00FFFFFFu) | KnownHitAlbedo;
}

HitSurface HitSurfaceOf(const world::MaterialParams& params, const glm::vec3* textureMean) noexcept
{
    HitSurface surface;
    surface.albedo = HitAlbedoWord(params, textureMean);
    surface.transmission = HitTransmissionWord(params, textureMean != nullptr);
    surface.water = HitWaterWord(params);
    if (params.isEmissive()) {
        const Color& c = params.emissiveColor;
        const auto light = [&c](float channel) {
            const float value = channel * c.a / 30.6f;
            return std::isfinite(value) ? std::clamp(value, 0.0f, 65000.0f) : 0.0f;
        };
        surface.emission = {glm::packHalf2x16(glm::vec2(light(c.r), light(c.g))),
                            glm::packHalf2x16(glm::vec2(light(c.b), 0.0f))};
    }
    return surface;
}

} // namespace vistrel::renderer::rl::gi
