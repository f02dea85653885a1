#include "rl/renderer/OnScreenDraw.h"

#include "rhi/RenderExecutor.h"

namespace vistrel::renderer::rl {

rhi::DrawCall makeFrameOnScreenDrawCall(const rhi::RenderExecutor& executor, const rhi::RenderTarget& left,
                                        const rhi::RenderTarget* right, const rhi::RenderTarget& target,
                                        glm::uvec2 size, bool keepAspect)
{
    rhi::shader::UberParams params;
    params.setEmptyMacro("DUAL_RENDERING", right != nullptr);
    params.setEmptyMacro("SAFE_FRAME", keepAspect && right == nullptr);
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/Stereo.glsl", params);
    call.setRenderTargets(target);
    call.pipelineState.blend = rhi::BlendState();
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    const rhi::SamplerSpecification linear(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                           rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                           rhi::TextureWrapMode::CLAMP_TO_EDGE);
    call.uniformSampler("FrameL", left, linear);
    if (right != nullptr) {
        call.uniformSampler("FrameR", *right, linear);
    }
    struct StereoParams {
        float width;
        float height;
        uint32_t vulkan;
    };
    const StereoParams block{float(size.x), float(size.y),
                             executor.apiMode() == rhi::GraphicsApiMode::VULKAN ? 1u : 0u};
    call.attachResource("StereoParams", rhi::DataBlock<64>::fromValue(block));
    return call;
}

} // namespace vistrel::renderer::rl
