#pragma once

// The depth of field's automatic focus of one frame, shared by the desktop and the web frame
// renderer: while the main camera blurs by depth and focuses by itself, the focus moves towards
// what the view shows at its centre (at once while the frame accumulation converges).

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class AutoFocus;
class Camera;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

class RenderingMode;

// `seconds`: since the last update.
void updateFrameAutoFocus(world::AutoFocus& autoFocus, const world::Camera& main, const RenderingMode& renderingMode,
                          const CVarRegistry& registry, double seconds);

} // namespace vistrel::renderer::rl
