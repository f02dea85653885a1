#pragma once

// What an acceleration-structure updater's culler answers: given the scene's model entities, it
// chooses within the budget of its parameter record what goes into one structure, as meshlet
// instances and as lists of models taken whole. The updater overwrites the record before every
// full rebuild and calls cullModels on its build thread.

#include "rl/bvh/BvhCullingParameters.h"

#include "foundation/math/TPlane.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel::renderer::world {
class Camera;
class ModelData;
class ModelEntity;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::bvh {

struct BVHNode;
class BvhMeshletInstance;

class BvhCullingBase {
public:
    struct CullResult {
        // Triangles of the meshlet instances written.
        std::uint64_t meshletTriangleCount = 0;
        // Triangles and vertices of the distinct model data chosen.
        std::uint64_t modelTriangleCount = 0;
        std::uint64_t modelVertexCount = 0;
    };
    using ModelEntityList = std::vector<std::shared_ptr<world::ModelEntity>>;

    virtual ~BvhCullingBase() = default;
    // Whether the choice depends on where the viewer is (the updater then rebuilds as the camera
    // moves).
    virtual bool isCameraDependent() const { return false; }
    // `viewPosition` is the centre of the near plane of the camera the structure is built for,
    // `viewDirection` its view. Appends to the outputs (which the caller passes empty); no value
    // when the culling was aborted, and then the outputs are to be ignored.
    virtual std::optional<CullResult>
    cullModels(const ModelEntityList& models, const glm::vec3& viewPosition, const glm::vec3& viewDirection,
               std::vector<BvhMeshletInstance>& meshletInstances, std::vector<ModelEntityList>& modelLists,
               std::vector<std::shared_ptr<world::ModelData>>& modelDatas, std::vector<BVHNode>& lightNodes) = 0;
    // The planes of the volume the culler's geometry must lie in to matter for `camera`, and the
    // direction they were made for; by default neither is touched.
    virtual void generateCullingPlanesForView(const world::Camera& camera, glm::vec3& direction,
                                              std::vector<TPlane<float>>& planes);

    BvhCullingParameters parameters;
};

} // namespace vistrel::renderer::rl::bvh
