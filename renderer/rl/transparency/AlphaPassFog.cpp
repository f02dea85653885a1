// The fog overlays of the transparency pass and its layer debug view (a slice of AlphaPass).

#include "rl/transparency/AlphaPass.h"

#include "rl/lighting/ScreenPassState.h"
#include "rl/targets/AttachStencilOnly.h"

#include "cvars/CVarRegistry.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

#include <glm/vec3.hpp>

namespace vistrel::renderer::rl {
namespace {

struct FogAlphaBlendParams {
    glm::vec3 renderPosition{0.0f};
    // The low 32 bits of the frame sample index.
    uint32_t frameSample = 0;
    float fogHeight = 0.0f;
    float groundHeight = 0.0f;
};
static_assert(sizeof(FogAlphaBlendParams) == 24);

rhi::TextureImageBinding tilesForReading(const std::shared_ptr<rhi::Texture2D>& tiles)
{
    return rhi::TextureImageBinding{tiles, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::R32UI};
}

} // namespace

void AlphaPass::overlayFog(const rhi::RenderTarget& target, const FogResult& fog,
                           const world::CameraUbo::CameraBuffer& camera, FogOverlayType type, uint64_t frameSampleIndex,
                           const std::shared_ptr<rhi::Texture2D>& background, const rhi::RenderTarget& depthStencil)
{
    const bool withoutLayers = type == FogOverlayType::WITHOUT_LAYERS;
    const bool onTop = type == FogOverlayType::ON_TOP_OF_ALL || withoutLayers;
    if (!fog.hasFog() || (!m_layerTilesTexture && !withoutLayers) || !camera.buffer || (onTop && !background)) {
        return;
    }
    rhi::shader::UberParams params;
    params.setEmptyMacro("ON_TOP_OF_ALL", onTop);
    params.setEmptyMacro("BEHIND_FIRST_LAYER", !onTop);
    params.setEmptyMacro("WITHOUT_LAYERS", withoutLayers);
    rhi::DrawCall call;
    call.setShader("Vistrel/Transparency/FogAlphaBlend.glsl", params);
    lighting::setScreenPassState(call, rhi::BlendState());
    rhi::AttachmentLoadStoreFlags targetFlags;
    if (onTop) {
        targetFlags.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    } else {
        // dst' = fog premultiplied + dst x (1 - fog opacity), the shader answering the latter in alpha.
        call.pipelineState.blend =
            rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                      rhi::BlendFactor::SRC_ALPHA, rhi::ColorChannel::ALL),
                            glm::vec4(0.0f));
        call.pipelineState.depthStencil.stencil =
            rhi::StencilState(true, rhi::StencilOperationState(rhi::StencilOperation::KEEP, rhi::StencilOperation::KEEP,
                                                               rhi::StencilOperation::KEEP,
                                                               rhi::CompareOperator::NOT_EQUAL, 0xFF, 0xFF, 0));
    }
    if (withoutLayers) {
        call.setRenderTargets(rhi::RenderTargetWithFlags{target, targetFlags});
    } else {
        call.setRenderTargets(rhi::RenderTargetWithFlags{target, targetFlags},
                              rhi::RenderTargetWithFlags{rhi::attachStencilOnly(depthStencil), {}});
    }

    FogAlphaBlendParams block;
    if (camera.camera) {
        block.renderPosition = camera.camera->getRenderPosition();
    }
    block.frameSample = uint32_t(frameSampleIndex & 0xFFFFFFFFu);
    block.fogHeight = fog.fogHeight;
    block.groundHeight = fog.groundHeight;
    call.uniformSampler("FogTex", fog.target, rhi::SamplerSpecification());
    call.attachResource("FogAlphaBlendParams", rhi::DataBlock<64>::fromValue(block));
    if (onTop) {
        call.uniformImageTexture(
            "Background",
            rhi::TextureImageBinding{background, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::RGBA16F}, false);
    }
    if (!withoutLayers) {
        call.uniformImageTexture("FragmentDepths", tilesForReading(m_layerTilesTexture), false);
        call.uniformSampler("DepthBuffer", depthStencil, depthStencil.getTextureSamplingParameters());
        call.uniformBuffer("CameraDataUbo", camera.buffer);
        call.uniformBuffer("AlphaPassCommonParams", m_commonParametersBuffer);
    }
    executor.executeDrawCall(call);
}

void AlphaPass::debugDepthLayers(const rhi::RenderTarget& first, const rhi::RenderTarget& second)
{
    const int layer = m_registry.r_alphaLayerDebug.value;
    if (layer < 0 || unsigned(layer) >= m_layerCount || !m_layerTilesTexture || !m_commonParametersBuffer) {
        return;
    }
    rhi::DrawCall call;
    call.setShader("Vistrel/Transparency/AlphaDebugDepth.glsl", {});
    call.setRenderTargets(first, second);
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformImageTexture("FragmentDepths", tilesForReading(m_layerTilesTexture), false);
    call.attachResource("AlphaLayerParam", rhi::DataBlock<64>::fromValue(int32_t(layer)));
    call.uniformBuffer("AlphaPassCommonParams", m_commonParametersBuffer);
    executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl
