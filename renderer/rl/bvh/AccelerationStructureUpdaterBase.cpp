#include "rl/bvh/AccelerationStructureUpdaterBase.h"

#include "rl/bvh/BvhCullingBase.h"
#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/bvh/CpuBvhTree.h"
#include "rl/frame/CaptureFrameSink.h"
#include "rl/frame/RenderingMode.h"
#include "rl/gi/AlphaOcclusionGenerator.h"
#include "rl/gi/HitAlbedo.h"
#include "rl/scene/SceneRenderingManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/system/ThreadName.h"
#include "foundation/threading/IWatchdog.h"
#include "rhi/DrawCall.h"
#include "rhi/RendererErrorInstantCloseException.h"
#include "rhi/TypedBuffers.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/textures/TextureDataManager.h"
#include "world/materials/Material.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace vistrel::renderer::rl::bvh {

namespace {

using Operation = world::ModificationInfo::Operation;
constexpr std::chrono::milliseconds AbortWaitWithoutWatchdog{60000};
// The camera-driven rebuilds: how far the camera moves, how far a view may turn (1 - cos), how
// often they come, and how far a camera may be from the built one for the structure to serve it.
constexpr float RebuildDistance = 0.05f;
constexpr float VideoTurnLimit = 0.5f;
constexpr float TurnedViewDot = 0.5f;
constexpr std::chrono::nanoseconds RebuildInterval{501000000};
constexpr float ReadyDistance = 0.75f;
// The capture kind of a video (ICaptureFrameSink::getActiveProcessKind).
constexpr uint32_t VideoProcess = 5;

} // namespace

namespace {

// The triangles of the whole models a request builds over.
size_t ModelTriangleCount(const AccelerationStructureUpdaterBase::AccelerationStructureUpdateParameters& request)
{
    size_t triangles = 0;
    for (const BvhModelInstance& model : request.models) {
        triangles += model.mesh ? model.mesh->getNumPolygons() : 0;
    }
    return triangles;
}

// The runs that block light: neither transparent nor water.
bool isTracedRun(const MaterialIdIndex& front, const MaterialIdIndex& back)
{
    const auto passes = [](rhi::DrawType type) {
        return type == rhi::DrawType::TRANSPARENT_DRAW || type == rhi::DrawType::WATER_DRAW;
    };
    return !passes(front.drawType) && !passes(back.drawType);
}

// The runs of a meshlet that a structure takes: a transparent meshlet's transparent runs and a
// water meshlet's water runs too (the cullers keep such meshlets only where reflections show
// transparent materials, and the hardware structures give them hit shaders of their own and ray
// masks of their class).
bool isTracedMeshletRun(const BvhMeshlet& meshlet, const MaterialIdIndex& material)
{
    const auto ofItsOwnClass = [&](rhi::DrawType type) {
        return meshlet.drawType == type && material.drawType == type;
    };
    return isTracedRun(material, material) || ofItsOwnClass(rhi::DrawType::TRANSPARENT_DRAW)
           || ofItsOwnClass(rhi::DrawType::WATER_DRAW);
}

// The indices [begin, end) of the whole triangles of [first, first + count) that `all` holds.
std::pair<size_t, size_t> runRange(const std::vector<uint32_t>& all, uint32_t first, uint32_t count)
{
    const size_t begin = std::min<size_t>(first, all.size());
    const size_t end = std::max(begin, std::min<size_t>(begin + count / 3 * 3, all.size() / 3 * 3));
    return {begin, end};
}

// Appends the whole triangles of [first, first + count) of `all`.
size_t appendRun(const std::vector<uint32_t>& all, uint32_t first, uint32_t count, std::vector<uint32_t>& indices)
{
    const auto [begin, end] = runRange(all, first, count);
    indices.insert(indices.end(), all.begin() + begin, all.begin() + end);
    return (end - begin) / 3;
}

} // namespace

int32_t MaskMaterialOf(const MaterialIdIndex& front, const MaterialIdIndex& back)
{
    const auto masked = [](const MaterialIdIndex& side) {
        return side.materialSlot >= 0 && int(side.shadowDrawType) == int(rhi::ShadowDrawType::MASKED);
    };
    return masked(front) ? front.materialSlot : (masked(back) ? back.materialSlot : -1);
}

std::vector<uint32_t> OpaqueTriangleIndices(const meshes::IndexedMesh& mesh, std::vector<int32_t>* maskMaterials)
{
    const auto* model = dynamic_cast<const world::ModelData*>(&mesh);
    const std::vector<uint32_t>& all = mesh.getIndices();
    if (maskMaterials) {
        maskMaterials->clear();
    }
    if (!model || model->getIndexCollectors().empty()) {
        if (maskMaterials) {
            maskMaterials->assign(all.size() / 3, -1);
        }
        return std::vector<uint32_t>(all.begin(), all.begin() + all.size() / 3 * 3);
    }
    std::vector<uint32_t> indices;
    for (const IndexCollector& collector : model->getIndexCollectors()) {
        if (!isTracedRun(collector.front, collector.back)) {
            continue;
        }
        const size_t faces = appendRun(all, collector.firstIndex, collector.indexCount, indices);
        if (maskMaterials) {
            maskMaterials->insert(maskMaterials->end(), faces, MaskMaterialOf(collector.front, collector.back));
        }
    }
    return indices;
}

std::vector<int32_t> MeshletMaskMaterials(const BvhMeshlet& meshlet)
{
    const std::vector<uint32_t>& all = meshlet.indices;
    if (meshlet.materialRanges.empty()) {
        return std::vector<int32_t>(all.size() / 3, -1);
    }
    std::vector<int32_t> materials;
    std::vector<uint32_t> indices;
    for (const IndexCollectorBase& range : meshlet.materialRanges) {
        if (isTracedMeshletRun(meshlet, range.material)) {
            const size_t faces = appendRun(all, range.firstIndex, range.indexCount, indices);
            materials.insert(materials.end(), faces, MaskMaterialOf(range.material, range.material));
        }
    }
    return materials;
}

std::vector<int32_t> MeshletTracedFaces(const BvhMeshlet& meshlet)
{
    const std::vector<uint32_t>& all = meshlet.indices;
    std::vector<int32_t> faces;
    const auto addRun = [&all, &faces](uint32_t first, uint32_t count) {
        const auto [begin, end] = runRange(all, first, count);
        for (size_t i = begin; i < end; i += 3) {
            faces.push_back(begin % 3 == 0 ? int32_t(i / 3) : -1);
        }
    };
    if (meshlet.materialRanges.empty()) {
        addRun(0, uint32_t(all.size()));
    }
    for (const IndexCollectorBase& range : meshlet.materialRanges) {
        if (isTracedMeshletRun(meshlet, range.material)) {
            addRun(range.firstIndex, range.indexCount);
        }
    }
    return faces;
}

bool IsTracedOpaque(const meshes::IndexedMesh& mesh)
{
    // No traced face of a run whose mask decides its cover (as OpaqueTriangleIndices takes them).
    const auto* model = dynamic_cast<const world::ModelData*>(&mesh);
    if (!model) {
        return true;
    }
    const std::vector<uint32_t>& all = mesh.getIndices();
    return std::none_of(
        model->getIndexCollectors().begin(), model->getIndexCollectors().end(), [&all](const IndexCollector& run) {
            const auto [begin, end] = runRange(all, run.firstIndex, run.indexCount);
            return end > begin && isTracedRun(run.front, run.back) && MaskMaterialOf(run.front, run.back) >= 0;
        });
}

bool AddressesBillboardAtlasQuarter(const meshes::IndexedMesh& mesh)
{
    const auto* data = dynamic_cast<const world::ModelData*>(&mesh);
    return data != nullptr && data->isDynamicModel()
           && data->getBillboardType().isAnySet(world::BillboardTypeFlagBits::UvAtlasBillboard);
}

glm::vec2 VertexUv(const meshes::IndexedMesh& mesh, uint32_t vertex, float scale)
{
    const std::vector<glm::vec2>& uvs = mesh.getUVs();
    return vertex < uvs.size() ? uvs[vertex] * scale : glm::vec2(0.0f);
}

glm::vec2 VertexUv(const BvhModelInstance& model, uint32_t vertex, float scale)
{
    if (model.meshlet) {
        const std::vector<Vertex>& vertices = model.meshlet->vertices;
        return vertex < vertices.size() ? vertices[vertex].uv : glm::vec2(0.0f);
    }
    return VertexUv(*model.mesh, vertex, scale);
}

bool SceneMaterialAlbedoSettled(const SceneRenderingManager& scene, const world::EntityId& id)
{
    const world::MaterialDataManager& materials = scene.getMaterialDataManager();
    const SceneTextureManagementBase* textures = scene.getTextureDataManager().getSceneTextureManagement();
    for (std::uint64_t index = 0; index < materials.getNumberOfMaterials(); ++index) {
        const world::MaterialPtr material = materials.getMaterial(size_t(index));
        if (!material || material->getMaterialId() != id) {
            continue;
        }
        const world::MaterialTextureId texture = material->getTextureId(world::TextureSlot::Albedo);
        glm::vec3 mean(0.0f);
        return texture == world::INVALID_MATERIAL_TEXTURE_ID || material->containsValidVideoTexture()
               || (textures && textures->getLinearAverage(texture, mean));
    }
    return true;
}

gi::HitAlbedoTable::Surfaces SceneMaterialAlbedo(const SceneRenderingManager& scene)
{
    gi::HitAlbedoTable::Surfaces surfaces;
    const world::MaterialDataManager& materials = scene.getMaterialDataManager();
    const SceneTextureManagementBase* textures = scene.getTextureDataManager().getSceneTextureManagement();
    for (std::uint64_t index = 0; index < materials.getNumberOfMaterials(); ++index) {
        if (const world::MaterialPtr material = materials.getMaterial(size_t(index))) {
            // The albedo texture's mean once it has loaded (a video's pictures change: its
            // material's colour stands for it).
            glm::vec3 mean(0.0f);
            const world::MaterialTextureId texture = material->getTextureId(world::TextureSlot::Albedo);
            const bool textured = textures && texture != world::INVALID_MATERIAL_TEXTURE_ID
                                  && !material->containsValidVideoTexture()
                                  && textures->getLinearAverage(texture, mean);
            gi::HitSurface& surface = surfaces[material->getMaterialId()];
            surface = gi::HitSurfaceOf(material->getParams(), textured ? &mean : nullptr);
            // The texels count from the start: until the texture loads the hits take what the
            // view draws in its place.
            if (texture != world::INVALID_MATERIAL_TEXTURE_ID && !material->containsValidVideoTexture()) {
                surface.texel = gi::HitTexelWords(material->getParams());
            }
        }
    }
    return surfaces;
}

std::vector<uint32_t> OpaqueTriangleAlbedo(const BvhModelInstance& model, std::vector<int32_t>* texelMaterials,
                                           std::vector<const MaterialIdIndex*>* runMaterials)
{
    std::vector<uint32_t> words;
    std::vector<int32_t> texels;
    std::vector<const MaterialIdIndex*> runs;
    if (runMaterials) {
        runMaterials->clear();
    }
    if (!model.mesh) {
        return words;
    }
    const auto referenceOf = [&model](const world::EntityId& material) {
        if (!model.materialAlbedo) {
            return gi::UnknownHitAlbedo;
        }
        const auto found = model.materialAlbedo->find(material);
        return found != model.materialAlbedo->end() ? found->second : gi::UnknownHitAlbedo;
    };
    // The runs' faces in the order the structure's mesh holds them (as OpaqueTriangleIndices and
    // the meshlets' meshes take them).
    std::vector<uint32_t> scratch;
    const auto addRun = [&](const std::vector<uint32_t>& all, uint32_t first, uint32_t count,
                            const MaterialIdIndex& material) {
        const uint32_t reference = referenceOf(material.materialId);
        const size_t faces = appendRun(all, first, count, scratch);
        words.insert(words.end(), faces, reference & ~gi::HitAlbedoTable::TexturedReference);
        if (texelMaterials) {
            const bool textured =
                (reference & gi::HitAlbedoTable::TexturedReference) != 0 && material.materialSlot >= 0;
            texels.insert(texels.end(), faces, textured ? material.materialSlot : -1);
        }
        runs.insert(runs.end(), faces, &material);
    };
    const size_t faces = model.mesh->getIndices().size() / 3;
    const auto* data = dynamic_cast<const world::ModelData*>(model.mesh.get());
    if (model.meshlet) {
        for (const IndexCollectorBase& range : model.meshlet->materialRanges) {
            if (isTracedMeshletRun(*model.meshlet, range.material)) {
                addRun(model.meshlet->indices, range.firstIndex, range.indexCount, range.material);
            }
        }
        // A meshlet of no ranges, or whose mesh was left without faces, knows no materials.
        if (words.size() != faces) {
            words.assign(faces, gi::UnknownHitAlbedo);
            texels.assign(faces, -1);
            runs.assign(faces, nullptr);
        }
    } else if (data && !data->getIndexCollectors().empty()) {
        for (const IndexCollector& collector : data->getIndexCollectors()) {
            if (isTracedRun(collector.front, collector.back)) {
                addRun(model.mesh->getIndices(), collector.firstIndex, collector.indexCount, collector.front);
            }
        }
    } else {
        // A mesh of no runs is taken whole and knows no materials.
        words.assign(faces, gi::UnknownHitAlbedo);
        texels.assign(faces, -1);
        runs.assign(faces, nullptr);
    }
    if (texelMaterials) {
        *texelMaterials = std::move(texels);
    }
    if (runMaterials) {
        *runMaterials = std::move(runs);
    }
    return words;
}

SceneGeometryFunction SceneModelGeometry(SceneRenderingManager& scene)
{
    return [&scene] {
        std::vector<BvhModelInstance> models;
        for (const std::shared_ptr<world::ModelEntity>& entity : scene.getModelEntities()) {
            if (!entity) {
                continue;
            }
            std::shared_ptr<world::ModelData> model = entity->getModelData();
            if (!model || model->getNumPolygons() == 0 || model->getVertices().empty()) {
                continue;
            }
            BvhModelInstance placed{model, entity->getTransformMatrix(), entity->getEntityId()};
            placed.opaque = IsTracedOpaque(*model);
            models.push_back(std::move(placed));
        }
        return models;
    };
}

AccelerationStructureUpdaterBase::AccelerationStructureUpdaterBase(
    std::string name, const std::shared_ptr<rhi::GPUResourceAllocator>& allocator, SceneGeometryFunction sceneGeometry,
    const CVarRegistry& registry, uint32_t vertexAttributes, std::mutex& sharedBuildMutex,
    rhi::IJobScheduler* gpuJobScheduler, unsigned long jobTag)
    : rhi::GPUResourceAllocatorUser("AccelerationStructureUpdaterBase", allocator, 0,
                                    rhi::GpuMemoryTrackerBase::AllocationGroup::GI)
    , m_registry(registry)
    , m_sceneGeometry(std::move(sceneGeometry))
    , m_name(std::move(name))
    , m_gpuJobScheduler(gpuJobScheduler)
    , m_jobTag(jobTag)
    , m_jobScheduler(*gpuJobScheduler, jobTag)
    , m_vertexAttributes(vertexAttributes)
    , m_sharedBuildMutex(sharedBuildMutex)
{
    for (const CVarBase* variable : std::initializer_list<const CVarBase*>{
             &registry.r_giSkipShadows, &registry.r_giMinMaxBvhEdgeLengthLit, &registry.r_giMinMaxBvhEdgeLengthUnlit,
             &registry.vr_hmd, &registry.sys_spec, &registry.r_lightBrightness, &registry.r_meshletRayQueries}) {
        watchVariable(*variable);
    }
    // The first frame finds a finished, empty result.
    std::promise<BvhBuildResult> first;
    m_buildResult = first.get_future();
    first.set_value(BvhBuildResult::Aborted);
}

void AccelerationStructureUpdaterBase::watchVariable(const CVarBase& variable)
{
    // A set to the variable's own value changes nothing: only a changed value counts.
    variable.getChangedSignal().create_connection([this] { m_watchedVariableSet = true; },
                                                  m_variableConnections.obtainSlot());
}

AccelerationStructureUpdaterBase::~AccelerationStructureUpdaterBase()
{
    joinBuildThread();
    // A generator someone else still holds traces nothing more.
    if (m_alphaOcclusionGenerator) {
        m_alphaOcclusionGenerator->setOwnerUpdater(nullptr);
    }
}

bool AccelerationStructureUpdaterBase::hasValidAccelerationStructure(int) const
{
    return false;
}

void AccelerationStructureUpdaterBase::updateDrawcallUberParams(rhi::shader::UberParams& params) const
{
    for (const auto& entry : m_processorChain) {
        entry.first->updateDrawcallUberParams(params);
    }
}

void AccelerationStructureUpdaterBase::updateDrawcallUniforms(rhi::DrawCall& drawCall, BvhInstance) const
{
    for (const auto& entry : m_processorChain) {
        entry.first->updateDrawcallUniforms(drawCall);
    }
    // Only the shaders that read albedo at their hits declare it.
    if (m_materialAlbedoBuffer) {
        drawCall.storageBuffer("BvhMaterialAlbedo", m_materialAlbedoBuffer,
                               rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false,
                               rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
    }
}

void AccelerationStructureUpdaterBase::updateMaterialAlbedo(const std::vector<ChangeInfo>& changes)
{
    const bool materialChanged = std::any_of(changes.begin(), changes.end(), [](const ChangeInfo& change) {
        return change.source == world::ModificationInfo::Materials;
    });
    if (m_materialAlbedoBuffer && !materialChanged) {
        return;
    }
    const bool changed = m_materialAlbedo && m_hitAlbedo.update(m_materialAlbedo());
    // An updater without an allocator traces nothing.
    if ((m_materialAlbedoBuffer && !changed) || !getGPUResourceAllocator()) {
        return;
    }
    const std::vector<uint32_t>& words = m_hitAlbedo.words();
    m_materialAlbedoBuffer = allocateBufferPtr<rhi::SSBO>(
        "AccelerationStructureUpdater::MaterialAlbedo", unsigned(words.size() * sizeof(uint32_t)), words.data(),
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST,
        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
}

void AccelerationStructureUpdaterBase::updateDynamicMeshes(int, const world::Camera&, BvhInstance) {}

void AccelerationStructureUpdaterBase::preprocessMeshlets(std::vector<BvhMeshletInstance>&) {}

void AccelerationStructureUpdaterBase::preprocessMeshletsPartialBuildBVH(std::vector<BvhMeshletInstance>&) {}

void AccelerationStructureUpdaterBase::clearUnusedBLASCaches(
    const std::vector<std::shared_ptr<world::ModelData>>&) const
{
}

AccelerationStructureUpdaterBase::BvhBuildResult
AccelerationStructureUpdaterBase::updateGeometryAttributesInBVH(const std::vector<BvhMeshletInstance>&, size_t)
{
    return BvhBuildResult::Success;
}

void AccelerationStructureUpdaterBase::addMeshletProcessorToChain(
    std::shared_ptr<IAccelerationStructureMeshletProcessor> processor)
{
    if (!processor) {
        throw std::invalid_argument(m_name + ": no meshlet processor to add");
    }
    std::lock_guard<std::mutex> lock(m_updaterMutex);
    processor->setGPUThreadScheduler(&m_jobScheduler);
    m_processorChain.emplace_back(std::move(processor), MeshletProcessorStatus::Pending);
}

void AccelerationStructureUpdaterBase::setAlphaOcclusionGenerator(
    std::shared_ptr<gi::AlphaOcclusionGenerator> generator, ModelEntityListFunction entities)
{
    std::lock_guard<std::mutex> lock(m_updaterMutex);
    if (m_alphaOcclusionGenerator && m_alphaOcclusionGenerator != generator) {
        m_alphaOcclusionGenerator->setOwnerUpdater(nullptr);
    }
    m_alphaOcclusionGenerator = std::move(generator);
    m_alphaOcclusionEntities = std::move(entities);
    if (m_alphaOcclusionGenerator) {
        m_alphaOcclusionGenerator->setOwnerUpdater(this);
    }
}

void AccelerationStructureUpdaterBase::removeMeshletProcessor(
    const std::shared_ptr<IAccelerationStructureMeshletProcessor>& processor)
{
    std::lock_guard<std::mutex> lock(m_updaterMutex);
    m_processorChain.erase(std::remove_if(m_processorChain.begin(), m_processorChain.end(),
                                          [&processor](const auto& entry) { return entry.first == processor; }),
                           m_processorChain.end());
}

std::vector<AccelerationStructureUpdaterBase::MeshletProcessorStatus>
AccelerationStructureUpdaterBase::getMeshletProcessorStatuses() const
{
    std::lock_guard<std::mutex> lock(m_updaterMutex);
    std::vector<MeshletProcessorStatus> statuses;
    for (const auto& entry : m_processorChain) {
        statuses.push_back(entry.second);
    }
    return statuses;
}

std::shared_ptr<IAccelerationStructureMeshletProcessor> AccelerationStructureUpdaterBase::getRunningProcessor() const
{
    std::lock_guard<std::mutex> lock(m_runningProcessorMutex);
    return m_runningProcessor;
}

void AccelerationStructureUpdaterBase::setRunningProcessor(
    std::shared_ptr<IAccelerationStructureMeshletProcessor> processor)
{
    std::lock_guard<std::mutex> lock(m_runningProcessorMutex);
    m_runningProcessor = std::move(processor);
}

int AccelerationStructureUpdaterBase::callMeshletProcessors(const world::Camera& camera,
                                                            std::vector<BvhMeshletInstance>& meshletInstances,
                                                            const std::vector<ChangeInfo>& changes)
{
    if (m_processorChain.empty()) {
        return 1;
    }
    for (auto& entry : m_processorChain) {
        entry.second = MeshletProcessorStatus::Pending;
    }
    int result = 1;
    for (auto& entry : m_processorChain) {
        if (m_abortRequested) {
            entry.second = MeshletProcessorStatus::Stopped;
            return 0;
        }
        entry.second = MeshletProcessorStatus::Running;
        setRunningProcessor(entry.first);
        int answer = 0;
        try {
            answer = entry.first->process(camera, meshletInstances, changes);
        } catch (...) {
            setRunningProcessor(nullptr);
            throw;
        }
        setRunningProcessor(nullptr);
        if (answer == 0) {
            entry.second = MeshletProcessorStatus::Stopped;
            return 0;
        }
        entry.second = MeshletProcessorStatus::Finished;
        result = std::max(result, answer);
    }
    return result;
}

void AccelerationStructureUpdaterBase::startBuildThread()
{
    if (m_buildThread.joinable()) {
        throw std::logic_error(m_name + ": the build thread runs already");
    }
    m_buildThread = std::thread([this] { bvhBuildThread_main(); });
}

void AccelerationStructureUpdaterBase::joinBuildThread()
{
    if (!m_buildThread.joinable() || m_quitRequested) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_quitRequested = true;
        m_wakeCondition.notify_one();
    }
    m_buildThread.join();
}

void AccelerationStructureUpdaterBase::bvhBuildThread_main()
{
    system::setCurrentThreadName(m_name);
    try {
        for (;;) {
            std::unique_lock<std::mutex> wake(m_wakeMutex);
            m_wakeCondition.wait(wake, [this] { return m_quitRequested || m_buildRequested; });
            if (m_quitRequested) {
                return;
            }
            std::lock_guard<std::mutex> shared(m_sharedBuildMutex);
            std::lock_guard<std::mutex> own(m_updaterMutex);
            // The render thread made the promise with the request, so that it alone touches the
            // future. The request ends before its result shows, so that a render thread which
            // sees the result may ask again at once.
            std::promise<BvhBuildResult> result = std::move(m_requestPromise);
            const BvhBuildResult outcome = bvhBuildThread_buildIteration();
            m_buildRequested.exchange(false);
            result.set_value(outcome);
        }
    } catch (const std::exception& error) {
        std::ostringstream id;
        id << std::hex << std::this_thread::get_id();
        LOGE << "BVH thread encountered exception in thread 0x" << id.str() << ": " << error.what();
        m_buildRequested.exchange(false);
        m_buildThreadCrashed = true;
    }
}

AccelerationStructureUpdaterBase::BvhBuildResult AccelerationStructureUpdaterBase::bvhBuildThread_buildIteration()
{
    AccelerationStructureUpdateParameters& request = m_parameterSlots[1];
    if (isAbortRequested()) {
        return BvhBuildResult::Aborted;
    }
    return request.updateType == FullRebuild ? doFullBVHRebuild(request) : doPartialBVHUpdate(request);
}

AccelerationStructureUpdaterBase::BvhBuildResult
AccelerationStructureUpdaterBase::doFullBVHRebuild(AccelerationStructureUpdateParameters& request)
{
    const auto start = std::chrono::steady_clock::now();
    if (!request.meshletInstances) {
        request.meshletInstances = std::make_shared<std::vector<BvhMeshletInstance>>();
    }
    if (m_culler && !cullRequest(request)) {
        return BvhBuildResult::Aborted;
    }
    callMeshletProcessors(request.camera, *request.meshletInstances, request.changes);
    if (isAbortRequested()) {
        return BvhBuildResult::Aborted;
    }
    request.meshletFaceCount = 0;
    for (const BvhMeshletInstance& instance : *request.meshletInstances) {
        request.meshletFaceCount += instance.getMeshlet() ? instance.getMeshlet()->getFaceCount() : 0;
    }
    const size_t modelTriangles = ModelTriangleCount(request);
    request.sceneless = request.meshletFaceCount == 0 && modelTriangles == 0;
    if (request.sceneless) {
        // Nothing to build over: one quad too small to meet keeps the structure from being empty.
        request.meshletInstances->emplace_back(BvhMeshlet::GetDefaultQuad());
        request.meshletFaceCount = request.meshletInstances->back().getMeshlet()->getFaceCount();
    }
    const auto prepared = std::chrono::steady_clock::now();
    preprocessMeshlets(*request.meshletInstances);
    if (m_buildOverMeshlets) {
        addMeshletGeometry(request);
    }
    for (BvhModelInstance& model : request.models) {
        model.materialAlbedo = request.materialAlbedo;
    }
    const auto processed = std::chrono::steady_clock::now();
    const BvhBuildResult outcome = buildBVH(request.models, *request.meshletInstances);
    if (outcome == BvhBuildResult::Success && !request.modelDatas.empty() && m_sceneModelDatas) {
        clearUnusedBLASCaches(request.sceneModelDatas);
    }
    request.sceneModelDatas.clear();
    if (outcome == BvhBuildResult::Success && m_alphaOcclusionGenerator
        && !m_registry.r_skipAlphaOcclusionUpdate.value) {
        // Half of the frame's GPU job budget, in microseconds.
        const auto budget =
            std::chrono::microseconds(int64_t(std::trunc(double(m_registry.r_jobsGPUTimeBudget.value) * 1000.0 / 2.0)));
        m_alphaOcclusionGenerator->updateOcclusionData(request.occlusionEntities, request.camera.getPosition(), budget);
    }
    request.occlusionEntities.clear();
    if (outcome == BvhBuildResult::Success) {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        const auto end = std::chrono::steady_clock::now();
        const size_t faces = request.meshletFaceCount + modelTriangles;
        const float perFace =
            faces == 0 ? 0.0f : float(duration_cast<milliseconds>(end - start).count()) / float(faces) * 1000.0f;
        const glm::vec3 position = request.camera.getPosition();
        LOGD << "PERFORMANCE: " << m_name << ": " << request.models.size()
             << " models. AS Timings (cpu): Prepare: " << duration_cast<milliseconds>(prepared - start).count()
             << "ms Meshlet preprocess: " << duration_cast<milliseconds>(processed - prepared).count()
             << "ms Build: " << duration_cast<milliseconds>(end - processed).count()
             << "ms,Overall update : " << perFace << " us per face(" << faces << " faces) for position (" << position.x
             << ", " << position.y << ", " << position.z << ")";
    }
    return outcome;
}

bool AccelerationStructureUpdaterBase::cullRequest(AccelerationStructureUpdateParameters& request)
{
    const std::vector<std::shared_ptr<world::ModelEntity>> entities = std::move(request.cullEntities);
    request.cullEntities.clear();
    m_culler->parameters = request.cullingParameters;
    std::vector<BvhCullingBase::ModelEntityList> lists;
    std::vector<std::shared_ptr<world::ModelData>> modelDatas;
    std::vector<BVHNode> lightNodes;
    const auto result = m_culler->cullModels(entities, request.camera.getNearPlaneCenter(), request.camera.getView(),
                                             *request.meshletInstances, lists, modelDatas, lightNodes);
    if (!result) {
        return false;
    }
    request.firstModelList = lists.size() > 0 ? lists[0] : BvhCullingBase::ModelEntityList();
    request.secondModelList = lists.size() > 1 ? lists[1] : BvhCullingBase::ModelEntityList();
    request.modelDatas = std::move(modelDatas);
    request.modelTriangleCount = size_t(result->modelTriangleCount);
    // A model in more than one list is built once, placed in the top level of each of its lists
    // (the lists after the second go with the first).
    std::unordered_map<const world::ModelEntity*, size_t> taken;
    for (size_t l = 0; l < lists.size(); ++l) {
        const uint8_t topLevel = l == 1 ? BvhModelInstance::SecondTopLevel : BvhModelInstance::FirstTopLevel;
        for (const std::shared_ptr<world::ModelEntity>& entity : lists[l]) {
            if (!entity || !entity->getModelData()) {
                continue;
            }
            const auto [found, added] = taken.emplace(entity.get(), request.models.size());
            if (!added) {
                request.models[found->second].topLevels |= topLevel;
                continue;
            }
            BvhModelInstance placed{entity->getModelData(), entity->getTransformMatrix(), entity->getEntityId()};
            placed.opaque = IsTracedOpaque(*placed.mesh);
            placed.topLevels = topLevel;
            request.models.push_back(std::move(placed));
        }
    }
    return true;
}

void AccelerationStructureUpdaterBase::setCuller(std::shared_ptr<BvhCullingBase> culler,
                                                 ModelEntityListFunction entities)
{
    std::lock_guard<std::mutex> lock(m_updaterMutex);
    m_culler = std::move(culler);
    m_cullEntities = std::move(entities);
    m_cameraDependent = m_culler && m_culler->isCameraDependent();
}

void AccelerationStructureUpdaterBase::addMeshletGeometry(AccelerationStructureUpdateParameters& request)
{
    for (auto it = m_meshletMeshes.begin(); it != m_meshletMeshes.end();) {
        it = it->second.meshlet.expired() ? m_meshletMeshes.erase(it) : std::next(it);
    }
    for (const BvhMeshletInstance& instance : *request.meshletInstances) {
        const std::shared_ptr<BvhMeshlet>& meshlet = instance.getMeshlet();
        if (!meshlet) {
            continue;
        }
        MeshletMesh& entry = m_meshletMeshes[meshlet.get()];
        if (!entry.mesh || entry.meshlet.lock() != meshlet) {
            auto mesh = std::make_shared<meshes::IndexedMesh>();
            for (const Vertex& vertex : meshlet->vertices) {
                mesh->getVertices().push_back(vertex.position);
            }
            const std::vector<uint32_t>& all = meshlet->indices;
            if (meshlet->materialRanges.empty()) {
                mesh->getIndices().assign(all.begin(), all.begin() + all.size() / 3 * 3);
            }
            for (const IndexCollectorBase& range : meshlet->materialRanges) {
                if (isTracedMeshletRun(*meshlet, range.material)) {
                    appendRun(all, range.firstIndex, range.indexCount, mesh->getIndices());
                }
            }
            // Indices past the vertices would reach outside the vertex buffer.
            const size_t vertexCount = mesh->getVertices().size();
            if (std::any_of(mesh->getIndices().begin(), mesh->getIndices().end(),
                            [vertexCount](uint32_t index) { return index >= vertexCount; })) {
                mesh->getIndices().clear();
            }
            entry = MeshletMesh{meshlet, std::move(mesh)};
        }
        BvhModelInstance placed{entry.mesh, instance.getTransform(), instance.id.entityId};
        placed.meshletInstance = uint32_t(&instance - request.meshletInstances->data());
        placed.mapletWord = MapletWordOf(instance);
        placed.meshlet = meshlet;
        placed.modelEntityIndex = instance.modelEntityIndex;
        request.models.push_back(std::move(placed));
    }
}

AccelerationStructureUpdaterBase::BvhBuildResult
AccelerationStructureUpdaterBase::doPartialBVHUpdate(AccelerationStructureUpdateParameters& request)
{
    // The structure in use stays: the processors run again over its instances (none before the
    // first build).
    const AccelerationStructureUpdateParameters& built = m_parameterSlots[0];
    request.models = built.models;
    request.firstModelList = built.firstModelList;
    request.secondModelList = built.secondModelList;
    request.modelDatas = built.modelDatas;
    request.modelTriangleCount = built.modelTriangleCount;
    request.meshletInstances =
        built.meshletInstances ? built.meshletInstances : std::make_shared<std::vector<BvhMeshletInstance>>();
    request.meshletFaceCount = built.meshletFaceCount;
    request.sceneless = built.sceneless;
    const int answer = callMeshletProcessors(request.camera, *request.meshletInstances, request.changes);
    if (isAbortRequested()) {
        return BvhBuildResult::Aborted;
    }
    // Once taken over, the request stands for the structure in use: the camera and parameters it
    // was built for decide the next camera-driven rebuild.
    request.camera = built.camera;
    request.cullingParameters = built.cullingParameters;
    if (answer != 2) {
        request.updateType = ProcessorsOnly;
        return BvhBuildResult::Success;
    }
    request.updateType = GeometryAttributes;
    preprocessMeshletsPartialBuildBVH(*request.meshletInstances);
    return updateGeometryAttributesInBVH(*request.meshletInstances, request.meshletFaceCount);
}

int AccelerationStructureUpdaterBase::determineUpdateTypeFromWorldChanges(const std::vector<ChangeInfo>& changes) const
{
    const bool capturing = isCapturingAnything();
    for (const ChangeInfo& change : changes) {
        if (capturing && change.source == world::ModificationInfo::Materials
            && change.operation == Operation::Modified) {
            // A capture's frames must show the materials as they are now.
            return FullRebuild;
        }
        if (change.source != world::ModificationInfo::ModelInstances) {
            continue;
        }
        if (change.operation != Operation::Removed) {
            return FullRebuild;
        }
        for (const BvhModelInstance& model : m_currentParameters.models) {
            if (model.entity == change.id) {
                return FullRebuild;
            }
        }
        if (m_currentParameters.meshletInstances) {
            // A meshlet instance names the entity that places it by its short and instance ids.
            for (const BvhMeshletInstance& instance : *m_currentParameters.meshletInstances) {
                const world::EntityId& placer = instance.id.entityId;
                if (placer.getShortId() == change.id.getShortId()
                    && placer.getInstanceId() == change.id.getInstanceId()) {
                    return FullRebuild;
                }
            }
        }
    }
    for (const auto& entry : m_processorChain) {
        if (entry.first->isProcessingNecessary(changes)) {
            return ProcessorsOnly;
        }
    }
    return None;
}

bool AccelerationStructureUpdaterBase::needToSkipUpdate(const RenderingMode& mode) const
{
    return m_registry.r_skipBVHUpdate.value
           || (mode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING
               && !mode.isSkipRenderPipelineFrame());
}

BvhCullingParameters AccelerationStructureUpdaterBase::getBvhCullingParameters(bool highQualityCapture) const
{
    if (!m_cullingParameterFunction) {
        BvhCullingParameters defaults;
        defaults.highQualityCapture = highQualityCapture;
        return defaults;
    }
    return m_cullingParameterFunction(m_registry, highQualityCapture);
}

bool AccelerationStructureUpdaterBase::isCapturingAnything() const
{
    return m_capture != nullptr && m_capture->isCaptureActive();
}

bool AccelerationStructureUpdaterBase::isHQCapture() const
{
    return isCapturingAnything() && m_capture->isHQCapture();
}

bool AccelerationStructureUpdaterBase::canReleaseSecondaryAccelerationStructureInstance() const
{
    return m_capture == nullptr || !m_capture->isCapturingFixedFPSVideo();
}

float AccelerationStructureUpdaterBase::getBvhIntervalBlending() const
{
    if (m_capture == nullptr || !m_capture->isCapturingFixedFPSVideo()) {
        return 0.0f;
    }
    const uint32_t finished = m_capture->getNumFinishedVideoFrames();
    if (finished == 0) {
        return 0.0f;
    }
    const uint64_t interval = uint64_t(std::max(1, m_registry.rec_fps.value))
                              * uint64_t(std::max(1, m_registry.rec_secondsPerBvhUpdate.value));
    return 1.0f - float(finished % interval) / float(interval);
}

bool AccelerationStructureUpdaterBase::triggerUpdateIfRequired(const world::Camera& camera, const RenderingMode& mode,
                                                               const std::vector<ChangeInfo>& changes,
                                                               bool forceRebuild)
{
    if (m_buildThreadCrashed) {
        LOGF << "Triggering instant close exception because the BVH build thread crashed.";
        throw rhi::RendererErrorInstantCloseException("Secondary exception caused by crash in BVH thread");
    }
    updateMaterialAlbedo(changes);
    if (m_buildResult.valid()) {
        try {
            if (m_buildResult.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                const BvhBuildResult result = m_buildResult.get();
                // A world change whose build failed still waits for a structure that shows it.
                if (result != BvhBuildResult::Success) {
                    m_worldChangedSinceRequest |= m_worldChangeBuildOutstanding;
                }
                m_worldChangeBuildOutstanding = false;
                if (result == BvhBuildResult::OutOfMemory) {
                    m_readyForUse = false;
                    m_lastBuildOutOfMemory = true;
                    // The frame's changes wait for the next request, which may find the memory.
                    m_pendingChanges.insert(m_pendingChanges.end(), changes.begin(), changes.end());
                    return false;
                }
                if (result == BvhBuildResult::Success) {
                    m_parameterSlots[1].completionTime = m_now();
                    std::swap(m_parameterSlots[0], m_parameterSlots[1]);
                    m_currentParameters = m_parameterSlots[0];
                    m_readyForUse = true;
                    m_lastBuildOutOfMemory = false;
                    if (m_currentParameters.rebuildBecauseOfWorldChange) {
                        m_rebuildBecauseOfWorldChange();
                    }
                }
            }
        } catch (const std::future_error& error) {
            LOGF << "Caught '" << (error.what() ? error.what() : "(null)")
                 << "' when accessing build result, marking BVH thread as crashed";
            m_buildThreadCrashed = true;
        }
    }
    m_pendingChanges.insert(m_pendingChanges.end(), changes.begin(), changes.end());
    const int worldUpdate = determineUpdateTypeFromWorldChanges(m_pendingChanges);
    if (worldUpdate == FullRebuild) {
        m_worldChangedSinceRequest = true;
    }
    // The camera's part is decided afresh each frame: a move that a later build covers asks for
    // nothing once that build is in use.
    int requestType = None;
    if (needToSkipUpdate(mode)) {
        m_pendingUpdateType = None;
    } else {
        m_pendingUpdateType =
            forceRebuild || m_watchedVariableSet ? int(FullRebuild) : std::max(m_pendingUpdateType, worldUpdate);
        requestType = std::max(m_pendingUpdateType, determineUpdateTypeFromCameraChanges(camera, mode));
    }
    if (m_buildResult.valid() || m_buildRequested || !canStartNewConstruction() || requestType == None
        || m_buildThreadCrashed) {
        return false;
    }
    m_pendingUpdateType = requestType;
    if (m_pendingUpdateType == ProcessorsOnly && !m_currentParameters.meshletInstances) {
        // Nothing is built for the processors to run over yet: their changes wait for the
        // first full build, which runs them too.
        return false;
    }
    AccelerationStructureUpdateParameters& request = m_parameterSlots[1];
    m_lastBuildOutOfMemory = false;
    request.requestTime = m_now();
    request.rebuildBecauseOfWorldChange = m_worldChangedSinceRequest;
    m_worldChangeBuildOutstanding = m_worldChangedSinceRequest;
    // A fixed-rate video is built ahead, for the frames up to its next update.
    if (m_capture == nullptr || !m_capture->getCameraForNextBvhUpdate(request.camera)) {
        request.camera = camera;
    }
    request.cullingParameters = getBvhCullingParameters(isHQCapture());
    request.updateType = m_pendingUpdateType;
    request.buildNumber = m_nextBuildNumber++;
    request.changes = std::move(m_pendingChanges);
    m_pendingChanges.clear();
    if (request.updateType == FullRebuild) {
        request.models = m_sceneGeometry ? m_sceneGeometry() : std::vector<BvhModelInstance>();
        request.materialAlbedo =
            m_materialAlbedo ? std::make_shared<const MaterialAlbedoMap>(m_hitAlbedo.references()) : nullptr;
        request.occlusionEntities = m_alphaOcclusionGenerator && m_alphaOcclusionEntities
                                        ? m_alphaOcclusionEntities()
                                        : std::vector<std::shared_ptr<world::ModelEntity>>();
        request.meshletInstances = std::make_shared<std::vector<BvhMeshletInstance>>(
            m_meshletSource ? m_meshletSource(request.camera, request.cullingParameters)
                            : std::vector<BvhMeshletInstance>());
        request.cullEntities =
            m_culler && m_cullEntities ? m_cullEntities() : std::vector<std::shared_ptr<world::ModelEntity>>();
        request.sceneModelDatas =
            m_culler && m_sceneModelDatas ? m_sceneModelDatas() : std::vector<std::shared_ptr<world::ModelData>>();
        if (isHQCapture()) {
            LOGD << "Requesting capture BVH with " << request.cullingParameters.maxTriangleCount << " triangles";
        }
    }
    if (request.updateType == FullRebuild) {
        m_watchedVariableSet = false;
    }
    m_worldChangedSinceRequest = false;
    m_pendingUpdateType = None;
    m_gpuJobScheduler->setJobsBlocked(m_jobTag, false);
    m_abortRequested = false;
    for (const auto& entry : m_processorChain) {
        entry.first->setAbortStatus(false);
    }
    m_requestPromise = std::promise<BvhBuildResult>();
    m_buildResult = m_requestPromise.get_future();
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_buildRequested.exchange(true);
        m_wakeCondition.notify_one();
    }
    return true;
}

int AccelerationStructureUpdaterBase::determineUpdateTypeFromCameraChanges(const world::Camera& camera,
                                                                           const RenderingMode&) const
{
    if (!m_cameraDependent) {
        return None;
    }
    const world::Camera& built = m_currentParameters.camera;
    const BvhCullingParameters parameters = getBvhCullingParameters(isHQCapture());
    const bool parametersChanged = !(parameters == m_currentParameters.cullingParameters);
    const bool fixedRateVideo = m_capture != nullptr && m_capture->isCapturingFixedFPSVideo();
    bool checkParameters = true;
    if (isCapturingAnything() && !m_registry.vr_hmd.value && m_capture->getNumFinishedVideoFrames() == 0
        && camera.getPosition() != built.getPosition()) {
        // A capture's first frame is built for exactly its own view.
        if (camera.getViewWithTwoPointPitch() != built.getViewWithTwoPointPitch() || parametersChanged) {
            return FullRebuild;
        }
        checkParameters = false;
    }
    if (checkParameters && parametersChanged) {
        return FullRebuild;
    }
    if (fixedRateVideo) {
        world::Camera next = built;
        m_capture->getCameraForNextBvhUpdate(next);
        float distance = glm::distance(next.getPosition(), built.getPosition());
        if (m_capture->getNumFinishedVideoFrames() == 0) {
            distance = std::max(distance, glm::distance(next.getPosition(), m_parameterSlots[1].camera.getPosition()));
        }
        if (distance > RebuildDistance) {
            return FullRebuild;
        }
        const float turn = 1.0f - glm::dot(next.getViewWithTwoPointPitch(), built.getViewWithTwoPointPitch());
        return std::abs(turn) > VideoTurnLimit ? FullRebuild : None;
    }
    const float distance = glm::distance(camera.getPosition(), built.getPosition());
    const bool turned =
        parameters.rebuildOnViewTurn
        && glm::dot(camera.getViewWithTwoPointPitch(), built.getViewWithTwoPointPitch()) < TurnedViewDot;
    const bool due = (m_capture != nullptr && m_capture->isPanoramaActive())
                     || m_now() - m_currentParameters.completionTime >= RebuildInterval;
    return (turned || distance > RebuildDistance) && due ? FullRebuild : None;
}

bool AccelerationStructureUpdaterBase::isRebuildPending(const world::Camera& camera, const RenderingMode& mode) const
{
    if (m_capture != nullptr && m_capture->getActiveProcessKind() == VideoProcess) {
        return determineUpdateTypeFromCameraChanges(camera, mode) != None;
    }
    return m_cameraDependent
           && glm::distance(camera.getPosition(), m_currentParameters.camera.getPosition()) > ReadyDistance;
}

bool AccelerationStructureUpdaterBase::isReadyForUseAt(const world::Camera& camera, const RenderingMode& mode) const
{
    if (m_buildRequested || m_buildResult.valid() || isRebuildPending(camera, mode)) {
        return false;
    }
    return isReadyForUse();
}

void AccelerationStructureUpdaterBase::abortRunningConstruction(::IWatchdog* watchdog)
{
    m_abortRequested = true;
    for (const auto& entry : m_processorChain) {
        entry.first->setAbortStatus(true);
    }
    m_gpuJobScheduler->setJobsBlocked(m_jobTag, true);
    const std::chrono::milliseconds timeout = watchdog ? watchdog->getTimeout() / 2 : AbortWaitWithoutWatchdog;
    bool delayed = false;
    try {
        while (!m_buildThreadCrashed && m_buildResult.valid()
               && m_buildResult.wait_for(timeout) != std::future_status::ready) {
            LOGW << "Waiting for build abort takes longer than expected (>" << timeout.count()
                 << "ms), but build thread seems still alive.";
            delayed = true;
            if (watchdog) {
                watchdog->notify();
            }
        }
    } catch (const std::future_error& error) {
        if (error.code() != std::future_errc::no_state) {
            throw;
        }
    }
    if (delayed) {
        LOGI << "Delayed wait for build abort finished";
    }
    AccelerationStructureUpdateParameters& request = m_parameterSlots[1];
    m_pendingChanges.insert(m_pendingChanges.end(), request.changes.begin(), request.changes.end());
    request.changes.clear();
    m_pendingUpdateType = std::max(m_pendingUpdateType, request.updateType);
}

} // namespace vistrel::renderer::rl::bvh
