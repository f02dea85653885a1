#include "rl/sky/AtmosphereRenderer.h"

#include "rl/lighting/ScreenPassState.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl {
namespace {

struct SkyParams {
    glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};
    float sunIntensity = 0.0f;
    glm::vec3 groundAlbedo{0.0f};
    float viewerHeight = 0.0f;
};
static_assert(sizeof(SkyParams) <= 64);

} // namespace

AtmosphereRenderer::AtmosphereRenderer(rhi::RenderExecutor& executor, std::shared_ptr<rhi::RenderTargetManager> manager)
    : m_executor(executor)
    , m_manager(std::move(manager))
{
}

rhi::RenderTarget AtmosphereRenderer::drawSky(const world::CameraUbo::CameraBuffer& camera,
                                              const Parameters& parameters)
{
    if (!camera.buffer) {
        return {};
    }
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    rhi::RenderTarget target = m_manager->getTextureForRenderTarget(
        rhi::RenderTargetParameters("SkyAtmosphere", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));

    rhi::DrawCall call;
    call.setShader("Vistrel/Lighting/SkyAtmosphere.glsl", {});
    rhi::AttachmentLoadStoreFlags discard;
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, discard});
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    SkyParams params;
    // A zero direction would leave the shader without a sun: it then stands at the zenith.
    params.sunDirection = glm::length(parameters.sunDirection) > 0.0f ? glm::normalize(parameters.sunDirection)
                                                                      : glm::vec3(0.0f, 1.0f, 0.0f);
    params.sunIntensity = parameters.sunIntensity;
    params.groundAlbedo = parameters.groundAlbedo;
    params.viewerHeight = std::max(parameters.viewerHeight, 0.0f);
    call.attachResource("SkyParams", rhi::DataBlock<64>::fromValue(params));
    m_executor.executeDrawCall(call);
    return target;
}

} // namespace vistrel::renderer::rl
