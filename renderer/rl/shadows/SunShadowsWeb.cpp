#include "rl/shadows/SunShadowsWeb.h"

namespace vistrel::renderer::rl {

void SunShadowsWeb::renderCascadeShadowMap(SunShadowsCascade& cascade, const glm::uvec2& viewportSize,
                                           const ShadowBias& bias)
{
    ShadowGeneratorDirectional::DepthBias depthBias;
    depthBias.offset = bias.units;
    drawCascadeCasters(cascade, viewportSize, depthBias);
}

} // namespace vistrel::renderer::rl
