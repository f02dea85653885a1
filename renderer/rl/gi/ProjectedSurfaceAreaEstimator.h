#pragma once

// How much surface each meshlet of the models shows, measured once on the GPU: the meshlet alone
// is drawn orthographically along the three axes of its model's bounding box into a 1024 x 1024
// target, twice per axis (the first draw lays down the nearest depth, the second counts the
// fragments that are still the nearest; both clear and raster only the part of the target the
// meshlet covers), and the fragments counted over the three views, times the area one pixel
// covers, become the meshlet's projected area. The global illumination's hierarchy culling
// weighs meshlets by it. A meshlet that has an area (0 or more) is not measured
// again; -1 means not measured yet.
// Render thread only, while the meshlet unwrapper leaves the meshlets alone; the read-back waits
// for the GPU.

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/DrawCall.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel {
class IProgressReport;
}
namespace vistrel::renderer::rhi {
class RenderExecutor;
class SSBO;
class IBO;
class VBO;
} // namespace vistrel::renderer::rhi
namespace vistrel::renderer::world {
class ModelData;
class ModelEntity;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::gi {

class ProjectedSurfaceAreaEstimator : public rhi::GPUResourceAllocatorUser {
public:
    // The edge of the square targets, in pixels.
    static constexpr uint32_t TargetSize = 1024;

    // The one meshlet's geometry of a draw: buffers sized to the largest meshlet of an update.
    struct MeshletVertexIndexBuffers {
        std::vector<glm::vec3> positions;
        rhi::DrawCall::VertexInputInfo vertexInputInfo;
        std::shared_ptr<rhi::IBO> indices;
        std::shared_ptr<rhi::VBO> vertices;
    };
    using Models = std::vector<std::shared_ptr<world::ModelData>>;

    explicit ProjectedSurfaceAreaEstimator(const rhi::GPUResourceAllocatorPtr& allocator);
    ~ProjectedSurfaceAreaEstimator() override;

    // Measures every meshlet without an area of the models that have a placed instance and stores
    // the results on the meshlets. A model's meshlets take the slots after those of the earlier
    // models; models without instances keep theirs unmeasured until a later update. `progress`
    // may be null.
    void updateModelSurfaceAreas(rhi::RenderExecutor& executor, Models& models, IProgressReport* progress);

    // Sizes the per-meshlet results; false when there is nothing to measure (no models, no
    // geometry or no meshlets).
    bool initBuffers(const Models& models);
    // Sizes the staging positions and the two meshlet buffers to the largest meshlet of the
    // models that have an instance, and describes the vertex input.
    void setupMeshletVertexIndexBuffer(const Models& models, MeshletVertexIndexBuffers& buffers);
    // Adds the fragments of meshlet `meshletIndex` of the instance's model to the fragment
    // counter (nothing for a meshlet without vertices or indices).
    void executeAreaProjectionMeshlet(rhi::RenderExecutor& executor, rhi::DrawCall& drawCall,
                                      const std::shared_ptr<world::ModelEntity>& instance, int meshletIndex,
                                      MeshletVertexIndexBuffers& buffers);

    // The area one pixel of the target covers for a model whose box's largest edge is `largest`.
    static float PixelArea(float largest) noexcept;
    // The view-projection of one of the three views (0: along x, 1: along y, 2: along z) of a box
    // of that centre and largest edge.
    static glm::mat4 ViewProjection(int view, const glm::vec3& centre, float largest) noexcept;

private:
    std::shared_ptr<rhi::SSBO> m_fragmentCounter;
    std::shared_ptr<rhi::SSBO> m_surfaceAreaPerMeshlet;
    uint32_t m_slots = 0;
};

} // namespace vistrel::renderer::rl::gi
