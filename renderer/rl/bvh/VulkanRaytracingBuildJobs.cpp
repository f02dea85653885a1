// The build jobs of the hardware updater: bottom levels of the meshlet batches, of the meshes of
// their own (kept between builds) and of the animated copies (updates of their meshes'), their
// compaction, the top level and its instances, queued in a fixed order on the build thread and
// run on the render thread, each timed under its category.

#include "rl/bvh/VulkanRaytracingBuildSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/BufferResource.h"

#include "foundation/Log.h"
#include "vulkan/raytracing/AccelerationStructureHierarchy.h"
#include "vulkan/raytracing/AccelerationStructureResource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vistrel::renderer::vulkan {

using namespace raytracing_build;
using Manager = VulkanRaytracingAccelerationStructureUpdateManager;

namespace {

// Ray masks of the geometry classes.
constexpr uint32_t ClassMasks[3] = {0x01, 0x02, 0x04};
// The hit group of the transparent batches' instances (every other instance takes group 0).
constexpr uint32_t TransparentHitGroup = 1;

// An instance's UV transform: m00, m01, m10, m11 of a 2 x 2 matrix by rows, then the offset.
using UvTransform = std::array<float, 6>;
// Leaves coordinates as they are: rows (1, 0) and (0, 1), no offset. Instances without an atlas
// still need it, because a UV slot exists for each instance.
constexpr UvTransform IdentityUvTransform = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
// The quarter of a billboard atlas that a UV-atlas billboard's coordinates address.
constexpr UvTransform BillboardAtlasUvTransform = {rl::bvh::BillboardAtlasQuarter, 0.0f, 0.0f,
                                                   rl::bvh::BillboardAtlasQuarter, 0.0f, 0.0f};

} // namespace

// Gives the entry a scratch range of its own behind those already placed, so that builds recorded
// in one command don't overlap. The set's scratchSize serves as the running end; the buffer itself
// comes later, from ensureScratchBuffer, once the total is known.
void Manager::placeInScratch(AccelerationStructureData& set, SingleConstructionData& entry, uint64_t buildScratchSize)
{
    // Rounds the running end up to the next multiple of the alignment. Were the alignment 128 and
    // the end at 300, the entry would start at 384, and a build needing 1000 bytes would move the
    // end to 1384.
    entry.scratchOffset = (set.scratchSize + ScratchAlignment - 1) / ScratchAlignment * ScratchAlignment;
    set.scratchSize = entry.scratchOffset + buildScratchSize;
}

// Called by each job that is about to use scratch memory. The buffer only grows: one that is large
// enough stays, and a set that needs no scratch gets none. Replacing it loses no data that
// matters, since scratch contents mean nothing once a build has finished, and the jobs here wait
// for their own commands before they return.
void Manager::ensureScratchBuffer(AccelerationStructureData& set)
{
    if (set.scratchSize > 0 && (!set.scratchBuffer || set.scratchBuffer->size() < set.scratchSize)) {
        set.scratchBuffer = scratchBuffer(*m_device, "BuildScratchBuffer", set.scratchSize);
    }
}

// Settles the batch layout, resets the set's per-build state and queues the jobs. The bodies run
// later and pass results to each other only through the set, so the order of the enqueue calls is
// the order of their dependencies: sizes and scratch offsets, bottom levels, compaction, then the
// top levels that refer to the final structures.
void Manager::generateAndScheduleBuildJobs(AccelerationStructureData& set)
{
    BuildInputs& inputs = *set.inputs;
    rl::bvh::MeshletBatching::Layout& layout = set.batching;
    // The measured mean replaces the estimate only from three samples on; until then the value
    // already in the inputs stands.
    if (m_blasTimings.getSampleCount() >= 3) {
        inputs.msPerFace = m_blasTimings.getMean();
    }
    const auto batchCount = [&layout] { return layout.batchFaceCounts.size(); };
    const size_t modelCount = inputs.models.size();
    const float budget = registry().r_jobsGPUTimeBudget.value * 0.5f;
    std::vector<double> msPerFaceSamples;
    // The sample list is either empty or three copies of the mean, so facesPerBlas sees a measured
    // cost only when there is one.
    if (m_blasTimings.getSampleCount() >= 3) {
        msPerFaceSamples.assign(3, inputs.msPerFace);
    }
    // With a fixed batch count or the invisible quad the layout was settled beforehand and must
    // stay as it is; otherwise the batches are cut here to fit the time budget.
    if (inputs.fixedBatchCount > 0 || set.invisibleQuad) {
        LOGD << getName() << ": Using 0 faces per BLAS in a total of " << batchCount() + modelCount << " batches.";
    } else {
        inputs.facesPerBlas =
            rl::bvh::MeshletBatching::facesPerBlas(registry().r_jobsGPUTimeBudget.value, msPerFaceSamples);
        layout.batchFaceCounts =
            rl::bvh::MeshletBatching::automaticBatches(layout, inputs.facesPerBlas, modelCount > 0);
        // Rounds up, so that a last, partly filled batch counts too: 2500 faces at 1000 per bottom
        // level make 3 batches, and a type without faces makes 0. transferInstanceData relies on
        // these counts to tell which type a batch index belongs to.
        for (size_t t = 0; t < 3; ++t) {
            layout.batchCountPerType[t] = (layout.faceCountPerType[t] + inputs.facesPerBlas - 1) / inputs.facesPerBlas;
        }
        LOGD << getName() << ": Using " << inputs.facesPerBlas << " faces per BLAS for time budget " << budget
             << "ms (current estimated time per face is " << 1e6 * inputs.msPerFace << "ns) in a total of "
             << batchCount() + modelCount << " batches.";
    }

    set.hierarchy = std::make_shared<AccelerationStructureHierarchy>();
    // The entries lie in three runs: the meshlet batches, then the models, then the animated
    // copies. The other methods find an entry by these offsets; with 4 batches and 3 models,
    // animated copy 1 is entry 4 + 3 + 1 = 8.
    set.blasEntries.assign(batchCount() + modelCount + set.animatedModels.size(), SingleConstructionData{});
    set.modelCompactionCandidates.clear();
    set.animatedCompactionCandidates.clear();
    // Both running positions start over: placeInScratch advances the scratch end and
    // allocateMeshletStructures the face cursor. A leftover value would shift the offsets and
    // index ranges of the new build.
    set.scratchSize = 0;
    set.faceCursor = 0;

    using Promise = std::shared_ptr<std::promise<Microseconds>>;
    // Wraps the body with guardedJob, queues it and files the job's own time under the category.
    // The time measured for its GPU command travels separately, through gpuTimed.
    const auto enqueue = [this, &set](std::string_view name, JobCategory category, std::optional<Microseconds> hint,
                                      JobBody body) {
        set.trackJobTimes(jobScheduler().enqueueTimedJob(guardedJob(set, std::move(body)), name, hint, 0).first,
                          category);
    };
    // A job with GPU work: its time comes from its own command.
    const auto gpuTimed = [&set](JobCategory category) {
        // The promise goes to the job, which must fulfil it on each normal path, even when it has
        // nothing to build; the shared future can be read by both the set and the timing
        // statistics.
        auto promise = std::make_shared<std::promise<Microseconds>>();
        std::shared_future<Microseconds> future = promise->get_future().share();
        set.gpuFutures.push_back({future, category});
        return std::make_pair(promise, future);
    };

    // Both allocation jobs come before the first build, so the scratch total covers all bottom
    // levels by the time the first build asks for the buffer.
    enqueue("AllocateMeshletAccelerationStructures", JobCategory::Allocation, std::nullopt,
            [this](AccelerationStructureData& target) { allocateMeshletStructures(target); });
    enqueue("AllocateModelAccelerationStructures", JobCategory::Preparation, std::nullopt,
            [this](AccelerationStructureData& target) { allocateModelStructures(target); });

    // The estimate is taken to whole nanoseconds and then cut to microseconds: 200000 faces at 5
    // ns each are 1000000 ns, a hint of about 1000 microseconds.
    const auto meshletHint =
        Microseconds(int64_t(std::floor(double(set.meshletFaceCount) * inputs.msPerFace * 1e6)) / 1000);
    {
        auto [promise, future] = gpuTimed(JobCategory::BuildBottomLevel);
        // The sample is the time of the whole meshlet command spread over its faces, which is
        // where msPerFace comes from in later builds. The lower bound of 1 keeps the divisor from
        // being zero when there are no meshlet faces.
        m_blasTimings.addFuture(std::shared_future<Microseconds>(future), std::max(set.meshletFaceCount, 1u),
                                meshletHint);
        enqueue("BuildMeshletBLAS", JobCategory::BuildBottomLevel, meshletHint,
                [this, promise = Promise(promise)](AccelerationStructureData& target) {
                    buildMeshletStructures(target, *promise);
                });
    }
    const auto compaction = [&] {
        enqueue("CompactBLASes", JobCategory::Compaction, std::nullopt,
                [this](AccelerationStructureData& target) { compactStructures(target); });
    };
    size_t sinceCompaction = 0;
    for (size_t model = 0; model < modelCount; ++model) {
        auto [promise, future] = gpuTimed(JobCategory::BuildBottomLevel);
        enqueue("BuildModelBLAS", JobCategory::BuildBottomLevel, std::nullopt,
                [this, model, promise = Promise(promise)](AccelerationStructureData& target) {
                    buildModelStructure(target, model, *promise);
                });
        // The counter is raised before the comparison, so a pass is queued after
        // CompactionBatchSize + 1 builds. Compacting in between frees room as the build goes on,
        // instead of holding all full-size structures until the end. The count runs on into the
        // animated copies below.
        if (inputs.compactModels && ++sinceCompaction > CompactionBatchSize) {
            compaction();
            sinceCompaction = 0;
        }
    }
    // Each animated copy gets an updatable bottom level of its own (refit as it sways), allocated
    // with the models'.
    for (size_t animated = 0; animated < set.animatedModels.size(); ++animated) {
        auto [promise, future] = gpuTimed(JobCategory::BuildBottomLevel);
        enqueue("BuildAnimatedBLAS", JobCategory::BuildBottomLevel, std::nullopt,
                [this, animated, promise = Promise(promise)](AccelerationStructureData& target) {
                    buildAnimatedStructure(target, animated, *promise);
                });
        if (inputs.compactModels && ++sinceCompaction > CompactionBatchSize) {
            compaction();
            sinceCompaction = 0;
        }
    }
    // Takes whatever was built since the last pass. If nothing is waiting, the job returns at
    // once.
    if (inputs.compactModels) {
        compaction();
    }
    // Must follow the last compaction: the hierarchy and the instance records take structures and
    // device addresses, and those of a compacted source are no longer the ones in use.
    enqueue("AllocateTopLevelAccelerationStructures", JobCategory::Allocation, std::nullopt,
            [this](AccelerationStructureData& target) { allocateTopLevel(target); });
    enqueue("TransferInstanceData", JobCategory::Upload, std::nullopt,
            [this](AccelerationStructureData& target) { transferInstanceData(target); });

    // Without three samples an instance is reckoned at 10 ns, so 250 instances give 2500 ns and,
    // after the integer division, a hint of 2 microseconds.
    const double nsPerInstance = m_tlasTimings.getSampleCount() >= 3 ? m_tlasTimings.getMean() * 1e6 : 10.0;
    const uint64_t instances = batchCount() + inputs.placed.size();
    const auto tlasHint = Microseconds(int64_t(std::floor(double(instances) * nsPerInstance)) / 1000);
    auto [promise, future] = gpuTimed(JobCategory::BuildTopLevel);
    m_pendingTlasFuture = future;
    m_tlasTimings.addFuture(std::shared_future<Microseconds>(future), std::max<uint64_t>(instances, 1), tlasHint);
    enqueue("BuildTLAS", JobCategory::BuildTopLevel, tlasHint,
            [this, promise = Promise(promise)](AccelerationStructureData& target) { buildTopLevel(target, *promise); });
    // Dynamic models get only the identity in transferInstanceData, so their own UV transforms
    // need this extra upload; a scene without them skips the job.
    if (std::any_of(inputs.placed.begin(), inputs.placed.end(),
                    [](const BuildInputs::Placed& placed) { return placed.dynamic; })) {
        enqueue("UpdateUVTransforms", JobCategory::Upload, std::nullopt,
                [this](AccelerationStructureData& target) { updateUvTransforms(target); });
    }
}

// Fills one animated copy's bottom level by an update from its model's, which leaves the source as
// it was. The model must already be built with updates allowed and over the same index range,
// which allocateModelStructures sees to when it fills both entries.
void Manager::buildAnimatedStructure(AccelerationStructureData& set, size_t animated, std::promise<Microseconds>& gpu)
{
    Device& device = *m_device;
    AnimatedModelData& record = set.animatedModels[animated];
    const size_t batches = set.batching.batchFaceCounts.size();
    const SingleConstructionData& model = set.blasEntries[batches + record.model];
    SingleConstructionData& entry = set.blasEntries[batches + set.inputs->models.size() + animated];
    ensureScratchBuffer(set);
    if (!entry.structure) {
        // The model's triangles, their vertices read from the copy: the same index data as the
        // model's bottom level, from which it is updated rather than built.
        entry.structure = pooled(device.createBottomLevelAccelerationStructure(
            "AnimatedModelBLAS", set.vertexBuffer, set.indexBuffer, entry.allowUpdate, entry.allowCompaction,
            structureSource(), entry.firstVertex, entry.vertexCount, entry.firstIndex, entry.indexCount));
        // The shared indices address the model's vertices, so the geometry is shifted by the
        // distance to the copy's. If the model's vertices start at 1000 and the copy's at 5000,
        // the shift is 4000 and index 1003 reads vertex 5003.
        entry.structure->setVertexOffset(0, set.vertexBuffer, record.ownFirstVertex - record.sourceFirstVertex);
        // The record and the entry share the structure. placedRecord later takes the address from
        // the record, while allocateTopLevel adds the entry's to the hierarchy, so compaction has
        // to replace both.
        record.blas = entry.structure;
        if (entry.allowCompaction) {
            set.animatedCompactionCandidates.push_back(animated);
        }
    }
    TimedCommand command(device);
    // The first barrier makes the model's finished build visible to the update that reads it; the
    // second does the same for whatever reads the copy next.
    command.commands().accelerationStructureBuildBarrier();
    record.blas->recordUpdateCommands(command.commands(), *model.structure, *set.scratchBuffer, entry.scratchOffset);
    command.commands().accelerationStructureBuildBarrier();
    gpu.set_value(command.submitAndWait());
    set.submittedEntries.push_back(entry);
}

// Creates the bottom levels of the batches, which lie one after the other in the index buffer, and
// places their scratch. Unlike the models' structures, which are only sized ahead and created in
// their build jobs, these are created here, since a single command builds them all.
void Manager::allocateMeshletStructures(AccelerationStructureData& set)
{
    Device& device = *m_device;
    const std::vector<uint32_t>& batches = set.batching.batchFaceCounts;
    for (size_t j = 0; j < batches.size(); ++j) {
        SingleConstructionData& entry = set.blasEntries[j];
        entry.firstVertex = 0;
        entry.vertexCount = uint32_t(set.vertexCount);
        // The face cursor turns into an index range at three indices per face: after a batch of
        // 1000 faces, a batch of 500 starts at index 3000 and spans 1500 indices.
        entry.firstIndex = 3 * set.faceCursor;
        entry.indexCount = 3 * batches[j];
        // Neither updates nor compaction are allowed for the batches, so they never join the
        // compaction candidates.
        entry.structure = pooled(device.createBottomLevelAccelerationStructure(
            "MeshletBLASBatch", set.vertexBuffer, set.indexBuffer, false, false, structureSource(), entry.firstVertex,
            entry.vertexCount, entry.firstIndex, entry.indexCount));
        placeInScratch(set, entry, entry.structure->getBuildScratchBufferSize());
        set.hierarchy->addBottomLevelStructure(entry.structure);
        set.faceCursor += batches[j];
    }
    set.state = ConstructionState::BottomLevelAllocated;
}

// Decides for each model whether its kept bottom level can be used again, and places scratch for
// those that must be built. The animated copies come last because they take over the ranges and
// options of their models' entries.
void Manager::allocateModelStructures(AccelerationStructureData& set)
{
    Device& device = *m_device;
    // Meshes that went away free their bottom levels.
    for (auto it = m_bottomLevels.begin(); it != m_bottomLevels.end();) {
        // Erasing returns the following element, so the walk goes on without touching an invalid
        // iterator.
        it = it->second.mesh.expired() ? m_bottomLevels.erase(it) : std::next(it);
    }
    const BuildInputs& inputs = *set.inputs;
    const size_t batches = set.batching.batchFaceCounts.size();
    // Any kept bottom level traces its mesh as built; the source of updates must also have been
    // built with the entry's options over the same index values (the same first index and first
    // vertex in the set's buffers).
    const auto cachedFits = [](const BottomLevel& kept, const SingleConstructionData& entry) {
        // An entry that is no source of updates takes any kept structure, wherever its data now
        // lies. An animated one is stricter: if its mesh has 1500 vertices and its base vertex
        // moves from 0 to 300, the vertex count goes from 1500 to 1800, the rebased indices
        // differ, and the structure is built anew.
        return !entry.allowUpdate
               || (kept.allowUpdate && kept.allowCompaction == entry.allowCompaction
                   && kept.firstIndex == entry.firstIndex && kept.entryVertexCount == entry.vertexCount);
    };
    set.modelFirstFace.clear();
    for (size_t i = 0; i < inputs.models.size(); ++i) {
        const BuildInputs::OwnModel& model = inputs.models[i];
        SingleConstructionData& entry = set.blasEntries[batches + i];
        entry.model = model.mesh.get();
        entry.firstVertex = 0;
        // The rebased indices reach up to the mesh's last vertex.
        entry.vertexCount = uint32_t(model.baseVertex + model.mesh->getVertices().size());
        entry.firstIndex = 3 * model.firstFace;
        entry.indexCount = uint32_t(model.indices.size());
        // Animated vegetation's bottom level is the source of its placements' updates.
        entry.allowUpdate = model.animated;
        entry.allowCompaction = inputs.compactModels;
        const auto cached = m_bottomLevels.find(entry.model);
        // The map's key is a bare address, so the weak pointer has to lead back to this very mesh.
        // The vertex and index counts then catch a mesh whose size has changed since the build.
        if (cached != m_bottomLevels.end() && cached->second.structure && cached->second.mesh.lock() == model.mesh
            && cached->second.vertexCount == model.mesh->getVertices().size()
            && cached->second.indexCount == model.indices.size() && cachedFits(cached->second, entry)) {
            // Built before: it only points at this set's buffers now.
            entry.structure = cached->second.structure;
            // Tells buildModelStructure that there is nothing to do. Such an entry gets no scratch
            // range either, so its scratchOffset must not be used for a build.
            entry.cached = true;
            entry.structure->retargetGeometry(0, set.vertexBuffer, set.indexBuffer, entry.firstVertex,
                                              entry.vertexCount, entry.firstIndex, entry.indexCount);
        } else {
            const auto sizes = device.queryBottomLevelBuildSizes(set.vertexBuffer, set.indexBuffer, entry.allowUpdate,
                                                                 entry.allowCompaction, entry.firstVertex,
                                                                 entry.vertexCount, entry.firstIndex, entry.indexCount);
            placeInScratch(set, entry, sizes.buildScratchSize);
        }
        // Pushed for cached and new models alike, so that placedRecord can look up the first face
        // by the model's index.
        set.modelFirstFace.push_back(model.firstFace);
    }
    // Each placement of animated vegetation: an update of its model's bottom level over the same
    // range, whose build options it takes (an update keeps the options of its source's build).
    for (size_t k = 0; k < set.animatedModels.size(); ++k) {
        const SingleConstructionData& model = set.blasEntries[batches + set.animatedModels[k].model];
        SingleConstructionData& entry = set.blasEntries[batches + inputs.models.size() + k];
        entry.allowUpdate = true;
        entry.allowCompaction = model.allowCompaction;
        entry.firstVertex = model.firstVertex;
        entry.vertexCount = model.vertexCount;
        entry.firstIndex = model.firstIndex;
        entry.indexCount = model.indexCount;
        const auto sizes = device.queryBottomLevelBuildSizes(set.vertexBuffer, set.indexBuffer, entry.allowUpdate,
                                                             entry.allowCompaction, entry.firstVertex,
                                                             entry.vertexCount, entry.firstIndex, entry.indexCount);
        // Room for the larger of the two needs, so the range holds either a build or an update of
        // the copy.
        placeInScratch(set, entry, std::max(sizes.buildScratchSize, sizes.updateScratchSize));
    }
}

// Records all batches into one command without barriers between them, which works because each has
// its own scratch range and none reads another's result. The promise receives the time of the
// whole command.
void Manager::buildMeshletStructures(AccelerationStructureData& set, std::promise<Microseconds>& gpu)
{
    set.state = ConstructionState::BottomLevelBuilding;
    ensureScratchBuffer(set);
    TimedCommand command(*m_device);
    for (size_t j = 0; j < set.batching.batchFaceCounts.size(); ++j) {
        SingleConstructionData& entry = set.blasEntries[j];
        entry.structure->recordBuildCommands(command.commands(), *set.scratchBuffer, entry.scratchOffset);
        set.submittedEntries.push_back(entry);
    }
    command.commands().accelerationStructureBuildBarrier();
    gpu.set_value(command.submitAndWait());
}

// Builds one model in a command of its own, so that the work is split into jobs of limited length,
// then keeps the result in m_bottomLevels for later builds of the same mesh.
void Manager::buildModelStructure(AccelerationStructureData& set, size_t model, std::promise<Microseconds>& gpu)
{
    SingleConstructionData& entry = set.blasEntries[set.batching.batchFaceCounts.size() + model];
    if (entry.cached) {
        // No GPU work was done, but the future is already with the set; without a value, a reader
        // would never get a time from it.
        gpu.set_value(Microseconds(0));
        return;
    }
    Device& device = *m_device;
    ensureScratchBuffer(set);
    entry.structure = pooled(device.createBottomLevelAccelerationStructure(
        "ModelBLAS", set.vertexBuffer, set.indexBuffer, entry.allowUpdate, entry.allowCompaction, structureSource(),
        entry.firstVertex, entry.vertexCount, entry.firstIndex, entry.indexCount));
    TimedCommand command(device);
    entry.structure->recordBuildCommands(command.commands(), *set.scratchBuffer, entry.scratchOffset);
    command.commands().accelerationStructureBuildBarrier();
    gpu.set_value(command.submitAndWait());
    const BuildInputs::OwnModel& own = set.inputs->models[model];
    // Stores what allocateModelStructures compares next time: the mesh's own counts, and the first
    // index and entry vertex count that show whether the index values are still the same. Stored
    // only after the command has finished, so a kept structure is a built one.
    m_bottomLevels[entry.model] = BottomLevel{own.mesh,           own.mesh->getVertices().size(),
                                              own.indices.size(), entry.structure,
                                              entry.firstIndex,   entry.vertexCount,
                                              entry.allowUpdate,  entry.allowCompaction};
    if (entry.allowCompaction) {
        set.modelCompactionCandidates.push_back(entry.structure);
    }
    set.submittedEntries.push_back(entry);
}

// Works in two submissions, because the targets can be created only once the compacted sizes have
// been read back: the first writes the sizes into a query pool, the second copies each structure
// into a target of that size. Both candidate lists are empty afterwards, whichever way the method
// ends.
void Manager::compactStructures(AccelerationStructureData& set)
{
    std::vector<std::shared_ptr<AccelerationStructureResource>>& candidates = set.modelCompactionCandidates;
    std::vector<size_t>& animated = set.animatedCompactionCandidates;
    if (candidates.empty() && animated.empty()) {
        return;
    }
    // The models' bottom levels, then the animated copies'.
    std::vector<std::shared_ptr<AccelerationStructureResource>*> structures;
    // Pointers to the candidates' own slots are collected, so that assigning through them below
    // replaces the structure in place. The two lists must therefore not grow or be cleared before
    // the copying loop is done.
    for (std::shared_ptr<AccelerationStructureResource>& candidate : candidates) {
        structures.push_back(&candidate);
    }
    for (const size_t k : animated) {
        structures.push_back(&set.animatedModels[k].blas);
    }
    Device& device = *m_device;
    std::vector<vk::AccelerationStructureKHR> handles;
    for (const auto* structure : structures) {
        handles.push_back((*structure)->handle());
    }
    QueryPool sizes = device.createQueryPool("CompactedSizePool", vk::QueryType::eAccelerationStructureCompactedSizeKHR,
                                             uint32_t(handles.size()));
    TimedCommand query(device);
    // Queries must be reset before they are written, and the barrier makes the finished builds
    // visible to the reading of their properties.
    query.commands().resetQueryPool(sizes);
    query.commands().accelerationStructureUseBarrier();
    query.commands().writeAccelerationStructuresPropertiesKHR(
        handles, vk::QueryType::eAccelerationStructureCompactedSizeKHR, sizes.handle(), 0);
    Microseconds gpu = query.submitAndWait();
    std::vector<uint64_t> compacted(handles.size(), 0);
    // The work has finished: the results are read without waiting, so that a device that never
    // delivers them cannot hold the render thread.
    const bool read = sizes.getResults(0, uint32_t(handles.size()), compacted.size() * sizeof(uint64_t),
                                       compacted.data(), sizeof(uint64_t), vk::QueryResultFlagBits::e64);
    // A size of zero can't belong to a built structure, so it counts as a failed query. All
    // candidates then stay as they are, at full size but usable, and are dropped from the lists so
    // that the next pass doesn't try them again.
    if (!read || std::find(compacted.begin(), compacted.end(), 0u) != compacted.end()) {
        LOGE << "Querying compacted BVH sizes failed or sizes are zero.";
        candidates.clear();
        animated.clear();
        set.trackJobTimes(Microseconds(0), JobCategory::Compaction);
        return;
    }
    TimedCommand copy(device);
    std::vector<std::shared_ptr<AccelerationStructureResource>> sources;
    for (size_t i = 0; i < structures.size(); ++i) {
        std::shared_ptr<AccelerationStructureResource>& source = *structures[i];
        // Models were collected first, so the position tells the kinds apart: with 3 models and 2
        // copies, indices 0 to 2 are models, 3 and 4 animated copies.
        const bool model = i < candidates.size();
        auto target = pooled(device.createBottomLevelCompactionTargetAccelerationStructure(
            model ? "ModelBLAS (Compacted)" : "AnimatedModelBLAS (Compacted)", *source, structureSource(),
            compacted[i]));
        target->recordCompactionCommands(copy.commands(), *source);
        m_compactionSourceBytes += source->getEstimatedVulkanGPUMemorySize().getBytes();
        m_compactedBytes += compacted[i];
        // The entries and the kept bottom levels take the copy in the source's place (an animated
        // copy's record is the candidate itself).
        for (SingleConstructionData& entry : set.blasEntries) {
            if (entry.structure == source) {
                entry.structure = target;
                if (model) {
                    // Without this the kept bottom level would go on holding the full-size source,
                    // and later builds would reuse that one. Animated copies are not kept in the
                    // map.
                    m_bottomLevels[entry.model].structure = target;
                }
            }
        }
        // The source is read by a copy that has only been recorded so far, so it must stay alive
        // until the submission below has finished. It is moved out only after the entries were
        // compared with it.
        sources.push_back(std::move(source));
        source = std::move(target);
        ++m_compactions;
    }
    copy.commands().accelerationStructureBuildBarrier();
    gpu += copy.submitAndWait();
    ++m_compactionPasses;
    candidates.clear();
    animated.clear();
    // Added directly, not through a future, since the job has waited for both commands and knows
    // their total time.
    set.gpuTime[size_t(JobCategory::Compaction)] += gpu.count();
}

namespace {

// The instance record of a placed model at `instance` of the instance buffer; a dynamic one's
// record is kept with it in the set's dynamic models.
vk::AccelerationStructureInstanceKHR placedRecord(Manager::AccelerationStructureData& set,
                                                  const Manager::BuildInputs::Placed& placed, uint32_t instance)
{
    // The models' entries follow those of the batches. After compaction the entry holds the
    // compacted structure, so the default description is taken from the one in use.
    const Manager::SingleConstructionData& entry = set.blasEntries[set.batching.batchFaceCounts.size() + placed.model];
    vk::AccelerationStructureInstanceKHR record = entry.structure->getDefaultInstanceDescription();
    record.transform = instanceTransform(placed.transform);
    // The custom index carries the model's first face, which lets a shader get from a primitive to
    // its place among all faces. Vulkan gives this field 24 bits; larger values are held at
    // NoFaces, which the invisible quad's instance carries as well.
    record.instanceCustomIndex = std::min(set.modelFirstFace[placed.model], NoFaces);
    // A negative index means the placement has no animated copy. It then keeps the address of the
    // model's bottom level, as does one whose copy has no structure.
    if (placed.animated >= 0 && set.animatedModels[size_t(placed.animated)].blas) {
        // Its own swaying copy, over the same faces.
        record.accelerationStructureReference = set.animatedModels[size_t(placed.animated)].blas->getDeviceAddress();
    }
    if (placed.opaque) {
        // Its faces cover everywhere: the mask test is skipped.
        record.flags = VkGeometryInstanceFlagsKHR(vk::GeometryInstanceFlagBitsKHR::eForceOpaque);
    }
    if (placed.dynamic) {
        Manager::DynamicModelData dynamic{placed.entity, instance, placed.transform, {}};
        if (placed.uvAtlas) {
            dynamic.uvTransform = BillboardAtlasUvTransform;
        }
        static_assert(sizeof(dynamic.record) == sizeof(record));
        // Copied last, when address, flags and transform are final, since the kept bytes are a
        // snapshot that later changes to the record would not reach.
        std::memcpy(dynamic.record.data(), &record, sizeof(record));
        set.dynamicModels.push_back(dynamic);
    }
    return record;
}

} // namespace

// Counts the instances of each top level, creates the structures for exactly these counts and
// enlarges the scratch if they need more. It relies on all bottom levels existing, so it runs
// after their builds.
void Manager::allocateTopLevel(AccelerationStructureData& set)
{
    Device& device = *m_device;
    const size_t batches = set.batching.batchFaceCounts.size();
    // The meshes' and the animated copies' bottom levels join the hierarchy once compacted.
    for (size_t i = batches; i < set.blasEntries.size(); ++i) {
        set.hierarchy->addBottomLevelStructure(set.blasEntries[i].structure);
    }
    // All batches belong to the first top level, and a model placed in both counts in each. With 3
    // batches, two models in the first only, one in both and one in the second only, the counts
    // are 6 and 2, and the instance buffer holds 8 records.
    set.instanceCountPerTlas = {uint32_t(batches), 0};
    for (const BuildInputs::Placed& placed : set.inputs->placed) {
        set.instanceCountPerTlas[0] += (placed.topLevels & rl::bvh::BvhModelInstance::FirstTopLevel) != 0;
        set.instanceCountPerTlas[1] += (placed.topLevels & rl::bvh::BvhModelInstance::SecondTopLevel) != 0;
    }
    set.instanceCount = set.instanceCountPerTlas[0] + set.instanceCountPerTlas[1];
    // The first always (the meshlets' batches, at least an invisible quad's), the second where
    // its list has models.
    for (uint32_t t = 0; t < 2; ++t) {
        if (t > 0 && set.instanceCountPerTlas[t] == 0) {
            continue;
        }
        SingleConstructionData entry;
        // Updatable, so that moving dynamic models refit it in place.
        entry.allowUpdate = true;
        entry.structure = pooled(device.createTopLevelAccelerationStructure(
            t == 0 ? "TLAS" : "TLAS_1", set.instanceCountPerTlas[t], true, structureSource()));
        set.hierarchy->addTopLevelStructure(entry.structure);
        // The maximum suffices, not a sum: the bottom levels are finished by then, and the top
        // levels are built one after the other, each from offset 0.
        set.scratchSize = std::max(set.scratchSize, entry.structure->getBuildScratchBufferSize());
        set.tlasEntries.push_back(std::move(entry));
    }
    ensureScratchBuffer(set);
    if (m_pools) {
        m_pools->updateBlockCounts();
    }
}

// Writes the instance records in the order that buildTopLevel reads them: the batches, the first
// top level's models, then the second's. The number of records must come out as counted in
// allocateTopLevel. UV transforms follow the same order but are split by top level.
void Manager::transferInstanceData(AccelerationStructureData& set)
{
    Device& device = *m_device;
    const BuildInputs& inputs = *set.inputs;
    const std::vector<uint32_t>& batches = set.batching.batchFaceCounts;
    std::vector<vk::AccelerationStructureInstanceKHR> records;
    records.reserve(set.instanceCount);
    uint32_t firstFace = 0;
    // The meshlets' faces fill the batches in order (a meshlet may run on into the next batch); a
    // batch of no masked face skips the mask test.
    std::vector<uint64_t> meshletEnds;
    uint64_t faceEnd = 0;
    for (const rl::bvh::BvhModelInstance& meshlet : inputs.meshlets) {
        // Running face ends per meshlet: meshlets of 100 and 60 faces give 100 and 160.
        faceEnd += meshlet.mesh->getIndices().size() / 3;
        meshletEnds.push_back(faceEnd);
    }
    size_t meshlet = 0;
    // Tells whether a face in the range from first up to, but not including, end has a mask. The
    // meshlet cursor lives outside the lambda and only moves forward, so ranges must be asked for
    // in rising order. With ends 100 and 160, a batch from 120 to 160 passes the first meshlet and
    // tests faces 20 to 59 of the second.
    const auto maskedWithin = [&](uint64_t first, uint64_t end) {
        // The meshlets wholly before this batch were passed by the batches before it.
        while (meshlet < meshletEnds.size() && meshletEnds[meshlet] <= first) {
            ++meshlet;
        }
        for (size_t k = meshlet; k < meshletEnds.size(); ++k) {
            const uint64_t start = k == 0 ? 0 : meshletEnds[k - 1];
            if (start >= end) {
                break;
            }
            const std::vector<int32_t>& masks = inputs.meshletMasks[k];
            for (uint64_t face = std::max(first, start); face < std::min(end, meshletEnds[k]); ++face) {
                // A face beyond the end of the mask list counts as unmasked, as does one with a
                // negative entry.
                if (face - start < masks.size() && masks[face - start] >= 0) {
                    return true;
                }
            }
        }
        return false;
    };
    for (size_t j = 0; j < batches.size(); ++j) {
        vk::AccelerationStructureInstanceKHR record = set.blasEntries[j].structure->getDefaultInstanceDescription();
        record.instanceCustomIndex = set.invisibleQuad ? NoFaces : std::min(firstFace, NoFaces);
        const uint32_t opaque = set.batching.batchCountPerType[GeometryType::Opaque];
        const uint32_t alpha = set.batching.batchCountPerType[GeometryType::Alpha];
        // The transparent batches, then the water's.
        const bool transparent = !set.invisibleQuad && j >= opaque;
        // The type follows from the batch's position: with 2 opaque batches and 1 alpha batch,
        // batches 0 and 1 get 0x01, batch 2 gets 0x02 and later ones 0x04. A mask of 0 matches no
        // ray, so the invisible quad fills the top level without ever being hit.
        record.mask = set.invisibleQuad ? 0 : ClassMasks[j < opaque ? 0 : (j < opaque + alpha ? 1 : 2)];
        if (transparent) {
            // Transparent faces and water take the hit shaders of their own (the second hit
            // group), whose any-hit shader lets shadow rays through.
            record.instanceShaderBindingTableRecordOffset = TransparentHitGroup;
        } else if (set.invisibleQuad || !maskedWithin(firstFace, uint64_t(firstFace) + batches[j])) {
            record.flags = VkGeometryInstanceFlagsKHR(vk::GeometryInstanceFlagBitsKHR::eForceOpaque);
        }
        records.push_back(record);
        // Advanced for each batch, whatever its type, as the batches' faces lie one behind the
        // other.
        firstFace += batches[j];
    }
    // Each top level's instances after the one before's; a ray reads the UV transform of its
    // instance's index within its top level.
    std::vector<UvTransform> uvTransforms[2];
    // The batches take the first slots of the first top level only; the second top level has no
    // batches and starts empty.
    uvTransforms[0].assign(records.size(), IdentityUvTransform);
    // placedRecord appends to this list, so entries of an earlier transfer have to go first. A
    // dynamic model placed in both top levels ends up in it twice, once for each of its records.
    set.dynamicModels.clear();
    for (uint32_t t = 0; t < 2; ++t) {
        const uint8_t bit =
            t == 0 ? rl::bvh::BvhModelInstance::FirstTopLevel : rl::bvh::BvhModelInstance::SecondTopLevel;
        for (const BuildInputs::Placed& placed : inputs.placed) {
            if ((placed.topLevels & bit) != 0) {
                // The index passed is the record's place in the whole instance buffer, while its
                // UV slot counts within its top level. With 6 instances in the first, the second's
                // first model is record 6 but uses slot 0 of the second UV buffer.
                records.push_back(placedRecord(set, placed, uint32_t(records.size())));
                // A dynamic model's own comes with "UpdateUVTransforms".
                uvTransforms[t].push_back(placed.uvAtlas && !placed.dynamic ? BillboardAtlasUvTransform
                                                                            : IdentityUvTransform);
            }
        }
    }
    const uint64_t bytes = records.size() * sizeof(vk::AccelerationStructureInstanceKHR);
    auto staging = stagingBuffer(device, "InstanceStagingBuffer", bytes, stagingPool());
    std::memcpy(staging->map(), records.data(), bytes);
    staging->unmap();
    set.instanceBuffer = buildInputBuffer(device, "Instance", bytes, buildInputPool());
    TimedCommand command(device);
    command.commands().copyBuffer(staging->handle(), set.instanceBuffer->handle(), bytes, 0, 0);
    // One UV-transform slot per instance, in the instances' order, one buffer per top level.
    std::shared_ptr<BufferResource> uvStaging[2];
    for (uint32_t t = 0; t < 2 && hasTextureCoordinates(); ++t) {
        if (uvTransforms[t].empty()) {
            continue;
        }
        const uint64_t uvBytes = uvTransforms[t].size() * sizeof(UvTransform);
        uvStaging[t] = stagingBuffer(device, "UVsTransformsStagingBuffer", uvBytes, stagingPool());
        std::memcpy(uvStaging[t]->map(), uvTransforms[t].data(), uvBytes);
        uvStaging[t]->unmap();
        std::shared_ptr<BufferResource>& buffer = t == 0 ? set.uvsTransformsBuffer : set.secondUvsTransformsBuffer;
        buffer = shaderBuffer(device, t == 0 ? "RaytracingUVsTransformsBuffer" : "RaytracingUVsTransformsBuffer_1",
                              uvBytes, shaderBufferPool());
        command.commands().copyBuffer(uvStaging[t]->handle(), buffer->handle(), uvBytes, 0, 0);
    }
    // Makes the copied data visible to both of its readers: the top-level build, which reads the
    // instances, and the ray tracing shaders, which read the UV transforms.
    command.commands().pipelineBarrier(
        vk::PipelineStageFlagBits::eTransfer,
        vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR | vk::PipelineStageFlagBits::eRayTracingShaderKHR,
        vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eAccelerationStructureReadKHR
                                                                  | vk::AccessFlagBits::eMemoryRead
                                                                  | vk::AccessFlagBits::eShaderRead));
    set.gpuTime[size_t(JobCategory::Upload)] += command.submitAndWait().count();
}

// Builds the top levels in one command and marks the set as built only after that command has
// finished.
void Manager::buildTopLevel(AccelerationStructureData& set, std::promise<Microseconds>& gpu)
{
    TimedCommand command(*m_device);
    // Each over its range of the instance buffer, one after the other at the scratch's start.
    uint32_t first = 0;
    for (size_t t = 0; t < set.tlasEntries.size(); ++t) {
        SingleConstructionData& entry = set.tlasEntries[t];
        // Before the first build this waits for the bottom levels; before the second it also keeps
        // the two from using the same scratch memory at once.
        command.commands().accelerationStructureBuildBarrier();
        entry.structure->recordBuildCommands(command.commands(), first, set.instanceCountPerTlas[t], set.instanceBuffer,
                                             *set.scratchBuffer, 0);
        // The second top level's records begin where the first's end: with counts of 6 and 2, it
        // reads from record 6.
        first += set.instanceCountPerTlas[t];
        set.submittedEntries.push_back(entry);
    }
    // Lets the rays traced afterwards see the finished structures.
    command.commands().accelerationStructureUseBarrier();
    gpu.set_value(command.submitAndWait());
    set.state = ConstructionState::TopLevelBuilt;
    // The entries were needed only between allocation and build; the hierarchy has been given the
    // structures. Cleared, the list is ready for allocateTopLevel to append to again.
    set.tlasEntries.clear();
}

} // namespace vistrel::renderer::vulkan
