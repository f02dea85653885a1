#pragma once

// A frame's share of the local lights' shadow maps, as the frame renderers run it: before the
// views, the lights are ranked for the main camera and their stale maps queued within the frame's
// budget (redrawn while the wind moves the scene and the image does not rest); then the queued maps
// are drawn into the lights' map textures. Render thread only.

#include <array>
#include <cstddef>

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer {
class CVarBase;
class CVarRegistry;
} // namespace vistrel::renderer

namespace vistrel::renderer::world {
class Camera;
class LightManagerBase;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

class ICaptureFrameSink;
class ISceneRenderingManager;
namespace shadow {
class LocalShadowMapGenerator;
}
class RenderingMode;

struct LocalShadowFrame {
    const CVarRegistry& registry;
    RenderingMode& renderingMode;
    const ISceneRenderingManager& scene;
    // Null without a capture controller.
    const ICaptureFrameSink* capture = nullptr;
};

// Ranks the lights for `main` and queues their stale maps (frame `frame` of the shadow budget's
// turns); interrupts the rendering mode when the lights' records changed.
void assignLocalShadowMaps(const LocalShadowFrame& frame, world::LightManagerBase& lights,
                           shadow::LocalShadowMapGenerator& generator, std::size_t shadowFrame,
                           const world::Camera& main, const ::vistrel::control::CameraControl& camera,
                           bool windowFocused, bool captureStarted);

// The variables whose change (a redraw asked for, a new depth bias) makes every local shadow map
// stale.
std::array<const CVarBase*, 3> shadowMapInvalidatingVariables(const CVarRegistry& registry);

// Draws the queued maps of the spot, point and hemispherical lights.
void renderLocalShadowMaps(const RenderingMode& renderingMode, const world::LightManagerBase& lights,
                           shadow::LocalShadowMapGenerator& generator);

} // namespace vistrel::renderer::rl
