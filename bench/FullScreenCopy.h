#pragma once

// The least a pass over every pixel of a view costs, the floor of the full-screen passes' benchmarks:
// a texel copy of `source` into `target` (of the same size), one full-screen triangle without
// blending, depth or culling.

#include "rhi/DrawCall.h"
#include "rhi/RenderTarget.h"

namespace vistrel::bench {

renderer::rhi::DrawCall fullScreenCopy(const renderer::rhi::RenderTarget& target,
                                       const renderer::rhi::RenderTarget& source);

} // namespace vistrel::bench
