#pragma once

// The second family of cullers: given the model entities, a culler returns its whole choice as
// one value, meshlet instances for what it takes by meshlets and model entities for what it takes
// whole. No GPU work and no locks: a call reads the world's entities and lights and touches only
// its result and the culler's own members.
//
// Rules of the family: a usable model has model data with at least one index collector drawn
// neither transparent nor as water; of those, animated vegetation and billboards are taken whole,
// the rest by their usable meshlets (at least one material range neither transparent nor water).

#include "rl/bvh/BvhMeshletInstance.h"

#include <memory>
#include <vector>

namespace vistrel::renderer::world {
class ModelEntity;
}

namespace vistrel::renderer::rl::bvh::nextgen {

struct BVHCullingResult {
    std::vector<BvhMeshletInstance> meshletInstances;
    std::vector<std::shared_ptr<world::ModelEntity>> wholeModels;
};

class BVHCullingBase {
public:
    virtual ~BVHCullingBase() = default;
    virtual BVHCullingResult cullModels(const std::vector<std::shared_ptr<world::ModelEntity>>& models) = 0;

    static bool isUsableModel(const world::ModelEntity* entity);
    static bool isWholeModel(const world::ModelEntity& entity);
    static bool isUsableMeshlet(const BvhMeshlet& meshlet) noexcept;
    // The meshlet placed by the entity: its world and normal matrices, its id (type 3 with the
    // entity's short and instance ids, the meshlet's index) and the entity's index.
    static BvhMeshletInstance makeMeshletInstance(const std::shared_ptr<BvhMeshlet>& meshlet,
                                                  const world::ModelEntity& entity);
    // Splits the usable models: whole ones into `wholeModels`, the others' usable meshlets into
    // `instances`, in input and meshlet order.
    static void splitUsableModels(const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                                  std::vector<BvhMeshletInstance>& instances,
                                  std::vector<std::shared_ptr<world::ModelEntity>>& wholeModels);
};

} // namespace vistrel::renderer::rl::bvh::nextgen
