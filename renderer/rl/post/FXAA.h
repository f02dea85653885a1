#pragma once

// Fast approximate anti-aliasing of the images that do not go through temporal anti-aliasing
// (the extra views, the selection highlight, the mini map): one full-screen pass of
// "Vistrel/Post/Fxaa.glsl" that finds luminance edges and blends across them. Stateless; the
// caller chooses and allocates the output. Render thread.

#include <glm/vec2.hpp>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::post {

class FXAA {
public:
    // "FXAAParams", 8 bytes: (1 / width, 1 / height) of the input's level 0.
    struct Params {
        glm::vec2 texelSize{0.0f};
    };

    // Draws the anti-aliased input into the output (its previous content is not read).
    static void render(const rhi::RenderTarget& output, const rhi::RenderTarget& input, rhi::RenderExecutor& executor);
};

} // namespace vistrel::renderer::rl::post
