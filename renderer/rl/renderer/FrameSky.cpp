#include "rl/renderer/FrameSky.h"

#include "rl/renderer/Renderer.h"
#include "rl/shadows/SunShadowsBase.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/sky/SkyBoxDrawer.h"

#include "rhi/Cubemap.h"

#include "control/environment/HorizonPlate.h"
#include "textures/cubemaps/CubemapManager.h"
#include "world/time/TimeOfDay.h"

#include <glm/geometric.hpp>

#include <numbers>

namespace vistrel::renderer::rl {

FrameSky updateFrameSky(const CVarRegistry& registry, const world::TimeOfDay& timeOfDay,
                        const RenderingMode& renderingMode, AtmosphereRenderer& atmosphere, CubemapManager& cubemaps,
                        SkyBoxDrawer& skyBoxDrawer, SunShadowsBase& sunShadows, IWatchdog* watchdog)
{
    FrameSky sky;
    // The sky is lit by the sun of the surfaces: its illuminance at its physical strength.
    sky.sunIlluminance = Renderer::SunIlluminance(registry);
    atmosphere.setSunIntensity(sky.sunIlluminance);
    cubemaps.update(watchdog);
    skyBoxDrawer.updateSky(cubemaps.isLoadedSkyboxUsed(),
                           renderingMode.getQualityState() != settings::QualityState::DEFAULT);
    CompositeBackground& background = sky.background;
    background.skyboxComposite = cubemaps.getSkyboxComposite();
    background.skyboxShading = cubemaps.getSkybox();
    background.skyboxBrightnessScale = cubemaps.getBrightnessScale();
    background.loadedSkybox = cubemaps.isLoadedSkyboxUsed();
    background.sunOcclusion = atmosphere.getSunOcclusion();
    background.landAlbedo = cubemaps.isLoadedSkyboxUsed() ? glm::vec3(0.0f) : atmosphere.getLandAlbedo();
    // The radiance of a white surface facing the sun: illuminance / pi.
    const float radiance = sky.sunIlluminance / std::numbers::pi_v<float>;
    if (atmosphere.isHorizonPlateLoaded()) {
        background.horizonPlate = atmosphere.getHorizonPlate()->getPlateTexture();
        background.horizonPlateRotation = atmosphere.getHorizonPlate()->getRotation();
        background.sunRadiance = radiance;
    }
    const glm::vec3 given = timeOfDay.getSunVec();
    sky.sunDirection = glm::length(given) > 0.0f ? glm::normalize(given) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The sun's relative colour at its physical strength.
    const Color relative = Renderer::SunColorFor(sky.sunDirection);
    sky.sunColor = Color(relative.r * radiance, relative.g * radiance, relative.b * radiance);
    sunShadows.setSun(sky.sunDirection, sky.sunColor);
    sunShadows.setShadowmapResolution(renderingMode.getQualityState());
    return sky;
}

} // namespace vistrel::renderer::rl
