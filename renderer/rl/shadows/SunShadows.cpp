#include "rl/shadows/SunShadows.h"

namespace vistrel::renderer::rl {

void SunShadows::renderCascadeShadowMap(SunShadowsCascade& cascade, const glm::uvec2& viewportSize,
                                        const ShadowBias& bias)
{
    ShadowGeneratorDirectional::DepthBias depthBias;
    depthBias.offset = bias.units;
    depthBias.slopeFactor = bias.factor;
    depthBias.slopeScaled = true;
    drawCascadeCasters(cascade, viewportSize, depthBias);
}

} // namespace vistrel::renderer::rl
