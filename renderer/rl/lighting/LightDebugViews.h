#pragma once

// Debug images of one artificial light, drawn from the left edge of a colour target: its IES
// profile's layer of the light manager's lookup texture, then, to its right, its shadow map (a
// square for a spot light; for point and hemispherical lights the cube around the light,
// unwrapped by longitude and latitude into an area twice as wide as high). r_debugLocalLight
// chooses the light: the n-th nearest shadow-mapped one; -1 shows nothing.
//
// And the lights' volumes over a colour target with the scene's depth (LightProxyDebugViews.cpp):
// r_drawLightProxies 1 to 3 draws the proxies of point, spot or hemispherical lights in red
// behind the scene's surfaces (in the tiled view enlarged as the tile binning sees them, with the
// volumes that hold the camera over everything in green); r_drawLightVolumes 1 to 3 fills them
// instead (grey, then half-white where they reach in front of the scene); one light's proxy for
// a selection. The rasteriser keeps no polygon mode, so proxies are drawn filled. Render thread
// only; missing managers, lights or buffers draw nothing.

#include "control/camera/CameraUbo.h"
#include "world/lights/LightTypes.h"

#include <glm/vec2.hpp>

#include <memory>
#include <optional>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class DrawCall;
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Light;
class LightDataManager;
class LightManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::lighting {

// The IES image and the shadow map image of the light r_debugLocalLight chooses.
void debugDrawLocalLight(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget,
                         const CVarRegistry& registry, const world::LightManager& lights,
                         rhi::RenderExecutor& executor);

// Answers (width of the image drawn, 0); (0, 0) when the light has no profile or there is no
// lookup texture.
glm::uvec2 debugDrawIesProfile(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget,
                               const world::LightManager& lights, rhi::RenderExecutor& executor,
                               const std::shared_ptr<world::Light>& light);

// Draws the light's shadow map at (position.x, 0); nothing without a light, an array of its
// type or a map of its own. Answers the size of the image drawn ((0, 0) for none).
glm::uvec2 debugDrawShadowmap(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget,
                              const world::LightManager& lights, rhi::RenderExecutor& executor,
                              const std::shared_ptr<world::Light>& light, const glm::uvec2& position);

// ---- Light volumes (LightProxyDebugViews.cpp) ------------------------------------------------

// The volume draw of a light type's manager: its volume mesh, one instance per light slot from
// the volume transformations, every light's indirect command; "DEBUG_TILED" when `tiled`, the
// camera's projection type as "PROJECTION_TYPE", the camera bound as "CameraDataUbo". No target,
// state or parameter block yet.
rhi::DrawCall getAndPrepareDrawCallForLightDebugRendering(const world::LightDataManager& manager,
                                                          const world::CameraUbo::CameraBuffer& camera, bool tiled);

// Proxies (`proxies`) or filled volumes of one light type; `tiles` is the tiled shading's grid
// when it exists.
void debugDrawLights(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget, world::LightType type,
                     const CVarRegistry& registry, const world::LightManager& lights,
                     const world::CameraUbo::CameraBuffer& camera, bool proxies, std::optional<glm::uvec2> tiles,
                     rhi::RenderExecutor& executor);

// The light type and view r_drawLightVolumes (first) or r_drawLightProxies choose.
void debugDrawLightProxyVolumes(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget,
                                const CVarRegistry& registry, const world::LightManager& lights,
                                const world::CameraUbo::CameraBuffer& camera, std::optional<glm::uvec2> tiles,
                                rhi::RenderExecutor& executor);

// One light's proxy behind the scene's surfaces.
void debugDrawLightWireframe(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget,
                             const std::shared_ptr<world::Light>& light, const world::LightManager& lights,
                             const world::CameraUbo::CameraBuffer& camera, rhi::RenderExecutor& executor);

} // namespace vistrel::renderer::rl::lighting
