#pragma once

// Outlines along the geometric edges of a view: one full-screen pass of
// "Vistrel/Post/Outlines.glsl" that writes the scene with dark lines where the depth jumps or the
// geometric normal turns. The line width follows the thickness (0 to 1: 0.04 to 2.5 pixels) and
// grows with the resolution above 720 lines. Stateless; render thread.

#include "control/camera/CameraUbo.h"

#include <memory>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::outlines {

// The line width in pixels for a thickness at a shading height.
float OutlineWidth(float thickness, float shadingHeight);
// The neighbourhood the shader searches: the smallest even integer not below the width.
int OutlineDiameter(float width);

// Draws the outlined scene into the target (its previous content is not read).
void renderOutlines(rhi::RenderTarget& target, rhi::RenderExecutor& executor, float thickness,
                    const world::CameraUbo::CameraBuffer& camera, const std::shared_ptr<rhi::Texture2D>& depth,
                    const std::shared_ptr<rhi::Texture2D>& geometricNormals,
                    const std::shared_ptr<rhi::Texture2D>& scene);

} // namespace vistrel::renderer::rl::outlines
