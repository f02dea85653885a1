#pragma once

// A debug view of the sun's shadow maps: the cascade layers and then the global map as square
// tiles along the top edge of a target, each a fifth of its width apart (4 pixels between tiles).
// Either map may be missing; it is then left out.

#include <memory>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
class Texture2D;
class Texture2DArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::shadow {

void debugDrawSunShadowMaps(const rhi::RenderTarget& target, rhi::RenderExecutor& executor, int width,
                            const std::shared_ptr<rhi::Texture2DArray>& cascades,
                            const std::shared_ptr<rhi::Texture2D>& globalMap);

} // namespace vistrel::renderer::rl::shadow
