#pragma once

// The sun's direct light over the G-buffer, shadowed by one directional shadow map
// ("sunglobal.glsl"): written (not added) into the light buffer where the G-buffer's geometry
// stencil bit is set, so it is the first lighting pass of a frame.

#include "foundation/math/Color.h"
#include "control/camera/CameraUbo.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class GBuffer;
class ShadowGeneratorDirectional;

namespace shadow {

// The clouds' shadows on the scene: the map's red channel is the share of sunlight they let
// through; worldToMap takes world space to the map's texture space.
struct CloudShadows {
    std::shared_ptr<rhi::Texture2D> map;
    glm::mat4 worldToMap{1.0f};
};

// sunVector points from the scene towards the sun (world space). sunOcclusion may be empty (the
// sun is then fully visible). Cloud shadows with a map shade each point by the clouds above it
// instead of the sun occlusion. A generator without a map leaves the light buffer unchanged.
void drawSunlightFromGlobalShadowMap(rhi::RenderExecutor& executor, const rhi::RenderTarget& lightBuffer,
                                     const GBuffer& gBuffer, const std::shared_ptr<rhi::Texture2D>& depthNormals,
                                     const world::CameraUbo::CameraBuffer& camera, const glm::vec3& sunVector,
                                     const Color& sunColor, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                                     const ShadowGeneratorDirectional& generator,
                                     const CloudShadows& clouds = CloudShadows());

} // namespace shadow
} // namespace vistrel::renderer::rl
