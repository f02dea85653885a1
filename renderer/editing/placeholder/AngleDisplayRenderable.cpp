/*
 * Holds the material and the recorded angle of the display, and paints an angle as a pie into a
 * render target. The material refers to the target's texture, so painting that target again
 * changes what the square shows without a new material. `showAngle` only stores its values;
 * nothing is painted until a caller hands an angle and a colour to the static `drawAngle`.
 */
#include "editing/placeholder/AngleDisplayRenderable.h"

#include "editing/placeholder/GizmoMeshes.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTarget.h"
#include "rhi/Texture2D.h"

namespace vistrel::renderer::editing::placeholder {

// The block is 16 bytes of colour followed by 4 of angle, and the shader reads it by this layout.
// A change to the struct needs the same change in the shader's block.
static_assert(sizeof(AngleDisplayRenderable::PieChartParams) == 20);

AngleDisplayRenderable::AngleDisplayRenderable(float screenSize, const rhi::RenderTarget& angleTarget)
    : GizmoHandle(makeSquareData(), Color(0.0f, 1.0f, 0.0f, 0.5f), screenSize)
    , m_displayMaterial(displayMaterial(angleTarget))
    , m_shownColour(0.0f, 1.0f, 0.0f, 0.5f)
{
    setIsClickable(false);
    setIsHighlightable(false);
    setVisible(false);
}

void AngleDisplayRenderable::initialize()
{
    // The constructor only builds the material; the square does not carry it until this call.
    setMaterialForIndexgroup(m_displayMaterial, 0);
}

rl::auxrenderables::AuxMaterial AngleDisplayRenderable::displayMaterial(const rhi::RenderTarget& angleTarget)
{
    // Unlit: the texture's colour as painted, its alpha the pie's; over the scene.
    rl::auxrenderables::AuxMaterial material;
    material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    material.roughness = 0.0f;
    material.specular = 0.0f;
    material.emissiveColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    material.shaderParameter = 3.0f;
    material.alphaBlending = rl::auxrenderables::AuxMaterial::AlphaBlending::Blend;
    material.depthWrite = true;
    material.depthTest = false;
    if (angleTarget.isTexture()) {
        // The cast gives null for a texture that is not a Texture2D, which leaves the material as
        // if there were no texture.
        material.albedoTexture = std::dynamic_pointer_cast<rhi::Texture2D>(angleTarget.getTexture());
    }
    return material;
}

void AngleDisplayRenderable::showAngle(float degrees, const Color& colour)
{
    m_shownAngle = degrees;
    m_shownColour = colour;
}

AngleDisplayRenderable::PieChartParams AngleDisplayRenderable::pieChartParams(const Color& colour,
                                                                              float degrees) noexcept
{
    // The colour's own alpha is ignored in favour of 0.5, and the angle changes sign: 90 degrees
    // are passed as -90.
    return PieChartParams{glm::vec4(colour.r, colour.g, colour.b, 0.5f), -degrees};
}

void AngleDisplayRenderable::drawAngle(rhi::RenderExecutor& executor, const rhi::RenderTarget& target,
                                       const Color& colour, float degrees)
{
    rhi::DrawCall call;
    call.setShader("Vistrel/Overlay/PieChart.glsl", {});
    // Every texel is written.
    rhi::AttachmentLoadStoreFlags discard;
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, discard});
    call.pipelineState.blend = rhi::BlendState();
    // No depth test and no depth write: the pie is a flat image and nothing may reject its texels.
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::ALWAYS, false), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.attachResource("PieChartParams", rhi::DataBlock<64>::fromValue(pieChartParams(colour, degrees)));
    executor.executeDrawCall(call);
    // The draw call paints the target itself; without this step the smaller mip levels would keep
    // the previous pie and show it when the square is sampled from them.
    executor.generateMipMaps(target.getTexture(), rhi::MipMapLevels::FULL_CHAIN, std::nullopt);
}

} // namespace vistrel::renderer::editing::placeholder
