#pragma once

// The enumerations that choose the variant of a G-buffer draw call (RenderInstanceBase).

#include <cstdint>

namespace vistrel::renderer::rl {

// DEPTH_PREPASS is used by the depth pre-pass only; determineRenderStyle never answers it.
enum class RenderStyle : uint32_t { STANDARD = 0, PAPER_MODEL = 1, POLYSTYROL = 2, LIGHT_VIEW = 3, DEPTH_PREPASS = 4 };

enum class GeometryPassType : uint32_t {
    DEPTH_ONLY = 0,
    DEPTH_AND_VELOCITY = 1,
    GBUFFER = 2,
    GBUFFER_AND_VELOCITY = 3,
    EMISSIVE = 4,
};

enum class GeometryType : uint32_t { REGULAR = 0, DECAL = 1, VEGETATION = 2, DISPLACEMENT = 3 };

// TEST_AND_WRITE: greater-or-equal with depth write; EQUAL_NO_WRITE: after a depth pre-pass.
enum class GeometryPassZTest : uint32_t { TEST_AND_WRITE = 0, EQUAL_NO_WRITE = 1 };

} // namespace vistrel::renderer::rl

namespace vistrel::renderer::rhi {
// The entries of a view's result: its high-dynamic-range image and its depth.
enum class ColorAndDepthEnum : uint32_t { Color = 0, Depth = 1 };
} // namespace vistrel::renderer::rhi
