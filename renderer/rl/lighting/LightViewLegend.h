#pragma once

// The legend of the light view (r_lightView: luminance in cd/m² as false colours): the scale
// image ("Vistrel/Common/lux_skala.png") centred at the top edge of the screen at its own pixel
// size, with the luminance at five points of the scale written below it in the bitmap font
// ("Vistrel/Common/ShaderFont.png"). The scale's ends are r_lightViewScaleMin and
// r_lightViewScaleMax, or where one is 0, chosen from the current exposure as the light view
// chooses them. Built with the renderer; render thread only. Images that fail to load are drawn
// as the texture data manager gives them.

#include "foundation/math/NdcConverter.h"

#include <glm/vec2.hpp>

#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class TextureDataManager;
}

namespace vistrel::renderer::rl::lighting {

class LightViewLegend {
public:
    LightViewLegend(const CVarRegistry& registry, world::TextureDataManager& textures, rhi::RenderExecutor& executor,
                    const NdcConverter& converter);

    // The scale image, whose size decides whether the legend fits a window.
    std::shared_ptr<rhi::Texture2D> getOverlayTexture() const { return m_background; }
    // Whether the overlay shows the legend over a window of this size this frame: the light view
    // is on and the scale image takes at most 0.9 of the window's width and height.
    bool isShown(const glm::uvec2& windowSize) const;

    // Draws the legend onto the screen, reading the exposure of the current frame.
    void draw(const glm::uvec2& screenSize, const std::shared_ptr<rhi::Texture2D>& exposureTexture) const;
    // The same onto another target of `screenSize` pixels.
    void draw(const rhi::RenderTarget& target, const glm::uvec2& screenSize,
              const std::shared_ptr<rhi::Texture2D>& exposureTexture) const;

private:
    rhi::RenderExecutor& m_executor;
    std::shared_ptr<rhi::Texture2D> m_background;
    std::shared_ptr<rhi::Texture2D> m_font;
    const CVarRegistry& m_registry;
    const NdcConverter& m_converter;
};

} // namespace vistrel::renderer::rl::lighting
