#include "rl/shadows/LocalShadowFrame.h"

#include "rl/frame/CaptureFrameSink.h"
#include "rl/frame/RenderingMode.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "rl/shadows/LocalShadowMapGenerator.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "world/lights/LightDataManagerBase.h"
#include "world/lights/LightManagerBase.h"

#include <limits>

namespace vistrel::renderer::rl {

namespace {

// The share of the wind's strength the scene's wind vector carries in w.
constexpr float WindStrengthShare = 0.05f;
// How far the camera may move or turn before the shadow maps that see moving objects are redrawn.
constexpr float CameraMoveTolerance = 1e-5f;
constexpr float CameraTurnTolerance = 1.745e-5f;

} // namespace

void assignLocalShadowMaps(const LocalShadowFrame& frame, world::LightManagerBase& lights,
                           shadow::LocalShadowMapGenerator& generator, std::size_t shadowFrame,
                           const world::Camera& main, const ::vistrel::control::CameraControl& camera,
                           bool windowFocused, bool captureStarted)
{
    const ICaptureFrameSink* capture = frame.capture;
    const bool captureActive = capture != nullptr && capture->isCaptureActive();
    const bool panorama = capture != nullptr && capture->isPanoramaActive();
    lights.updateCamera(main);
    // Lights that see moving objects are redrawn while the wind moves them and the image does
    // not rest.
    const float wind = frame.scene.getWindVector().w / WindStrengthShare;
    const bool dynamic =
        frame.registry.r_lightDynamicShadows.value && wind > std::numeric_limits<float>::epsilon()
        && (frame.renderingMode.getAutoRestmodeBasedInterruption(windowFocused, captureActive)
                != InterruptionRequest::NONE
            || captureStarted || (!panorama && camera.wasCameraModified(CameraMoveTolerance, CameraTurnTolerance)));
    const bool highQuality = capture != nullptr && (capture->isHQCapture() || capture->isPendingRequestHQCapture());
    // A panorama looks all around: no light is out of view.
    if (lights.updateShadowMapAssignment(shadowFrame, generator, panorama ? nullptr : &main, highQuality, dynamic)) {
        frame.renderingMode.interrupt(InterruptionRequest::MOVEMENT);
    }
}

std::array<const CVarBase*, 3> shadowMapInvalidatingVariables(const CVarRegistry& registry)
{
    return {&registry.r_updateShadowMaps, &registry.r_shadowOffsetFactor, &registry.r_shadowOffsetUnits};
}

void renderLocalShadowMaps(const RenderingMode& renderingMode, const world::LightManagerBase& lights,
                           shadow::LocalShadowMapGenerator& generator)
{
    const auto maps = [&lights](world::LightType type) {
        const world::LightDataManagerBase* manager = lights.getLightDataManagerBase(type);
        return manager ? manager->getShadowmapTexture() : nullptr;
    };
    generator.renderShadowMapsForEnqueuedLights(maps(world::LightType::Spot), maps(world::LightType::Point),
                                                maps(world::LightType::Hemispherical),
                                                renderingMode.getQualityState() == settings::QualityState::DEFAULT);
}

} // namespace vistrel::renderer::rl
