#pragma once

// The hardware ray-tracing kind of acceleration-structure updater. It keeps two complete sets of
// structures and buffers: the Primary set, which ray-tracing calls bind, and the Secondary set,
// which a build fills while the Primary one stays in use; a finished build swaps the two.
//
// A build takes the request's placed models apart: the meshlet instances are grouped by geometry
// class (opaque, alpha, water) and cut into batches, whose triangles are written unindexed in
// world space into the set's shared vertex buffer, one bottom level per batch; every other mesh
// is written once in its own space behind them and gets a bottom level of its own (kept between
// builds while the mesh lives and keeps its size, compacted once built), placed by each of its
// models' transforms; each placement of animated vegetation traces a copy of its mesh's vertices
// of its own through a bottom level updated from its mesh's (compacted likewise). The build
// inputs go through host-visible staging buffers into device-local buffers, the faces' lightmap
// references ("BvhFaceMaplets", in the order of the triangles) and the meshlet instances' maplet
// words ("BvhMapletWords") likewise. Each top-level instance's
// custom index is the first of its faces there (0xFFFFFF past the index's 24 bits).
//
// Masked faces let rays through their holes: with texture coordinates among the vertex
// attributes the set also holds the vertices' coordinates ("UVs"), each face's mask material
// ("FaceData", -1 where a face covers everywhere) and each instance's UV transform
// ("PerInstanceUVTransforms"), which the any-hit shader reads with the scene's material tables.
// Where faces take their albedo texture's texels (OpaqueTriangleAlbedo) the set also holds every
// face's texture record ("BvhFaceMasks", in the order of the faces), which the calls bind with
// the material tables for the GI's rays (USE_FACE_TEXELS).
// Instances of models that are opaque (no mask texture among their traced runs, or so flagged by
// the request) are forced opaque and never run it. The batches of transparent meshlets (there where
// reflections show transparent materials) name the second hit group, whose shaders let shadow and
// occlusion rays through them; every call that traces a set holding such batches has that group.
//
// The GPU work runs as a fixed sequence of jobs on the render thread, each timed (CPU and GPU)
// under its category; the build thread only prepares host-visible memory, queues the jobs and
// waits for them ("WaitForASBuildDone") and for the switch ("Switch Vulkan AS"), so that
// rendering never sees a half-built or half-switched set. A job that fails stores its exception;
// every later job of that build returns at once and the wait rethrows it.
//
// Models whose mesh is a dynamic model (a billboard) keep their instance records and UV transforms
// with the set; turning them to the camera or moving them (updateDynamicPlacements) rewrites their
// records and refits the top level in place, without a build.
//
// Lives beside the updater's interface (not with the Vulkan back end below it), since it is one.
// Threads: buildBVH on the build thread (it waits for its jobs); everything else on the render
// thread.

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/bvh/MeshletBatching.h"
#include "rhi/SingleGPUTimingCollector.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {
class ISceneRenderingManager;
}

namespace vistrel::renderer::vulkan {

class AccelerationStructureHierarchy;
class AccelerationStructureResource;
class BufferResource;
class CommandBuffer;
class Device;
class MemoryPool;

class VulkanRaytracingAccelerationStructureUpdateManager : public rl::bvh::AccelerationStructureUpdaterBase {
public:
    using Microseconds = std::chrono::microseconds;
    using GeometryType = rl::bvh::MeshletBatching::GeometryType;

    // Where a set is in its life; only Active and Retained sets are bound.
    enum class ConstructionState : uint32_t {
        Empty = 0,
        Staged = 1,
        Uploaded = 2,
        BottomLevelAllocated = 3,
        BottomLevelBuilding = 4,
        TopLevelBuilt = 5,
        Finished = 6,
        Active = 7,
        Retained = 8,
    };

    // What a build's job times are summed under.
    enum class JobCategory : uint32_t {
        Allocation = 0,
        Preparation = 1,
        BuildBottomLevel = 2,
        BuildTopLevel = 3,
        Upload = 4,
        Compaction = 5,
        Wait = 6,
    };
    static constexpr size_t JobCategoryCount = 7;
    // The labels of the categories in the timing log, in their order.
    static const std::array<std::string_view, JobCategoryCount> JobCategoryLabels;

    // One recorded copy of the upload.
    struct BufferToBufferTransfer {
        std::shared_ptr<BufferResource> source;
        std::shared_ptr<BufferResource> destination;
        uint64_t sourceOffset = 0;
        uint64_t destinationOffset = 0;
        uint64_t size = 0;
    };

    // One bottom or top level to build: its options and its triangles in the set's buffers.
    struct SingleConstructionData {
        std::shared_ptr<AccelerationStructureResource> structure;
        bool allowUpdate = false;
        bool allowCompaction = false;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        uint64_t scratchOffset = 0;
        // The mesh of a model's own bottom level (null for a batch).
        const rl::meshes::IndexedMesh* model = nullptr;
        // Whether the structure comes from the cache of kept bottom levels (nothing to build).
        bool cached = false;
    };

    // A placed dynamic model: its instance in the instance buffer (the dynamic ones are the last
    // of their top level's range), where it stands and its 64-byte instance record as the top
    // level reads it. A model in both top levels has one for each.
    struct DynamicModelData {
        world::EntityId entity;
        uint32_t instance = 0;
        glm::mat4 transform{1.0f};
        std::array<uint32_t, 16> record{};
        // Its texture coordinates' transform (a 2 x 2 matrix by rows, then the offset), the slot
        // of its instance in its top level's UV transforms.
        std::array<float, 6> uvTransform{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    };
    // Where a dynamic model stands now and, where it changes, its UV transform.
    struct DynamicPlacement {
        glm::mat4 transform{1.0f};
        std::optional<std::array<float, 6>> uvTransform;
    };
    using DynamicPlacementFunction = std::function<std::optional<DynamicPlacement>(world::EntityId)>;

    // A placed model of animated vegetation: its own copy of its model's vertices (behind all
    // other vertices of the set), which the wind sways, and its own updatable bottom level over
    // that copy (its entry the k-th after the models' in blasEntries, its scratch placed with
    // theirs), made by an update of its model's bottom level over the same index data (the
    // copy's vertices lie as far behind each of the model's as their first ones do), and refit
    // in place after each sway.
    struct AnimatedModelData {
        world::EntityId entity;
        // Its model among the meshes of their own (its entry behind the batches' in blasEntries).
        uint32_t model = 0;
        // Its model's vertices in the set's vertex buffer (model space), and its own copy's.
        uint32_t sourceFirstVertex = 0;
        uint32_t vertexCount = 0;
        uint32_t ownFirstVertex = 0;
        // Its model's triangles in the set's index buffer, which its bottom level reads shifted
        // onto its copy.
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        // Where it stands and its model's vegetation parameters, as the raster passes sway it.
        glm::mat4 transform{1.0f};
        std::array<float, 4> vegetation{};
        // The wind (its noise scroll, then its vector) its copy was last swayed by; zero at first.
        std::array<float, 8> lastWind{};
        std::shared_ptr<AccelerationStructureResource> blas;
        // Swayed since its bottom level was last refit.
        bool needsUpdate = false;
    };

    struct CategorizedCPUFuture {
        std::future<Microseconds> future;
        JobCategory category = JobCategory::Allocation;
    };
    struct CategorizedGPUFuture {
        std::shared_future<Microseconds> future;
        JobCategory category = JobCategory::Allocation;
    };

    // What the jobs of one build read besides the set: the meshes with bottom levels of their
    // own and the placed instances, prepared on the build thread.
    struct BuildInputs;
    // The updater's memory pools.
    struct Pools;

    // One complete build (move only).
    struct AccelerationStructureData {
        AccelerationStructureData();
        AccelerationStructureData(AccelerationStructureData&&) noexcept;
        AccelerationStructureData& operator=(AccelerationStructureData&&) noexcept;
        ~AccelerationStructureData();

        // Releases every buffer, structure and list and zeroes the counts; keeps the version.
        void cleanup() noexcept;
        // The timing entries of a job (CPU future or duration, GPU future).
        void trackJobTimes(std::pair<std::future<Microseconds>, std::shared_future<Microseconds>>&& futures,
                           JobCategory category);
        void trackJobTimes(std::pair<Microseconds, std::shared_future<Microseconds>>&& times, JobCategory category);
        void trackJobTimes(std::future<Microseconds>&& cpu, JobCategory category);
        void trackJobTimes(Microseconds cpu, JobCategory category);
        // Sums the finished futures into the per-category times and logs them under `name`.
        void collectAndLogJobTimes(std::string_view name);

        std::shared_ptr<AccelerationStructureHierarchy> hierarchy;
        // What the hit shaders and the builds read.
        std::shared_ptr<BufferResource> vertexBuffer;
        std::shared_ptr<BufferResource> indexBuffer;
        std::shared_ptr<BufferResource> faceMaplets;
        std::shared_ptr<BufferResource> mapletWords;
        std::shared_ptr<BufferResource> faceAlbedo;
        // Per face the model entity index of the meshlet instance it came from ("BvhFaceEntity",
        // rl::bvh::BvhModelInstance::NoModelEntityIndex for the faces of whole models): the
        // traced transparent faces read their entity's occlusion record.
        std::shared_ptr<BufferResource> faceEntity;
        std::shared_ptr<BufferResource> instanceBuffer;
        // The mask test's inputs (with texture coordinates only): per vertex its coordinates, per
        // face its mask material, per instance its UV transform.
        std::shared_ptr<BufferResource> uvsBuffer;
        std::shared_ptr<BufferResource> faceDataBuffer;
        std::shared_ptr<BufferResource> uvsTransformsBuffer;
        // The UV transforms of the second top level's instances (a ray reads the slot of its
        // instance's index within its top level).
        std::shared_ptr<BufferResource> secondUvsTransformsBuffer;
        // Where a face's hits take its albedo texels (with texture coordinates only): per face
        // its texture record ("BvhFaceMasks", rl::bvh::FaceMask), which the GI's rays read with
        // the material tables.
        std::shared_ptr<BufferResource> faceTexels;
        // With normals among the vertex attributes: per vertex its normal (x, y, z, 0; in world
        // space for the meshlets' triangles, in its mesh's space for a mesh of its own), which the
        // closest-hit shader turns into the hit's normal.
        std::shared_ptr<BufferResource> normalBuffer;
        // The staging buffers of the upload.
        std::shared_ptr<BufferResource> vertexStaging;
        std::shared_ptr<BufferResource> indexStaging;
        std::shared_ptr<BufferResource> faceStaging;
        std::shared_ptr<BufferResource> mapletStaging;
        std::shared_ptr<BufferResource> albedoStaging;
        std::shared_ptr<BufferResource> entityStaging;
        std::shared_ptr<BufferResource> uvsStaging;
        std::shared_ptr<BufferResource> faceDataStaging;
        std::shared_ptr<BufferResource> faceTexelsStaging;
        std::shared_ptr<BufferResource> normalStaging;
        std::vector<BufferToBufferTransfer> transfers;
        // Instances of both top levels and of each (the first's range first in the instance
        // buffer: the meshlet batches and the first model list, then the second model list); the
        // dynamic ones among them.
        uint32_t instanceCount = 0;
        std::array<uint32_t, 2> instanceCountPerTlas{};
        std::vector<DynamicModelData> dynamicModels;
        // The animated vegetation, its copies' vertices among vertexCount, the vertices' colours
        // (how each sways, 8 bytes each; only with animated vegetation), and where the next
        // frame's limited round of sways goes on.
        std::vector<AnimatedModelData> animatedModels;
        uint64_t animatedVertexCount = 0;
        std::shared_ptr<BufferResource> colorBuffer;
        std::shared_ptr<BufferResource> colorStaging;
        size_t animatedCursor = 0;
        // Whether the wind blew at the set's last sway.
        bool windBlew = false;
        ConstructionState state = ConstructionState::Empty;
        // Counts of the build.
        uint64_t vertexCount = 0;
        uint64_t indexCount = 0;
        uint64_t faceCount = 0;
        uint64_t mapletWordCount = 0;
        uint32_t meshletCount = 0;
        uint32_t meshletFaceCount = 0;
        // The meshlets' classes and batches.
        rl::bvh::MeshletBatching::Layout batching;
        // An empty scene's stand-in: one batch of a quad that no ray sees.
        bool invisibleQuad = false;
        // One per meshlet batch, then one per mesh of its own, then one per animated model.
        std::vector<SingleConstructionData> blasEntries;
        std::vector<SingleConstructionData> tlasEntries;
        std::vector<SingleConstructionData> submittedEntries;
        std::vector<std::shared_ptr<AccelerationStructureResource>> modelCompactionCandidates;
        // The animated models whose bottom levels wait for compaction.
        std::vector<size_t> animatedCompactionCandidates;
        // First face of each own bottom level in the set's faces.
        std::vector<uint32_t> modelFirstFace;
        uint64_t scratchSize = 0;
        std::shared_ptr<BufferResource> scratchBuffer;
        uint32_t faceCursor = 0;
        uint32_t version = 0;
        std::shared_ptr<BuildInputs> inputs;
        std::vector<CategorizedCPUFuture> cpuFutures;
        std::vector<CategorizedGPUFuture> gpuFutures;
        std::array<int64_t, JobCategoryCount> cpuTime{};
        std::array<int64_t, JobCategoryCount> gpuTime{};
    };

    VulkanRaytracingAccelerationStructureUpdateManager(std::string name,
                                                       const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                                                       rl::bvh::SceneGeometryFunction sceneGeometry,
                                                       rhi::RenderExecutor& executor, const CVarRegistry& registry,
                                                       uint32_t vertexAttributes, std::mutex& sharedBuildMutex,
                                                       rhi::IJobScheduler* gpuJobScheduler, unsigned long jobTag);
    ~VulkanRaytracingAccelerationStructureUpdateManager() override;

    // Without a device no build runs.
    void setDevice(Device* device) noexcept { m_device = device; }
    // Whether the sets carry the mask test's texture coordinates (attribute flag 4).
    bool hasTextureCoordinates() const noexcept;
    // Whether the sets carry the vertices' normals (attribute flag 2).
    bool hasNormals() const noexcept;

    // Top level 0 holds the meshlets and the culler's first model list (the sun's casters), top
    // level 1 its second (the models within the artificial lights' reach), built only where that
    // list has models. Both are valid once the Primary set has been built over the scene (and
    // while it stays in use): without a second top level no model lies within a light's reach,
    // and the first answers the lights' rays as an empty one would.
    bool hasValidAccelerationStructure(int instance) const override;
    void cleanup() override;
    // Binds top level `topLevelIndex` of the set as "topLevelAS" (the first where the set has no
    // such top level) with its instances' UV transforms, the ray-generation shader `shaderName`
    // and the shared hit and miss shaders, and executes it. Nothing runs (false) while the set is
    // not built.
    bool executeRaytracingCall(rhi::DrawCall& drawCall, std::string_view shaderName,
                               const rhi::shader::UberParams& params, int topLevelIndex, BvhInstance instance) override;
    BvhBuildResult buildBVH(const std::vector<rl::bvh::BvhModelInstance>& models,
                            std::vector<rl::bvh::BvhMeshletInstance>& meshletInstances) override;
    // Uploads the instances' maplet words anew for the Primary set.
    BvhBuildResult updateGeometryAttributesInBVH(const std::vector<rl::bvh::BvhMeshletInstance>& meshletInstances,
                                                 size_t meshletFaceCount) override;
    // A build fills the Secondary set: it must not hold a set in use.
    bool canStartNewConstruction() const override;

    // The set of `instance` when it is Active or Retained, else an empty set.
    const AccelerationStructureData& getASData(BvhInstance instance) const;
    // Render thread: moves the dynamic models of the set for which `transformOf` answers a
    // transform (their records rewritten, the top level refit in place); false when the set has
    // no top level or none of its dynamic models moved.
    bool updateDynamicInstances(const std::function<std::optional<glm::mat4>(world::EntityId)>& transformOf,
                                BvhInstance instance);
    // The same with the UV transforms: those `placementOf` answers are copied into their slots.
    bool updateDynamicPlacements(const DynamicPlacementFunction& placementOf, BvhInstance instance);
    // Both usable sets follow the transforms of `entities` (index slots may be null); true when a
    // set was refit.
    bool updateDynamicMeshes(const std::vector<std::shared_ptr<world::ModelEntity>>& entities);
    // The scene's model entities that the per-frame step follows.
    void setDynamicModelEntities(rl::bvh::ModelEntityListFunction entities)
    {
        m_dynamicModelEntities = std::move(entities);
    }
    // Once per frame, first the animated vegetation of the set of `instance`: swayed by the scene's
    // wind as the raster passes sway it ("VegetationTransform.glsl" writes each chosen copy's
    // vertices), its bottom levels refit in place. While the wind blows, `limit` (-1: all) caps
    // the copies swayed per frame (rl::bvh::ChooseVegetationUpdates, the relevance test by the
    // culler's planes for `camera` where the sun is traced); when it stops, every copy goes back
    // to rest at once. Then the dynamic model entities, each a billboard
    // turned towards `camera` as the raster passes turn it (world/models/BillboardTurning.h), a
    // UV-atlas one with the atlas view of its turn (all of them: a refit of the top level moves
    // every one at once, whatever `limit`). The top levels are refit after either.
    void updateDynamicMeshes(int limit, const world::Camera& camera, BvhInstance instance) override;
    // Whether the updater's memory pools exist: the first build under a triangle budget makes
    // them (staging, structures, build inputs, shader buffers, each registered with the memory
    // tracker under the updater's name), sized from that budget; they live until cleanup.
    bool hasMemoryPools() const noexcept;
    // The scratch memory of the per-frame refits: it only grows.
    const std::shared_ptr<BufferResource>& getUpdateScratchBuffer() const noexcept { return m_updateScratchBuffer; }
    // Bottom levels kept for meshes.
    size_t getCachedBottomLevelCount() const noexcept { return m_bottomLevels.size(); }
    // Bottom levels moved into copies of their compacted size since the start.
    size_t getCompactionCount() const noexcept { return m_compactions; }
    // The compaction passes that moved bottom levels since the start.
    size_t getCompactionPassCount() const noexcept { return m_compactionPasses; }
    // The summed sizes of the bottom levels before and after their compactions since the start.
    uint64_t getCompactionSourceBytes() const noexcept { return m_compactionSourceBytes; }
    uint64_t getCompactedBytes() const noexcept { return m_compactedBytes; }
    // Drops the kept bottom levels (the sets in use keep theirs alive).
    void clearBottomLevelCache() noexcept { m_bottomLevels.clear(); }
    // Mean GPU milliseconds of meshlet bottom-level builds per face, of top-level builds per
    // instance, and their sample counts.
    const rhi::SingleGPUTimingCollector<10>& getBlasTimings() const noexcept { return m_blasTimings; }
    const rhi::SingleGPUTimingCollector<10>& getTlasTimings() const noexcept { return m_tlasTimings; }

    // A bottom level is compacted with the ones before it once more than this many wait.
    static constexpr size_t CompactionBatchSize = 128;

private:
    struct BottomLevel {
        std::weak_ptr<const rl::meshes::IndexedMesh> mesh;
        size_t vertexCount = 0;
        size_t indexCount = 0;
        std::shared_ptr<AccelerationStructureResource> structure;
        // Where its triangles lay in the set it was built in (an update from it must read the
        // same index values) and its options.
        uint32_t firstIndex = 0;
        uint32_t entryVertexCount = 0;
        bool allowUpdate = false;
        bool allowCompaction = false;
    };

    using JobBody = std::function<void(AccelerationStructureData&)>;

    // Build thread: the steps of a build, in order.
    void prepareBuildInputs(const std::vector<rl::bvh::BvhModelInstance>& models, AccelerationStructureData& set);
    void allocateGpuBuffers(AccelerationStructureData& set);
    void prepareBuildDataInStagingBuffers(AccelerationStructureData& set);
    void uploadBuffers(AccelerationStructureData& set);
    void generateAndScheduleBuildJobs(AccelerationStructureData& set);
    void waitUntilConstructionIsFinishedAndEvaluateResults(AccelerationStructureData& set);
    void switchToNewBvh();
    void discardPendingData() noexcept;
    // Logs that a build found transfers of an earlier one still queued, at most ten times per
    // kind of build (0 full, 1 geometry update).
    void reportPendingTransfers(int kind);
    // Render thread: makes the missing memory pools for the culling parameters' triangle budget
    // (none without one).
    void prepareVmaPools(uint64_t instanceBound);
    // The pools' members, or null where a pool is missing.
    std::shared_ptr<MemoryPool> stagingPool() const;
    std::shared_ptr<MemoryPool> structurePool() const;
    std::shared_ptr<MemoryPool> buildInputPool() const;
    std::shared_ptr<MemoryPool> shaderBufferPool() const;
    // Where structures are made: the structure pool, else the device's default pool.
    MemoryPool& structureSource() const;
    // A structure made from `pool` (or the default pool) that keeps the pool alive.
    std::shared_ptr<AccelerationStructureResource> pooled(std::shared_ptr<AccelerationStructureResource> made) const;

    // A job's body behind the stored-exception check: a failure is stored, and once one is, the
    // body no longer runs.
    rhi::IJobScheduler::Job guardedJob(AccelerationStructureData& set, JobBody body);
    void handleOutOfDeviceMemory(AccelerationStructureData& set);

    // Render thread: the jobs' work.
    void recordUpload(AccelerationStructureData& set, std::promise<Microseconds>& gpu);
    void allocateMeshletStructures(AccelerationStructureData& set);
    void allocateModelStructures(AccelerationStructureData& set);
    void buildMeshletStructures(AccelerationStructureData& set, std::promise<Microseconds>& gpu);
    void buildModelStructure(AccelerationStructureData& set, size_t model, std::promise<Microseconds>& gpu);
    void compactStructures(AccelerationStructureData& set);
    void allocateTopLevel(AccelerationStructureData& set);
    void transferInstanceData(AccelerationStructureData& set);
    void buildTopLevel(AccelerationStructureData& set, std::promise<Microseconds>& gpu);
    // Render thread: the placements `placementOf` answers taken into the set's dynamic models'
    // records (the models whose UV transforms changed listed in `turnedViews`); true when any
    // changed.
    bool applyDynamicPlacements(AccelerationStructureData& set, const DynamicPlacementFunction& placementOf,
                                std::vector<size_t>& turnedViews);
    // Render thread: sways the copies of the set's animated models listed in `chosen` by `wind`
    // (the noise scroll, then the wind vector) on the executor's command buffer, which it then
    // submits, so that the refit after it sees them.
    void swayAnimatedModels(AccelerationStructureData& set, const std::vector<size_t>& chosen,
                            const std::array<float, 8>& wind, const std::shared_ptr<rhi::Texture2D>& noise);
    // Render thread, in one command: copies the dynamic models' records (with `records`) and the
    // UV transforms of the models `turnedViews` lists into the set, puts the animated copies of
    // `toRest` back at rest, refits the animated models' bottom levels that ask for it and then
    // the top levels, all in place, the update scratch buffer reused while large enough.
    void updateASForAnimatedModels(AccelerationStructureData& set, bool records, const std::vector<size_t>& turnedViews,
                                   const std::vector<size_t>& toRest);
    // Render thread ("UpdateUVTransforms", after a build's top levels): the dynamic models' UV
    // transforms into their slots of their top levels' UV transforms.
    void updateUvTransforms(AccelerationStructureData& set);
    // Records the copies of the UV transforms of the dynamic models `models` lists (in that order
    // in `staging` from `stagingOffset` on) into their slots, between barriers.
    static void copyUvTransforms(CommandBuffer& commands, const AccelerationStructureData& set,
                                 const BufferResource& staging, uint64_t stagingOffset,
                                 const std::vector<size_t>& models);
    // Render thread: chooses the copies of animated vegetation the frame sways and sways them
    // (listing in `toRest` those that go back to rest once the wind stopped); true when any
    // was swayed.
    bool updateVegetation(AccelerationStructureData& set, int limit, const world::Camera& camera,
                          const std::unordered_map<uint64_t, std::shared_ptr<world::ModelEntity>>& entities,
                          std::vector<size_t>& toRest);
    void buildAnimatedStructure(AccelerationStructureData& set, size_t animated, std::promise<Microseconds>& gpu);
    // The scratch buffer of the set grown to its summed size.
    void ensureScratchBuffer(AccelerationStructureData& set);
    void placeInScratch(AccelerationStructureData& set, SingleConstructionData& entry, uint64_t buildScratchSize);
    void cleanupInternal() noexcept;

    // Whether the hit shaders may test masks against the bindless texture table on this device;
    // says once in the log when they may not.
    bool bindlessMasksTraced();

    rhi::RenderExecutor& m_executor;
    Device* m_device = nullptr;
    bool m_bindlessMasksNoted = false;
    rl::bvh::ModelEntityListFunction m_dynamicModelEntities;
    AccelerationStructureData m_sets[2];
    // The set a build fills: it takes the Secondary set's place at the switch, so that the build
    // thread never writes a set that rendering may still bind.
    AccelerationStructureData m_pending;
    // The GPU time of the last queued top-level build: the wait watches it.
    std::shared_future<Microseconds> m_pendingTlasFuture;
    uint32_t m_versionCounter = 1;
    rhi::SingleGPUTimingCollector<10> m_blasTimings;
    rhi::SingleGPUTimingCollector<10> m_tlasTimings;
    std::shared_ptr<BufferResource> m_updateScratchBuffer;
    std::unique_ptr<Pools> m_pools;
    std::exception_ptr m_storedException;
    int m_pendingTransferReports[2] = {0, 0};
    size_t m_compactions = 0;
    size_t m_compactionPasses = 0;
    uint64_t m_compactionSourceBytes = 0;
    uint64_t m_compactedBytes = 0;
    std::map<const rl::meshes::IndexedMesh*, BottomLevel> m_bottomLevels;
};

} // namespace vistrel::renderer::vulkan
