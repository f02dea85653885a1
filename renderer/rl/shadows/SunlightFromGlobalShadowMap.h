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
class Cubemap;
class DrawCall;
class RenderExecutor;
class RenderTarget;
class Texture2D;
class UniformBuffer;
namespace shader {
class UberParams;
}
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

// The sky box whose light from the cone around the sun a sunlight pass adds under the sun's
// shadow, with the image-based light amount (r_giAmbientAmount) that scales the sky's light; the
// sky box's own light then leaves that part out (skyboxLighting's `circumsolarSun`). No sky: none.
// `samples`, when given, holds the sky box's radiances at the cone's points for this frame's sun
// (sky::CircumsolarSamples), which the pass reads in place of the cube map.
// `landAlbedo`, where the sky box shows the generated sky's land below the horizon (black for
// none: a loaded sky box), lets the cascades' pass bring the land's sunlit bounce as well, by the
// share of the ground before a surface that they see sunlit (SunShadowsBase::landSunlight).
struct CircumsolarSky {
    std::shared_ptr<rhi::Cubemap> sky;
    float amount = 0.0f;
    std::shared_ptr<rhi::UniformBuffer> samples;
    glm::vec3 landAlbedo{0.0f};
};

// The macros and bindings of the sky's light around the sun in a sunlight pass ("CIRCUMSOLAR", and
// "CIRCUMSOLAR_SAMPLES" where the radiances were read for the frame): "SkyboxShading" or
// "CircumsolarSamples". Nothing without a sky.
void setCircumsolarMacros(rhi::shader::UberParams& params, const CircumsolarSky& circumsolar);
void bindCircumsolarSky(rhi::DrawCall& call, const CircumsolarSky& circumsolar);

// How far along its normal a surface is moved before it looks itself up in the generator's map,
// so that the map's texels do not shadow the surface they were drawn from (world units).
float SunlightNormalOffset(const ShadowGeneratorDirectional& generator);

// sunVector points from the scene towards the sun (world space). sunOcclusion may be empty (the
// sun is then fully visible). Cloud shadows with a map shade each point by the clouds above it
// instead of the sun occlusion. With a circumsolar sky its light around the sun is added where the
// map sees the surface. A generator without a map leaves the light buffer unchanged. Answers
// whether it drew.
bool drawSunlightFromGlobalShadowMap(rhi::RenderExecutor& executor, const rhi::RenderTarget& lightBuffer,
                                     const GBuffer& gBuffer, const std::shared_ptr<rhi::Texture2D>& depthNormals,
                                     const world::CameraUbo::CameraBuffer& camera, const glm::vec3& sunVector,
                                     const Color& sunColor, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                                     const ShadowGeneratorDirectional& generator,
                                     const CloudShadows& clouds = CloudShadows(),
                                     const CircumsolarSky& circumsolar = CircumsolarSky());

} // namespace shadow
} // namespace vistrel::renderer::rl
