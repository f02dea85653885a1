#pragma once

// Draws one texture into one screen rectangle with "UI.glsl": the one draw behind every overlay
// picture (icons, progress bars, the loading screen, tips, the custom overlay). Rectangles are in
// normalised device coordinates with y up; with `applyConverter` they are carried into the
// target's convention through the drawer's converter. A rotation turns the picture about its
// centre in pixel space, so it keeps its proportions on a screen that is not square. An invalid
// target draws nothing. Render thread only.

#include "rl/overlay/AnchoredRect.h"

#include "foundation/math/Color.h"
#include "foundation/math/NdcConverter.h"
#include "rhi/BlendState.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::overlay {

class ScreenTextureDrawer {
public:
    ScreenTextureDrawer(rhi::RenderExecutor& executor, NdcConverter converter);

    // `texture` and `exposure` may be empty; `rotation` in radians, counter-clockwise (y up).
    void drawTextureOnScreen(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& texture,
                             const glm::vec2& min, const glm::vec2& max, glm::vec2 screenSize,
                             const rhi::BlendState& blend, const Color& colour, const glm::vec4& textureRect,
                             float rotation, const std::shared_ptr<rhi::Texture2D>& exposure,
                             bool applyConverter) const;
    // The texture at its own pixel size at the anchor, `offset` pixels inside. Nothing without a
    // texture.
    void drawTextureAnchored(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& texture,
                             const glm::vec2& offset, AnchorPoint anchor, glm::vec2 screenSize,
                             const std::shared_ptr<rhi::Texture2D>& exposure, const rhi::BlendState& blend,
                             const Color& colour, float rotation, bool applyConverter) const;
    void drawTextureAnchored(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& texture,
                             const glm::vec2& offset, const std::vector<WeightedAnchorPoint>& anchors,
                             glm::vec2 screenSize, const std::shared_ptr<rhi::Texture2D>& exposure,
                             const rhi::BlendState& blend, const Color& colour, bool applyConverter) const;
    void drawTextureAnchoredCentered(const rhi::RenderTarget& target, const std::shared_ptr<rhi::Texture2D>& texture,
                                     AnchorPoint anchor, const rhi::BlendState& blend, glm::vec2 screenSize,
                                     const std::shared_ptr<rhi::Texture2D>& exposure, const Color& colour,
                                     bool applyConverter) const;

    // The four corners of the strip (left top, left bottom, right top, right bottom) as drawn.
    std::array<glm::vec2, 4> cornersFor(const glm::vec2& min, const glm::vec2& max, glm::vec2 screenSize,
                                        float rotation, bool applyConverter) const;

    // Blending by the source's alpha over what the target holds.
    static rhi::BlendState AlphaBlend();

private:
    rhi::RenderExecutor& m_executor;
    NdcConverter m_converter;
};

} // namespace vistrel::renderer::rl::overlay
