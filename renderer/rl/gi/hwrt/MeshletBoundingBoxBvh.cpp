#include "rl/gi/hwrt/MeshletBoundingBoxBvh.h"

#include "rl/bvh/BvhMeshlet.h"
#include "rl/bvh/VulkanRaytracingBuildSupport.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/settings/RenderSettings.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/TypedBuffers.h"
#include "rhi/TransferOperation.h"
#include "rhi/shader/UberParams.h"
#include "vulkan/device/Device.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/raytracing/AccelerationStructureHierarchy.h"
#include "vulkan/raytracing/AccelerationStructureResource.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

namespace vistrel::renderer::rl::gi::hwrt {

namespace {

constexpr std::string_view BoxQueryShader = "Vistrel/GI/MeshletBBRayQueriesTracing.glsl";
constexpr std::string_view BoxDebugShader = "Vistrel/GI/MeshletBBDebugTrace.glsl";
// The request grid's tiles, in pixels a side.
constexpr uint32_t CaptureRequestTile = 3;
constexpr uint32_t InteractiveRequestTile = 6;
// A capture waits this long for a readback each frame.
constexpr std::chrono::nanoseconds CaptureReadbackWait(10'000'000);
// The culling's hit-count scale is 1 for one request per 3 x 3 pixels of a 1920 x 1080 view.
constexpr float FullCaptureRayRequests = 230400.0f;

using BoxStructure = vulkan::AccelerationStructureResource;

MeshletBoundingBoxBvh::AabbWithIndex meshletBoxRecord(const bvh::BvhMeshlet& meshlet, uint32_t index, uint32_t instance)
{
    MeshletBoundingBoxBvh::AabbWithIndex box{};
    const glm::vec3& low = meshlet.aabb.getMin();
    const glm::vec3& high = meshlet.aabb.getMax();
    for (int k = 0; k < 3; ++k) {
        // An empty meshlet's box (minimum above maximum) becomes the point at its minimum: the
        // device takes inverted boxes as undefined input.
        box.min[k] = low[k];
        box.max[k] = std::max(high[k], low[k]);
    }
    box.meshletIndex = index;
    box.instanceNumber = instance;
    return box;
}

rhi::BufferUsageFlags boxCounterUsage()
{
    return rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_SRC
           | rhi::BufferUsageFlagBits::TRANSFER_DST;
}

bool hasModel(const std::shared_ptr<world::ModelEntity>& entity)
{
    return entity && entity->getModelData();
}

} // namespace

MeshletBoundingBoxBvh::MeshletBoundingBoxBvh(const rhi::GPUResourceAllocatorPtr& allocator, SceneSource scene,
                                             rhi::RenderExecutor& executor, vulkan::Device& device,
                                             const CVarRegistry& registry)
    : rhi::GPUResourceAllocatorUser("MeshletBoundingBoxBvh", allocator, 0,
                                    rhi::GpuMemoryTrackerBase::AllocationGroup(3))
    , m_scene(std::move(scene))
    , m_executor(executor)
    , m_device(device)
    , m_registry(registry)
{
    m_requestCounter = allocateBufferPtr<rhi::SSBO>("RayQueryRequestCounter", 4, nullptr, boxCounterUsage(),
                                                    rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    m_executor.clearBuffer(*m_requestCounter);
}

MeshletBoundingBoxBvh::~MeshletBoundingBoxBvh()
{
    m_requests.reset();
    m_requestCounter.reset();
    m_pendingReadback.reset();
    m_readbackMapping = rhi::BufferObject::ScopedMapping();
    m_readback.reset();
    for (std::shared_ptr<rhi::SSBO>& buffer : m_hitCounts) {
        buffer.reset();
    }
    m_blasCache.clear();
    m_instanceBuffer.reset();
    m_hierarchy.reset();
    m_boxBuffer.reset();
}

void MeshletBoundingBoxBvh::clearBLASCache()
{
    m_blasCache.clear();
}

void MeshletBoundingBoxBvh::updateBLASCachePerModel(const std::vector<std::shared_ptr<world::ModelData>>& models,
                                                    vulkan::CommandBuffer& commands,
                                                    std::vector<std::shared_ptr<vulkan::BufferResource>>& keepAlive)
{
    std::unordered_set<world::EntityId> present;
    std::vector<size_t> added;
    std::vector<AabbWithIndex> newBoxes;
    for (size_t i = 0; i < models.size(); ++i) {
        const std::shared_ptr<world::ModelData>& model = models[i];
        // A model without meshlets gets no bottom level (its entities no instance) until it has
        // some; a model listed twice gets one.
        if (!model || !present.insert(model->getEntityId()).second || m_blasCache.count(model->getEntityId())
            || model->getMeshlets().empty()) {
            continue;
        }
        added.push_back(i);
        for (const std::shared_ptr<bvh::BvhMeshlet>& meshlet : model->getMeshlets()) {
            newBoxes.push_back(meshletBoxRecord(*meshlet, 0, 0));
        }
    }
    size_t deleted = 0;
    for (auto it = m_blasCache.begin(); it != m_blasCache.end();) {
        if (present.count(it->first)) {
            ++it;
        } else {
            it = m_blasCache.erase(it);
            ++deleted;
        }
    }
    PLOG_DEBUG << "Deleted " << deleted << " cached bounding box BLAS";
    if (added.empty() || newBoxes.empty()) {
        return;
    }
    const uint64_t bytes = newBoxes.size() * sizeof(AabbWithIndex);
    auto staging = vulkan::raytracing_build::stagingBuffer(m_device, "NewAabbDataStaging", bytes);
    std::memcpy(staging->map(), newBoxes.data(), bytes);
    staging->unmap();
    auto boxes = vulkan::raytracing_build::buildInputBuffer(m_device, "NewAabbData", bytes);
    commands.copyBuffer(staging->handle(), boxes->handle(), bytes, 0, 0);
    commands.pipelineBarrier(
        vk::PipelineStageFlagBits::eTransfer, vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR,
        vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eAccelerationStructureReadKHR));
    keepAlive.push_back(staging);
    keepAlive.push_back(boxes);

    std::vector<std::pair<std::shared_ptr<BoxStructure>, uint64_t>> built;
    uint64_t scratch = 0;
    uint64_t first = 0;
    for (size_t i : added) {
        const size_t count = models[i]->getMeshlets().size();
        const std::string name = "MeshletBLAS" + std::to_string(i);
        std::shared_ptr<BoxStructure> structure = m_device.createBottomLevelAabbAccelerationStructure(
            name.c_str(), count, boxes, sizeof(AabbWithIndex), first * sizeof(AabbWithIndex),
            m_device.getDefaultMemoryPool());
        m_blasCache[models[i]->getEntityId()] = structure;
        built.emplace_back(structure, scratch);
        const uint64_t alignment = vulkan::raytracing_build::ScratchAlignment;
        scratch += (structure->getBuildScratchBufferSize() + alignment - 1) / alignment * alignment;
        first += count;
    }
    auto scratchBuffer = vulkan::raytracing_build::scratchBuffer(m_device, "BuildScratchBuffer", scratch);
    keepAlive.push_back(scratchBuffer);
    for (const auto& [structure, offset] : built) {
        structure->recordBuildCommands(commands, *scratchBuffer, offset);
    }
    commands.accelerationStructureBuildBarrier();
    PLOG_DEBUG << "Number of new Meshlet BLAS: " << built.size();
}

void MeshletBoundingBoxBvh::buildMeshletBvh()
{
    const std::vector<std::shared_ptr<world::ModelData>> models = m_scene.models();
    const std::vector<std::shared_ptr<world::ModelEntity>> entities = m_scene.entities();
    vulkan::CommandTarget::AutoSubmitCommand command =
        m_device.defaultComputeCommandTarget().allocateAndExecuteOneTimeBuffer();
    std::vector<std::shared_ptr<vulkan::BufferResource>> keepAlive;
    updateBLASCachePerModel(models, command, keepAlive);

    std::vector<AabbWithIndex> boxes;
    std::vector<uint32_t> firstIndices;
    std::vector<glm::mat4> transforms;
    std::vector<std::shared_ptr<BoxStructure>> levels;
    uint32_t meshletIndex = 0;
    for (const std::shared_ptr<world::ModelEntity>& entity : entities) {
        if (!hasModel(entity)) {
            continue;
        }
        const world::ModelData& model = *entity->getModelData();
        const auto cached = m_blasCache.find(model.getEntityId());
        // Entities of models without boxes still take their global indices (the hit counts walk
        // every entity), but no instance.
        if (cached != m_blasCache.end()) {
            firstIndices.push_back(meshletIndex);
            transforms.push_back(entity->getTransformMatrix());
            levels.push_back(cached->second);
        }
        for (const std::shared_ptr<bvh::BvhMeshlet>& meshlet : model.getMeshlets()) {
            boxes.push_back(meshletBoxRecord(*meshlet, meshletIndex, uint32_t(transforms.size())));
            ++meshletIndex;
        }
    }
    if (boxes.empty() || levels.empty()) {
        // The bottom levels of this build still finish.
        command.submitAndWait();
        return;
    }
    m_meshletBoxes = std::move(boxes);
    const uint64_t boxBytes = m_meshletBoxes.size() * sizeof(AabbWithIndex);
    auto boxStaging = vulkan::raytracing_build::stagingBuffer(m_device, "AabbDataStaging", boxBytes);
    std::memcpy(boxStaging->map(), m_meshletBoxes.data(), boxBytes);
    boxStaging->unmap();
    m_boxBuffer = vulkan::raytracing_build::buildInputBuffer(m_device, "AabbData", boxBytes);
    command.copyBuffer(boxStaging->handle(), m_boxBuffer->handle(), boxBytes, 0, 0);
    keepAlive.push_back(boxStaging);
    allocateHitCountBuffers(unsigned(m_meshletBoxes.size()));

    const auto instanceCount = uint32_t(levels.size());
    const uint64_t instanceBytes = uint64_t(instanceCount) * sizeof(vk::AccelerationStructureInstanceKHR);
    auto staging = vulkan::raytracing_build::stagingBuffer(m_device, "MeshletBBInstancesStaging", instanceBytes);
    auto* records = static_cast<vk::AccelerationStructureInstanceKHR*>(staging->map());
    auto hierarchy = std::make_shared<vulkan::AccelerationStructureHierarchy>();
    for (uint32_t j = 0; j < instanceCount; ++j) {
        vk::AccelerationStructureInstanceKHR record;
        record.transform = vulkan::raytracing_build::instanceTransform(transforms[j]);
        record.instanceCustomIndex = firstIndices[j];
        record.mask = 0xFF;
        record.instanceShaderBindingTableRecordOffset = 0;
        record.flags = 0;
        record.accelerationStructureReference = levels[j]->getDeviceAddress();
        records[j] = record;
        hierarchy->addBottomLevelStructure(levels[j]);
    }
    staging->unmap();
    m_instanceBuffer = vulkan::raytracing_build::buildInputBuffer(m_device, "MeshletBBInstances", instanceBytes);
    command.copyBuffer(staging->handle(), m_instanceBuffer->handle(), instanceBytes, 0, 0);
    keepAlive.push_back(staging);
    command.pipelineBarrier(
        vk::PipelineStageFlagBits::eTransfer,
        vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR | vk::PipelineStageFlagBits::eRayTracingShaderKHR,
        vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite,
                          vk::AccessFlagBits::eAccelerationStructureReadKHR | vk::AccessFlagBits::eShaderRead));

    std::shared_ptr<BoxStructure> topLevel = m_device.createTopLevelAccelerationStructure(
        "MeshletBBTLAS", instanceCount, false, m_device.getDefaultMemoryPool());
    auto scratch = vulkan::raytracing_build::scratchBuffer(m_device, "TLASBuildScratchBuffer",
                                                           topLevel->getBuildScratchBufferSize());
    keepAlive.push_back(scratch);
    topLevel->recordBuildCommands(command, 0, instanceCount, m_instanceBuffer, *scratch, 0);
    command.accelerationStructureUseBarrier();
    if (!command.submitAndWait()) {
        throw std::runtime_error("The meshlet bounding box structures could not be built");
    }
    hierarchy->addTopLevelStructure(topLevel);
    m_hierarchy = std::move(hierarchy);
    m_built = true;
}

void MeshletBoundingBoxBvh::allocateHitCountBuffers(unsigned count)
{
    const unsigned bytes = 4 * std::max(count, 1u);
    for (std::shared_ptr<rhi::SSBO>& buffer : m_hitCounts) {
        buffer.reset();
        buffer = allocateBufferPtr<rhi::SSBO>("MeshletHitCountBuffer", bytes, nullptr, boxCounterUsage(),
                                              rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
        m_executor.clearBuffer(*buffer);
    }
    // A copy into the old readback buffer may still be pending: it is kept until that copy is
    // consumed or dropped with it.
    m_pendingReadback.reset();
    m_readbackMapping = rhi::BufferObject::ScopedMapping();
    m_readback.reset();
    m_readback = allocateBufferPtr<rhi::SSBO>("MeshletHitCountBufferReadback", bytes, nullptr,
                                              rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE)
                                                  | rhi::BufferUsageFlagBits::TRANSFER_DST,
                                              rhi::MemoryPropertyFlags(rhi::MemoryPropertyFlagBits::HOST_VISIBLE)
                                                  | rhi::MemoryPropertyFlagBits::HOST_COHERENT);
    m_readbackMapping = m_readback->map(0, bytes);
}

std::shared_ptr<rhi::SSBO> MeshletBoundingBoxBvh::hitCountBuffer(unsigned index) const
{
    return m_hitCounts[index % 3];
}

std::shared_ptr<rhi::SSBO> MeshletBoundingBoxBvh::getPreviousHitCountBuffer() const
{
    return hitCountBuffer(m_currentBuffer + 2);
}

void MeshletBoundingBoxBvh::setupRayQueriesForDrawCall(rhi::DrawCall& call, rhi::shader::UberParams& macros,
                                                       const glm::uvec2& resolution, bool hqCapturing)
{
    const uint32_t tile = hqCapturing ? CaptureRequestTile : InteractiveRequestTile;
    const auto limit = uint32_t(std::max(m_registry.r_meshletRayQueriesCount.value, 1));
    m_requestCount = hqCapturing ? std::max((resolution.x / tile) * (resolution.y / tile), 1u) : limit;
    const uint64_t bytes = uint64_t(RequestBytes) * m_requestCount;
    if (!m_requests || m_requests->getSize() != bytes) {
        PLOG_DEBUG << "Reallocating ray request buffer for " << m_requestCount << " requests, resulting in "
                   << toString(MemoryAmount(bytes));
        m_requests.reset();
        m_requests = allocateBufferPtr<rhi::SSBO>("RayQueryRequests", unsigned(bytes), nullptr, boxCounterUsage(),
                                                  rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
        // The requests the old buffer held are gone: their count would take the new one's slots.
        m_executor.clearBuffer(*m_requestCounter);
        m_possibleRequests = 0;
    }
    const auto readWrite = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)
                           | rhi::BufferAccessDirectionFlagBits::WRITE;
    call.storageBuffer("RayQueryRequestCounter", m_requestCounter, readWrite, true, {});
    call.storageBuffer("RayQueryData", m_requests,
                       rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::WRITE), true, {});
    // A parameter block rather than constants: interactive frames and captures share one pipeline.
    call.attachResource("RayQueryParams",
                        rhi::DataBlock<64>::fromValue(RayQueryParameters(resolution, tile, limit, m_requestTraces)));
    macros.setEmptyMacro("USE_RAY_QUERIES", true);
    const glm::uvec2 tiles = resolution / tile;
    m_possibleRequests = uint32_t(std::min<uint64_t>(m_possibleRequests + uint64_t(tiles.x) * tiles.y, limit));
}

MeshletBoundingBoxBvh::RayQueryParams MeshletBoundingBoxBvh::RayQueryParameters(glm::uvec2 resolution, uint32_t tile,
                                                                                uint32_t maxRequests,
                                                                                uint32_t trace) noexcept
{
    // The pixel of each tile steps through all of its pixels over as many traces, by a stride
    // prime to every tile's pixel count (9 and 36).
    const uint32_t pixel = (trace * 5u) % (tile * tile);
    return {tile, maxRequests, glm::uvec2(pixel % tile, pixel / tile), resolution / tile};
}

bool MeshletBoundingBoxBvh::rayQueriesActive(int32_t qualityState) const noexcept
{
    return qualityState != 2 || m_captureState == MeshletCaptureState::Capturing;
}

void MeshletBoundingBoxBvh::traceMeshletRayQueries(bool reset, uint32_t hitWeight)
{
    if (!m_built || !m_requests || m_registry.r_meshletRayQueries.value == 0) {
        return;
    }
    if (reset) {
        m_executor.clearBuffer(*hitCountBuffer(m_currentBuffer));
        m_traceCount = 0;
        m_resetPending = true;
        m_queryState = MeshletQueryState::Pending;
    }
    // One launch a request slot the passes since the last trace could have filled (no more than
    // r_meshletRayQueriesCount): the launches past the written requests do nothing.
    const auto limit = uint32_t(std::max(m_registry.r_meshletRayQueriesCount.value, 1));
    const uint32_t launches = std::clamp(m_possibleRequests, 1u, limit);
    m_possibleRequests = 0;
    rhi::DrawCall call;
    call.shaderPrograms = {
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::RAY_GENERATION, BoxQueryShader, "main", 0},
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::INTERSECTION, BoxQueryShader, "main", 0},
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::MISS, BoxQueryShader, "main", 0},
    };
    call.setupRaytracingDispatch(glm::uvec3(launches, 1, 1), 1);
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    const auto readWrite = read | rhi::BufferAccessDirectionFlagBits::WRITE;
    call.uniformAccelerationStructure("TopLevelAS", m_hierarchy, 0);
    call.storageBuffer("RayQueryRequestCounter", m_requestCounter, read, false, {});
    call.storageBuffer("RayQueryData", m_requests, read, false, {});
    call.storageBuffer("MeshletBoxes", m_boxBuffer, read);
    call.storageBuffer("MeshletHitCounts", hitCountBuffer(m_currentBuffer), readWrite, true, {});
    struct TraceParams {
        uint32_t hitWeight;
        uint32_t maxRequests;
    };
    call.attachResource("TraceParams", rhi::DataBlock<64>::fromValue(TraceParams{hitWeight, limit}));
    m_executor.executeDrawCall(call);
    ++m_traceCount;
    ++m_requestTraces;
    m_executor.clearBuffer(*m_requestCounter);
    if (m_traceCount >= TracesPerReadback) {
        finishHitCountAccumulationForCurrentBuffer();
    }
}

void MeshletBoundingBoxBvh::finishHitCountAccumulationForCurrentBuffer()
{
    if (!m_built) {
        return;
    }
    const unsigned finished = m_currentBuffer;
    m_currentBuffer = (m_currentBuffer + 1) % 3;
    m_traceCount = 0;
    m_executor.clearBuffer(*hitCountBuffer(m_currentBuffer));
    auto transfer = std::make_unique<rhi::TransferOperation>(hitCountBuffer(finished), m_readback);
    transfer->setWaitable(true);
    m_pendingReadback = std::move(transfer);
    m_executor.executeTransferOperation(*m_pendingReadback);
}

void MeshletBoundingBoxBvh::finishHitCountAccumulationForCapturing()
{
    if (m_captureState != MeshletCaptureState::Capturing || m_traceCount == 0) {
        return;
    }
    PLOG_DEBUG << "MeshletBoundingBoxBvh::finishHitCountAccumulationForCapturing()";
    finishHitCountAccumulationForCurrentBuffer();
    m_captureState = MeshletCaptureState::CaptureFinished;
}

void MeshletBoundingBoxBvh::checkPreviousQueryResults(bool wait)
{
    if (m_registry.r_meshletRayQueries.value == 0) {
        m_queryState = MeshletQueryState::Off;
        return;
    }
    if (!m_pendingReadback) {
        m_queryState = m_resetPending ? MeshletQueryState::Pending : MeshletQueryState::Idle;
        return;
    }
    const rhi::TransferState state = m_pendingReadback->wait(wait ? CaptureReadbackWait : std::chrono::nanoseconds(0));
    if (state == rhi::TransferState::NOT_FINISHED) {
        if (wait) {
            PLOG_INFO << "Waiting for meshlet ray queries timed out.";
        }
        m_queryState = MeshletQueryState::Pending;
        return;
    }
    if (state == rhi::TransferState::FAILED) {
        // The copy never ran: its counts are unknown, the next readback tells.
        m_pendingReadback.reset();
        m_queryState = m_resetPending ? MeshletQueryState::Pending : MeshletQueryState::Idle;
        return;
    }
    if (m_resetPending) {
        PLOG_DEBUG << "Flushing meshlet ray query results.";
    }
    const auto threshold = uint32_t(std::lround(double(m_registry.r_meshletRayQueriesCount.value) * 0.0001));
    const float weight = m_resetPending ? 0.0f : m_registry.r_meshletRayQueryHitcountHysteresis.value;
    const auto* counts = static_cast<const uint32_t*>(m_readbackMapping.data());
    const size_t available = m_readback ? m_readback->getSize() / 4 : 0;
    uint32_t newlyHit = 0;
    size_t global = 0;
    for (const std::shared_ptr<world::ModelEntity>& entity : m_scene.entities()) {
        if (!hasModel(entity)) {
            continue;
        }
        const size_t meshlets = entity->getModelData()->getMeshlets().size();
        entity->setMeshletCount(meshlets);
        for (size_t j = 0; j < meshlets; ++j, ++global) {
            // Entities added since the build read no counter.
            const uint32_t n = counts && global < available && global < m_meshletBoxes.size() ? counts[global] : 0;
            const uint32_t o = entity->getMeshletHitCount(j);
            entity->setMeshletHitCount(j, uint32_t(float(o) * weight + (1.0f - weight) * float(n)));
            if (n > threshold && o == 0) {
                ++newlyHit;
            }
        }
    }
    m_pendingReadback.reset();
    m_resetPending = false;
    if (newlyHit > ForceUpdateMeshlets) {
        PLOG_DEBUG << "Forcing bvh update due to " << newlyHit << " outdated meshlet hitcounts";
        m_queryState = MeshletQueryState::ForceBvhUpdate;
    } else {
        m_queryState = MeshletQueryState::Fresh;
    }
}

bool MeshletBoundingBoxBvh::skipFrame() const noexcept
{
    return m_captureState == MeshletCaptureState::CaptureFinished && m_queryState == MeshletQueryState::Pending;
}

void MeshletBoundingBoxBvh::startCapturing(bool collect)
{
    if (!collect) {
        m_captureState = MeshletCaptureState::CaptureWithoutHitCounts;
        return;
    }
    if (m_built) {
        m_executor.clearBuffer(*hitCountBuffer(m_currentBuffer));
    }
    m_traceCount = 0;
    m_resetPending = true;
    m_queryState = MeshletQueryState::Pending;
    m_captureState = MeshletCaptureState::Capturing;
    for (const std::shared_ptr<world::ModelEntity>& entity : m_scene.entities()) {
        if (!hasModel(entity)) {
            continue;
        }
        const size_t meshlets = entity->getModelData()->getMeshlets().size();
        entity->setMeshletCount(meshlets);
        for (size_t j = 0; j < meshlets; ++j) {
            entity->setMeshletHitCount(j, 0);
        }
    }
}

rhi::RenderTarget MeshletBoundingBoxBvh::debugDraw(const std::shared_ptr<rhi::RenderTargetManager>& targets,
                                                   const world::Camera& camera)
{
    const int32_t mode = m_registry.r_meshletBBDebugDraw.value;
    if (!m_built || !targets) {
        return {};
    }
    const glm::uvec2 size = glm::max(camera.getResolution(), glm::uvec2(1));
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RG_32F;
    texture.resolution = glm::uvec3(size, 0);
    rhi::RenderTargetParameters parameters("MeshletBBDebug", texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f));
    parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
    const rhi::RenderTarget target = targets->get(parameters);
    m_executor.clearRenderTargets(target);

    rhi::DrawCall call;
    const bool closest = mode == 2;
    call.shaderPrograms = {
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::RAY_GENERATION, BoxDebugShader, "main", 0},
        rhi::shader::ShaderProgramIdentifier{closest ? rhi::shader::Type::CLOSEST_HIT : rhi::shader::Type::ANY_HIT,
                                             BoxDebugShader, "main", 0},
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::INTERSECTION, BoxDebugShader, "main", 0},
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::MISS, BoxDebugShader, "main", 0},
    };
    call.uberParams.setEmptyMacro("CLOSEST_ONLY", closest);
    call.uberParams.setEmptyMacro("HIT_COUNT", mode == 3);
    call.setupRaytracingDispatch(glm::uvec3(size, 1), 1);
    lighting::bindStorageImage(call, "OutputImage", target, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RG32F);
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    call.uniformAccelerationStructure("topLevelAS", m_hierarchy, 0);
    call.storageBuffer("AabbDataBuffer", m_boxBuffer, read);
    // Without counts (below mode 3) the current buffer stands in: the shader does not read it.
    call.storageBuffer("MeshletHitCounts", mode == 3 ? getPreviousHitCountBuffer() : hitCountBuffer(m_currentBuffer),
                       read, false, {});
    struct DebugDrawParams {
        glm::vec4 xyToPos;
        glm::vec3 position;
        float one;
        glm::mat4 inverseRotation;
        glm::vec4 orthoWindow;
        float pixelAngle;
        int32_t projectionType;
        glm::uvec2 size;
    };
    static_assert(sizeof(DebugDrawParams) == 128);
    DebugDrawParams params{};
    params.xyToPos = camera.getXYToPos();
    params.position = camera.getPosition();
    params.one = 1.0f;
    params.inverseRotation = glm::mat4(glm::mat3(camera.getInverseViewMatrix()));
    const bool orthographic = camera.getProjectionType() == ProjectionType::Orthographic;
    if (orthographic) {
        const glm::vec4 window = camera.getOrthoWindow();
        params.orthoWindow = glm::vec4(window.y - window.x, window.w - window.z, window.x, window.z);
    }
    params.pixelAngle = std::atan(2.0f * std::tan(camera.getVerticalFov() / 2.0f) / float(size.y));
    params.projectionType = orthographic ? 1 : 0;
    params.size = size;
    call.attachResource("DebugDrawParams", rhi::DataBlock<128>::fromValue(params));
    m_executor.executeDrawCall(call);
    return target;
}

bvh::BvhCullingParameters MeshletBoundingBoxBvh::cullingParameters(const CVarRegistry& registry, bool hqCapture) const
{
    bvh::BvhCullingParameters p = bvh::BvhCullingParameters::GetGiBvhParametersForHWRT(registry, hqCapture);
    if (registry.r_meshletRayQueries.value == 0) {
        return p;
    }
    if (!hqCapture) {
        p.emissiveProximityDistance = 0.0f;
        p.rebuildOnViewTurn = true;
        p.useHitCounts = true;
        p.hitCountScale = 1.0f;
        return p;
    }
    if (m_captureState == MeshletCaptureState::CaptureWithoutHitCounts) {
        return p;
    }
    p.emissiveProximityDistance = 0.0f;
    if (int32_t(m_queryState) > int32_t(MeshletQueryState::Pending)) {
        p.rebuildOnViewTurn = true;
        p.useHitCounts = true;
        p.hitCountScale = FullCaptureRayRequests / float(std::max(m_requestCount, 1u));
    } else {
        p.maxTriangleCount = settings::getNumBvhTriangles(registry, registry.r_giMaxTriangleCountRTX.value, false);
    }
    return p;
}

MeshletBoundingBoxBvh::CullingParameterFunction MeshletBoundingBoxBvh::getBvhCullingParameterUpdateFunction()
{
    return [this](const CVarRegistry& registry, bool hqCapture) { return cullingParameters(registry, hqCapture); };
}

} // namespace vistrel::renderer::rl::gi::hwrt
