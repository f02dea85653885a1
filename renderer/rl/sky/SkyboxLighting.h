#pragma once

// The image-based light of the sky box: one full-screen draw that, for every pixel of scene
// geometry (G-buffer stencil bit 7), adds into the light buffer the diffuse albedo (what the
// metalness leaves) times the sky box's diffuse light in the direction of the surface normal, and
// the sky box's reflection pre-filtered for the surface's roughness times the GGX reflectance of
// the BRDF lookup table (scaled by the image-based light amount, plus the moon's ambient light,
// times the ambient occlusion when given). The sky light on every surface of the renderer.
// Render thread only.

#include <glm/vec3.hpp>

#include <memory>
#include <optional>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class Cubemap;
class RenderExecutor;
class RenderTarget;
class Texture2D;
class UniformBuffer;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class GBuffer;

// "SkyboxLightingParams", 48 bytes.
struct SkyboxLightingParams {
    glm::vec3 moonAmbient{0.0f};
    float iblAmount = 0.0f;
    // The world's direction to the sun, for the sky's light around it.
    glm::vec3 sunDirection{0.0f};
    float unused = 0.0f;
    // The radiance of the sky box's level land from the sun alone, left out of the diffuse light.
    glm::vec3 landSunlight{0.0f};
    float unusedToo = 0.0f;
};
static_assert(sizeof(SkyboxLightingParams) == 48);

// The moon's ambient light (g_moonPower) and the image-based light amount (r_giAmbientAmount).
SkyboxLightingParams makeSkyboxLightingParams(const CVarRegistry& registry);

// `ssao` may be empty (no ambient occlusion); a missing sky box, G-buffer target or camera
// leaves the target unchanged. `skipDiffuse` leaves out the sky's diffuse light and `skipReflection`
// its reflection (the traced indirect light and reflections bring them); the moon's ambient light
// stays. With `circumsolarSun` (the world's direction to the sun) the sky's light from the cone
// around the sun is left out of the diffuse light: the sunlight pass brings it under the sun's
// shadow (SunShadowsBase::setCircumsolarSky); `circumsolarSamples`, when given, holds the sky
// box's radiances around that sun and their directions, read once for the frame
// (sky::CircumsolarSamples). A `landSunlight` (the radiance of the sky box's land from the sun
// alone, SunShadowsBase::landSunlight) leaves the land's sunlit bounce out of the diffuse light
// too, as much as a surface sees of the lower half-space: the sunlight pass brought it by the
// share of the ground before the surface that lies in the sun.
void skyboxLighting(const CVarRegistry& registry, const rhi::RenderTarget& target,
                    const std::shared_ptr<rhi::Cubemap>& skyboxShading,
                    const std::shared_ptr<rhi::UniformBuffer>& cameraUbo, const GBuffer& gbuffer,
                    const std::shared_ptr<rhi::Texture2D>& brdfLookup, const std::shared_ptr<rhi::Texture2D>& ssao,
                    rhi::RenderExecutor& executor, bool skipDiffuse = false, bool skipReflection = false,
                    std::optional<glm::vec3> circumsolarSun = std::nullopt,
                    const std::shared_ptr<rhi::UniformBuffer>& circumsolarSamples = nullptr,
                    const glm::vec3& landSunlight = glm::vec3(0.0f));

} // namespace vistrel::renderer::rl
