#pragma once

// The artificial-light culler: the usable meshlets and whole models whose world bounds touch the
// range (position +- adjusted radius) of a point, spot or hemispherical light, found through a
// linear hierarchy over the lights' boxes. Without lights it takes nothing.

#include "rl/bvh/CpuBvhTree.h"
#include "rl/bvh/nextgen/BVHCullingBase.h"

#include <functional>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class Light;
class LightManagerBase;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::bvh::nextgen {

class BVHCullingArtificialLights : public BVHCullingBase {
public:
    using Lights = std::vector<std::shared_ptr<world::Light>>;

    // Over the manager's point, spot and hemispherical lights, in that order.
    BVHCullingArtificialLights(const CVarRegistry& registry, const world::LightManagerBase& lightManager);
    // Over the lights the function lists at each call.
    explicit BVHCullingArtificialLights(std::function<Lights()> lights);

    // The manager's point, spot and hemispherical lights, in that order.
    static Lights gatherLights(const world::LightManagerBase& lightManager);

    BVHCullingResult cullModels(const std::vector<std::shared_ptr<world::ModelEntity>>& models) override;

private:
    // Whether the box touches one of the lights' boxes in the hierarchy.
    bool touchesLight(const Aabb& box) const;

    std::function<Lights()> m_lights;
    BVHBuilder m_builder;
    std::vector<BVHNode> m_nodes;
    std::vector<std::uint32_t> m_indices;
    std::vector<BVHBuilder::Prim> m_prims;
};

} // namespace vistrel::renderer::rl::bvh::nextgen
