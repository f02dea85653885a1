/*
 * Draws the scale image of the light view as a rectangle anchored to the top of the screen,
 * blended over what is there. The constructor loads the scale image and the font once, and draws
 * reuse them. Whether the legend should appear is a separate question that drawing does not ask:
 * the caller has to consult isShown first, as draw checks only that its textures and the screen
 * size are usable.
 */
#include "rl/lighting/LightViewLegend.h"

#include "rl/lighting/ScreenPassState.h"
#include "rl/overlay/AnchoredRect.h"

#include "control/camera/CameraSettings.h"
#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "world/textures/TextureDataManager.h"

namespace vistrel::renderer::rl::lighting {
namespace {

struct LightViewLegendParams {
    // Only x and y of each corner are used; whole vec4s keep the array stride at 16 bytes, as
    // std140 lays out arrays.
    glm::vec4 positions[4];
    glm::vec4 texCoords[4];
    float scaleMin = 0.0f;
    float scaleMax = 0.0f;
};
static_assert(sizeof(LightViewLegendParams) == 136);

// The share of the window the scale image may take in each direction.
constexpr float LargestShare = 0.9f;

std::shared_ptr<rhi::Texture2D> load(world::TextureDataManager& textures, const char* file)
{
    // Linear filtering with clamped edges, so that samples at the border do not blend in the
    // opposite side.
    const rhi::SamplerSpecification linear(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                           rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                           rhi::TextureWrapMode::CLAMP_TO_EDGE);
    return textures.getTextureFromFile(file, linear, LoadTextureFlags(), false);
}

} // namespace

LightViewLegend::LightViewLegend(const CVarRegistry& registry, world::TextureDataManager& textures,
                                 rhi::RenderExecutor& executor, const NdcConverter& converter)
    : m_executor(executor)
    , m_background(load(textures, "Vistrel/Common/lux_skala.png"))
    , m_font(load(textures, "Vistrel/Common/ShaderFont.png"))
    , m_registry(registry)
    , m_converter(converter)
{
}

bool LightViewLegend::isShown(const glm::uvec2& windowSize) const
{
    // The image is tested here because the size below is read from it; a scale image that failed
    // to load hides the legend.
    if (!m_registry.r_lightView.value || !m_background) {
        return false;
    }
    const glm::vec2 size(m_background->getWidth(), m_background->getHeight());
    // The image is never shrunk, so a small window hides it: one 800 pixels wide needs a window at
    // least 889 wide, as 0.9 * 888 is 799.2.
    return size.x <= LargestShare * float(windowSize.x) && size.y <= LargestShare * float(windowSize.y);
}

void LightViewLegend::draw(const glm::uvec2& screenSize, const std::shared_ptr<rhi::Texture2D>& exposureTexture) const
{
    // The same drawing with the screen itself as the target.
    draw(rhi::RenderTarget(rhi::ScreenRenderTarget{}), screenSize, exposureTexture);
}

void LightViewLegend::draw(const rhi::RenderTarget& target, const glm::uvec2& screenSize,
                           const std::shared_ptr<rhi::Texture2D>& exposureTexture) const
{
    // A zero screen size has no meaningful rectangle to anchor in, and every texture bound below
    // must exist.
    if (!m_background || !m_font || !exposureTexture || screenSize.x == 0 || screenSize.y == 0) {
        return;
    }
    const glm::vec2 size(m_background->getWidth(), m_background->getHeight());
    const auto [low, high] =
        overlay::getAnchoredRect(overlay::AnchorPoint::Top, glm::vec2(0.0f), size, glm::vec2(screenSize));
    // From y up to the target's convention.
    const auto converted = [this](float y) { return m_converter.convertY((1.0f - y) * 0.5f); };
    // The rectangle comes with y from -1 at the bottom to 1 at the top. The lambda maps 1 to 0 and
    // -1 to 1 before the converter applies the target's direction.
    const float top = converted(high.y);
    const float bottom = converted(low.y);

    LightViewLegendParams block;
    // Corners run top left, bottom left, top right, bottom right; the texture coordinates below
    // must keep this order, with v = 1 at the top edge.
    block.positions[0] = glm::vec4(low.x, top, 0.0f, 0.0f);
    block.positions[1] = glm::vec4(low.x, bottom, 0.0f, 0.0f);
    block.positions[2] = glm::vec4(high.x, top, 0.0f, 0.0f);
    block.positions[3] = glm::vec4(high.x, bottom, 0.0f, 0.0f);
    block.texCoords[0] = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    block.texCoords[1] = glm::vec4(0.0f, 0.0f, 0.0f, 0.0f);
    block.texCoords[2] = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
    block.texCoords[3] = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    block.scaleMin = m_registry.r_lightViewScaleMin.value;
    block.scaleMax = m_registry.r_lightViewScaleMax.value;

    rhi::shader::UberParams params;
    // The luminance the automatic scale ends at, times the exposure: as the light view takes it.
    params.setConstant("LIGHT_VIEW_EXPOSURE", world::CameraSettings::GetAutoExposureMultiplier(0.5f));
    rhi::DrawCall call;
    call.setShader("Vistrel/Lighting/LightViewLegend.glsl", params);
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
    // Ordinary alpha blending: the target shows through where the legend's alpha is below 1.
    setScreenPassState(
        call, rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::SRC_ALPHA,
                                                        rhi::BlendFactor::ONE_MINUS_SRC_ALPHA, rhi::ColorChannel::ALL),
                              glm::vec4(0.0f)));
    call.setupFullscreenDraw();
    call.attachResource("LightViewLegendParams", rhi::DataBlock<128>(&block, sizeof(block)));
    call.uniformSampler("BackgroundGraphic", std::static_pointer_cast<rhi::TextureBase>(m_background),
                        rhi::SamplerSpecification());
    call.uniformSampler("ShaderFont", std::static_pointer_cast<rhi::TextureBase>(m_font), rhi::SamplerSpecification());
    call.uniformSampler("ExposureTexture", std::static_pointer_cast<rhi::TextureBase>(exposureTexture),
                        rhi::SamplerSpecification());
    m_executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl::lighting
