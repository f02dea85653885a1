#pragma once

// The culled output of one draw type for one culling id: indirect draw commands whose instance
// counts the culling shaders fill, and the instance records of the surviving instances. Owned by
// the culling data of the id; sized by the draw command manager that created them, so they are
// recreated whenever the managers are rebuilt.

#include "rhi/TypedBuffers.h"

#include <memory>

namespace vistrel::renderer::rl {

struct CullingDrawResources {
    std::shared_ptr<rhi::DrawIndirectBo> drawCommands;
    std::shared_ptr<rhi::VBO> instanceData;
};

} // namespace vistrel::renderer::rl
