#pragma once

// How much surface each meshlet of the models shows, measured once: the meshlet alone is seen
// orthographically along the three axes of its model's bounding box on a 1024 x 1024 grid of
// pixels, and the pixels whose centres its triangles cover (each pixel once, however many faces
// lie over it; faces seen edge-on cover none), counted over the three views, times the area one
// pixel covers, become the meshlet's projected area. The global illumination's hierarchy culling
// weighs meshlets by it. A meshlet that has an area (0 or more) is not measured again; -1 means
// not measured yet. Measured on the processor: drawn on a software device, the two draws per view
// and meshlet took as long as the rest of a large model's first frame.
// Render thread only, while the meshlet unwrapper leaves the meshlets alone.

#include "rhi/GPUResourceAllocatorUser.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel {
class IProgressReport;
}
namespace vistrel::renderer::rhi {
class RenderExecutor;
} // namespace vistrel::renderer::rhi
namespace vistrel::renderer::rl::bvh {
struct BvhMeshlet;
} // namespace vistrel::renderer::rl::bvh
namespace vistrel::renderer::world {
class ModelData;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::gi {

class ProjectedSurfaceAreaEstimator : public rhi::GPUResourceAllocatorUser {
public:
    // The edge of the square grid of each view, in pixels.
    static constexpr uint32_t TargetSize = 1024;

    using Models = std::vector<std::shared_ptr<world::ModelData>>;

    explicit ProjectedSurfaceAreaEstimator(const rhi::GPUResourceAllocatorPtr& allocator);
    ~ProjectedSurfaceAreaEstimator() override;

    // Measures every meshlet without an area of the models that have a placed instance and stores
    // the results on the meshlets; models without instances keep theirs unmeasured until a later
    // update. `progress` may be null.
    void updateModelSurfaceAreas(rhi::RenderExecutor& executor, Models& models, IProgressReport* progress);

    // Whether the models hold anything to measure (a model with geometry and meshlets).
    bool initBuffers(const Models& models);
    // The pixels of the grid whose centres the meshlet's triangles cover in the view (a centre on
    // an edge two triangles share counts once). `pixels` and `covered` are working space.
    static uint32_t CoveredPixels(const bvh::BvhMeshlet& meshlet, const glm::mat4& viewProjection,
                                  std::vector<glm::vec2>& pixels, std::vector<uint8_t>& covered);

    // The area one pixel of the target covers for a model whose box's largest edge is `largest`.
    static float PixelArea(float largest) noexcept;
    // The view-projection of one of the three views (0: along x, 1: along y, 2: along z) of a box
    // of that centre and largest edge.
    static glm::mat4 ViewProjection(int view, const glm::vec3& centre, float largest) noexcept;
};

} // namespace vistrel::renderer::rl::gi
