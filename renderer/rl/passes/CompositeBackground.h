#pragma once

// What the composite pass takes of the sky services: the sky box cube maps and their brightness
// scale (cube-map manager), the sun occlusion and the horizon plate (atmosphere). Empty textures
// mean the service does not provide them (yet).

#include <glm/vec3.hpp>

#include <memory>

namespace vistrel::renderer::rhi {
class Texture2D;
class TextureBase;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

struct CompositeBackground {
    std::shared_ptr<rhi::TextureBase> skyboxComposite;
    std::shared_ptr<rhi::TextureBase> skyboxShading;
    float skyboxBrightnessScale = 1.0f;
    // Whether the sky box shown is an image loaded from a file (the generated sky otherwise).
    bool loadedSkybox = false;
    std::shared_ptr<rhi::Texture2D> sunOcclusion;
    std::shared_ptr<rhi::Texture2D> horizonPlate;
    float horizonPlateRotation = 0.0f;
    // What lights the horizon plate from the sun: the radiance of a white surface facing it above
    // the air, in the units of the sky and the light buffer (0: g_sunPower as it stands); the
    // composite pass takes it through the air.
    float sunRadiance = 0.0f;
    // The albedo of the land the generated sky box shows below the horizon (black for a loaded
    // sky box): its sunlit bounce follows the sun's shadow on the ground.
    glm::vec3 landAlbedo{0.0f};
};

} // namespace vistrel::renderer::rl
