#pragma once

// The fog of one view as the transparency pass overlays it: the full-resolution fog target of the
// frame (rgb the fog's colour, a its opacity: the scene behind becomes mix(scene, rgb, a)), the
// fog height and the ground height. A default-constructed result (empty target) means no fog.

#include "rhi/RenderTarget.h"

namespace vistrel::renderer::rl {

struct FogResult {
    rhi::RenderTarget target;
    float fogHeight = 0.0f;
    float groundHeight = 0.0f;

    bool hasFog() const { return target.isValid(); }
};

} // namespace vistrel::renderer::rl
