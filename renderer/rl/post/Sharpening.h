#pragma once

// Sharpening of a view's tone-mapped image, against the softening of temporal anti-aliasing:
// one full-screen pass of "Vistrel/Post/Sharpening.glsl" that adds the difference between each
// pixel and its neighbours, scaled by the strength (0 leaves the image as it is). Stateless; the
// caller chooses and allocates the output. Render thread.

namespace vistrel::renderer::rhi {
class DrawCall;
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::post {

// "SharpeningParams", 4 bytes.
struct SharpeningParams {
    float strength = 0.0f;
};

// Draws the sharpened input into the output (its previous content is not read); where the device
// lets fragment shaders exchange values within their quads, each pixel takes two of its four
// neighbours from its quad instead of reading them.
void sharpening(const rhi::RenderTarget& output, const rhi::RenderTarget& input, rhi::RenderExecutor& executor,
                float strength);

namespace detail {
// The sharpening's draw call; `quadNeighbours`: two neighbours taken from the quad.
rhi::DrawCall sharpeningCall(const rhi::RenderTarget& output, const rhi::RenderTarget& input, float strength,
                             bool quadNeighbours);
} // namespace detail

} // namespace vistrel::renderer::rl::post
