#pragma once

// The directional occlusion of transparent and water objects: points are placed on or inside the
// transparent and water geometry of the model entities that are near or appear large, rays from
// them are traced through the GI acceleration structure on the GPU (passing transparent faces, and
// masked faces where their masks hide them, as the GI's own rays do), and the results are resolved
// into one 12-byte record per entity in the model render manager's occlusion buffer, which the
// alpha passes read.
//
// The GI updater owns the generator and calls updateOcclusionData on its build thread at the end
// of each full rebuild; sampling reads the entities there and the GPU work runs as jobs on the
// render thread. An entity is sampled again only once the camera has come closer to it.

#include "foundation/math/Aabb.h"
#include "rhi/DrawType.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/SingleGPUTimingCollector.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class BufferObject;
class IJobScheduler;
class RenderExecutor;
class RenderTarget;
class SSBO;
class UniformBuffer;

} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class ModelEntity;
class ModelEntityManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {
struct IndexCollector;
class ModelRenderManager;
namespace bvh {
class AccelerationStructureUpdaterBase;
}
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::rl::gi {

// Made with std::make_shared: its GPU jobs hold it weakly and do nothing once it is gone.
class AlphaOcclusionGenerator : public rhi::GPUResourceAllocatorUser,
                                public std::enable_shared_from_this<AlphaOcclusionGenerator> {
public:
    // One point rays leave from, as the generation shader reads it.
    struct SamplePoint {
        glm::vec3 position;
        // Bits 0-23 the entity's index, bits 24-31 its number of ray directions.
        std::uint32_t entityIndexAndRays;
    };
    static_assert(sizeof(SamplePoint) == 16);

    // One entity's run of consecutive points, as the resolve shader reads it.
    struct ModelEntityIndexAndOffset {
        std::uint32_t entityIndex;
        std::uint32_t firstPoint;
        std::uint32_t pointCount;
        std::uint32_t unused;
    };
    static_assert(sizeof(ModelEntityIndexAndOffset) == 16);

    // One GPU generation job: its points and the rays they trace.
    struct Batch {
        std::uint32_t firstPoint;
        std::uint32_t pointCount;
        std::uint64_t rayCount;
    };

    static constexpr std::uint32_t UnresolvedRecordSize = 40;
    // Ray directions that fit a point's packed word.
    static constexpr std::uint32_t MaxRaysPerPoint = 255;
    static constexpr std::uint32_t EntityIndexMask = 0xFFFFFF;
    static constexpr std::size_t AabbPointCount = 512;

    using ModelEntityList = std::vector<std::shared_ptr<world::ModelEntity>>;
    using SamplePoints = std::shared_ptr<std::vector<SamplePoint>>;
    // Each point's face normal, for points that stand for a face (zero for those that stand for
    // a volume): the generation shader counts the rays of the hemisphere in front of the face's
    // more open side alone.
    using SampleFaces = std::shared_ptr<std::vector<glm::vec3>>;

    AlphaOcclusionGenerator(const CVarRegistry& registry, const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                            world::ModelEntityManager& modelEntityManager,
                            const rl::ModelRenderManager& modelRenderManager, rhi::RenderExecutor& executor,
                            rhi::IJobScheduler* jobScheduler);
    ~AlphaOcclusionGenerator() override;

    // The updater that traces the rays (not owned; it owns the generator).
    void setOwnerUpdater(bvh::AccelerationStructureUpdaterBase* owner) noexcept { m_owner = owner; }
    bvh::AccelerationStructureUpdaterBase* getOwnerUpdater() const noexcept { return m_owner; }

    void updateOcclusionData(const ModelEntityList& entities, const glm::vec3& cameraPosition,
                             std::chrono::microseconds budget);
    SamplePoints generateSamplePoints(const ModelEntityList& entities, const glm::vec3& cameraPosition);
    // The points of the entities the camera came closer to since their last sampling (or never
    // sampled), each entity's index its position in `entities`; records the camera position in
    // every entity looked at.
    // With `faces`, fills it with each point's face normal: a triangle's, or the thin axis of a flat
    // box (not water's, whose records keep the whole sphere).
    static SamplePoints GenerateSamplePoints(const CVarRegistry& registry, const ModelEntityList& entities,
                                             const glm::vec3& cameraPosition, std::vector<glm::vec3>* faces = nullptr);
    // Points without `faces` (or with a list of another length) count their rays over the sphere.
    void traceSamplePoints(const SamplePoints& samplePoints, std::chrono::microseconds budget,
                           const SampleFaces& faces = nullptr);

    // Whether a collector of `drawType` on an object of the sphere (center, radius) needs its
    // occlusion: transparent or water, and nearer than 5 or larger than 0.03 radians in view.
    static bool RequiresObjectOcclusion(rhi::DrawType drawType, const glm::vec3& center, float radius,
                                        const glm::vec3& cameraPosition);
    // A point at the centroid, or (area above 0.25, at most 3 splits deep) the points of the
    // four triangles between the edge midpoints; with `faces`, the triangle's normal for each.
    static void GenerateSamplePointsForTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                                unsigned rays, int depth, unsigned entityIndex,
                                                std::vector<SamplePoint>& out, std::vector<glm::vec3>* faces = nullptr);
    // The points of each triangle of the collector's index run, placed by `transform`; a run
    // reaching past the indices or an index past the positions stops the run.
    static void GenerateSamplePointsForIndexCollector(const std::vector<glm::vec3>& positions,
                                                      const std::vector<unsigned>& indices, unsigned entityIndex,
                                                      const IndexCollector& collector, unsigned rays,
                                                      const glm::mat4& transform, std::vector<SamplePoint>& out,
                                                      std::vector<glm::vec3>* faces = nullptr);
    // 512 points of the Halton sequence (bases 2, 3, 5) spread over the box.
    static void GenerateSamplePointsInsideAABB(const Aabb& box, unsigned rays, unsigned entityIndex,
                                               std::vector<SamplePoint>& out);
    static std::uint32_t PackPoint(unsigned rays, unsigned entityIndex) noexcept;
    // Runs of consecutive points of one entity, in point order.
    static std::vector<ModelEntityIndexAndOffset> MakeEntityRuns(const std::vector<SamplePoint>& points);
    // Batches of points sized so that their estimated GPU time (rays x `msPerRay`) stays within
    // `budget`, but each with at least 10000 rays unless the points run out.
    static std::vector<Batch> MakeBatches(const std::vector<SamplePoint>& points, float msPerRay,
                                          std::chrono::microseconds budget);
    // Keeps `buffer` while it holds `size` bytes, else puts a new one of exactly `size` there.
    void allocateOrResizeBuffer(std::shared_ptr<rhi::SSBO>& buffer, const char* name, std::size_t size) const;

    // Debug view: a sphere of radius 1 at the box centre of each transparent or water entity
    // sampled so far (the others keep the open record), lit by its record (grey by the unoccluded
    // share, its open direction brighter), into `color` and `depth`.
    static void DrawDebugAlphaOcclusionData(const rhi::RenderTarget& color, const rhi::RenderTarget& depth,
                                            const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                                            const std::shared_ptr<rhi::BufferObject>& occlusionRecords,
                                            const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                                            const ModelEntityList& entities, rhi::RenderExecutor& executor);

    // The GPU buffers (empty before the first upload).
    const std::shared_ptr<rhi::SSBO>& getUnresolvedBuffer() const noexcept { return m_unresolved; }
    const std::shared_ptr<rhi::SSBO>& getSamplePointBuffer() const noexcept { return m_samplePoints; }
    const std::shared_ptr<rhi::SSBO>& getIndexBuffer() const noexcept { return m_indices; }
    const rhi::SingleGPUTimingCollector<40>& getTiming() const noexcept { return m_timing; }

    static const std::array<float, AabbPointCount> HALTON_POSX;
    static const std::array<float, AabbPointCount> HALTON_POSY;
    static const std::array<float, AabbPointCount> HALTON_POSZ;

private:
    bvh::AccelerationStructureUpdaterBase* m_owner = nullptr;
    const CVarRegistry& m_registry;
    [[maybe_unused]] world::ModelEntityManager& m_modelEntityManager;
    const rl::ModelRenderManager& m_modelRenderManager;
    [[maybe_unused]] rhi::RenderExecutor& m_executor;
    rhi::IJobScheduler* m_jobScheduler;
    std::shared_ptr<rhi::SSBO> m_unresolved;
    std::shared_ptr<rhi::SSBO> m_samplePoints;
    std::shared_ptr<rhi::SSBO> m_sampleFaces;
    std::shared_ptr<rhi::SSBO> m_indices;
    rhi::SingleGPUTimingCollector<40> m_timing;
};

} // namespace vistrel::renderer::rl::gi
