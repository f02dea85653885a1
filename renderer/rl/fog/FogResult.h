#pragma once

// The fog of one view as the transparency pass overlays it: the full-resolution fog target of the
// frame (rgb the fog's colour, a its opacity: the scene behind becomes mix(scene, rgb, a)), the
// fog height and the ground height. A default-constructed result (empty target) means no fog.
//
// A result may instead hold its full-resolution pass still to draw (`Fog::drawFogLazily`): a
// frame with nothing transparent then draws the fog straight over the scene in that pass
// (`drawOverScene`), without a fog target and a second full-screen pass to lay it over the scene;
// other uses take `resolved()`, which draws the target.

#include "rhi/RenderTarget.h"

#include <functional>
#include <memory>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl {

struct FogResult {
    rhi::RenderTarget target;
    float fogHeight = 0.0f;
    float groundHeight = 0.0f;
    // The full-resolution pass not drawn yet: into a target of its own, or over the scene into
    // `overlay` (every pixel mix(scene, fog colour, fog opacity)).
    std::function<FogResult()> drawTarget;
    std::function<void(const rhi::RenderTarget& overlay, const std::shared_ptr<rhi::Texture2D>& scene)> drawOverScene;

    bool hasFog() const { return target.isValid() || drawTarget != nullptr; }
    // This result with its target drawn.
    FogResult resolved() const { return target.isValid() || !drawTarget ? *this : drawTarget(); }
};

} // namespace vistrel::renderer::rl
