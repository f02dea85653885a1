#include "rl/auxrenderables/BillboardAuxRenderable.h"

#include "rl/passes/OverlayPipelineState.h"

#include "foundation/math/Frustum.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace vistrel::renderer::rl::auxrenderables {

namespace {

// "BillboardParams", 144 bytes: a tint, four corners in clip space and their texture coordinates.
struct BillboardParams {
    glm::vec4 colour{1.0f};
    std::array<glm::vec4, 4> positions{};
    std::array<glm::vec4, 4> texCoords{};
};
static_assert(sizeof(BillboardParams) == 144);

// Behind (or on) the camera's plane: the quad is left out rather than drawn through the eye.
constexpr float NearestW = 1e-4f;

} // namespace

BillboardAuxRenderable::BillboardAuxRenderable(std::shared_ptr<rhi::Texture2D> texture, float size,
                                               const glm::vec3& offset)
    : m_texture(std::move(texture))
    , m_size(size)
    , m_offset(offset)
{
}

void BillboardAuxRenderable::draw(rhi::RenderExecutor& executor, const rhi::RenderTarget& target,
                                  const Frustum& camera) const
{
    if (!m_texture || m_texture->getHeight() == 0) {
        return;
    }
    const float aspect = float(m_texture->getWidth()) / float(m_texture->getHeight());
    const glm::vec3 centre = getXForm().getTranslation() + m_offset;
    const glm::vec3 right = camera.getRight() * (0.5f * m_size * aspect);
    const glm::vec3 up = camera.getUp() * (0.5f * m_size);
    const glm::mat4& viewProjection = camera.getViewProjMatrix();
    // A strip: top left, bottom left, top right, bottom right.
    const std::array<glm::vec3, 4> corners = {centre - right + up, centre - right - up, centre + right + up,
                                              centre + right - up};
    const std::array<glm::vec2, 4> uvs = {glm::vec2(0.0f, 0.0f), glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 0.0f),
                                          glm::vec2(1.0f, 1.0f)};
    // Vulkan's clip space has y downwards: the world's up goes to the top of the image.
    const float flipY = executor.apiMode() == rhi::GraphicsApiMode::VULKAN ? -1.0f : 1.0f;
    BillboardParams params;
    for (std::size_t i = 0; i < 4; ++i) {
        params.positions[i] = viewProjection * glm::vec4(corners[i], 1.0f);
        if (params.positions[i].w <= NearestW) {
            return;
        }
        params.positions[i].y *= flipY;
        params.texCoords[i] = glm::vec4(uvs[i], 0.0f, 0.0f);
    }
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/Billboard.glsl", {});
    call.setRenderTargets(target);
    call.pipelineState = overlayPipelineState(true);
    call.attachResource("BillboardParams", rhi::DataBlock<128>::fromValue(params));
    call.uniformSampler("BillboardTexture", std::static_pointer_cast<rhi::TextureBase>(m_texture),
                        rhi::SamplerSpecification());
    call.setupFullscreenDraw();
    executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl::auxrenderables
