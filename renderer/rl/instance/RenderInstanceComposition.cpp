// RenderInstance: the composition of the lit scene with its background, and the sky alone
// composed and fogged in one pass.

#include "rl/instance/RenderInstance.h"

#include "rl/passes/Composite.h"

#include "rhi/Texture2D.h"

namespace vistrel::renderer::rl {

bool RenderInstance::foldsSkyAlone() const
{
    const bool probeView = m_ddgi && registry.r_ddgiDebugView.value;
    return m_skyOnly && registry.r_outlines.value == 0.0f && !probeView;
}

rhi::RenderTarget RenderInstance::composeScene(GBuffer& gBuffer, const std::shared_ptr<rhi::Texture2D>& sky)
{
    SkyAloneComposition skyAlone;
    FogResult fog;
    if (foldsSkyAlone()) {
        fog = drawFog(gBuffer);
        skyAlone.fog = &fog;
        // Straight into the frame's scene only where it covers the scene buffer texel for texel;
        // the target stays the scene buffer's, the history of the frames that follow.
        rhi::RenderTarget& current = m_sceneBuffer[SceneBufferTarget::CURRENT];
        if (!current.isTexture()) {
            m_sceneBuffer.requestAllHdrFramebufferTextures(rhi::TextureFormat::RGBA_16F);
        }
        const bool wholeFrame =
            currentCamera.getSubsampleFactor() == 1.0f && !currentCamera.isUpsamplingActive()
            && current.getTargetTextureResolution() == gBuffer[GBufferTarget::DEPTH].getTargetTextureResolution();
        if (wholeFrame) {
            skyAlone.target = current;
        }
    }
    return compositePass(fboManager, registry, m_background, cameraBuffer, gBuffer,
                         std::dynamic_pointer_cast<rhi::Texture2D>(m_lightBuffer.getTexture()), exposureTexture(),
                         m_sunDirection, executor, sky, m_atmosphere && m_atmosphere->isHorizonPlateLoaded(),
                         rhi::shader::UberParams(), skyAlone);
}

} // namespace vistrel::renderer::rl
