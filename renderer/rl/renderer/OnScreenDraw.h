#pragma once

// The draw that places a renderer's final images in a target of `size` pixels (the window: rows
// counted from the top): the left eye's image alone, or with `right` both side by side. With
// `keepAspect` (the safe frame shown, or a capture rendering at its own size) the image keeps its
// own aspect ratio, centred between dark bars, where it would otherwise be stretched over the
// window.

#include "rhi/DrawCall.h"

#include <glm/vec2.hpp>

namespace vistrel::renderer::rhi {
class RenderExecutor;
}

namespace vistrel::renderer::rl {

rhi::DrawCall makeFrameOnScreenDrawCall(const rhi::RenderExecutor& executor, const rhi::RenderTarget& left,
                                        const rhi::RenderTarget* right, const rhi::RenderTarget& target,
                                        glm::uvec2 size, bool keepAspect = false);

} // namespace vistrel::renderer::rl
