/*
 * Builds ray-tracing acceleration structures into a pending set, swaps that set in as the primary
 * one and binds it to ray-tracing draw calls. buildBVH drives the work from the calling thread,
 * while device work and the swap run as scheduler jobs. A failure inside a guarded job is stored,
 * makes the later guarded jobs do nothing, and is rethrown by the job that waits for the build.
 * Each set keeps its hierarchy together with the buffers the hit shaders read, so both change in
 * one step. The former primary set moves to the secondary slot and stays there while it is still
 * needed.
 */
#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"

#include "rl/bvh/VulkanRaytracingBuildSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/device/VulkanUtil.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/memory/MemoryPool.h"

#include "foundation/Log.h"
#include "rl/bvh/BvhFaceMaplets.h"
#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/GpuMemoryTrackerBase.h"
#include "rhi/RenderExecutor.h"
#include "rhi/shader/UberParams.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "rl/scene/SceneRendering.h"
#include "rl/settings/RenderSettings.h"
#include "vulkan/raytracing/AccelerationStructureHierarchy.h"
#include "vulkan/raytracing/AccelerationStructureResource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vistrel::renderer::vulkan {

namespace {

// The hit and miss shaders of every ray-tracing call: a hit reports its distance, a miss -1; the
// any-hit shader lets rays through the holes of masked faces.
constexpr std::string_view HitAndMissShaders = "Vistrel/Lighting/BvhRTX.glsl";
// The hit shaders of transparent geometry (hit group 1): shadow and occlusion rays pass it.
constexpr std::string_view TransparentHitShaders = "Vistrel/Lighting/BvhRTXAlpha.glsl";
// Bits tested against the vertex attribute mask that was given to the constructor.
constexpr uint32_t TextureCoordinatesAttribute = uint32_t(rl::bvh::ASVtxAttributeBits::UVs);
constexpr uint32_t NormalsAttribute = uint32_t(rl::bvh::ASVtxAttributeBits::Normals);

} // namespace

// Indexed by JobCategory when the times are logged, so the order here must follow the enumerators.
const std::array<std::string_view, VulkanRaytracingAccelerationStructureUpdateManager::JobCategoryCount>
    VulkanRaytracingAccelerationStructureUpdateManager::JobCategoryLabels = {
        "Allocation", "Preparation", "Build (Bottom-Level)", "Build (Top-Level)", "Upload", "Compaction", "Wait"};

VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData::AccelerationStructureData() = default;
VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData::AccelerationStructureData(
    AccelerationStructureData&&) noexcept = default;
VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData&
VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData::operator=(
    AccelerationStructureData&&) noexcept = default;
VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData::~AccelerationStructureData() = default;

void VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData::cleanup() noexcept
{
    // Assigning a fresh set drops the references the old one held and resets its state; the
    // version number alone is carried over.
    const uint32_t kept = version;
    *this = AccelerationStructureData{};
    version = kept;
}

// Neither time is known yet: both futures are stored with their category, and
// collectAndLogJobTimes adds them up once the build is done.
void VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData::trackJobTimes(
    std::pair<std::future<Microseconds>, std::shared_future<Microseconds>>&& futures, JobCategory category)
{
    cpuFutures.push_back({std::move(futures.first), category});
    gpuFutures.push_back({std::move(futures.second), category});
}

// For a job whose CPU time is already known: that goes straight into the sum, while the GPU time
// is still to come.
void VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData::trackJobTimes(
    std::pair<Microseconds, std::shared_future<Microseconds>>&& times, JobCategory category)
{
    trackJobTimes(times.first, category);
    gpuFutures.push_back({std::move(times.second), category});
}

void VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData::trackJobTimes(
    std::future<Microseconds>&& cpu, JobCategory category)
{
    cpuFutures.push_back({std::move(cpu), category});
}

void VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData::trackJobTimes(Microseconds cpu,
                                                                                                  JobCategory category)
{
    cpuTime[size_t(category)] += cpu.count();
}

void VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData::collectAndLogJobTimes(
    std::string_view name)
{
    // A wait of zero seconds polls the future without blocking, since this runs inside a scheduler
    // job.
    const auto ready = [](const auto& future) {
        return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    for (CategorizedCPUFuture& entry : cpuFutures) {
        // Validity is tested first because waiting on a future without shared state is undefined.
        if (!entry.future.valid()) {
            LOGW << "CPU future invalid when build is finished";
        } else if (!ready(entry.future)) {
            LOGW << "CPU future not ready when build is finished";
        } else {
            try {
                // get() rethrows what the job threw, hence the catch around it. It also leaves the
                // future invalid, so an entry can be read only once and the list is cleared after
                // the loop.
                cpuTime[size_t(entry.category)] += entry.future.get().count();
            } catch (const std::exception&) {
                // An aborted or failed job has no time.
            }
        }
    }
    cpuFutures.clear();
    for (CategorizedGPUFuture& entry : gpuFutures) {
        if (entry.future.valid() && ready(entry.future)) {
            try {
                gpuTime[size_t(entry.category)] += entry.future.get().count();
            } catch (const std::exception&) {
            }
        } else {
            LOGW << "GPU future not ready when build is finished";
        }
    }
    gpuFutures.clear();
    LOGD << name << ": AS build timing (jobs):";
    int64_t cpuSum = 0;
    int64_t gpuSum = 0;
    // The views need not end in a null character, so their lengths are passed as precisions.
    // Labels are padded to 20 columns and microseconds become milliseconds: 2500 is printed as
    // 2.50ms. Text beyond 159 characters is cut off.
    const auto line = [name](std::string_view label, int64_t cpu, int64_t gpu) {
        char text[160];
        std::snprintf(text, sizeof(text), "%.*s:   %-20.*s: CPU %6.2fms, GPU %6.2fms", int(name.size()), name.data(),
                      int(label.size()), label.data(), double(cpu) / 1000.0, double(gpu) / 1000.0);
        LOGD << text;
    };
    for (size_t c = 0; c < JobCategoryCount; ++c) {
        line(JobCategoryLabels[c], cpuTime[c], gpuTime[c]);
        cpuSum += cpuTime[c];
        gpuSum += gpuTime[c];
    }
    line("SUM", cpuSum, gpuSum);
}

VulkanRaytracingAccelerationStructureUpdateManager::VulkanRaytracingAccelerationStructureUpdateManager(
    std::string name, const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
    rl::bvh::SceneGeometryFunction sceneGeometry, rhi::RenderExecutor& executor, const CVarRegistry& registry,
    uint32_t vertexAttributes, std::mutex& sharedBuildMutex, rhi::IJobScheduler* gpuJobScheduler, unsigned long jobTag)
    : AccelerationStructureUpdaterBase(std::move(name), allocator, std::move(sceneGeometry), registry, vertexAttributes,
                                       sharedBuildMutex, gpuJobScheduler, jobTag)
    , m_executor(executor)
{
}

VulkanRaytracingAccelerationStructureUpdateManager::~VulkanRaytracingAccelerationStructureUpdateManager()
{
    // No iteration may run while the sets go.
    joinBuildThread();
    // Runs after the join because it releases the sets and pools that a build iteration works on.
    cleanupInternal();
}

// Gives a shared empty set instead of failing when the wanted one is not Active or Retained or has
// no hierarchy, so callers need to test `hierarchy` only. The reference points into m_sets, whose
// contents change at the next switch or cleanup.
const VulkanRaytracingAccelerationStructureUpdateManager::AccelerationStructureData&
VulkanRaytracingAccelerationStructureUpdateManager::getASData(BvhInstance instance) const
{
    static const AccelerationStructureData Empty;
    const AccelerationStructureData& set = m_sets[instance == BvhInstance::Secondary ? 1 : 0];
    const bool usable = set.state == ConstructionState::Active || set.state == ConstructionState::Retained;
    return usable && set.hierarchy ? set : Empty;
}

bool VulkanRaytracingAccelerationStructureUpdateManager::hasValidAccelerationStructure(int instance) const
{
    return (instance == 0 || instance == 1) && getASData(BvhInstance::Primary).hierarchy != nullptr;
}

bool VulkanRaytracingAccelerationStructureUpdateManager::hasTextureCoordinates() const noexcept
{
    return (getVertexAttributes() & TextureCoordinatesAttribute) != 0;
}

bool VulkanRaytracingAccelerationStructureUpdateManager::hasNormals() const noexcept
{
    return (getVertexAttributes() & NormalsAttribute) != 0;
}

// Asks the secondary slot, because the switch at the end of a build moves the primary set over it.
// A set that is Empty or Retained may be replaced this way.
bool VulkanRaytracingAccelerationStructureUpdateManager::canStartNewConstruction() const
{
    const ConstructionState state = m_sets[1].state;
    return state == ConstructionState::Empty || state == ConstructionState::Retained;
}

void VulkanRaytracingAccelerationStructureUpdateManager::cleanup()
{
    cleanupInternal();
}

void VulkanRaytracingAccelerationStructureUpdateManager::cleanupInternal() noexcept
{
    // Draw commands still queued may use buffers of the sets, so they are executed before anything
    // is released.
    m_executor.executePendingDrawCommands();
    for (AccelerationStructureData& set : m_sets) {
        set.cleanup();
    }
    m_pending.cleanup();
    m_updateScratchBuffer.reset();
    m_bottomLevels.clear();
    // Each pool goes with the last buffer or structure made from it.
    m_pools.reset();
}

bool VulkanRaytracingAccelerationStructureUpdateManager::hasMemoryPools() const noexcept
{
    return m_pools != nullptr;
}

// Makes the four memory pools, sized from the triangle budget and the bound on instances. The
// accessors below return null until this has run, and again after cleanupInternal.
void VulkanRaytracingAccelerationStructureUpdateManager::prepareVmaPools(uint64_t instanceBound)
{
    const int32_t budget = getBvhCullingParameters(false).maxTriangleCount;
    // Existing pools are kept even if the budget has changed since. A negative budget gives no
    // size to plan with, so no pools are made and structures come from the device's default pool.
    if (m_pools || m_device == nullptr || budget < 0) {
        return;
    }
    // Bytes stored per face: its maplet record, one 32-bit word and, when texture coordinates are
    // kept, another 4 bytes.
    const uint64_t faceBytes =
        sizeof(rl::bvh::FaceMaplet) + sizeof(uint32_t) + (hasTextureCoordinates() ? sizeof(int32_t) : 0);
    const raytracing_build::PoolSizes sizes =
        raytracing_build::poolSizes(uint64_t(budget), instanceBound, getVertexAttributes(), faceBytes);
    const uint64_t shaders = sizes.shaderBuffers;
    const uint64_t inputs = sizes.buildInputs;
    const auto make = [this](VmaMemoryUsage usage, uint64_t blockSize, uint64_t initialSize, const char* name,
                             vk::BufferUsageFlags bufferUsage, vk::DeviceSize alignment) {
        // Shared ownership lets a buffer or structure hold its pool beyond the reset of m_pools.
        auto pool = std::make_shared<MemoryPool>(
            m_device->createVmaPool(usage, blockSize, initialSize, name, bufferUsage, alignment));
        if (getGPUResourceAllocator()) {
            getGPUResourceAllocator()->getMemoryTracker().addMemoryPool(getName(), *pool, name);
        }
        return pool;
    };
    using Usage = vk::BufferUsageFlagBits;
    auto pools = std::make_unique<Pools>();
    // Shader buffers and build inputs are both uploaded through staging memory, so this pool is
    // sized by their sum. With 30 MiB of shader buffers and 50 MiB of inputs it starts at 160 MiB.
    pools->staging = make(VmaMemoryUsage::CpuOnly, raytracing_build::poolBlockSize(shaders + inputs),
                          2 * (shaders + inputs), "RaytracingStorageStagingBufferPool", Usage::eTransferSrc, 0);
    const uint64_t inputBlock = raytracing_build::poolBlockSize(inputs);
    // The initial size is two whole blocks here, whereas the shader buffer pool starts at twice
    // the bytes needed.
    pools->buildInputs = make(VmaMemoryUsage::GpuOnly, inputBlock, 2 * inputBlock, "AccelerationStructureBuildPool",
                              Usage::eTransferDst | Usage::eStorageBuffer | Usage::eShaderDeviceAddress
                                  | Usage::eAccelerationStructureBuildInputReadOnlyKHR,
                              0);
    pools->shaderBuffers = make(VmaMemoryUsage::GpuOnly, raytracing_build::poolBlockSize(shaders), 2 * shaders,
                                "RayTracingShaderBufferPool", Usage::eTransferDst | Usage::eStorageBuffer, 0);
    // 128 MiB, for the block as well as the initial size; unlike the other pools it does not
    // follow the triangle budget.
    constexpr uint64_t StructurePoolSize = uint64_t(128) << 20;
    pools->structures =
        make(VmaMemoryUsage::GpuOnly, StructurePoolSize, StructurePoolSize, "Raytracing AS Pool",
             Usage::eAccelerationStructureStorageKHR | Usage::eShaderDeviceAddress, raytracing_build::ScratchAlignment);
    // Stored only once all four pools exist: if making one throws, m_pools stays null and the next
    // call starts over.
    m_pools = std::move(pools);
}

std::shared_ptr<MemoryPool> VulkanRaytracingAccelerationStructureUpdateManager::stagingPool() const
{
    return m_pools ? m_pools->staging : nullptr;
}

std::shared_ptr<MemoryPool> VulkanRaytracingAccelerationStructureUpdateManager::structurePool() const
{
    return m_pools ? m_pools->structures : nullptr;
}

std::shared_ptr<MemoryPool> VulkanRaytracingAccelerationStructureUpdateManager::buildInputPool() const
{
    return m_pools ? m_pools->buildInputs : nullptr;
}

std::shared_ptr<MemoryPool> VulkanRaytracingAccelerationStructureUpdateManager::shaderBufferPool() const
{
    return m_pools ? m_pools->shaderBuffers : nullptr;
}

// The reference does not own the pool. A structure made from it should pass through pooled(),
// which ties the pool's lifetime to the structure's.
MemoryPool& VulkanRaytracingAccelerationStructureUpdateManager::structureSource() const
{
    return m_pools && m_pools->structures ? *m_pools->structures : m_device->getDefaultMemoryPool();
}

// Lets the structure keep its pool alive, so that cleanupInternal may drop m_pools while someone
// still holds the structure.
std::shared_ptr<AccelerationStructureResource>
VulkanRaytracingAccelerationStructureUpdateManager::pooled(std::shared_ptr<AccelerationStructureResource> made) const
{
    return raytracing_build::keepingPoolAlive(std::move(made), structurePool());
}

// Tells whether the hit shaders may look up masks in the bindless texture table; false without a
// device.
bool VulkanRaytracingAccelerationStructureUpdateManager::bindlessMasksTraced()
{
    if (m_device == nullptr) {
        return false;
    }
    const vk::PhysicalDeviceProperties& properties = m_device->getPhysicalDeviceProperties();
    if (rayTracingReadsBindlessTextures(properties)) {
        return true;
    }
    // Asked again at ray-tracing calls that need bindless textures, so the note is logged once per
    // manager.
    if (!m_bindlessMasksNoted) {
        m_bindlessMasksNoted = true;
        LOGI << getName() << ": masked surfaces block traced rays where they are cut out: the device "
             << properties.deviceName.data()
             << " (Mesa's software device) cannot read the bindless texture table in ray-tracing stages";
    }
    return false;
}

// Completes the draw call for the chosen set and executes it. Returns false, with the draw call
// unchanged, when that set has no usable hierarchy. The shader programs and uber parameters
// already in the draw call are replaced, so a caller passes its own through `shaderName` and
// `params`.
bool VulkanRaytracingAccelerationStructureUpdateManager::executeRaytracingCall(rhi::DrawCall& drawCall,
                                                                               std::string_view shaderName,
                                                                               const rhi::shader::UberParams& params,
                                                                               int topLevelIndex, BvhInstance instance)
{
    const AccelerationStructureData& set = getASData(instance);
    if (!set.hierarchy) {
        return false;
    }
    // Index 1 counts only if the hierarchy has a second top level; any other request falls back to
    // level 0.
    const int topLevel = topLevelIndex == 1 && set.hierarchy->getTopLevelStructures().size() > 1 ? 1 : 0;
    // The last number of a hit shader is its hit group: group 0 serves opaque and masked geometry.
    drawCall.shaderPrograms = {
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::RAY_GENERATION, shaderName, "main", 0},
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::CLOSEST_HIT, HitAndMissShaders, "main", 0},
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::MISS, HitAndMissShaders, "main", 0},
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::ANY_HIT, HitAndMissShaders, "main", 0},
    };
    // The instances of transparent and water batches name hit group 1: the pipeline has it
    // whenever the set holds such batches, whatever the setting says now (it may have changed
    // since the build), so that no ray reads past the binding table's hit records. Rays over such
    // a set must run the any-hit shaders (BVH_TRANSPARENT_BATCHES: they do not ask for opaque
    // geometry).
    const bool transparentBatches = set.batching.batchCountPerType[GeometryType::Alpha] > 0
                                    || set.batching.batchCountPerType[GeometryType::Water] > 0;
    // The setting can add the second hit group to a set without such batches, but it cannot remove
    // the group from a set that has them.
    if (transparentBatches || rl::settings::showAlphaMaterialInReflections(registry(), m_executor)) {
        drawCall.shaderPrograms.push_back(
            rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::CLOSEST_HIT, TransparentHitShaders, "main", 1});
        drawCall.shaderPrograms.push_back(
            rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::ANY_HIT, TransparentHitShaders, "main", 1});
    }
    // The caller's parameters are copied first, so that the macros set from here on take
    // precedence over them.
    drawCall.uberParams = params;
    drawCall.uberParams.setEmptyMacro("BVH_RTX", true);
    drawCall.uberParams.setEmptyMacro("BVH_TRANSPARENT_BATCHES", transparentBatches);
    // Rays over a set without water trace with the pipeline of the traces that see none.
    if (set.batching.batchCountPerType[GeometryType::Water] == 0) {
        drawCall.uberParams.setEmptyMacro("SEPARATE_WATER", false);
    }
    updateDrawcallUberParams(drawCall.uberParams);
    updateDrawcallUniforms(drawCall, instance);
    drawCall.uniformAccelerationStructure("topLevelAS", set.hierarchy, topLevel);
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    const auto optional = rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL);
    // The mask test's inputs; rays that ask for opaque geometry never read them. The hit shaders
    // reach the scene's textures in texture arrays, and in the bindless table where the device's
    // ray-tracing stages can read it (on Mesa's software device every face then covers everywhere).
    constexpr uint32_t Bindless = 1;
    constexpr uint32_t TextureArrays = 2;
    const rl::ISceneRenderingManager* tables = getMaterialTables();
    // Without material tables this is 0, which matches neither handle type. `readable` is then
    // false, and the block below never dereferences the null pointer.
    const uint32_t handles = tables ? tables->getRequiredTextureHandleType() : 0;
    const bool readable = handles == TextureArrays || (handles == Bindless && bindlessMasksTraced());
    // The order of the tests matters: setSceneTextureMacros changes the draw call's macros, so it
    // is called only once the buffers are known to exist and the handles to be readable. Its
    // result must name the same handle type the tables require, otherwise the mask inputs are left
    // out.
    if (set.uvsBuffer && set.faceDataBuffer && set.uvsTransformsBuffer && readable
        && rl::setSceneTextureMacros(drawCall.uberParams, *tables) == int(handles)) {
        drawCall.uberParams.setEmptyMacro("USE_MASK_UVS_BUFFER", true);
        rl::updateMaterialUniforms(drawCall, *tables);
        const auto bind = [&drawCall, read, optional](const char* name, const std::shared_ptr<BufferResource>& buffer) {
            drawCall.attachResource(name, rhi::StorageBufferBindingDefinition{buffer, 0, 0, read}, optional);
        };
        bind("Indices", set.indexBuffer);
        bind("UVs", set.uvsBuffer);
        // The transforms are stored per instance, and each top level has its own instances, so the
        // buffer must match the level being traced.
        bind("PerInstanceUVTransforms", topLevel == 1 ? set.secondUvsTransformsBuffer : set.uvsTransformsBuffer);
        bind("FaceData", set.faceDataBuffer);
        // The GI's rays find the texels their hits meet.
        if (set.faceTexels) {
            drawCall.uberParams.setEmptyMacro("USE_FACE_TEXELS", true);
            bind("BvhFaceMasks", set.faceTexels);
        }
    }
    // The closest-hit shader reports the normal at each hit (and every shader tracing the set
    // takes the payload with room for it, BvhHitPayload.glsl).
    if (set.normalBuffer) {
        // The indices are bound here as well, because a set may have normals while the mask block
        // above was skipped. If both blocks run, they bind the same buffer under the same name.
        drawCall.uberParams.setEmptyMacro("USE_NORMALS", true);
        drawCall.attachResource("Normals", rhi::StorageBufferBindingDefinition{set.normalBuffer, 0, 0, read}, optional);
        drawCall.attachResource("Indices", rhi::StorageBufferBindingDefinition{set.indexBuffer, 0, 0, read}, optional);
    }
    // Only the shaders that read lightmaps or albedo at their hits declare these.
    if (set.faceMaplets && set.mapletWords) {
        // Bound only as a pair: a face's maplet refers by position to the instances that the words
        // describe.
        drawCall.attachResource("BvhFaceMaplets", rhi::StorageBufferBindingDefinition{set.faceMaplets, 0, 0, read},
                                optional);
        drawCall.attachResource("BvhMapletWords", rhi::StorageBufferBindingDefinition{set.mapletWords, 0, 0, read},
                                optional);
    }
    if (set.faceAlbedo) {
        drawCall.attachResource("BvhFaceAlbedo", rhi::StorageBufferBindingDefinition{set.faceAlbedo, 0, 0, read},
                                optional);
    }
    if (set.faceEntity) {
        drawCall.attachResource("BvhFaceEntity", rhi::StorageBufferBindingDefinition{set.faceEntity, 0, 0, read},
                                optional);
    }
    m_executor.executeDrawCall(drawCall);
    return true;
}

// Runs one whole build and returns when the new set has become primary or the build has ended
// without it. The steps fill m_pending in order, each using what the earlier ones left there.
// m_sets is not touched before the switch, so after a failure the structures in use remain as they
// were.
rl::bvh::AccelerationStructureUpdaterBase::BvhBuildResult
VulkanRaytracingAccelerationStructureUpdateManager::buildBVH(const std::vector<rl::bvh::BvhModelInstance>& models,
                                                             std::vector<rl::bvh::BvhMeshletInstance>&)
{
    // Without a device there is nothing to build, which counts as success.
    if (m_device == nullptr) {
        return BvhBuildResult::Success;
    }
    AccelerationStructureData& set = m_pending;
    // Transfers left over from an earlier build are only reported here; the cleanup below drops
    // them.
    if (!set.transfers.empty()) {
        reportPendingTransfers(0);
    }
    // A failure ends its own build only: the next one starts afresh.
    m_storedException = nullptr;
    try {
        set.cleanup();
        prepareBuildInputs(models, set);
        allocateGpuBuffers(set);
        prepareBuildDataInStagingBuffers(set);
        uploadBuffers(set);
        generateAndScheduleBuildJobs(set);
        waitUntilConstructionIsFinishedAndEvaluateResults(set);
        // The switch runs as a job, so that it happens in turn with the render thread's other work
        // and not while a draw call is reading the sets.
        jobScheduler().executeUntimedJob(
            [this](rhi::RenderExecutor&) {
                switchToNewBvh();
                return false;
            },
            "Switch Vulkan AS", 0);
    } catch (const rhi::IJobScheduler::JobAbortException&) {
        discardPendingData();
        return BvhBuildResult::Aborted;
    } catch (const vk::OutOfDeviceMemoryError& error) {
        // This clause must stand before the one for std::exception, from which the error derives,
        // or the caller could not tell a lack of memory from other failures.
        LOGE << "BVH build aborted because of not enough device memory: " << error.what();
        discardPendingData();
        return BvhBuildResult::OutOfMemory;
    } catch (const std::exception& error) {
        LOGE << "Caught exception when building acceleration structure: " << error.what();
        discardPendingData();
        return BvhBuildResult::Failed;
    }
    // The switch has already happened here: an abort requested in the meantime changes the result
    // returned, not the set in use.
    return isAbortRequested() ? BvhBuildResult::Aborted : BvhBuildResult::Success;
}

// `kind` is 0 for a full build and 1 for a geometry update, and selects a counter of its own. The
// tenth report of a kind is followed by the closing message; from the eleventh call on, nothing is
// logged.
void VulkanRaytracingAccelerationStructureUpdateManager::reportPendingTransfers(int kind)
{
    constexpr int MostReports = 10;
    int& reports = m_pendingTransferReports[kind];
    if (reports >= MostReports) {
        return;
    }
    ++reports;
    LOGE << getName() << ": Pending Transfers for " << (kind == 0 ? "full BVH build" : "update BVH geometry")
         << " is not empty at the beginning of a new build.";
    if (reports == MostReports) {
        LOGE << "Too many Pending Transfers messages. Ignoring all future ones.";
    }
}

void VulkanRaytracingAccelerationStructureUpdateManager::discardPendingData() noexcept
{
    // Only once no job of the build can run any more (they run in order before the wait).
    m_pending.submittedEntries.clear();
    m_pending.cleanup();
    // A future left from this build could already be ready and make the next build's wait end too
    // early.
    m_pendingTlasFuture = {};
}

// Wraps one build step as a job that runs once. `set` is captured by reference and must outlive
// the job; exceptions are kept in m_storedException instead of escaping into the scheduler.
rhi::IJobScheduler::Job VulkanRaytracingAccelerationStructureUpdateManager::guardedJob(AccelerationStructureData& set,
                                                                                       JobBody body)
{
    return [this, &set, body = std::move(body)](rhi::RenderExecutor&) {
        // An earlier step has failed, and this one would work on its missing results. Skipping it
        // also preserves the first error, which is the one reported.
        if (m_storedException) {
            return false;
        }
        try {
            body(set);
        } catch (const vk::OutOfDeviceMemoryError&) {
            handleOutOfDeviceMemory(set);
        } catch (...) {
            m_storedException = std::current_exception();
        }
        return false;
    };
}

// To be called from within a catch block, since std::current_exception() is empty elsewhere. It
// empties both lists of compaction candidates and stores the error, so the guarded jobs still
// queued do nothing.
void VulkanRaytracingAccelerationStructureUpdateManager::handleOutOfDeviceMemory(AccelerationStructureData& set)
{
    set.modelCompactionCandidates.clear();
    set.animatedCompactionCandidates.clear();
    LOGE << "ran out of GPU memory during BVH build (" << getName() << ")";
    m_storedException = std::current_exception();
}

// Ends the build on the calling thread's side: a job polls for the top level's completion, then
// releases what only the build needed. A stored failure leaves through this job and reaches the
// catch clauses of buildBVH.
void VulkanRaytracingAccelerationStructureUpdateManager::waitUntilConstructionIsFinishedAndEvaluateResults(
    AccelerationStructureData& set)
{
    const Microseconds waited = jobScheduler().executeUntimedJob(
        [this, &set](rhi::RenderExecutor&) {
            // Tested before the future: after a failure the job that would provide the top level's
            // future may have been skipped, and the poll would never end.
            if (m_storedException) {
                std::rethrow_exception(m_storedException);
            }
            if (!m_pendingTlasFuture.valid()
                || m_pendingTlasFuture.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                // True asks the scheduler to run the job again later, so the render thread is not
                // blocked while the GPU is still building.
                return true;
            }
            m_blasTimings.checkFuturesAndUpdateStatistics();
            m_tlasTimings.checkFuturesAndUpdateStatistics();
            set.collectAndLogJobTimes(getName());
            // The submitted entries are held until here because the GPU may use their resources
            // until the build has completed.
            set.submittedEntries.clear();
            set.blasEntries.clear();
            // Dynamic models and animated vegetation refit the top levels from their records later.
            if (set.dynamicModels.empty() && set.animatedModels.empty()) {
                set.instanceBuffer.reset();
            }
            set.inputs.reset();
            // Finished does not yet make the set usable: getASData accepts Active and Retained
            // only, and the switch sets Active.
            set.state = ConstructionState::Finished;
            return false;
        },
        "WaitForASBuildDone", 0);
    set.trackJobTimes(waited, JobCategory::Wait);
}

// Moves the sets along by one place, pending to primary and primary to secondary, and decides
// whether the former primary is kept.
void VulkanRaytracingAccelerationStructureUpdateManager::switchToNewBvh()
{
    // The new set becomes Primary; the old one stays usable as Secondary while the blending
    // between the two needs it.
    m_sets[1] = std::move(m_sets[0]);
    // Must follow the move above, which saves the primary set before it is overwritten.
    m_sets[0] = std::move(m_pending);
    // Plain values such as the state survive a move, so the pending set is reset explicitly for
    // the next build.
    m_pending.cleanup();
    // Each switch hands out a new number: with the counter at 5 the set gets version 5 and the
    // next one gets 6.
    m_sets[0].version = m_versionCounter++;
    m_sets[0].state = ConstructionState::Active;
    AccelerationStructureData& old = m_sets[1];
    old.cpuTime = {};
    old.gpuTime = {};
    old.cpuFutures.clear();
    old.gpuFutures.clear();
    // This is the case at the first build, when the primary slot held nothing.
    if (!old.hierarchy) {
        old.state = ConstructionState::Empty;
    } else if (!canReleaseSecondaryAccelerationStructureInstance()) {
        // Retained keeps the old set visible to getASData. Otherwise it is cleaned up at once,
        // which frees its memory before another build begins.
        old.state = ConstructionState::Retained;
    } else {
        old.cleanup();
    }
    m_pendingTlasFuture = {};
}

// Replaces the maplet words of the primary set and leaves its acceleration structure as it is. The
// instances must keep the order they had when that set was built, because its faces refer to them
// by position.
rl::bvh::AccelerationStructureUpdaterBase::BvhBuildResult
VulkanRaytracingAccelerationStructureUpdateManager::updateGeometryAttributesInBVH(
    const std::vector<rl::bvh::BvhMeshletInstance>& meshletInstances, size_t)
{
    if (m_device == nullptr) {
        return BvhBuildResult::Success;
    }
    if (!m_pending.transfers.empty()) {
        reportPendingTransfers(1);
    }
    // The faces of the set in use name these instances by position.
    const std::vector<uint32_t> words = rl::bvh::MapletWordsOf(meshletInstances);
    try {
        // `words` can be captured by reference because this call returns only after the job has
        // ended.
        jobScheduler().executeUntimedJob(
            [this, &words](rhi::RenderExecutor&) {
                AccelerationStructureData& set = m_sets[0];
                // Before the first successful build there is no set whose words could be replaced.
                if (isAbortRequested() || !set.hierarchy) {
                    return false;
                }
                const uint64_t bytes = words.size() * sizeof(uint32_t);
                // The destination comes from GPU-only memory that the CPU cannot be expected to
                // map, so the words go through a staging buffer.
                auto staging =
                    raytracing_build::stagingBuffer(*m_device, "MapletWordsStagingBuffer", bytes, stagingPool());
                std::memcpy(staging->map(), words.data(), bytes);
                staging->unmap();
                auto buffer = raytracing_build::shaderBuffer(*m_device, "BvhMapletWords", bytes, shaderBufferPool());
                raytracing_build::TimedCommand command(*m_device);
                command.commands().copyBuffer(staging->handle(), buffer->handle(), bytes, 0, 0);
                // Makes the copied words visible to shader reads in later commands, whichever
                // stage they run in.
                command.commands().pipelineBarrier(
                    vk::PipelineStageFlagBits::eTransfer, vk::PipelineStageFlagBits::eAllCommands,
                    vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eShaderRead));
                // Waiting is required because the staging buffer is released at the end of this
                // job, while the GPU would otherwise still be copying from it.
                command.submitAndWait();
                // Swapped in only after the copy has completed, so a draw call never binds a
                // half-filled buffer; if an earlier step throws, the old words stay in use.
                set.mapletWords = std::move(buffer);
                set.mapletWordCount = words.size();
                return false;
            },
            "UpdateMetadataBuffers", 0);
    } catch (const rhi::IJobScheduler::JobAbortException&) {
        return BvhBuildResult::Aborted;
    } catch (const std::exception& error) {
        LOGE << "Caught exception when updating acceleration structure: " << error.what();
        return BvhBuildResult::Failed;
    }
    return isAbortRequested() ? BvhBuildResult::Aborted : BvhBuildResult::Success;
}

} // namespace vistrel::renderer::vulkan
