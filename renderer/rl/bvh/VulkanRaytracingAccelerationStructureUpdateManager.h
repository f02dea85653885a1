#pragma once

// The hardware ray-tracing kind of acceleration-structure updater: each build makes one bottom
// level per distinct model mesh (kept between builds while the mesh lives and keeps its size)
// and one top level over every placed model with its transform, as the Secondary set; a finished
// build swaps it with the Primary set that ray-tracing calls bind. Each top-level instance's
// custom index is the first of its faces in the set's "BvhFaceMaplets" (the faces' lightmap
// references, in the order of the instances and their bottom levels' triangles; 0xFFFFFF past
// the index's 24 bits), beside the meshlet instances' maplet words "BvhMapletWords", which a
// processors' update of per-face attributes uploads anew. The GPU work runs as one job
// on the render thread, so that rendering never sees a half-built or half-switched set.
//
// Lives beside the updater's interface (not with the Vulkan back end below it), since it is one.
// Threads: buildBVH on the build thread (it waits for its job); everything else on the render
// thread.

#include "rl/bvh/AccelerationStructureUpdaterBase.h"

#include <cstdint>
#include <map>
#include <memory>

namespace vistrel::renderer::rhi {
class RenderExecutor;
}

namespace vistrel::renderer::vulkan {

class AccelerationStructureHierarchy;
class AccelerationStructureResource;
class BufferResource;
class Device;

class VulkanRaytracingAccelerationStructureUpdateManager : public rl::bvh::AccelerationStructureUpdaterBase {
public:
    // Where a set is in its life.
    enum class ConstructionState : uint32_t { Empty = 0, Finished = 6, Active = 7, Retained = 8 };

    // One complete build.
    struct AccelerationStructureData {
        std::shared_ptr<AccelerationStructureHierarchy> hierarchy;
        std::shared_ptr<BufferResource> instanceBuffer;
        std::shared_ptr<BufferResource> faceMaplets;
        std::shared_ptr<BufferResource> mapletWords;
        uint32_t instanceCount = 0;
        ConstructionState state = ConstructionState::Empty;
        uint32_t version = 0;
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

    // There is one top level over the whole scene: it answers for the sun's structure (0) and
    // the artificial lights' structure (1) alike, so both are valid once the Primary set has
    // been built over the scene (and while it stays in use).
    bool hasValidAccelerationStructure(int instance) const override;
    void cleanup() override;
    // Binds the set as "topLevelAS" (whatever `topLevelIndex`: there is one top level), with the
    // ray-generation shader `shaderName` and the shared hit and miss shaders, and executes it.
    // Nothing runs (false) while the set is not built.
    bool executeRaytracingCall(rhi::DrawCall& drawCall, std::string_view shaderName,
                               const rhi::shader::UberParams& params, int topLevelIndex, BvhInstance instance) override;
    BvhBuildResult buildBVH(const std::vector<rl::bvh::BvhModelInstance>& models) override;
    // Uploads the instances' maplet words anew for the Primary set.
    BvhBuildResult updateGeometryAttributesInBVH(const std::vector<rl::bvh::BvhMeshletInstance>& meshletInstances,
                                                 size_t meshletFaceCount) override;
    // A build fills the Secondary set: it must not hold a set in use.
    bool canStartNewConstruction() const override;

    // The set of `instance` when it is Active or Retained, else an empty set.
    const AccelerationStructureData& getASData(BvhInstance instance) const;
    // Bottom levels kept for meshes.
    size_t getCachedBottomLevelCount() const noexcept { return m_bottomLevels.size(); }
    // Bottom levels moved into copies of their compacted size since the start.
    size_t getCompactionCount() const noexcept { return m_compactions; }
    // Drops the kept bottom levels (the sets in use keep theirs alive).
    void clearBottomLevelCache() noexcept { m_bottomLevels.clear(); }

private:
    struct BottomLevel {
        std::weak_ptr<const rl::meshes::IndexedMesh> mesh;
        size_t vertexCount = 0;
        size_t indexCount = 0;
        std::shared_ptr<AccelerationStructureResource> structure;
    };

    struct BuildBatch;

    // Render thread, inside the build's job: builds the Secondary set and switches to it.
    void buildAndSwitch(const std::vector<rl::bvh::BvhModelInstance>& models);
    // Its steps: the bottom levels of the placed meshes (new or changed ones made, gone ones
    // freed), the invisible quad of an empty scene, the top level and the shared scratch buffer,
    // the new bottom levels built with their compacted sizes read back, their compactions and the
    // top level recorded, and the switch.
    void gatherBottomLevels(const std::vector<rl::bvh::BvhModelInstance>& models, BuildBatch& batch);
    void addInvisibleQuad(BuildBatch& batch);
    void createTopLevelAndScratch(BuildBatch& batch);
    void buildNewBottomLevels(BuildBatch& batch);
    void recordCompactions(BuildBatch& batch);
    void recordTopLevelBuild(BuildBatch& batch);
    void switchTo(AccelerationStructureData&& built);
    void cleanupInternal() noexcept;

    rhi::RenderExecutor& m_executor;
    Device* m_device = nullptr;
    AccelerationStructureData m_sets[2];
    uint32_t m_versionCounter = 1;
    size_t m_compactions = 0;
    std::map<const rl::meshes::IndexedMesh*, BottomLevel> m_bottomLevels;
};

} // namespace vistrel::renderer::vulkan
