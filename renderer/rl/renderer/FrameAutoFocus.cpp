#include "rl/renderer/FrameAutoFocus.h"

#include "rl/frame/RenderingMode.h"

#include "control/automatic/AutoFocus.h"
#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"

namespace vistrel::renderer::rl {

void updateFrameAutoFocus(world::AutoFocus& autoFocus, const world::Camera& main, const RenderingMode& renderingMode,
                          const CVarRegistry& registry, double seconds)
{
    if (!(main.getDofAmount() > 0.0f) || !main.getDofAutofocus()) {
        return;
    }
    if (renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING) {
        autoFocus.requestInstantUpdate();
    }
    autoFocus.update(seconds, main, registry.r_dofAutoFocusSpeed.value);
}

} // namespace vistrel::renderer::rl
