#include "rl/shadows/SunShadows.h"

#include "rl/scene/ISceneRenderingManager.h"

#include "rhi/DrawCall.h"

namespace vistrel::renderer::rl {

void SunShadows::renderCascadeShadowMap(SunShadowsCascade& cascade, const glm::uvec2& viewportSize,
                                        const ShadowBias& bias)
{
    if (!cascade.renderTarget.isTexture()) {
        return;
    }
    ShadowGeneratorDirectional::DepthBias depthBias;
    depthBias.offset = bias.units;
    depthBias.slopeFactor = bias.factor;
    depthBias.slopeScaled = true;
    rhi::DrawCall call = ShadowGeneratorDirectional::MakeCasterDrawCall(m_scene, cascade.renderTarget,
                                                                        cascade.frustum.getViewProjMatrix(), depthBias);
    call.viewportSize = viewportSize;
    call.viewportOffset = glm::ivec2(0);
    m_scene.drawShadowCasters(cascade.frustum, call, cascade.renderTarget, cascade.cullingId);
}

} // namespace vistrel::renderer::rl
