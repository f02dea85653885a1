/*
 * One opaque screen pass that samples the input and writes the output. The two must be different
 * images, because the pass reads neighbouring texels while it writes.
 */
#include "rl/post/FXAA.h"

#include "rl/lighting/ScreenPassState.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"

#include <glm/common.hpp>

namespace vistrel::renderer::rl::post {

static_assert(sizeof(FXAA::Params) == 8);

void FXAA::render(const rhi::RenderTarget& output, const rhi::RenderTarget& input, rhi::RenderExecutor& executor)
{
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/Fxaa.glsl", rhi::shader::UberParams());
    rhi::AttachmentLoadStoreFlags discard;
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{output, discard});
    lighting::setScreenPassState(call, rhi::BlendState());
    Params block;
    // The lower bound of 1 keeps the division finite for an empty size; 1920 x 1080 gives about
    // (0.00052, 0.00093).
    block.texelSize = 1.0f / glm::vec2(glm::max(input.getTextureResolution(0), glm::uvec2(1)));
    call.attachResource("FXAAParams", rhi::DataBlock<64>::fromValue(block));
    // Linear filtering: the pass blends by sampling between texels.
    call.uniformSampler("textureSampler", input, rhi::SamplerSpecification::LinearClampToEdge);
    executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl::post
