#pragma once

// Sharpening of a view's tone-mapped image, against the softening of temporal anti-aliasing:
// one full-screen pass of "Vistrel/Post/Sharpening.glsl" that adds the difference between each
// pixel and its neighbours, scaled by the strength (0 leaves the image as it is). Stateless; the
// caller chooses and allocates the output. Render thread.

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::post {

// "SharpeningParams", 4 bytes.
struct SharpeningParams {
    float strength = 0.0f;
};

// Draws the sharpened input into the output (its previous content is not read).
void sharpening(const rhi::RenderTarget& output, const rhi::RenderTarget& input, rhi::RenderExecutor& executor,
                float strength);

} // namespace vistrel::renderer::rl::post
