#pragma once

// The pass-through culler: everything usable, whole models whole and the rest by meshlets.

#include "rl/bvh/nextgen/BVHCullingBase.h"

namespace vistrel::renderer::rl::bvh::nextgen {

class BVHCullingNone : public BVHCullingBase {
public:
    BVHCullingResult cullModels(const std::vector<std::shared_ptr<world::ModelEntity>>& models) override
    {
        BVHCullingResult result;
        splitUsableModels(models, result.meshletInstances, result.wholeModels);
        return result;
    }
};

} // namespace vistrel::renderer::rl::bvh::nextgen
