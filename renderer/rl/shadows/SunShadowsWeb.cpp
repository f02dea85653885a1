#include "rl/shadows/SunShadowsWeb.h"

namespace vistrel::renderer::rl {

void SunShadowsWeb::renderCascadeShadowMap(SunShadowsCascade& cascade, const glm::uvec2& viewportSize,
                                           const ShadowBias& bias)
{
    drawCascadeCasters(cascade, viewportSize, bias);
}

} // namespace vistrel::renderer::rl
