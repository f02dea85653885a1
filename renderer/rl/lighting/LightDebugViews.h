#pragma once

// Debug images of one artificial light, drawn from the left edge of a colour target: its IES
// profile's layer of the light manager's lookup texture, then, to its right, its shadow map (a
// square for a spot light; for point and hemispherical lights the cube around the light,
// unwrapped by longitude and latitude into an area twice as wide as high). r_debugLocalLight
// chooses the light: the n-th nearest shadow-mapped one; -1 shows nothing. Render thread only.

#include <glm/vec2.hpp>

#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Light;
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

} // namespace vistrel::renderer::rl::lighting
