/*
 * Builds a single draw that reads the input and overwrites the output, then hands it to the
 * executor. The building function depends on its arguments alone; the public function adds the
 * device's answer about quad operations, which picks the shader variant.
 */
#include "rl/post/Sharpening.h"

#include "rl/lighting/ScreenPassState.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"

namespace vistrel::renderer::rl::post {

static_assert(sizeof(SharpeningParams) == 4);

namespace detail {

rhi::DrawCall sharpeningCall(const rhi::RenderTarget& output, const rhi::RenderTarget& input, float strength,
                             bool quadNeighbours)
{
    rhi::DrawCall call;
    rhi::AttachmentLoadStoreFlags discard;
    // Skipping the load is valid only because the pass covers the whole output; any pixel left
    // undrawn would be undefined.
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{output, discard});
    rhi::shader::UberParams macros;
    macros.setEmptyMacro("QUAD_NEIGHBOURS", quadNeighbours);
    call.setShader("Vistrel/Post/Sharpening.glsl", macros);
    lighting::setScreenPassState(call, rhi::BlendState());
    // At the image's border the clamp makes an outside neighbour read the edge texel again.
    call.uniformSampler("Scene", input, rhi::SamplerSpecification::NearestClampToEdge);
    call.attachResource("SharpeningParams", rhi::DataBlock<64>::fromValue(SharpeningParams{strength}));
    return call;
}

} // namespace detail

void sharpening(const rhi::RenderTarget& output, const rhi::RenderTarget& input, rhi::RenderExecutor& executor,
                float strength)
{
    executor.executeDrawCall(
        detail::sharpeningCall(output, input, strength, executor.fragmentQuadOperationsSupported()));
}

} // namespace vistrel::renderer::rl::post
