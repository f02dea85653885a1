/*
 * Owns the GPU buffers that model draws share (vertex streams and indices, instance records,
 * occlusion records) and hands them to the culling manager, which culls and issues the draws.
 * initialize makes minimal placeholders, the reallocate methods replace them at the scene's size,
 * and the upload methods then fill them. updateIndexCollectors numbers the models' index
 * collectors and builds the decal manager over the current vertex data; draws of single entities
 * find their instances through those numbers. While there is no vertex data, as after
 * unloadFromGpu, the model draws return without drawing.
 */
#include "rl/scene/ModelRenderManager.h"

#include "foundation/Log.h"
#include "rhi/RenderExecutor.h"
#include "world/models/ModelData.h"

#include <cstring>
#include <limits>
#include <vector>

namespace vistrel::renderer::rl {

namespace {

// TRANSFER_DST is needed besides STORAGE because records are also written after the buffer has
// been created.
constexpr rhi::BufferUsageFlags StorageUsage =
    rhi::BufferUsageFlags(int(rhi::BufferUsageFlagBits::STORAGE) | int(rhi::BufferUsageFlagBits::TRANSFER_DST));

// Creates the buffer without initial contents. The size is narrowed to 32 bits here, so a caller
// with a large count has to check the byte size first, as reallocateModelEntityResources does for
// the instance records.
std::shared_ptr<rhi::SSBO> makeEntityBuffer(const ModelRenderManager& owner, const char* name, uint64_t bytes)
{
    return owner.allocateBufferPtr<rhi::SSBO>(name, unsigned(bytes), nullptr, StorageUsage,
                                              rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
}

// Every entity starts with the open occlusion record (all of its rays unblocked, no direction):
// the passes that read the records see an entity the occlusion tracing has not reached yet as
// unoccluded, never as shut.
std::shared_ptr<rhi::SSBO> makeOcclusionBuffer(const ModelRenderManager& owner, uint64_t entities)
{
    // The caller passes the capacity, headroom included, so entities that later move into spare
    // slots without a reallocation find an open record too.
    constexpr uint32_t Floats = ModelRenderManager::OcclusionRecordSize / sizeof(float);
    std::vector<float> records(entities * Floats, 0.0f);
    for (uint64_t i = 0; i < entities; ++i) {
        records[i * Floats] = 1.0f;
    }
    return owner.allocateBufferPtr<rhi::SSBO>(
        "ModelRenderManager::ObjectOcclusions", unsigned(entities * ModelRenderManager::OcclusionRecordSize),
        records.data(), StorageUsage, rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
}

constexpr std::array<rhi::FaceOrientation, 2> BothOrientations = {rhi::FaceOrientation::FRONT,
                                                                  rhi::FaceOrientation::BACK};

} // namespace

// Creates no GPU resource: the base gets nullopt in place of an allocator, and the first buffers
// come with initialize. The registry and the culling manager are taken by reference; the
// destructor does not release them.
ModelRenderManager::ModelRenderManager(const CVarRegistry& registry, CullingManager& cullingManager)
    : GPUResourceAllocatorUser("ModelRenderManager", std::nullopt)
    , m_registry(registry)
    , m_cullingManager(cullingManager)
{
}

ModelRenderManager::~ModelRenderManager()
{
    m_modelInstanceBuffer.reset();
    m_objectOcclusions.reset();
    m_modelsVertexData.reset();
    m_decalRenderManager.reset();
}

// Makes buffers for one vertex, one index and one entity, so that the members are not null before
// a scene is loaded. The allocated counts are left alone, so these placeholders are not recorded
// as capacity.
void ModelRenderManager::initialize()
{
    m_modelsVertexData = std::make_unique<ModelsVertexData>(getGPUResourceAllocator(), 1, 1);
    m_modelInstanceBuffer = makeEntityBuffer(*this, "ModelRenderManager::InstanceData", InstanceRecordSize);
    // Holds no entity yet (the first reallocation replaces it): nothing to upload.
    m_objectOcclusions = makeEntityBuffer(*this, "ModelRenderManager::ObjectOcclusions", OcclusionRecordSize);
}

// Adds a quarter of the count, rounded up and capped at MaxHeadroom, so that small growth needs no
// new buffers. A count of 10 gives (10 + 3) / 4 = 3 and a capacity of 13, if the cap allows 3; 0
// stays 0. The sum is formed in 64 bits and clamped, so a count near the 32-bit limit cannot wrap
// to a small capacity.
uint32_t ModelRenderManager::GetAllocationCount(uint32_t count) noexcept
{
    const uint64_t headroom = std::min<uint64_t>((uint64_t(count) + 3) / 4, MaxHeadroom);
    return uint32_t(std::min<uint64_t>(count + headroom, std::numeric_limits<uint32_t>::max()));
}

void ModelRenderManager::UploadBufferData(rhi::RenderExecutor& executor,
                                          const std::shared_ptr<rhi::BufferObject>& buffer, uint64_t offset,
                                          uint64_t size, const void* data)
{
    detail::uploadBufferData(executor, buffer, offset, size, data);
}

// Returns true only when the buffers were replaced. Nothing is copied over from the old ones, so
// after true the caller has to upload all vertex and index data again. A zero count returns false
// even with force set.
bool ModelRenderManager::reallocateModelDataResources(uint32_t vertexCount, uint32_t indexCount, bool force)
{
    if (vertexCount == 0 || indexCount == 0) {
        return false;
    }
    // Both capacities must suffice to keep the buffers. If one is too small, both are computed
    // anew from the request, so the other may shrink: room for 125 indices becomes 13 when the
    // call asks for 10.
    if (!force && m_allocatedVertexCount >= vertexCount && m_allocatedIndexCount >= indexCount) {
        return false;
    }
    m_allocatedVertexCount = GetAllocationCount(vertexCount);
    m_allocatedIndexCount = GetAllocationCount(indexCount);
    // The old set is let go before the new one is allocated, so that this manager does not hold
    // both at once.
    m_modelsVertexData.reset();
    m_modelsVertexData =
        std::make_unique<ModelsVertexData>(getGPUResourceAllocator(), m_allocatedVertexCount, m_allocatedIndexCount);
    logCurrentMemoryUsage();
    return true;
}

// Returns true when both per-entity buffers were replaced; the instance records then have to be
// uploaded again, while the occlusion records start out open. False means the old buffers stay,
// either because they suffice or because the request was refused, and the return value does not
// tell these apart.
bool ModelRenderManager::reallocateModelEntityResources(uint32_t entityCount, bool force)
{
    if (entityCount == 0) {
        return false;
    }
    if (!force && m_allocatedModelEntityCount >= entityCount) {
        return false;
    }
    const uint32_t capacity = GetAllocationCount(entityCount);
    // Buffer sizes are 32-bit byte counts: a table that does not fit keeps the old buffers.
    if (uint64_t(capacity) * InstanceRecordSize > std::numeric_limits<uint32_t>::max()) {
        LOGE << "ModelRenderManager: " << entityCount << " model entities do not fit the instance buffer";
        return false;
    }
    // Recorded only after the size check, so a refused request leaves the count in step with the
    // buffers that were kept.
    m_allocatedModelEntityCount = capacity;
    m_modelInstanceBuffer.reset();
    m_objectOcclusions.reset();
    m_modelInstanceBuffer =
        makeEntityBuffer(*this, "ModelRenderManager::InstanceData", uint64_t(capacity) * InstanceRecordSize);
    m_objectOcclusions = makeOcclusionBuffer(*this, capacity);
    logCurrentMemoryUsage();
    return true;
}

// Each expansion defines one upload method that forwards to the ModelsVertexData method of the
// same name, and does nothing without vertex data. The range is passed on unchecked; first and
// count are in elements of the given type, not bytes.
#define VISTREL_FORWARD_UPLOAD(method, type)                                                                           \
    void ModelRenderManager::method(rhi::RenderExecutor& executor, uint32_t first, uint32_t count, const type* data)   \
    {                                                                                                                  \
        if (m_modelsVertexData) {                                                                                      \
            m_modelsVertexData->method(executor, first, count, data);                                                  \
        }                                                                                                              \
    }
VISTREL_FORWARD_UPLOAD(uploadVertexData, glm::vec3)
VISTREL_FORWARD_UPLOAD(uploadNormalData, PackedUnitVec3)
VISTREL_FORWARD_UPLOAD(uploadTangentData, PackedUnitVec3)
VISTREL_FORWARD_UPLOAD(uploadUvData, glm::vec2)
VISTREL_FORWARD_UPLOAD(uploadBacksideUvData, glm::vec2)
VISTREL_FORWARD_UPLOAD(uploadColorData, glm::u16vec4)
VISTREL_FORWARD_UPLOAD(uploadIndexData, uint32_t)
#undef VISTREL_FORWARD_UPLOAD

std::array<float, 32> ModelRenderManager::MakeInstanceRecord(const glm::mat4& transform, const glm::mat4& normalMatrix,
                                                             const glm::vec4& billboardParams,
                                                             const glm::vec4& animationParams) noexcept
{
    // Starts zeroed because floats 13 to 15 are never written: of the billboard parameters only x
    // goes into the record.
    std::array<float, 32> record{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // glm indexes the column first, so this stores the upper three rows one after another
            // and drops the fourth. The translation lands in floats 3, 7 and 11: its y,
            // transform[3][1], goes to 1 * 4 + 3 = 7.
            record[size_t(row * 4 + column)] = transform[column][row];
        }
    }
    // The billboard flags travel bit for bit in the first float.
    std::memcpy(&record[12], &billboardParams.x, sizeof(float));
    // Unlike the transform, the normal matrix is stored column by column, four floats each, in
    // floats 16 to 27. A shader that reads the record has to treat the two matrices differently.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 4; ++row) {
            record[size_t(16 + column * 4 + row)] = normalMatrix[column][row];
        }
    }
    for (int i = 0; i < 4; ++i) {
        record[size_t(28 + i)] = animationParams[i];
    }
    return record;
}

// Writes the record of one entity at its index in the instance buffer. Without a buffer the call
// is ignored; an index past the end is logged and dropped, which can happen after a refused
// reallocation.
void ModelRenderManager::uploadInstanceData(rhi::RenderExecutor& executor, uint32_t entityIndex,
                                            const glm::mat4& transform, const glm::mat4& normalMatrix,
                                            const glm::vec4& billboardParams, const glm::vec4& animationParams)
{
    if (!m_modelInstanceBuffer) {
        return;
    }
    // Widened before the multiplication, so a large index cannot wrap around and pass the bounds
    // check below.
    const uint64_t offset = uint64_t(entityIndex) * InstanceRecordSize;
    if (offset + InstanceRecordSize > m_modelInstanceBuffer->getSize()) {
        LOGE << "ModelRenderManager: the instance record of model entity " << entityIndex
             << " lies beyond the allocated entities";
        return;
    }
    const std::array<float, 32> record = MakeInstanceRecord(transform, normalMatrix, billboardParams, animationParams);
    UploadBufferData(executor, m_modelInstanceBuffer, offset, InstanceRecordSize, record.data());
}

// Has to run again when the model list changes, and after the vertex data was reallocated, because
// the decal manager is built here from the buffers that exist at that moment.
void ModelRenderManager::updateIndexCollectors(const std::vector<std::shared_ptr<world::ModelData>>& models,
                                               rhi::RenderExecutor& executor)
{
    m_cullingManager.updateIndexCollectors(models, executor);
    // Maps each model to the global number of its first collector. Null models take no number:
    // models with 2 collectors, null, and 3 collectors give 0 for the first and 2 for the last.
    // These numbers index the culling manager's collectors in entityInstances, so both must count
    // the same list in the same order. The keys are raw pointers and do not keep a model alive.
    m_firstCollector.clear();
    uint64_t global = 0;
    for (const std::shared_ptr<world::ModelData>& model : models) {
        if (model) {
            m_firstCollector[model.get()] = global;
            global += model->getIndexCollectors().size();
        }
    }
    m_decalRenderManager.reset();
    if (m_modelsVertexData) {
        m_decalRenderManager = std::make_unique<DecalRenderManager>(
            getGPUResourceAllocator(), models, m_modelsVertexData->vertices, m_modelsVertexData->normals,
            m_modelsVertexData->uvs, m_modelsVertexData->indices);
    }
}

// Drops the GPU data and the collector numbers, so that entity lookups find nothing until
// updateIndexCollectors runs again.
void ModelRenderManager::unloadFromGpu()
{
    m_cullingManager.unloadFromGpu();
    m_modelsVertexData.reset();
    m_modelInstanceBuffer.reset();
    m_decalRenderManager.reset();
    m_objectOcclusions.reset();
    m_firstCollector.clear();
    // With the counts left as they were, the next reallocation would take the released buffers for
    // sufficient and create none.
    m_allocatedVertexCount = 0;
    m_allocatedIndexCount = 0;
    m_allocatedModelEntityCount = 0;
}

CullingId ModelRenderManager::registerForCulling(std::initializer_list<rhi::DrawType> drawTypes)
{
    return m_cullingManager.registerForCulling(drawTypes);
}

ShadowCullingId ModelRenderManager::registerForCulling(std::initializer_list<rhi::ShadowDrawType> shadowDrawTypes)
{
    return m_cullingManager.registerForCulling(shadowDrawTypes);
}

void ModelRenderManager::unregisterFromCulling(CullingId id)
{
    m_cullingManager.unregisterFromCulling(id);
}

void ModelRenderManager::unregisterFromCulling(ShadowCullingId id)
{
    m_cullingManager.unregisterFromCulling(id);
}

std::size_t ModelRenderManager::getNumCommands(rhi::DrawType drawType,
                                               std::optional<rhi::FaceOrientation> orientation) const
{
    return m_cullingManager.getNumCommands(drawType, orientation);
}

std::size_t ModelRenderManager::getNumCommands(rhi::ShadowDrawType shadowDrawType,
                                               std::optional<rhi::FaceOrientation> orientation) const
{
    return m_cullingManager.getNumCommands(shadowDrawType, orientation);
}

void ModelRenderManager::frustumCullModels(const Frustum& frustum, rhi::RenderExecutor& executor, CullingId id,
                                           CullingParameters::FrustumType frustumType)
{
    const CullingParameters parameters{frustumType, CullingParameters::CullingResultType::NewlyVisible, -1};
    // Passes an empty render target and no size, as this cull tests against the frustum alone. The
    // shadow overload differs in giving a size of 1 x 1.
    cullModels(frustum, executor, rhi::RenderTarget(), id, parameters, std::nullopt);
}

void ModelRenderManager::frustumCullModels(const Frustum& frustum, rhi::RenderExecutor& executor, ShadowCullingId id,
                                           CullingParameters::FrustumType frustumType)
{
    const CullingParameters parameters{frustumType, CullingParameters::CullingResultType::NewlyVisible, -1};
    cullModels(frustum, executor, rhi::RenderTarget(), id, parameters, glm::uvec2(1, 1));
}

bool ModelRenderManager::isVisibleAfterCulling(CullingId id, const std::shared_ptr<IndexCollectorInstance>& instance,
                                               CullingParameters::CullingResultType resultType,
                                               rhi::FaceOrientation orientation)
{
    return m_cullingManager.isVisibleAfterCulling(id, instance, resultType, orientation);
}

void ModelRenderManager::debugDrawModelBoundingBoxes(const rhi::RenderTarget& colorTarget,
                                                     const rhi::RenderTarget& depthTarget, const Frustum& frustum,
                                                     rhi::RenderExecutor& executor, rhi::PolygonMode polygonMode)
{
    m_cullingManager.debugDrawModelBoundingBoxes(colorTarget, depthTarget, frustum, m_modelInstanceBuffer, executor,
                                                 polygonMode);
}

// The vertex data is passed on by reference, so here and in the visible draws a missing set has to
// end the call before it is dereferenced.
void ModelRenderManager::drawAllModels(rhi::DrawType drawType, rhi::FaceOrientation orientation,
                                       rhi::VertexAttribute attributes, rhi::DrawCall& drawCall)
{
    if (m_modelsVertexData) {
        m_cullingManager.drawAllModels(drawType, orientation, attributes, *m_modelsVertexData, drawCall);
    }
}

void ModelRenderManager::drawVisibleModels(rhi::DrawType drawType, CullingParameters::CullingResultType resultType,
                                           rhi::FaceOrientation orientation, CullingId id,
                                           rhi::VertexAttribute attributes, rhi::DrawCall& drawCall)
{
    if (m_modelsVertexData) {
        m_cullingManager.drawVisibleModels(drawType, resultType, orientation, id, attributes, *m_modelsVertexData,
                                           drawCall);
    }
}

void ModelRenderManager::drawVisibleModels(rhi::ShadowDrawType shadowDrawType,
                                           CullingParameters::CullingResultType resultType,
                                           rhi::FaceOrientation orientation, ShadowCullingId id,
                                           rhi::VertexAttribute attributes, rhi::DrawCall& drawCall)
{
    if (m_modelsVertexData) {
        m_cullingManager.drawVisibleModels(shadowDrawType, resultType, orientation, id, attributes, *m_modelsVertexData,
                                           drawCall);
    }
}

// Collects the culling manager's instances of one entity, for one collector of the model or, with
// -1, for all of them. For a model whose first global number is 5 and which has 3 collectors, -1
// looks at 5, 6 and 7, and 1 looks at 6 only. An unknown model, or an index below -1 or above 2,
// gives an empty list.
std::vector<std::shared_ptr<IndexCollectorInstance>>
ModelRenderManager::entityInstances(const world::ModelData& model, uint32_t entityIndex, int64_t collectorIndex) const
{
    std::vector<std::shared_ptr<IndexCollectorInstance>> found;
    const auto first = m_firstCollector.find(&model);
    // Signed on purpose: compared with an unsigned size, a collector index of -1 would turn into a
    // huge number and be rejected.
    const int64_t collectors = int64_t(model.getIndexCollectors().size());
    if (first == m_firstCollector.end() || collectors == 0 || collectorIndex >= collectors || collectorIndex < -1) {
        return found;
    }
    const int64_t begin = collectorIndex == -1 ? 0 : collectorIndex;
    const int64_t end = collectorIndex == -1 ? collectors : collectorIndex + 1;
    for (int64_t i = begin; i < end; ++i) {
        const uint64_t global = first->second + uint64_t(i);
        // Guards against numbers the culling manager does not hold. They rise with i, so once one
        // is too large the rest are as well.
        if (global >= m_cullingManager.getCollectorCount()) {
            break;
        }
        const IndexCollectorManager::Instances& instances = m_cullingManager.getInstances(global);
        // An entity need not have an instance in every collector; those without one are skipped.
        const auto instance = instances.find(entityIndex);
        if (instance != instances.end()) {
            found.push_back(instance->second);
        }
    }
    return found;
}

// Issues one draw per instance and face: 3 collectors with no orientation given make 6 calls, each
// instance front first and then back. drawModelEntitiesIndirect gathers the instances instead and
// needs one call per face.
void ModelRenderManager::drawModelEntity(const world::ModelData& model, uint32_t entityIndex,
                                         rhi::VertexAttribute attributes, rhi::DrawCall& drawCall,
                                         int64_t collectorIndex, std::optional<rhi::FaceOrientation> orientation)
{
    if (!m_modelsVertexData) {
        return;
    }
    for (const std::shared_ptr<IndexCollectorInstance>& instance :
         entityInstances(model, entityIndex, collectorIndex)) {
        for (const rhi::FaceOrientation face : BothOrientations) {
            if (!orientation || *orientation == face) {
                m_cullingManager.drawIndexCollectorInstance(instance, face, attributes, *m_modelsVertexData, drawCall);
            }
        }
    }
}

void ModelRenderManager::drawModelEntitiesIndirect(const std::vector<const world::ModelData*>& models,
                                                   const std::vector<uint32_t>& entityIndices,
                                                   rhi::VertexAttribute attributes, rhi::DrawCall& drawCall,
                                                   const std::vector<int64_t>& collectorIndices,
                                                   std::optional<rhi::FaceOrientation> orientation)
{
    if (!m_modelsVertexData) {
        return;
    }
    std::vector<std::shared_ptr<IndexCollectorInstance>> all;
    // The three lists are parallel. Stopping at the shortest keeps the indexing in range, and
    // surplus entries are ignored.
    const size_t count = std::min({models.size(), entityIndices.size(), collectorIndices.size()});
    for (size_t j = 0; j < count; ++j) {
        if (models[j]) {
            const auto found = entityInstances(*models[j], entityIndices[j], collectorIndices[j]);
            all.insert(all.end(), found.begin(), found.end());
        }
    }
    for (const rhi::FaceOrientation face : BothOrientations) {
        if (!orientation || *orientation == face) {
            // Reached even when no instance was found; the culling manager then gets an empty
            // list.
            m_cullingManager.drawIndexCollectorInstancesIndirect(all, face, attributes, *m_modelsVertexData, drawCall);
        }
    }
}

void ModelRenderManager::drawDecals(rhi::DrawType drawType, rhi::DrawCall& drawCall, rhi::RenderExecutor& executor)
{
    if (m_decalRenderManager) {
        m_decalRenderManager->drawDecals(drawType, drawCall, executor);
    }
}

// Without a decal manager the count is 0, which matches drawDecals drawing nothing.
uint32_t ModelRenderManager::getDecalDrawCount(rhi::DrawType drawType) const
{
    return m_decalRenderManager ? m_decalRenderManager->getDecalCount(drawType) : 0;
}

bool ModelRenderManager::anyDecalsToDraw() const noexcept
{
    return m_decalRenderManager && m_decalRenderManager->anyDecalsToDraw();
}

// Picks the depth test for a draw type; writeDepth has no effect on transparent draws.
rhi::DepthState ModelRenderManager::getDepthStateForDrawType(rhi::DrawType drawType, rhi::FaceOrientation orientation,
                                                             bool writeDepth) noexcept
{
    switch (drawType) {
    case rhi::DrawType::TRANSPARENT_DRAW:
        // Passes only fragments whose depth equals the stored one, so the same surface must
        // already be in the depth buffer, drawn with matching positions.
        return rhi::DepthState(true, rhi::CompareOperator::EQUAL, false);
    case rhi::DrawType::EMISSIVE_DRAW:
    case rhi::DrawType::EMISSIVE_DRAW_DISPLACED:
        // Larger depth values win here. At equal depth a back face still passes while a front face
        // does not, so the two orientations are not interchangeable.
        return rhi::DepthState(true,
                               orientation == rhi::FaceOrientation::FRONT ? rhi::CompareOperator::GREATER
                                                                          : rhi::CompareOperator::GREATER_OR_EQUAL,
                               writeDepth);
    default:
        return rhi::GetGeometryWriteDepthState(writeDepth);
    }
}

} // namespace vistrel::renderer::rl
