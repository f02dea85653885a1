#pragma once

// The switches of one G-buffer pass, handed to the scene geometry functions that draw it.

#include "rl/instance/RenderInstanceEnums.h"

#include "foundation/Flags.h"

#include <cstdint>

namespace vistrel::renderer::rl {

// Per-draw-type state bits of the scene geometry draws.
enum class MaterialRenderingFlagBits : uint32_t {
    DEPTH_STATE_PER_DRAW_TYPE = 1,
    CULL_STATE_PER_DRAW_TYPE = 2,
    FRONT_BACKSIDE_MATERIAL = 4,
};
VISTREL_FLAGS_OPERATORS(MaterialRenderingFlagBits, uint32_t)
using MaterialRenderingFlags = Flags<MaterialRenderingFlagBits, uint32_t>;

struct GBufferPassProperties {
    // Cull the models for this pass; false draws with an earlier pass's culling result.
    bool updateCulling = true;
    bool twoPhaseCulling = true;
    bool wireframe = false;
    // -1: no forced level of detail.
    int32_t forcedLod = -1;
    bool drawDecals = false;
    uint32_t materialFlags = 7;
    GeometryPassType passType = GeometryPassType::GBUFFER;
    GeometryPassZTest zTest = GeometryPassZTest::TEST_AND_WRITE;
    bool writeStencil = true;
};

} // namespace vistrel::renderer::rl
