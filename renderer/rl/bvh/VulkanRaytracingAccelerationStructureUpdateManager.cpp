#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"

#include "rl/bvh/BvhMeshlet.h"

#include "foundation/Log.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/shader/UberParams.h"
#include "vulkan/device/Device.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/raytracing/AccelerationStructureHierarchy.h"
#include "vulkan/raytracing/AccelerationStructureResource.h"
#include "world/models/ModelData.h"

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cstring>
#include <optional>

namespace vistrel::renderer::vulkan {

namespace {

// The hit and miss shaders of every ray-tracing call: a hit reports its distance, a miss -1.
constexpr std::string_view HitAndMissShaders = "Vistrel/Lighting/BvhRTX.glsl";
// Custom indices of top-level instances have 24 bits; this one names no faces.
constexpr uint32_t NoFaces = 0xFFFFFFu;
// Scratch addresses of builds: the largest alignment a device may ask.
constexpr uint64_t ScratchAlignment = 256;

const vk::BufferUsageFlags BuildInputUsage = vk::BufferUsageFlagBits::eAccelerationStructureBuildInputReadOnlyKHR
                                             | vk::BufferUsageFlagBits::eShaderDeviceAddress
                                             | vk::BufferUsageFlagBits::eStorageBuffer;

std::shared_ptr<BufferResource> hostBuffer(Device& device, const char* name, uint64_t size, const void* data)
{
    auto buffer = std::make_shared<BufferResource>(device.createAlignedBufferWithMemory(
        name, std::max<uint64_t>(size, 16), BuildInputUsage, 16,
        vk::MemoryPropertyFlagBits::eHostVisible | vk::MemoryPropertyFlagBits::eHostCoherent, {}, nullptr));
    if (size > 0) {
        std::memcpy(buffer->map(), data, size);
        buffer->unmap();
    }
    return buffer;
}

// The instance record's 3 x 4 row-major transform.
vk::TransformMatrixKHR transformOf(const glm::mat4& m)
{
    vk::TransformMatrixKHR transform;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            transform.matrix[row][column] = m[column][row];
        }
    }
    return transform;
}

} // namespace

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
    cleanupInternal();
}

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
    m_executor.executePendingDrawCommands();
    for (AccelerationStructureData& set : m_sets) {
        const uint32_t version = set.version;
        set = AccelerationStructureData{};
        set.version = version;
    }
    m_bottomLevels.clear();
}

bool VulkanRaytracingAccelerationStructureUpdateManager::executeRaytracingCall(rhi::DrawCall& drawCall,
                                                                               std::string_view shaderName,
                                                                               const rhi::shader::UberParams& params,
                                                                               int, BvhInstance instance)
{
    const AccelerationStructureData& set = getASData(instance);
    if (!set.hierarchy) {
        return false;
    }
    drawCall.shaderPrograms = {
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::RAY_GENERATION, shaderName, "main", 0},
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::CLOSEST_HIT, HitAndMissShaders, "main", 0},
        rhi::shader::ShaderProgramIdentifier{rhi::shader::Type::MISS, HitAndMissShaders, "main", 0},
    };
    drawCall.uberParams = params;
    drawCall.uberParams.setEmptyMacro("BVH_RTX", true);
    updateDrawcallUberParams(drawCall.uberParams);
    updateDrawcallUniforms(drawCall, instance);
    drawCall.uniformAccelerationStructure("topLevelAS", set.hierarchy, 0);
    // Only the shaders that read lightmaps at their hits declare these.
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    const auto optional = rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL);
    if (set.faceMaplets && set.mapletWords) {
        drawCall.attachResource("BvhFaceMaplets", rhi::StorageBufferBindingDefinition{set.faceMaplets, 0, 0, read},
                                optional);
        drawCall.attachResource("BvhMapletWords", rhi::StorageBufferBindingDefinition{set.mapletWords, 0, 0, read},
                                optional);
    }
    m_executor.executeDrawCall(drawCall);
    return true;
}

rl::bvh::AccelerationStructureUpdaterBase::BvhBuildResult
VulkanRaytracingAccelerationStructureUpdateManager::buildBVH(const std::vector<rl::bvh::BvhModelInstance>& models)
{
    if (m_device == nullptr) {
        return BvhBuildResult::Success;
    }
    try {
        jobScheduler().executeUntimedJob(
            [this, &models](rhi::RenderExecutor&) {
                if (!isAbortRequested()) {
                    buildAndSwitch(models);
                }
                return false;
            },
            "Build and switch Vulkan AS", 0);
    } catch (const rhi::IJobScheduler::JobAbortException&) {
        return BvhBuildResult::Aborted;
    } catch (const vk::OutOfDeviceMemoryError& error) {
        LOGE << getName() << ": out of device memory while building: " << error.what();
        return BvhBuildResult::OutOfMemory;
    } catch (const std::exception& error) {
        LOGE << getName() << ": the acceleration structure build failed: " << error.what();
        return BvhBuildResult::Failed;
    }
    return isAbortRequested() ? BvhBuildResult::Aborted : BvhBuildResult::Success;
}

// The working state of one build, from the meshes gathered to the submitted top level. Members
// are destroyed in reverse order: the command first, then what its work reads.
struct VulkanRaytracingAccelerationStructureUpdateManager::BuildBatch {
    AccelerationStructureData built;
    std::vector<vk::AccelerationStructureInstanceKHR> records;
    // New bottom levels to build, and the inputs they read until the builds have run.
    std::vector<std::shared_ptr<AccelerationStructureResource>> toBuild;
    std::vector<std::shared_ptr<BufferResource>> inputs;
    // The placed meshes in order, and the new bottom levels to compact once built.
    std::vector<std::pair<const rl::meshes::IndexedMesh*, glm::mat4>> placed;
    // Per placed mesh its first face, and the faces' lightmap references and maplet words.
    std::vector<uint32_t> faceStarts;
    std::vector<rl::bvh::FaceMaplet> faces;
    std::vector<uint32_t> mapletWords;
    std::vector<const rl::meshes::IndexedMesh*> toCompact;
    std::vector<uint64_t> compactedSizes;
    // Bottom levels replaced by their compacted copies, released once the copies have run.
    std::vector<std::shared_ptr<AccelerationStructureResource>> compactionSources;
    std::shared_ptr<AccelerationStructureResource> topLevel;
    BufferResource scratch;
    std::optional<CommandTarget::AutoSubmitCommand> command;
};

void VulkanRaytracingAccelerationStructureUpdateManager::buildAndSwitch(
    const std::vector<rl::bvh::BvhModelInstance>& models)
{
    BuildBatch batch;
    batch.built.hierarchy = std::make_shared<AccelerationStructureHierarchy>();
    gatherBottomLevels(models, batch);
    if (batch.placed.empty()) {
        addInvisibleQuad(batch);
    }
    createTopLevelAndScratch(batch);
    buildNewBottomLevels(batch);
    batch.command.emplace(m_device->defaultComputeCommandTarget().allocateAndExecuteOneTimeBuffer());
    recordCompactions(batch);
    recordTopLevelBuild(batch);
    if (!batch.command->submitAndWait()) {
        throw std::runtime_error("The acceleration structure build could not be executed");
    }
    switchTo(std::move(batch.built));
}

void VulkanRaytracingAccelerationStructureUpdateManager::gatherBottomLevels(
    const std::vector<rl::bvh::BvhModelInstance>& models, BuildBatch& batch)
{
    Device& device = *m_device;
    // Meshes that went away free their bottom levels.
    for (auto it = m_bottomLevels.begin(); it != m_bottomLevels.end();) {
        it = it->second.mesh.expired() ? m_bottomLevels.erase(it) : std::next(it);
    }
    for (const rl::bvh::BvhModelInstance& model : models) {
        const rl::meshes::IndexedMesh* mesh = model.mesh.get();
        if (!mesh || mesh->getNumPolygons() == 0 || mesh->getVertices().empty()) {
            continue;
        }
        const std::vector<uint32_t> casting = rl::bvh::OpaqueTriangleIndices(*mesh);
        if (casting.empty()) {
            continue;
        }
        BottomLevel& level = m_bottomLevels[mesh];
        if (!level.structure || level.mesh.lock() != model.mesh || level.vertexCount != mesh->getVertices().size()
            || level.indexCount != casting.size()) {
            level = BottomLevel{};
            level.mesh = model.mesh;
            level.vertexCount = mesh->getVertices().size();
            level.indexCount = casting.size();
            const size_t indexCount = level.indexCount;
            auto vertices = hostBuffer(device, "BvhModelVertices", level.vertexCount * sizeof(glm::vec3),
                                       mesh->getVertices().data());
            auto indices = hostBuffer(device, "BvhModelIndices", indexCount * sizeof(uint32_t), casting.data());
            level.structure = device.createBottomLevelAccelerationStructure(
                "BvhModel", vertices, indices, false, true, device.getDefaultMemoryPool(), 0,
                uint32_t(level.vertexCount), 0, uint32_t(indexCount));
            batch.inputs.push_back(std::move(vertices));
            batch.inputs.push_back(std::move(indices));
            batch.toBuild.push_back(level.structure);
            batch.toCompact.push_back(mesh);
        }
        batch.placed.emplace_back(mesh, model.transform);
        batch.faceStarts.push_back(uint32_t(std::min<size_t>(batch.faces.size(), NoFaces)));
        for (size_t i = 0; i + 2 < casting.size(); i += 3) {
            batch.faces.push_back(rl::bvh::FaceMapletOf(model.meshletInstance,
                                                        model.meshlet ? &model.meshlet->vertices : nullptr, casting[i],
                                                        casting[i + 1], casting[i + 2]));
        }
        if (model.meshletInstance != rl::bvh::NoMeshletInstance) {
            if (batch.mapletWords.size() <= model.meshletInstance) {
                batch.mapletWords.resize(size_t(model.meshletInstance) + 1, 0);
            }
            batch.mapletWords[model.meshletInstance] = model.mapletWord;
        }
    }
}

void VulkanRaytracingAccelerationStructureUpdateManager::addInvisibleQuad(BuildBatch& batch)
{
    // An empty scene still gets a structure: one quad that no ray sees (mask 0).
    Device& device = *m_device;
    static const std::vector<glm::vec3> QuadVertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    static const std::vector<uint32_t> QuadIndices = {0, 1, 2, 0, 2, 3};
    auto vertices = hostBuffer(device, "BvhDefaultQuad", sizeof(glm::vec3) * 4, QuadVertices.data());
    auto indices = hostBuffer(device, "BvhDefaultQuadIndices", sizeof(uint32_t) * 6, QuadIndices.data());
    auto quad = device.createBottomLevelAccelerationStructure("BvhDefaultQuad", vertices, indices, false, false,
                                                              device.getDefaultMemoryPool(), 0, 4, 0, 6);
    batch.inputs.push_back(std::move(vertices));
    batch.inputs.push_back(std::move(indices));
    batch.toBuild.push_back(quad);
    batch.built.hierarchy->addBottomLevelStructure(quad);
    vk::AccelerationStructureInstanceKHR record = quad->getDefaultInstanceDescription();
    record.mask = 0;
    batch.records.push_back(record);
}

void VulkanRaytracingAccelerationStructureUpdateManager::createTopLevelAndScratch(BuildBatch& batch)
{
    Device& device = *m_device;
    batch.built.instanceCount = uint32_t(batch.placed.empty() ? batch.records.size() : batch.placed.size());
    batch.topLevel = device.createTopLevelAccelerationStructure("BvhScene", batch.built.instanceCount, false,
                                                                device.getDefaultMemoryPool());
    batch.built.hierarchy->addTopLevelStructure(batch.topLevel);
    uint64_t scratchSize = batch.topLevel->getBuildScratchBufferSize();
    for (const auto& structure : batch.toBuild) {
        scratchSize = std::max(scratchSize, structure->getBuildScratchBufferSize());
    }
    // One scratch buffer, reused by every build behind a barrier.
    batch.scratch = device.createAlignedBufferWithMemory(
        "BuildScratchBuffer", std::max<uint64_t>(scratchSize, 1),
        vk::BufferUsageFlagBits::eStorageBuffer | vk::BufferUsageFlagBits::eShaderDeviceAddress, ScratchAlignment,
        vk::MemoryPropertyFlagBits::eDeviceLocal, {}, nullptr);
}

void VulkanRaytracingAccelerationStructureUpdateManager::buildNewBottomLevels(BuildBatch& batch)
{
    // The new bottom levels, with their compacted sizes queried behind the builds (0: unknown).
    const std::vector<const rl::meshes::IndexedMesh*>& toCompact = batch.toCompact;
    batch.compactedSizes.assign(toCompact.size(), 0);
    if (batch.toBuild.empty()) {
        return;
    }
    Device& device = *m_device;
    QueryPool sizes;
    if (!toCompact.empty()) {
        sizes = device.createQueryPool("BvhCompactedSizes", vk::QueryType::eAccelerationStructureCompactedSizeKHR,
                                       uint32_t(toCompact.size()));
    }
    CommandTarget::AutoSubmitCommand bottom = device.defaultComputeCommandTarget().allocateAndExecuteOneTimeBuffer();
    if (!toCompact.empty()) {
        bottom.resetQueryPool(sizes);
    }
    for (const auto& structure : batch.toBuild) {
        structure->recordBuildCommands(bottom, batch.scratch, 0);
        bottom.accelerationStructureBuildBarrier();
    }
    for (size_t i = 0; i < toCompact.size(); ++i) {
        bottom.writeAccelerationStructuresPropertiesKHR(m_bottomLevels[toCompact[i]].structure->handle(),
                                                        vk::QueryType::eAccelerationStructureCompactedSizeKHR,
                                                        sizes.handle(), uint32_t(i));
    }
    if (!bottom.submitAndWait()) {
        throw std::runtime_error("The acceleration structure build could not be executed");
    }
    std::vector<uint64_t>& compacted = batch.compactedSizes;
    if (!toCompact.empty()
        && !sizes.getResults(0, uint32_t(toCompact.size()), compacted.size() * sizeof(uint64_t), compacted.data(),
                             sizeof(uint64_t), vk::QueryResultFlagBits::e64 | vk::QueryResultFlagBits::eWait)) {
        std::fill(compacted.begin(), compacted.end(), 0);
    }
}

void VulkanRaytracingAccelerationStructureUpdateManager::recordCompactions(BuildBatch& batch)
{
    // Each new bottom level moves into a copy of its compacted size (kept as built when the size
    // is unknown).
    Device& device = *m_device;
    for (size_t i = 0; i < batch.toCompact.size(); ++i) {
        BottomLevel& level = m_bottomLevels[batch.toCompact[i]];
        if (batch.compactedSizes[i] == 0) {
            continue;
        }
        auto compacted = device.createBottomLevelCompactionTargetAccelerationStructure(
            "BvhModelCompacted", *level.structure, device.getDefaultMemoryPool(), batch.compactedSizes[i]);
        compacted->recordCompactionCommands(*batch.command, *level.structure);
        batch.compactionSources.push_back(std::move(level.structure));
        level.structure = std::move(compacted);
        ++m_compactions;
    }
    if (!batch.compactionSources.empty()) {
        batch.command->accelerationStructureBuildBarrier();
    }
}

void VulkanRaytracingAccelerationStructureUpdateManager::recordTopLevelBuild(BuildBatch& batch)
{
    std::map<const rl::meshes::IndexedMesh*, bool> inSet;
    for (size_t i = 0; i < batch.placed.size(); ++i) {
        const auto& [mesh, transform] = batch.placed[i];
        const BottomLevel& level = m_bottomLevels[mesh];
        if (!inSet[mesh]) {
            inSet[mesh] = true;
            batch.built.hierarchy->addBottomLevelStructure(level.structure);
        }
        vk::AccelerationStructureInstanceKHR record = level.structure->getDefaultInstanceDescription();
        record.transform = transformOf(transform);
        record.instanceCustomIndex = batch.faceStarts[i];
        batch.records.push_back(record);
    }
    if (batch.faces.empty()) {
        batch.faces.emplace_back();
    }
    if (batch.mapletWords.empty()) {
        batch.mapletWords.push_back(0);
    }
    batch.built.faceMaplets =
        hostBuffer(*m_device, "BvhFaceMaplets", batch.faces.size() * sizeof(batch.faces[0]), batch.faces.data());
    batch.built.mapletWords =
        hostBuffer(*m_device, "BvhMapletWords", batch.mapletWords.size() * sizeof(uint32_t), batch.mapletWords.data());
    batch.built.instanceBuffer =
        hostBuffer(*m_device, "BvhInstances", batch.records.size() * sizeof(batch.records[0]), batch.records.data());
    batch.topLevel->recordBuildCommands(*batch.command, 0, batch.built.instanceCount, batch.built.instanceBuffer,
                                        batch.scratch, 0);
    batch.command->accelerationStructureUseBarrier();
}

void VulkanRaytracingAccelerationStructureUpdateManager::switchTo(AccelerationStructureData&& built)
{
    // The new set becomes Primary, the old one waits as Secondary until the next build replaces it.
    built.state = ConstructionState::Active;
    built.version = m_versionCounter++;
    m_sets[1] = std::move(m_sets[0]);
    m_sets[0] = std::move(built);
    if (m_sets[1].hierarchy) {
        m_sets[1].state = ConstructionState::Retained;
    }
}

rl::bvh::AccelerationStructureUpdaterBase::BvhBuildResult
VulkanRaytracingAccelerationStructureUpdateManager::updateGeometryAttributesInBVH(
    const std::vector<rl::bvh::BvhMeshletInstance>& meshletInstances, size_t)
{
    if (m_device == nullptr) {
        return BvhBuildResult::Success;
    }
    // The faces of the set in use name these instances by position.
    const std::vector<uint32_t> words = rl::bvh::MapletWordsOf(meshletInstances);
    try {
        jobScheduler().executeUntimedJob(
            [this, &words](rhi::RenderExecutor&) {
                AccelerationStructureData& set = m_sets[0];
                if (!isAbortRequested() && set.hierarchy) {
                    set.mapletWords =
                        hostBuffer(*m_device, "BvhMapletWords", words.size() * sizeof(uint32_t), words.data());
                }
                return false;
            },
            "Upload Vulkan AS maplet words", 0);
    } catch (const rhi::IJobScheduler::JobAbortException&) {
        return BvhBuildResult::Aborted;
    } catch (const std::exception& error) {
        LOGE << getName() << ": the maplet words could not be uploaded: " << error.what();
        return BvhBuildResult::Failed;
    }
    return isAbortRequested() ? BvhBuildResult::Aborted : BvhBuildResult::Success;
}

} // namespace vistrel::renderer::vulkan
