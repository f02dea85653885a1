#include "rl/post/Sharpening.h"

#include "rl/lighting/ScreenPassState.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"

namespace vistrel::renderer::rl::post {

static_assert(sizeof(SharpeningParams) == 4);

void sharpening(const rhi::RenderTarget& output, const rhi::RenderTarget& input, rhi::RenderExecutor& executor,
                float strength)
{
    rhi::DrawCall call;
    rhi::AttachmentLoadStoreFlags discard;
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{output, discard});
    call.setShader("Vistrel/Post/Sharpening.glsl", rhi::shader::UberParams());
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformSampler("Scene", input, rhi::SamplerSpecification::LinearClampToEdge);
    call.attachResource("SharpeningParams", rhi::DataBlock<64>::fromValue(SharpeningParams{strength}));
    executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl::post
