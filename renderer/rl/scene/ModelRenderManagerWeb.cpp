/*
 * Sorts the scene's model entities into culling nodes on the CPU and draws what each view sees.
 * updateModelData pairs entities with models and numbers them. prepareRendering then builds the
 * nodes, merges the small models' geometry into shared buffers, keeps heavily repeated models for
 * instanced draws and uploads the result. After that a view is registered, culled and drawn, and
 * testOcclusion feeds a later cull of that view. The entity number ties everything together: it
 * indexes the transforms, normal matrices, instance data and node keys, and the shaders' record
 * textures follow the same order.
 */
#include "rl/scene/ModelRenderManagerWeb.h"

#include "rl/batches/BatchUploadCache.h"
#include "rl/geometry/DrawBatchVertexData.h"
#include "rl/geometry/InstancedDrawVertexData.h"
#include "rl/geometry/ModelsVertexData.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/math/BoundingBox.h"
#include "foundation/math/Frustum.h"
#include "rhi/DrawCall.h"
#include "rhi/LinearTextureMemory.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTarget.h"
#include "rhi/TypedBuffers.h"
#include "world/materials/MaterialDataManagerBase.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <vulkan/vulkan.hpp>

namespace vistrel::renderer::rl {

namespace {

// These two values index the two-element side arrays, and cullView loops over 0 and 1 and turns 0
// into FRONT. Changing them would mix up the sides of the counts and the batch lists.
constexpr std::size_t Front = 0;
constexpr std::size_t Back = 1;

// Guards the casts to an array index, since a draw type may hold a value outside the real types.
// Both a negative number and count itself are rejected: with count 5, 0 to 4 pass.
bool validType(int type, std::size_t count) noexcept
{
    return type >= 0 && type < int(count);
}

// The material's index and draw type (the given one, or the material's own for none) and the
// shadow draw type the material table gives for them.
void updateMaterialIdDrawType(MaterialIdIndex& reference, const world::MaterialDataManagerBase& materials,
                              bool billboard, rhi::DrawType drawType)
{
    // The slot has to be looked up first, because both lookups below use it. A model without a
    // forced draw type takes its draw type from this slot.
    reference.materialSlot = materials.getMaterialIndex(reference.materialId);
    reference.drawType =
        drawType == rhi::DrawType::INVALID_DRAW_TYPE ? materials.getMaterialDrawType(reference.materialSlot) : drawType;
    // The shadow type is derived from the draw type just settled, so a forced vegetation type
    // influences it too. The field is declared as a DrawType but holds a ShadowDrawType number,
    // which is why readers cast it or compare it as int.
    reference.shadowDrawType = static_cast<rhi::DrawType>(
        materials.getMaterialShadowDrawType(reference.drawType, reference.materialSlot, billboard));
}

template <typename Data, typename Id>
void releaseView(rhi::ManagedIndexedVector<Data>& views, Id id)
{
    // An index that the list does not hold is ignored, so callers can unregister without checking
    // first.
    if (views.contains(id.index)) {
        views.remove(id.index);
    }
}

rhi::TextureUsageFlags tableUsage()
{
    // The tables are filled by a copy and then read through samplers, so both usages are needed.
    return rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::TRANSFER_DEST) | rhi::TextureUsageFlagBits::SAMPLED;
}

// Added to the attributes of merged draws. Vertices of many entities lie in one buffer there, so
// each vertex must carry the number of its entity for the shader to find the right matrices.
constexpr rhi::VertexAttribute TransformIndexBit = rhi::VertexAttributeBits::TransformIndex;

// Appends one node's staged streams and indices to the merged ones.
void appendStaged(BatchUploadCache& merged, const BatchUploadCache& node)
{
    // The indices are appended without an offset. They must already count from the start of the
    // merged vertices, because the batch draws pass no base vertex.
    const auto add = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    add(merged.positions, node.positions);
    add(merged.normals, node.normals);
    add(merged.tangents, node.tangents);
    add(merged.uvs, node.uvs);
    add(merged.backsideUvs, node.backsideUvs);
    add(merged.transformIndices, node.transformIndices);
    add(merged.indices, node.indices);
}

// Cuts the merged streams back to `vertices` vertices and `indices` indices.
void truncateStaged(BatchUploadCache& merged, std::size_t vertices, std::size_t indices)
{
    // The minimum stops resize from growing a stream. If memory ran out halfway through an append,
    // positions may have gone from 1000 to 1200 while the UVs still hold 1000; cutting to 1000
    // brings both back in step. Shrinking needs no new memory, so this cannot fail for the same
    // reason again.
    const auto cut = [](auto& values, std::size_t size) { values.resize(std::min(values.size(), size)); };
    cut(merged.positions, vertices);
    cut(merged.normals, vertices);
    cut(merged.tangents, vertices);
    cut(merged.uvs, vertices);
    cut(merged.backsideUvs, vertices);
    cut(merged.transformIndices, vertices);
    cut(merged.indices, indices);
}

} // namespace

ModelRenderManagerWeb::ModelRenderManagerWeb(const CVarRegistry& registry,
                                             const world::MaterialDataManagerBase& materials)
    : GPUResourceAllocatorUser("ModelRenderManagerWeb", std::nullopt, 0, rhi::GpuMemoryTrackerBase::AllocationGroup::GI)
    , m_registry(registry)
    , m_materials(materials)
{
}

// Defaulted here, where the vertex data types are complete, as the owning pointers need in order
// to delete their objects.
ModelRenderManagerWeb::~ModelRenderManagerWeb() = default;

// Called once per entity and collector, so a model with 2 collectors used by 3 entities adds 6 to
// the front counts. The numbers say whether there is anything to draw for a type; they are not the
// number of draw calls, since batches are merged later.
void ModelRenderManagerWeb::updateGlobalDrawCountPerType(const IndexCollector& collector)
{
    const auto count = [](auto& counts, rhi::DrawType type, std::size_t side, std::size_t typeCount) {
        if (validType(int(type), typeCount)) {
            ++counts[std::size_t(type)][side];
        }
    };
    count(m_commandCounts, collector.front.drawType, Front, rhi::DrawTypeCount);
    // Without a back material the back's draw type was not refreshed by updateModelData, so it
    // must not be counted.
    if (!collector.back.materialId.isInvalid()) {
        count(m_commandCounts, collector.back.drawType, Back, rhi::DrawTypeCount);
    }
    // No material check is made for the shadow counts. They rely on updateModelData having
    // invalidated the back's shadow type wherever the front already casts one, so that a face is
    // not counted twice.
    count(m_shadowCommandCounts, collector.front.shadowDrawType, Front, rhi::ShadowDrawTypeCount);
    count(m_shadowCommandCounts, collector.back.shadowDrawType, Back, rhi::ShadowDrawTypeCount);
}

// Starts the scene over: old nodes, instanced models and counts are dropped, then models and
// entities are numbered and paired. Nodes exist again only after prepareRendering, which has to
// follow before models can be culled or drawn.
void ModelRenderManagerWeb::updateModelData(const std::vector<std::shared_ptr<world::ModelData>>& modelDatas,
                                            const std::vector<std::shared_ptr<world::ModelEntity>>& modelEntities)
{
    // Emptied first because the loop below only ever grows it. The grid cells are measured from
    // this box, so it must hold the whole scene before prepareRendering asks for node keys.
    m_boundingBox = Aabb();
    m_totalVertexCount = 0;
    m_totalIndexCount = 0;
    m_cullingNodes.clear();
    m_instancedModels.clear();
    m_largeEntityNodeCount = 0;
    m_commandCounts = {};
    m_shadowCommandCounts = {};
    m_decalCount = 0;
    m_modelDatas = modelDatas;
    m_modelDataById.clear();
    m_modelEntities.clear();
    m_modelEntityById.clear();
    m_modelEntities.reserve(modelEntities.size());

    // A model's index is its position in the given list. A null entry leaves a gap instead of
    // shifting the later ones, so collectInstancedModels can use the index directly on
    // m_modelDatas. If two models have the same id, the first stays in the lookup.
    for (std::size_t i = 0; i < m_modelDatas.size(); ++i) {
        if (const std::shared_ptr<world::ModelData>& model = m_modelDatas[i]) {
            model->setModelDataIndex(int32_t(i));
            m_modelDataById.emplace(model->getEntityId(), model);
        }
    }
    for (const std::shared_ptr<world::ModelEntity>& entity : modelEntities) {
        if (!entity) {
            continue;
        }
        const auto found = m_modelDataById.find(entity->getEntityId().toBaseId());
        if (found == m_modelDataById.end()) {
            // An entity without a model gets no number and is not drawn, but it still widens the
            // scene box and with it the grid.
            m_boundingBox.addBox(entity->getBoundingBox());
            continue;
        }
        const std::shared_ptr<world::ModelData>& model = found->second;
        entity->setModelData(model);
        // Must come before the push_back, when the size equals the position the entity is about to
        // take. With inputs A, B, C where B has no model, A gets 0 and C gets 1, so
        // m_modelEntities[n] is the entity numbered n.
        entity->setModelEntityIndex(m_modelEntities.size());
        model->addModelEntityUsage(entity);
        m_modelEntities.push_back(entity);
        m_modelEntityById.emplace(entity->getEntityId(), entity);

        std::vector<IndexCollector>& collectors = model->getIndexCollectors();
        // The first collector alone decides the billboard type. This runs before the materials are
        // resolved below, because isBillboard is passed on to the choice of the shadow draw type.
        if (!model->isBillboard() && !collectors.empty()) {
            model->setBillboardTypeFlags(getBillboardType(collectors.front().front, collectors.front().back));
        }
        const rhi::DrawType forced =
            model->isAnimatedVegetation() ? rhi::DrawType::ANIM_VEGETATION_DRAW : rhi::DrawType::INVALID_DRAW_TYPE;
        for (IndexCollector& collector : collectors) {
            if (!collector.front.materialId.isInvalid()) {
                updateMaterialIdDrawType(collector.front, m_materials, model->isBillboard(), forced);
            }
            if (!collector.back.materialId.isInvalid()) {
                // The back keeps a shadow type just when the front has no valid one. Since the
                // lookup restores the back's type each time the model comes up with another
                // entity, the invalidation has to be repeated here too.
                updateMaterialIdDrawType(collector.back, m_materials, model->isBillboard(), forced);
                // A face casts its shadow once.
                if (validType(int(collector.front.shadowDrawType), rhi::ShadowDrawTypeCount)) {
                    collector.back.shadowDrawType = rhi::DrawType::INVALID_DRAW_TYPE;
                }
            }
            updateGlobalDrawCountPerType(collector);
        }
        // Counted per entity: a model with 2 decals that is used 3 times adds 6.
        m_decalCount += model->getDecals().size();
        m_boundingBox.addBox(entity->getBoundingBox());
    }
}

// Numbers the cell that holds the centre of the entity's box, x first, then y, then z. With cells
// of 10 and a scene of 35 by 20 by 8 starting at the origin, nx is 4 and ny is 2. A centre at (25,
// 12, 3) lies in cell (2, 1, 0) and gets key (0 * 2 + 1) * 4 + 2 = 6.
uint64_t ModelRenderManagerWeb::GridCellKey(const Aabb& entityBox, const Aabb& sceneBox, float cellSize) noexcept
{
    const glm::vec3 centre = entityBox.getCenter();
    const glm::vec3 dimensions = sceneBox.getDimensions();
    const glm::vec3 minimum = sceneBox.isValid() ? sceneBox.getMin() : glm::vec3(0.0f);
    // At least one cell per axis: in a scene flat along x or y, a count of 0 would wipe out the
    // row or layer part of the key.
    const auto cells = [cellSize](float extent) { return uint32_t(std::max(1.0f, std::ceil(extent / cellSize))); };
    // The clamp must come before the cast, because converting a negative float to an unsigned
    // integer is undefined. A centre before the scene's minimum lands in cell 0.
    const auto cell = [cellSize](float offset) { return uint32_t(std::max(0.0f, std::trunc(offset / cellSize))); };
    const uint32_t nx = cells(dimensions.x);
    const uint32_t ny = cells(dimensions.y);
    const uint32_t ix = cell(centre.x - minimum.x);
    const uint32_t iy = cell(centre.y - minimum.y);
    const uint32_t iz = cell(centre.z - minimum.z);
    // In 32-bit arithmetic, as the cell numbers of every reader of the grid.
    return uint64_t(uint32_t((iz * ny + iy) * nx + ix));
}

// Has a side effect: a large entity takes the next number from m_largeEntityNodeCount, so asking
// twice for the same one gives two keys. prepareRendering therefore stores its answer in
// m_nodeKeys, and later code looks the key up there.
uint64_t ModelRenderManagerWeb::nodeKeyOf(const world::ModelEntity& entity)
{
    const float cellSize = float(m_registry.web_cullingCellSize.value);
    const Aabb box = entity.getBoundingBox().getTransformedAabb();
    // An entity too large for the grid gets a node to itself, so that its extent does not make a
    // cell's node look visible from everywhere. The third such entity gets 2 combined with the
    // marker bit.
    if (box.getSurfaceArea() > OwnNodeSurfaceFactor * cellSize * cellSize) {
        return m_largeEntityNodeCount++ | OwnNodeKeyBit;
    }
    // The result depends on the scene box, which moveEntity may enlarge. The same entity could
    // then get another cell number, one more reason to use the stored key.
    return GridCellKey(box, m_boundingBox, cellSize);
}

CullingNode& ModelRenderManagerWeb::getCullingNode(const std::shared_ptr<world::ModelEntity>& entity)
{
    return m_cullingNodes[nodeKeyOf(*entity)];
}

std::shared_ptr<world::ModelData> ModelRenderManagerWeb::getModelData(const world::EntityId& id) const
{
    const auto found = m_modelDataById.find(id);
    return found == m_modelDataById.end() ? nullptr : found->second;
}

// Writes the upper three rows one after another, so that each row fills one RGBA texel. glm
// indexes by column first, hence the swapped subscripts. A translation of (5, 6, 7) ends up in
// elements 3, 7 and 11; the constant last row of an affine matrix is left out.
std::array<float, 12> ModelRenderManagerWeb::ModelTransformRecord(const glm::mat4& transform) noexcept
{
    std::array<float, 12> record{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            record[std::size_t(row * 4 + column)] = transform[column][row];
        }
    }
    return record;
}

// The inverse transpose keeps normals perpendicular to their surface under uneven scaling: a scale
// of (2, 1, 1) gives a normal factor of 0.5 along x. Unlike the transform record, this one is
// stored column by column.
std::array<float, 9> ModelRenderManagerWeb::NormalMatrixRecord(const glm::mat4& transform) noexcept
{
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(transform)));
    std::array<float, 9> record{};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            record[std::size_t(column * 3 + row)] = normal[column][row];
        }
    }
    return record;
}

ModelRenderManagerWeb::GpuInstanceData
ModelRenderManagerWeb::MakeGpuInstanceData(const world::ModelData& model) noexcept
{
    GpuInstanceData data;
    const std::array<float, 4>& parameters = model.getVegetationParameters();
    for (std::size_t i = 0; i < 4; ++i) {
        // NaN counts as 0.
        const float clamped = parameters[i] > 0.0f ? std::min(parameters[i], 1.0f) : 0.0f;
        // Maps 0 to 1 onto a byte with rounding: 0.5 becomes 127.5 and is stored as 128. The clamp
        // above keeps the result within 0 to 255.
        data.vegetation[i] = uint8_t(std::lround(clamped * 255.0f));
    }
    // The field is one byte, so just the low eight flag bits reach the record.
    data.billboardType = uint8_t(model.getBillboardType().getValue() & 0xFFu);
    return data;
}

// The staging cache lives only during this call. Its presence tells fillNodes to collect the
// geometry as well as the batches, and uploadToDevice reads it without a check, so it must exist
// until that has returned.
void ModelRenderManagerWeb::prepareRendering(rhi::RenderExecutor& executor)
{
    m_merged = std::make_unique<BatchUploadCache>();
    prepareRendering();
    uploadToDevice(executor);
    m_merged.reset();
}

namespace {

// A model's (or the merged) streams into vertex data at its first vertex: colours or back-side
// UVs share the fifth stream, 8 bytes a vertex either way.
void uploadStreams(rhi::RenderExecutor& executor, ModelsVertexData& data, const BatchUploadCache& streams)
{
    // The number of positions sets the size of the whole upload. Every other stream must hold at
    // least as many elements, since each is read through a bare pointer.
    const auto count = uint32_t(streams.positions.size());
    data.uploadVertexData(executor, 0, count, streams.positions.data());
    data.uploadNormalData(executor, 0, count, streams.normals.data());
    data.uploadTangentData(executor, 0, count, streams.tangents.data());
    data.uploadUvData(executor, 0, count, streams.uvs.data());
    // Copied as raw bytes because the stream may hold colours or UVs; the upload needs just 8
    // bytes per vertex and does not interpret them.
    std::vector<glm::vec2> backside(count);
    std::memcpy(backside.data(), streams.backsideUvs.data(), count * sizeof(glm::vec2));
    data.uploadBacksideUvData(executor, 0, count, backside.data());
}

// Runs `make`; false when the host or the device had no memory left for what it makes.
template <typename Make>
bool madeWithinMemory(Make&& make)
{
    try {
        make();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const vk::OutOfDeviceMemoryError&) {
    } catch (const vk::OutOfHostMemoryError&) {
    }
    // Reached after one of the three memory errors; other exceptions go on to the caller. Whatever
    // make had finished by then stays as it is, so the caller must drop or disable it.
    return false;
}

} // namespace

// Uploads in separate steps, each with its own fallback, so that a lack of memory costs part of
// the scene and not the whole frame. The entity textures come last because their failure throws
// away the results of the earlier steps as well.
void ModelRenderManagerWeb::uploadToDevice(rhi::RenderExecutor& executor)
{
    bool outOfMemory = false;
    // The old buffers go first, so that this object does not hold the old and the new ones at the
    // same time.
    m_batchVertexData.reset();
    const BatchUploadCache& merged = *m_merged;
    const auto vertexCount = uint32_t(merged.positions.size());
    if (vertexCount != 0 && !merged.indices.empty()) {
        const auto indexCount = uint32_t(merged.indices.size());
        if (!madeWithinMemory([&] {
                m_batchVertexData =
                    std::make_unique<DrawBatchVertexData>(getGPUResourceAllocator(), vertexCount, indexCount);
                uploadStreams(executor, *m_batchVertexData, merged);
                m_batchVertexData->uploadIndexData(executor, 0, indexCount, merged.indices.data());
                m_batchVertexData->uploadTransformIndices(executor, 0, vertexCount, merged.transformIndices.data());
            })) {
            outOfMemory = true;
            // The batches point into buffers that were not completely filled. With the batches
            // gone, later culls find nothing to draw from them, while the instanced models can
            // still be used.
            dropMergedBatches();
        }
    }

    for (auto found = m_instancedModels.begin(); found != m_instancedModels.end();) {
        if (madeWithinMemory([&] { uploadInstanced(executor, found->second); })) {
            ++found;
            continue;
        }
        // Its instances are not drawn.
        outOfMemory = true;
        // Erasing returns the next element, which is why the loop advances by hand in the other
        // branch.
        found = m_instancedModels.erase(found);
    }

    // The call stands on the left of the or on purpose: with the operands swapped, an earlier
    // failure would skip the upload altogether. The same holds for the next line.
    outOfMemory = !uploadNodeBoxes(executor) || outOfMemory;
    outOfMemory = !uploadEntityTexturesOrDropDraws() || outOfMemory;
    if (outOfMemory) {
        LOGW << "Failed to allocate memory: too much model data.";
    }
}

bool ModelRenderManagerWeb::uploadNodeBoxes(rhi::RenderExecutor& executor)
{
    // A null m_nodeBoxes is a valid state: testOcclusion and debugDrawNodeBoxes return at once
    // when they find it. A scene without boxes ends like this and still counts as success.
    m_nodeBoxes.reset();
    if (m_nodeBoundingIndices.empty()) {
        return true;
    }
    const auto corners = uint32_t(m_nodeBoundingVertices.size());
    const auto indices = uint32_t(m_nodeBoundingIndices.size());
    if (madeWithinMemory([&] {
            m_nodeBoxes = std::make_unique<ModelsVertexData>(getGPUResourceAllocator(), corners, indices);
            m_nodeBoxes->uploadVertexData(executor, 0, corners, m_nodeBoundingVertices.data());
            m_nodeBoxes->uploadIndexData(executor, 0, indices, m_nodeBoundingIndices.data());
        })) {
        return true;
    }
    // Without occlusion tests every node in the frustum is drawn.
    m_nodeBoxes.reset();
    return false;
}

bool ModelRenderManagerWeb::uploadEntityTexturesOrDropDraws()
{
    if (madeWithinMemory([&] { uploadEntityTextures(); })) {
        return true;
    }
    // Without the entities' transforms nothing can be placed.
    m_transformTexture.reset();
    m_normalTexture.reset();
    m_instanceTexture.reset();
    m_batchVertexData.reset();
    // The textures are of use just as a set, so a failure of the last one drops the others too.
    // Merged batches and instanced models both read their placement from them and have to go as
    // well.
    dropMergedBatches();
    m_instancedModels.clear();
    return false;
}

// Changes the CPU records only; uploadMovedEntities must follow for the new place to be drawn. All
// checks come before the first change, so false means that nothing was touched and the caller
// needs another way, such as a full prepareRendering.
bool ModelRenderManagerWeb::moveEntity(const world::ModelEntity& moved)
{
    const auto found = m_modelEntityById.find(moved.getEntityId());
    if (found == m_modelEntityById.end() || !found->second || !found->second->getModelData()) {
        return false;
    }
    world::ModelEntity& entity = *found->second;
    const std::size_t n = entity.getModelEntityIndex();
    // An index beyond the arrays means that the entity has not been through prepareRendering yet.
    // A change of mirroring is refused because it is built into the index order, or into the
    // choice of instance list, and a new matrix alone would leave the triangles wound the wrong
    // way.
    if (n >= m_nodeKeys.size() || n >= m_transforms.size()
        || moved.hasMirrorTransformation() != entity.hasMirrorTransformation()) {
        return false;
    }
    const auto node = m_cullingNodes.find(m_nodeKeys[n]);
    if (node == m_cullingNodes.end()) {
        return false;
    }
    // Must come first: the matrix and the bounding box read below follow from the new placement.
    entity.setXForm(moved.getXForm());
    const glm::mat4 transform = entity.getTransformMatrix();
    m_transforms[n] = ModelTransformRecord(transform);
    m_normalMatrices[n] = NormalMatrixRecord(transform);
    // The entity stays in its node: the node's box (which its culls may test in place of the
    // entities' own) and the scene's box hold it where it is now.
    node->second.includeBox(entity.getBoundingBox());
    m_boundingBox.addBox(entity.getBoundingBox());
    return true;
}

// Hides by zeroing the matrices: every vertex falls onto one point, and the triangles have no area
// left. The entity keeps its number and its node, so nothing has to be rebuilt. It takes effect
// with uploadMovedEntities, and a later successful moveEntity writes real matrices again.
bool ModelRenderManagerWeb::hideEntity(const world::EntityId& id)
{
    const auto found = m_modelEntityById.find(id);
    if (found == m_modelEntityById.end() || !found->second) {
        return false;
    }
    const std::size_t n = found->second->getModelEntityIndex();
    if (n >= m_transforms.size() || n >= m_normalMatrices.size()) {
        return false;
    }
    m_transforms[n] = {};
    m_normalMatrices[n] = {};
    return true;
}

// Sends what moveEntity and hideEntity changed, without touching vertex or index buffers. One call
// can follow many moves, which is cheaper because the boxes and textures are rebuilt completely
// each time.
void ModelRenderManagerWeb::uploadMovedEntities(rhi::RenderExecutor& executor)
{
    setupBoundingBoxCulling();
    bool outOfMemory = !uploadNodeBoxes(executor);
    outOfMemory = !uploadEntityTexturesOrDropDraws() || outOfMemory;
    if (outOfMemory) {
        LOGW << "Failed to allocate memory: too much model data.";
    }
    // The occlusion results were found with the old boxes and could hide an entity that has moved
    // into view.
    forgetViewFindings();
}

// Afterwards a view hides no node until new tests have delivered results, and testOcclusion has
// nothing to do until the next cull refills inFrustum. The batch lists are copies made by the last
// cull and stay as they are, so cull a view again before drawing it.
void ModelRenderManagerWeb::forgetViewFindings()
{
    for (std::size_t index = 0; index < m_cullingData.size(); ++index) {
        m_cullingData[index].inFrustum.clear();
        m_cullingData[index].occlusion.clear();
    }
}

// The nodes and their entity lists stay, because instanced models are still found through them
// when a view is culled.
void ModelRenderManagerWeb::dropMergedBatches()
{
    for (auto& [key, node] : m_cullingNodes) {
        node.clearBatches();
    }
    m_totalVertexCount = 0;
    m_totalIndexCount = 0;
}

void ModelRenderManagerWeb::uploadInstanced(rhi::RenderExecutor& executor, InstancedModel& instanced) const
{
    const world::ModelData& model = *instanced.model;
    const auto vertices = uint32_t(model.getVertices().size());
    const std::vector<uint32_t>& indices = model.getIndices();
    const auto indexCount = uint32_t(indices.size());
    instanced.vertexData.reset();
    instanced.mirroredVertexData.reset();
    // Created even when all of the model's entities are mirrored and this list is empty: the
    // mirrored data is built from it, and drawInstanced gives up on a model without it. A data set
    // with no instances is skipped at the draw.
    instanced.vertexData = std::make_shared<InstancedDrawVertexData>(getGPUResourceAllocator(), vertices, indexCount,
                                                                     uint32_t(instanced.instances.size()));
    BatchUploadCache streams;
    // Used just to arrange the vertex streams. The indices come straight from the model, so the
    // collectors' ranges fit them unchanged.
    streams.addModelData(instanced.model, 0, 0, false);
    uploadStreams(executor, *instanced.vertexData, streams);
    instanced.vertexData->uploadIndexData(executor, 0, indexCount, indices.data());
    instanced.vertexData->uploadTransformIndices(executor, uint32_t(instanced.instances.size()),
                                                 instanced.instances.data());
    if (instanced.mirroredInstances.empty()) {
        return;
    }
    // Every collector's range reversed turns the winding of its triangles round.
    std::vector<uint32_t> reversed = indices;
    for (const IndexCollector& collector : model.getIndexCollectors()) {
        // The sum is taken in 64 bits so that a large start plus count cannot wrap round and pass
        // the check. Reversing a whole range also flips each triangle in it: 0 1 2, 2 1 3 becomes
        // 3 1 2, 2 1 0. Working per collector keeps every range at its own firstIndex and count.
        if (collector.indexCount > 1 && uint64_t(collector.firstIndex) + collector.indexCount <= reversed.size()) {
            std::reverse(reversed.begin() + collector.firstIndex,
                         reversed.begin() + collector.firstIndex + collector.indexCount);
        }
    }
    // Built on the unmirrored data, whose vertex streams serve both. Only the reversed indices and
    // the list of mirrored entities are uploaded for it.
    instanced.mirroredVertexData = std::make_shared<InstancedDrawVertexData>(
        getGPUResourceAllocator(), *instanced.vertexData, indexCount, uint32_t(instanced.mirroredInstances.size()));
    instanced.mirroredVertexData->uploadIndexData(executor, 0, indexCount, reversed.data());
    instanced.mirroredVertexData->uploadTransformIndices(executor, uint32_t(instanced.mirroredInstances.size()),
                                                         instanced.mirroredInstances.data());
}

void ModelRenderManagerWeb::uploadEntityTextures()
{
    // The records as RGBA texels; an empty world still gets one (zero) texel per texture.
    const std::size_t entities = std::max<std::size_t>(m_modelEntities.size(), 1);
    std::vector<std::array<float, 12>> transforms(entities, std::array<float, 12>{});
    std::copy(m_transforms.begin(), m_transforms.end(), transforms.begin());
    std::vector<std::array<float, 12>> normals(entities, std::array<float, 12>{});
    // Spreads nine floats over three RGBA texels, one column per texel with the fourth component
    // left 0. Elements 3 to 5 of the record, the second column, go to floats 4 to 6.
    for (std::size_t n = 0; n < m_normalMatrices.size(); ++n) {
        for (std::size_t column = 0; column < 3; ++column) {
            std::copy_n(&m_normalMatrices[n][column * 3], 3, &normals[n][column * 4]);
        }
    }
    std::vector<GpuInstanceData> instances(entities);
    std::copy(m_instanceData.begin(), m_instanceData.end(), instances.begin());
    const auto texture = [this](const char* name, rhi::TextureFormat format, uint64_t texels, const void* data,
                                std::size_t bytes) {
        return allocateLinearTextureMemory(name, format, format, texels, tableUsage(), data, MemoryAmount(bytes));
    };
    // All three are released before the first new one is made, which keeps the memory needed at
    // the peak low.
    m_transformTexture.reset();
    m_normalTexture.reset();
    m_instanceTexture.reset();
    // Twelve floats make three RGBA texels, so entity n starts at texel 3 * n. The shaders' lookup
    // relies on this layout and on the order of the entity numbers.
    m_transformTexture = texture("ModelRenderManagerWeb::modelTransforms", rhi::TextureFormat::RGBA_32F, 3 * entities,
                                 transforms.data(), transforms.size() * sizeof(transforms[0]));
    m_normalTexture = texture("ModelRenderManagerWeb::normalMatrices", rhi::TextureFormat::RGBA_32F, 3 * entities,
                              normals.data(), normals.size() * sizeof(normals[0]));
    // Two RGBA_8 texels are 8 bytes, which has to match the size of one GpuInstanceData; entity n
    // starts at texel 2 * n.
    m_instanceTexture = texture("ModelRenderManagerWeb::additionalInstanceData", rhi::TextureFormat::RGBA_8,
                                2 * entities, instances.data(), instances.size() * sizeof(instances[0]));
}

// Builds the CPU side in a fixed order: records and nodes for each entity, then the batches per
// node, the instanced models and finally the culling boxes. Without the staging cache of the other
// overload it stages no geometry for an upload, but still produces nodes and batches.
void ModelRenderManagerWeb::prepareRendering()
{
    m_transforms.assign(m_modelEntities.size(), {});
    m_normalMatrices.assign(m_modelEntities.size(), {});
    m_instanceData.assign(m_modelEntities.size(), GpuInstanceData());
    m_cullingNodes.clear();
    m_nodeKeys.assign(m_modelEntities.size(), 0);
    // Reset together with the nodes, so that the large entities are numbered from 0 again.
    m_largeEntityNodeCount = 0;
    m_totalVertexCount = 0;
    std::set<std::size_t> instancedModels;
    for (const std::shared_ptr<world::ModelEntity>& entity : m_modelEntities) {
        const std::shared_ptr<world::ModelData> model = entity ? entity->getModelData() : nullptr;
        if (!model) {
            continue;
        }
        const std::size_t n = entity->getModelEntityIndex();
        const glm::mat4 transform = entity->getTransformMatrix();
        m_transforms[n] = ModelTransformRecord(transform);
        m_normalMatrices[n] = NormalMatrixRecord(transform);
        m_instanceData[n] = MakeGpuInstanceData(*model);
        // The vertices that merging would copy for all uses of the model, in 64 bits since the
        // product can exceed 32. With a threshold of 10000, a model of 500 vertices used 30 times
        // gives 15000 and is drawn instanced. The value depends on the model alone, so all its
        // entities take the same path.
        const uint64_t instancedVertices = uint64_t(model->getNumVertices()) * model->getUsageCount();
        m_nodeKeys[n] = nodeKeyOf(*entity);
        CullingNode& node = m_cullingNodes[m_nodeKeys[n]];
        if (model->isInstanced()
            && instancedVertices > uint64_t(std::max(m_registry.web_instancingThreshold.value, 0))) {
            instancedModels.insert(std::size_t(model->getModelDataIndex()));
            // An instanced entity joins its node for visibility only. It adds no vertices and no
            // batches there; a visible node merely reports its model to the view.
            node.addInstancedModelEntity(n, entity->getBoundingBox());
            continue;
        }
        node.addModelEntity(n, entity->getBoundingBox());
        m_totalVertexCount += model->getNumVertices();
    }
    fillNodes();
    collectInstancedModels(instancedModels);
    // Needs the complete nodes, since the index offsets are handed out while walking over them and
    // every entity takes up room.
    setupBoundingBoxCulling();
    // New nodes: what the views found of the old ones no longer holds.
    forgetViewFindings();
}

// Gathers for each instanced model the draw types of both sides, so that a draw can skip it
// without walking its collectors, and the numbers of its entities. The list covers the entities of
// all nodes: one visible node is enough to draw every instance of the model.
void ModelRenderManagerWeb::collectInstancedModels(const std::set<std::size_t>& modelIndices)
{
    m_instancedModels.clear();
    for (const std::size_t index : modelIndices) {
        const std::shared_ptr<world::ModelData>& model = m_modelDatas.at(index);
        InstancedModel& instanced = m_instancedModels[model->getEntityId()];
        instanced.model = model;
        for (const IndexCollector& collector : model->getIndexCollectors()) {
            instanced.drawTypes[Front].insert(collector.front.drawType);
            if (validType(int(collector.front.shadowDrawType), rhi::ShadowDrawTypeCount)) {
                instanced.shadowDrawTypes[Front].insert(rhi::ShadowDrawType(collector.front.shadowDrawType));
            }
            if (!collector.back.materialId.isInvalid()) {
                instanced.drawTypes[Back].insert(collector.back.drawType);
                if (validType(int(collector.back.shadowDrawType), rhi::ShadowDrawTypeCount)) {
                    instanced.shadowDrawTypes[Back].insert(rhi::ShadowDrawType(collector.back.shadowDrawType));
                }
            }
        }
        for (const auto& [key, entity] : model->getLinkedEntites()) {
            if (!entity) {
                continue;
            }
            // Mirrored entities go into a list of their own because they need the reversed
            // indices, and one instanced draw can use just one index range.
            const auto n = uint32_t(entity->getModelEntityIndex());
            (entity->hasMirrorTransformation() ? instanced.mirroredInstances : instanced.instances).push_back(n);
        }
    }
}

world::BillboardTypeFlags ModelRenderManagerWeb::getBillboardType(const MaterialIdIndex& front,
                                                                  const MaterialIdIndex& back) const
{
    return m_materials.getBillboardMaterialType(front.materialId)
           | m_materials.getBillboardMaterialType(back.materialId);
}

// Lays out the boxes drawn by the occlusion tests. All boxes of a node lie next to each other, so
// a single draw covers them. If the first node has one box, it takes indices 0 to 35; a second
// node with three entities starts at 36 and takes 108.
void ModelRenderManagerWeb::setupBoundingBoxCulling()
{
    m_nodeBoundingVertices.clear();
    m_nodeBoundingIndices.clear();
    const auto addBox = [this](const Aabb& box) {
        const auto first = uint32_t(m_nodeBoundingVertices.size());
        const std::array<glm::vec3, 8> corners = box.getPoints();
        m_nodeBoundingVertices.insert(m_nodeBoundingVertices.end(), corners.begin(), corners.end());
        for (const uint32_t index : Aabb::GetIndices()) {
            m_nodeBoundingIndices.push_back(first + index);
        }
    };
    std::size_t ownBoxes = 0;
    for (auto& [key, node] : m_cullingNodes) {
        // Must be stored before the node's boxes are added. The value counts indices;
        // rasterizeNodeBB turns it into bytes.
        node.setGlobalBBIndicesOffset(m_nodeBoundingIndices.size());
        if (node.useCellAabbForCulling()) {
            addBox(node.getAabb());
            ++ownBoxes;
            continue;
        }
        // Both lists are needed, as rasterizeNodeBB draws as many boxes as the node has entities
        // of either kind.
        for (const auto* list : {&node.getModelEntityIndices(), &node.getContainedInstanceIndices()}) {
            for (const uint64_t n : *list) {
                Aabb box = m_modelEntities[n]->getBoundingBox().getTransformedAabb();
                // Widening by 0.0005 on each side gives the box of a flat entity a thickness of
                // 0.001 and lifts the faces off geometry that lies exactly on them, which could
                // otherwise lose the depth comparison.
                box.setMin(box.getMin() - glm::vec3(0.0005f));
                box.setMax(box.getMax() + glm::vec3(0.0005f));
                addBox(box);
            }
        }
    }
    LOGD << "Number of nodes with cellAabb for culling: " << ownBoxes << " of total " << m_cullingNodes.size();
}

// Empties host arrays to save memory, so it belongs after the upload: a later prepareRendering
// would find these models without their normals and UVs. Positions and indices are kept.
void ModelRenderManagerWeb::cleanUnusedModelData()
{
    for (const std::shared_ptr<world::ModelData>& model : m_modelDatas) {
        if (!model) {
            continue;
        }
        const auto release = [](auto& values) {
            values.clear();
            // Clearing alone keeps the capacity; this asks for the memory itself to be given back.
            values.shrink_to_fit();
        };
        release(model->getUVs());
        release(model->getBacksideUVs());
        release(model->getNormals());
        release(model->getVegetationColors());
    }
}

void ModelRenderManagerWeb::fillNodes()
{
    BatchUploadCache cache;
    const auto lod = uint8_t(m_registry.web_lod.value);
    for (auto& [key, node] : m_cullingNodes) {
        // Marks the state before this node, so that a failure partway can be undone exactly to
        // here.
        const std::size_t mergedVertices = m_merged ? m_merged->positions.size() : 0;
        const std::size_t mergedIndices = m_merged ? m_merged->indices.size() : 0;
        bool filled = false;
        try {
            filled = fillNode(node, cache, lod);
        } catch (const std::bad_alloc&) {
            filled = false;
        }
        if (!filled) {
            // The node in hand and the later ones stay without batches; the earlier ones draw.
            LOGW << "Failed to allocate memory: too much model data.";
            // The node may already have received some batches before the failure. They would point
            // at indices that are cut away below, so they must go.
            node.clearBatches();
            if (m_merged) {
                truncateStaged(*m_merged, mergedVertices, mergedIndices);
            }
            cache.resetGeometryCache();
            break;
        }
    }
    // What the merged buffers hold.
    m_totalVertexCount = uint32_t(cache.vertexOffset);
    m_totalIndexCount = uint32_t(cache.indexOffset);
}

// Turns one node into ranges of the merged index buffer, in the order front batches, back batches,
// decals. With indexOffset 600, 300 front and 120 back indices, the parts start at 600, 900 and
// 1020. False means that the node does not fit; nothing has been added to it at that point.
bool ModelRenderManagerWeb::fillNode(CullingNode& node, BatchUploadCache& cache, uint8_t lod)
{
    for (const uint64_t n : node.getModelEntityIndices()) {
        const std::shared_ptr<world::ModelEntity>& entity = m_modelEntities[n];
        cache.addModelData(entity->getModelData(), n, lod, entity->hasMirrorTransformation());
    }
    if (!fitsMergedBuffers(cache)) {
        return false;
    }
    // Each start has to be taken before the matching combine call, which appends the indices and
    // so moves the end on for the next part.
    node.addDrawBatches(rhi::FaceOrientation::FRONT, cache.indexOffset, cache.materialBatches[Front]);
    cache.combineBatchIndices(cache.materialBatches[Front]);
    node.addDrawBatches(rhi::FaceOrientation::BACK, cache.indexOffset + cache.indices.size(),
                        cache.materialBatches[Back]);
    cache.combineBatchIndices(cache.materialBatches[Back]);
    node.addDecals(cache.decals, cache.indexOffset + cache.indices.size());
    cache.combineDecalIndices();
    if (m_merged) {
        appendStaged(*m_merged, cache);
    }
    // Order matters: the offsets grow by the size of this node, and the reset then empties the
    // arrays those sizes came from. The offsets themselves must run on, as the next node starts
    // there.
    cache.vertexOffset += cache.positions.size();
    cache.indexOffset += cache.indices.size();
    cache.resetGeometryCache();
    node.generateShadowDrawBatches();
    return true;
}

// Runs before the indices are combined, so it adds up the separate lists per material and of the
// decals. Vertices and indices are compared with the limit one by one, not as a sum: 1000000
// positions of 12 bytes count as 12000000 bytes whatever the indices need.
bool ModelRenderManagerWeb::fitsMergedBuffers(const BatchUploadCache& cache) const noexcept
{
    uint64_t indices = 0;
    for (const MaterialBatchMaps& maps : cache.materialBatches) {
        for (const auto& map : maps) {
            for (const auto& [slot, entry] : map) {
                indices += entry.indices.size();
            }
        }
    }
    for (const IndexArrayDecal& decal : cache.decals) {
        indices += decal.indices.size();
    }
    // Positions are the widest vertex stream.
    const uint64_t vertexBytes = (cache.vertexOffset + cache.positions.size()) * sizeof(glm::vec3);
    const uint64_t indexBytes = (cache.indexOffset + indices) * sizeof(uint32_t);
    return vertexBytes <= m_mergedBufferLimit && indexBytes <= m_mergedBufferLimit;
}

// ---- Drawing -------------------------------------------------------------------------------------

void ModelRenderManagerWeb::setVertexInput(rhi::DrawCall& drawCall, rhi::VertexAttribute attributes) const
{
    if (m_batchVertexData) {
        drawCall.setVertexInputInfo(getVertexInputInfoForAttributeFlags(*m_batchVertexData, attributes));
    }
}

void ModelRenderManagerWeb::bindEntityTextures(rhi::DrawCall& drawCall) const
{
    const rhi::BindingFlags optional(rhi::BindingFlagBits::OPTIONAL);
    // Sampled without filtering because the texels are matrix rows and columns; blending
    // neighbours would mix different parts of a matrix or even two entities.
    if (m_transformTexture) {
        drawCall.uniformSampler("ModelMatrices",
                                std::static_pointer_cast<rhi::TextureBase>(m_transformTexture->getTexture()),
                                rhi::SamplerSpecification::NearestClampToEdge, optional);
    }
    if (m_normalTexture) {
        drawCall.uniformSampler("NormalMatrices",
                                std::static_pointer_cast<rhi::TextureBase>(m_normalTexture->getTexture()),
                                rhi::SamplerSpecification::NearestClampToEdge, optional);
    }
}

void ModelRenderManagerWeb::drawBatches(const std::vector<DrawBatch>& batches, rhi::DrawCall& drawCall,
                                        rhi::RenderExecutor& executor) const
{
    for (const DrawBatch& batch : batches) {
        if (batch.indexCount == 0) {
            continue;
        }
        // The draw takes a byte offset: a batch that starts at index 900 begins at byte 3600.
        drawCall.setupDrawElements(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, int(batch.indexCount),
                                   int(batch.firstIndex * sizeof(uint32_t)));
        executor.executeDrawCall(drawCall);
        // A clear the call asks for is done by its first draw; the later ones add to it.
        for (rhi::AttachmentLoadStoreFlags& flags : drawCall.targetFlags) {
            // The change stays in the caller's draw call. That is intended, as the same call goes
            // on to draw further materials and instanced models, which must not clear the target
            // again.
            if (flags.loadOp == rhi::AttachmentLoadOp::CLEAR) {
                flags.loadOp = rhi::AttachmentLoadOp::LOAD;
            }
        }
    }
}

// False covers both an error and having nothing to draw, but only an unknown view is logged.
bool ModelRenderManagerWeb::validateAndPrepareDraw(rhi::DrawType drawType, rhi::FaceOrientation orientation,
                                                   std::optional<CullingId> id) const
{
    if (id && !isValidCullingId(*id)) {
        LOGE << "Invalid cullingId!";
        return false;
    }
    // Also catches a draw type out of range, for which the count is 0. The callers index their
    // lists by the type without a further check and depend on this.
    if (getNumCommands(drawType, orientation) == 0) {
        return false;
    }
    return orientation == rhi::FaceOrientation::FRONT || !m_registry.r_backsideSkip.value;
}

template <typename Draws>
void ModelRenderManagerWeb::drawInstanced(const InstancedModel& instanced, rhi::FaceOrientation side,
                                          rhi::VertexAttribute attributes, rhi::DrawCall& drawCall,
                                          rhi::RenderExecutor& executor, const Draws& draws) const
{
    if (!instanced.vertexData) {
        return;
    }
    const bool front = side == rhi::FaceOrientation::FRONT;
    const auto drawFor = [&](const std::shared_ptr<InstancedDrawVertexData>& data, const IndexCollector& collector) {
        // Covers models without mirrored entities, which have no second data set, and those whose
        // entities are all mirrored.
        if (!data || data->getInstanceCount() == 0) {
            return;
        }
        drawCall.setVertexInputInfo(getVertexInputInfoForAttributeFlags(*data, attributes));
        drawCall.setupDrawElementsInstanced(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32,
                                            int(collector.indexCount), int(collector.firstIndex * sizeof(uint32_t)),
                                            int(data->getInstanceCount()), 0);
        executor.executeDrawCall(drawCall);
        for (rhi::AttachmentLoadStoreFlags& flags : drawCall.targetFlags) {
            if (flags.loadOp == rhi::AttachmentLoadOp::CLEAR) {
                flags.loadOp = rhi::AttachmentLoadOp::LOAD;
            }
        }
    };
    for (const IndexCollector& collector : instanced.model->getIndexCollectors()) {
        if (!front && collector.back.materialId.isInvalid()) {
            continue;
        }
        // The callback comes last because it does more than answer: when it returns true it has
        // also set the material on the draw call. An empty collector must not cause that.
        if (collector.indexCount == 0 || !draws(front ? collector.front : collector.back)) {
            continue;
        }
        // Plain and mirrored instances share the material just set and differ only in their index
        // order and entity list.
        drawFor(instanced.vertexData, collector);
        drawFor(instanced.mirroredVertexData, collector);
    }
}

void ModelRenderManagerWeb::drawCulledModels(rhi::DrawType drawType, CullingId id, rhi::DrawCall& drawCall,
                                             rhi::RenderExecutor& executor, rhi::FaceOrientation orientation,
                                             rhi::VertexAttribute attributes, const MaterialCallback& setMaterial)
{
    if (!validateAndPrepareDraw(drawType, orientation, id)) {
        return;
    }
    // The back side reads its own streams, so the requested attributes are translated once here
    // and used for merged and instanced draws alike.
    const rhi::VertexAttribute streams = orientation == rhi::FaceOrientation::FRONT
                                             ? attributes
                                             : ModelsVertexData::GetBacksideVertexAttributes(attributes);
    const std::size_t side = orientation == rhi::FaceOrientation::FRONT ? Front : Back;
    const CullingData& view = m_cullingData[id.index];
    const CullingData::BatchesByMaterial& byMaterial = view.batches[side][std::size_t(drawType)];
    if (byMaterial.empty() && view.instanced.empty()) {
        return;
    }
    bindEntityTextures(drawCall);
    if (m_batchVertexData && !byMaterial.empty()) {
        setVertexInput(drawCall, streams | TransformIndexBit);
        // The cull has grouped the batches by material slot, so each material is set once for all
        // visible nodes. A slot without a material is passed over and its batches are not drawn.
        for (const auto& [slot, batches] : byMaterial) {
            const std::shared_ptr<world::Material> material = m_materials.getMaterial(std::size_t(slot));
            if (!material) {
                continue;
            }
            setMaterial(material, drawCall);
            drawBatches(batches, drawCall, executor);
        }
    }
    for (const world::EntityId& model : view.instanced) {
        const auto found = m_instancedModels.find(model);
        // The view lists each instanced model seen, whatever its draw types, so the type and side
        // have to be filtered here.
        if (found == m_instancedModels.end() || !found->second.drawTypes[side].contains(drawType)) {
            continue;
        }
        drawInstanced(found->second, orientation, streams, drawCall, executor, [&](const MaterialIdIndex& reference) {
            const std::shared_ptr<world::Material> material = m_materials.getMaterial(reference.materialId);
            // A model can mix draw types across its collectors. The check per collector keeps
            // those of another type out of this pass.
            if (reference.drawType != drawType || !material) {
                return false;
            }
            setMaterial(material, drawCall);
            return true;
        });
    }
}

// Draws without a view and so without culling. The batches come node by node and not grouped by
// material, so the material is set again for each one.
void ModelRenderManagerWeb::drawAllModels(rhi::DrawType drawType, rhi::DrawCall& drawCall,
                                          rhi::RenderExecutor& executor, rhi::FaceOrientation orientation,
                                          rhi::VertexAttribute attributes, const MaterialCallback& setMaterial)
{
    if (!validateAndPrepareDraw(drawType, orientation, std::nullopt)) {
        return;
    }
    bindEntityTextures(drawCall);
    if (m_batchVertexData) {
        setVertexInput(drawCall, attributes | TransformIndexBit);
        for (const auto& [key, node] : m_cullingNodes) {
            for (const DrawBatch& batch : node.getDrawBatches(orientation, drawType)) {
                const std::shared_ptr<world::Material> material = m_materials.getMaterial(batch.material.materialId);
                if (!material) {
                    continue;
                }
                setMaterial(material, drawCall);
                drawBatches({batch}, drawCall, executor);
            }
        }
    }
    const std::size_t side = orientation == rhi::FaceOrientation::FRONT ? Front : Back;
    for (const auto& [id, instanced] : m_instancedModels) {
        if (!instanced.drawTypes[side].contains(drawType)) {
            continue;
        }
        drawInstanced(instanced, orientation, attributes, drawCall, executor, [&](const MaterialIdIndex& reference) {
            const std::shared_ptr<world::Material> material = m_materials.getMaterial(reference.materialId);
            if (reference.drawType != drawType || !material) {
                return false;
            }
            setMaterial(material, drawCall);
            return true;
        });
    }
}

void ModelRenderManagerWeb::drawCulledModels(rhi::ShadowDrawType shadowDrawType, ShadowCullingId id,
                                             rhi::DrawCall& drawCall, rhi::RenderExecutor& executor,
                                             rhi::FaceOrientation orientation, rhi::VertexAttribute attributes,
                                             const MaterialCallback* setMaterial)
{
    if (!isValidCullingId(id)) {
        LOGE << "Invalid ShadowCullingId" << id.index;
        return;
    }
    // There is no look at the command counts here as in the other draws, so the type must be
    // checked before it is used as an index below.
    if (!validType(int(shadowDrawType), rhi::ShadowDrawTypeCount)) {
        return;
    }
    const std::size_t side = orientation == rhi::FaceOrientation::FRONT ? Front : Back;
    const ShadowCullingData& view = m_shadowCullingData[id.index];
    const ShadowCullingData::BatchesByMaterial& byMaterial = view.batches[side][std::size_t(shadowDrawType)];
    if (byMaterial.empty() && view.instanced.empty()) {
        return;
    }
    bindEntityTextures(drawCall);
    if (m_batchVertexData && !byMaterial.empty()) {
        setVertexInput(drawCall, attributes | TransformIndexBit);
        for (const auto& [slot, batches] : byMaterial) {
            // Opaque casters are drawn without looking up their material, so a slot with no
            // material still casts a shadow. For the other types a missing material skips the
            // batches, even when there is no callback.
            if (shadowDrawType != rhi::ShadowDrawType::OPAQUE) {
                const std::shared_ptr<world::Material> material = m_materials.getMaterial(std::size_t(slot));
                if (!material) {
                    continue;
                }
                if (setMaterial) {
                    (*setMaterial)(material, drawCall);
                }
            }
            drawBatches(batches, drawCall, executor);
        }
    }
    for (const world::EntityId& model : view.instanced) {
        const auto found = m_instancedModels.find(model);
        if (found == m_instancedModels.end() || !found->second.shadowDrawTypes[side].contains(shadowDrawType)) {
            continue;
        }
        drawInstanced(
            found->second, orientation, attributes, drawCall, executor, [&](const MaterialIdIndex& reference) {
                // Compared as numbers because the field is declared with the other enum type,
                // though it holds a shadow type.
                if (int(reference.shadowDrawType) != int(shadowDrawType)) {
                    return false;
                }
                if (setMaterial && shadowDrawType != rhi::ShadowDrawType::OPAQUE) {
                    const std::shared_ptr<world::Material> material = m_materials.getMaterial(reference.materialId);
                    if (!material) {
                        return false;
                    }
                    (*setMaterial)(material, drawCall);
                }
                return true;
            });
    }
}

// ---- Culling views ------------------------------------------------------------------------------

CullingId ModelRenderManagerWeb::registerForCulling(std::initializer_list<rhi::DrawType> drawTypes)
{
    // The flags decide which batches later culls collect; batches of a type not listed here are
    // absent when the view draws. Types out of range are ignored. The lists stay empty until the
    // first cull.
    CullingData view;
    for (const rhi::DrawType type : drawTypes) {
        if (validType(int(type), rhi::DrawTypeCount)) {
            view.registered[std::size_t(type)] = true;
        }
    }
    return CullingId(m_cullingData.add(view));
}

ShadowCullingId ModelRenderManagerWeb::registerForCulling(std::initializer_list<rhi::ShadowDrawType> shadowDrawTypes)
{
    ShadowCullingData view;
    for (const rhi::ShadowDrawType type : shadowDrawTypes) {
        if (validType(int(type), rhi::ShadowDrawTypeCount)) {
            view.registered[std::size_t(type)] = true;
        }
    }
    // Camera and shadow views are kept in separate lists, so the same index can occur in both. The
    // distinct id types keep them from being mixed up.
    return ShadowCullingId(m_shadowCullingData.add(view));
}

void ModelRenderManagerWeb::unregisterFromCulling(CullingId id)
{
    releaseView(m_cullingData, id);
}

void ModelRenderManagerWeb::unregisterFromCulling(ShadowCullingId id)
{
    releaseView(m_shadowCullingData, id);
}

std::size_t ModelRenderManagerWeb::getNumCommands(rhi::DrawType drawType,
                                                  std::optional<rhi::FaceOrientation> orientation) const
{
    if (!validType(int(drawType), rhi::DrawTypeCount)) {
        return 0;
    }
    // These numbers come from updateModelData and know nothing of visibility, so they do not
    // change with a cull. Without an orientation both sides are added.
    const auto& counts = m_commandCounts[std::size_t(drawType)];
    if (!orientation) {
        return counts[Front] + counts[Back];
    }
    return counts[*orientation == rhi::FaceOrientation::FRONT ? Front : Back];
}

std::size_t ModelRenderManagerWeb::getNumCommands(rhi::ShadowDrawType shadowDrawType,
                                                  std::optional<rhi::FaceOrientation> orientation) const
{
    if (!validType(int(shadowDrawType), rhi::ShadowDrawTypeCount)) {
        return 0;
    }
    const auto& counts = m_shadowCommandCounts[std::size_t(shadowDrawType)];
    if (!orientation) {
        return counts[Front] + counts[Back];
    }
    return counts[*orientation == rhi::FaceOrientation::FRONT ? Front : Back];
}

bool ModelRenderManagerWeb::isNodeVisible(const CullingNode& node, const Frustum& frustum) const
{
    // A node with a box of its own is tested once with that box. Otherwise one entity inside the
    // frustum is enough, and the search stops at the first one found.
    if (node.useCellAabbForCulling()) {
        return !frustum.cullBox(node.getAabb());
    }
    // Instanced entities count too: a node of instances alone is seen where they are.
    const auto seen = [&](uint64_t n) { return !frustum.cullBox(m_modelEntities[n]->getBoundingBox()); };
    return std::any_of(node.getModelEntityIndices().begin(), node.getModelEntityIndices().end(), seen)
           || std::any_of(node.getContainedInstanceIndices().begin(), node.getContainedInstanceIndices().end(), seen);
}

namespace {

// Takes the results that have arrived of the view's tests in flight.
void collectOcclusionResults(ModelRenderManagerWeb::CullingData& view)
{
    for (auto& [key, state] : view.occlusion) {
        // A wait of zero merely asks whether the result is there, so culling does not stall on the
        // GPU. A test that is not finished is looked at again in the next cull.
        if (state.pending.valid() && state.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            // No sample of the boxes passed the depth test, so the node is hidden. The shared
            // future stays valid after get, which is why the next line empties it to mark that no
            // test is running.
            state.occluded = state.pending.get() == 0;
            state.pending = {};
        }
    }
}

} // namespace

// Rebuilds a view's lists from the nodes. Camera and shadow views share the frustum part; the
// occlusion part is compiled for camera views only.
template <typename View, typename Type>
void ModelRenderManagerWeb::cullView(View& view, const Frustum& frustum) const
{
    view.batches = {};
    view.instanced.clear();
    constexpr bool camera = std::is_same_v<View, CullingData>;
    const bool occlusion = camera && m_registry.web_enableOcclusionQueries.value;
    if constexpr (camera) {
        collectOcclusionResults(view);
        view.inFrustum.clear();
        view.occludedNodes = 0;
        // Serves as the view's frame number: testOcclusion stores it with each test and also uses
        // it to rotate its starting node.
        ++view.culls;
    }
    for (const auto& [key, node] : m_cullingNodes) {
        if (!isNodeVisible(node, frustum)) {
            continue;
        }
        if constexpr (camera) {
            // Recorded before the occlusion check, so hidden nodes are listed as well.
            // testOcclusion works from this list, and a node left out would not be tested again
            // and could not be found visible.
            view.inFrustum.push_back(key);
            // Only a result of the last frame's test hides a node: one that lags further (its
            // test still in flight, or left for the next frame) may be out of date.
            const auto state = view.occlusion.find(key);
            // A test made when culls was 7 can hide the node in cull 8. In cull 9 the comparison
            // fails unless the node has been tested again, and the node is drawn.
            if (occlusion && state != view.occlusion.end() && state->second.occluded
                && state->second.testedAtFrame + 1 == view.culls) {
                ++view.occludedNodes;
                continue;
            }
        }
        for (const uint64_t n : node.getContainedInstanceIndices()) {
            // The set keeps each model once, however many of its entities are seen, so its
            // instanced draw is not repeated.
            view.instanced.insert(m_modelEntities[n]->getModelData()->getEntityId());
        }
        for (std::size_t side = 0; side < 2; ++side) {
            const auto orientation = side == Front ? rhi::FaceOrientation::FRONT : rhi::FaceOrientation::BACK;
            for (std::size_t type = 0; type < view.registered.size(); ++type) {
                if (!view.registered[type]) {
                    continue;
                }
                for (const DrawBatch& batch : node.getDrawBatches(orientation, Type(type))) {
                    // Batches are copied, not referenced, and grouped by material slot so that the
                    // draw needs few material changes.
                    view.batches[side][type][batch.material.materialSlot].push_back(batch);
                }
            }
        }
    }
}

void ModelRenderManagerWeb::frustumCullModels(const Frustum& frustum, rhi::RenderExecutor& /*executor*/, CullingId id,
                                              CullingParameters::FrustumType /*frustumType*/)
{
    if (!isValidCullingId(id)) {
        LOGE << "Invalid cullingId!";
        return;
    }
    cullView<CullingData, rhi::DrawType>(m_cullingData[id.index], frustum);
}

void ModelRenderManagerWeb::frustumCullModels(const Frustum& frustum, rhi::RenderExecutor& /*executor*/,
                                              ShadowCullingId id, CullingParameters::FrustumType /*frustumType*/)
{
    if (!isValidCullingId(id)) {
        LOGE << "Invalid ShadowCullingId" << id.index;
        return;
    }
    cullView<ShadowCullingData, rhi::ShadowDrawType>(m_shadowCullingData[id.index], frustum);
}

// ---- Occlusion tests ----------------------------------------------------------------------------

void detail::rasterizeNodeBB(const CullingNode& node, rhi::DrawCall& drawCall, rhi::RenderExecutor& executor)
{
    // The count must agree with what setupBoundingBoxCulling wrote: one box for a node tested as a
    // whole, otherwise one per entity, with 36 indices each. A node with 3 entities draws 108
    // indices.
    const std::size_t boxes = node.useCellAabbForCulling() ? 1 : node.getTotalContainedModelEntityCount();
    if (boxes == 0) {
        return;
    }
    drawCall.setupDrawElements(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, int(36 * boxes),
                               int(node.getGlobalBBIndicesOffset() * sizeof(uint32_t)));
    executor.executeDrawCall(drawCall);
}

// Draws the boxes of nodes in the frustum against the given depth and counts the samples that
// pass. It uses the list of the last frustum cull, so it belongs after that cull and after the
// depth has been drawn. The results are picked up by a later cull.
void ModelRenderManagerWeb::testOcclusion(CullingId id, const glm::mat4& viewProjection, const rhi::RenderTarget& depth,
                                          rhi::RenderExecutor& executor)
{
    if (!m_registry.web_enableOcclusionQueries.value || !m_nodeBoxes || !isValidCullingId(id) || !depth.isValid()) {
        return;
    }
    CullingData& view = m_cullingData[id.index];
    rhi::DrawCall call = nodeBoxesCall(rhi::shader::UberParams(), viewProjection, rhi::PolygonMode::FILL);
    call.setRenderTargets(rhi::RenderTargetWithFlags{depth, rhi::AttachmentLoadStoreFlags{}});
    // Both settings are raised to at least 1, so a value of 0 or less still lets one test per call
    // go ahead.
    const auto interval = uint64_t(std::max(m_registry.web_cullingMaxQueryInterval.value, 1));
    const int budget = std::max(m_registry.web_cullingMaxQueryIterations.value, 1);
    int tests = 0;
    // Each frame starts one node further, so that a bounded number of tests reaches every node.
    const std::size_t count = view.inFrustum.size();
    for (std::size_t i = 0; i < count; ++i) {
        // With 5 nodes and culls at 7 the order is 2, 3, 4, 0, 1, and the next cull starts at 3.
        // An empty list does not enter the loop, so there is no division by zero.
        const uint64_t key = view.inFrustum[(i + view.culls) % count];
        const auto node = m_cullingNodes.find(key);
        if (node == m_cullingNodes.end()) {
            continue;
        }
        WebNodeOcclusion& state = view.occlusion[key];
        // New and hidden nodes are tested at every chance, the hidden ones because they should
        // reappear quickly. A visible node waits: with an interval of 4, one tested at cull 10 is
        // due at 14.
        const bool due = !state.tested || state.occluded || view.culls - state.testedAtFrame >= interval;
        // A node has at most one test in flight, so a running result is not overwritten. Nodes
        // skipped here do not use up the budget.
        if (state.pending.valid() || !due) {
            continue;
        }
        if (tests == budget) {
            break;
        }
        state.query = executor.beginQuery(rhi::QueryType::OCCLUSION);
        detail::rasterizeNodeBB(node->second, call, executor);
        state.pending = executor.endQuery(rhi::QueryType::OCCLUSION, state.query).share();
        state.tested = true;
        state.testedAtFrame = view.culls;
        ++tests;
    }
}

// Reads m_nodeBoxes without a check, so callers must make sure that it exists first. Sharing this
// setup keeps the debug picture in line with what the tests draw.
rhi::DrawCall ModelRenderManagerWeb::nodeBoxesCall(const rhi::shader::UberParams& params,
                                                   const glm::mat4& viewProjection, rhi::PolygonMode polygonMode) const
{
    rhi::DrawCall call;
    call.setShader("Vistrel/Web/BoundingBoxCull.web.glsl", params);
    // Against the depth (reversed: nearer is greater), writing none; both sides of a box, so
    // that a camera inside it still sees it.
    call.pipelineState.depthStencil = rhi::DepthStencilState(
        rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, false), rhi::StencilState());
    call.pipelineState.rasterizer = rhi::RasterizerState(rhi::CullFaceMode::NONE, rhi::PolygonOffsetState(),
                                                         rhi::DiscardState::RASTERIZE, polygonMode);
    call.attachResource("ProjectionViewMatrix", rhi::DataBlock<64>::fromValue(viewProjection));
    call.setVertexInputInfo(
        getVertexInputInfoForAttributeFlags(*m_nodeBoxes, rhi::VertexAttribute(rhi::VertexAttributeBits::Position)));
    return call;
}

void ModelRenderManagerWeb::debugDrawNodeBoxes(const rhi::RenderTarget& colour, const rhi::RenderTarget& depth,
                                               const glm::mat4& viewProjection, rhi::RenderExecutor& executor,
                                               rhi::PolygonMode polygonMode) const
{
    if (!m_nodeBoxes || !colour.isValid() || !depth.isValid()) {
        return;
    }
    rhi::shader::UberParams params;
    params.setEmptyMacro("DEBUG_DRAW", true);
    rhi::DrawCall call = nodeBoxesCall(params, viewProjection, polygonMode);
    call.setRenderTargets(depth, colour);
    call.pipelineState.blend = rhi::BlendState(rhi::ColorBlendAttachment(), glm::vec4(0.0f));
    for (const auto& [key, node] : m_cullingNodes) {
        // The colour shows how the node is culled: as a whole by its own box, or by the boxes of
        // its entities.
        const glm::vec4 colourOfNode = node.useCellAabbForCulling() ? OwnBoxDebugColour : EntityBoxesDebugColour;
        call.attachResource("DebugColor", rhi::DataBlock<64>::fromValue(colourOfNode));
        detail::rasterizeNodeBB(node, call, executor);
    }
}

// Blocks until the view's running tests are done but does not take their results; the next
// frustumCullModels of the view does that. This makes culling repeatable at the price of a stall.
void ModelRenderManagerWeb::waitForOcclusionResults(CullingId id, rhi::RenderExecutor& executor)
{
    if (!isValidCullingId(id)) {
        return;
    }
    for (auto& [key, state] : m_cullingData[id.index].occlusion) {
        // An invalid query's result (seen) is there at once.
        if (state.pending.valid() && state.query != 0xFFFFFFFFu
            && state.pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            executor.waitForQuery(rhi::QueryType::OCCLUSION, state.query);
        }
    }
}

std::size_t ModelRenderManagerWeb::getOccludedNodeCount(CullingId id) const
{
    return isValidCullingId(id) ? m_cullingData[id.index].occludedNodes : 0;
}

// Throws for an unknown id, where the culls and draws log and return, because a reference cannot
// stand for nothing. The reference is to live data that the next cull of the view overwrites.
const ModelRenderManagerWeb::CullingData& ModelRenderManagerWeb::getCullingData(CullingId id) const
{
    if (!isValidCullingId(id)) {
        throw std::out_of_range("Culling view " + std::to_string(id.index) + " is not registered");
    }
    return m_cullingData[id.index];
}

const ModelRenderManagerWeb::ShadowCullingData& ModelRenderManagerWeb::getCullingData(ShadowCullingId id) const
{
    if (!isValidCullingId(id)) {
        throw std::out_of_range("Shadow culling view " + std::to_string(id.index) + " is not registered");
    }
    return m_shadowCullingData[id.index];
}

} // namespace vistrel::renderer::rl
