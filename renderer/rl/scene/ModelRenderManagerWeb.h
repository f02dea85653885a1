#pragma once

// The model geometry of the web render path, prepared on the CPU once per loaded world: the model
// entities are sorted into a coarse grid of culling nodes (an entity much larger than a cell gets
// a node of its own), each node's geometry is staged into one merged range of vertices and
// indices grouped by face orientation, draw type and material (one draw batch each), and the
// per-entity records (transform rows, normal matrix, instance parameters) are kept by the
// entity's model entity index, which is also the transform index of its merged vertices.
//
// Culling views: a pass registers once with the draw types it draws and, every frame, culls its
// view against a frustum on the CPU (node by node: the node's own box when its entities fill it
// densely, else each entity's box); the view then holds, per face orientation and draw type, the
// draw batches of the visible nodes keyed by material index. Render thread only.
//
// Occlusion (web_enableOcclusionQueries): after a camera view's opaque geometry is in its depth,
// testOcclusion draws the boxes of the nodes its cull found in the frustum against that depth,
// each under an occlusion query. A node none of whose box samples passed is left out of the
// view's later culls until a test finds it seen again; such a node is tested every frame, a seen
// one every web_cullingMaxQueryInterval frames, and at most web_cullingMaxQueryIterations nodes
// a frame (each frame's tests start one node further). Only the result of the last frame's test hides a node (one still in flight or left
// for later does not), so a node that comes into sight shows one frame late, never later.
//
// On the device (prepareRendering with an executor): the merged vertex streams with the transform
// index of every vertex, one merged index buffer, and the per-entity records as linear textures
// ("ModelMatrices": three RGBA rows of the transform per entity, "NormalMatrices": the three
// columns of the normal matrix, each padded to RGBA, "AdditionalInstanceData": two RGBA8 texels).
// The draws bind those, set the merged vertex input and issue one indexed draw per batch; a
// material callback sets the uniforms of each material once before its batches.

#include "rl/batches/CullingNode.h"
#include "rl/geometry/VertexAttribute.h"
#include "rl/scene/IModelRenderManager.h"

#include "rhi/GPUResourceAllocatorUser.h"

#include "foundation/math/Aabb.h"
#include "rhi/ManagedIndexedVector.h"
#include "world/entities/EntityId.h"
#include "world/materials/MaterialTypes.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
enum class PolygonMode : uint8_t;
namespace shader {
class UberParams;
}
class DrawCall;
class LinearTextureMemory;
class RenderExecutor;
class RenderTarget;
class IBO;
class VBO;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Material;
class MaterialDataManagerBase;
class ModelData;
class ModelEntity;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

// The visible set of one culling view: per face orientation and draw type, the draw batches of
// the visible nodes by material index.
// One node's occlusion tests in one view.
struct WebNodeOcclusion {
    // The last result found no sample of the node's box.
    bool occluded = false;
    bool tested = false;
    uint64_t testedAtFrame = 0;
    uint32_t query = 0xFFFFFFFFu;
    // The result of the test in flight (not valid when none is).
    std::shared_future<uint32_t> pending;
};

template <std::size_t TypeCount>
struct WebCullingData {
    using BatchesByMaterial = std::map<int32_t, std::vector<DrawBatch>>;
    std::array<std::array<BatchesByMaterial, TypeCount>, 2> batches{};
    // The types the view was registered for (a view draws no other).
    std::array<bool, TypeCount> registered{};
    // The instanced models with an instance in a visible node.
    std::set<world::EntityId> instanced;
    // Camera views: the keys of the nodes the last cull found in the frustum, the occlusion
    // tests by node key, and the view's count of culls.
    std::vector<uint64_t> inFrustum;
    std::unordered_map<uint64_t, WebNodeOcclusion> occlusion;
    uint64_t culls = 0;
    // The nodes in the frustum the last cull left out as hidden.
    std::size_t occludedNodes = 0;
};

class BatchUploadCache;
class DrawBatchVertexData;
class InstancedDrawVertexData;
class ModelsVertexData;

namespace detail {
// The node's range of the node box indices (36 for its own box, else 36 per entity) as one
// indexed triangle draw of the call, whose vertex input holds the node boxes.
void rasterizeNodeBB(const CullingNode& node, rhi::DrawCall& drawCall, rhi::RenderExecutor& executor);
} // namespace detail

class ModelRenderManagerWeb : public rhi::GPUResourceAllocatorUser, public IModelRenderManager {
public:
    // A model whose entities are many enough (vertices times entities above
    // web_instancingThreshold) is not merged: its own buffers are drawn once per index collector
    // for all its instances, the transform index coming per instance. Mirrored instances are
    // drawn from a second index buffer with every collector's range reversed.
    struct InstancedModel {
        std::shared_ptr<world::ModelData> model;
        // Model entity indices of the instances, not mirrored and mirrored.
        std::vector<uint32_t> instances;
        std::vector<uint32_t> mirroredInstances;
        // Per face orientation, the draw types and shadow draw types of its collectors.
        std::array<std::set<rhi::DrawType>, 2> drawTypes;
        std::array<std::set<rhi::ShadowDrawType>, 2> shadowDrawTypes;
        // The model's streams with the plain instances' transform indices, and the same
        // streams with the reversed index lists and the mirrored instances (when there are any).
        std::shared_ptr<InstancedDrawVertexData> vertexData;
        std::shared_ptr<InstancedDrawVertexData> mirroredVertexData;
    };

    // Sets a material's uniforms on the call before the draws of that material.
    using MaterialCallback = std::function<void(const std::shared_ptr<world::Material>&, rhi::DrawCall&)>;

    using CullingData = WebCullingData<rhi::DrawTypeCount>;
    using ShadowCullingData = WebCullingData<rhi::ShadowDrawTypeCount>;

    // The instance parameters of one entity, as the web shaders read them: the model's four
    // vegetation parameters (each clamped to 0..1, times 255, rounded) and its billboard type.
    struct GpuInstanceData {
        std::array<uint8_t, 4> vegetation{};
        uint8_t billboardType = 0;
        std::array<uint8_t, 3> padding{};
    };
    static_assert(sizeof(GpuInstanceData) == 8);
    static constexpr uint32_t ModelTransformSize = 48;
    static constexpr uint32_t NormalMatrixSize = 36;
    // An entity whose box surface exceeds this many cell-surface units gets a node of its own.
    static constexpr float OwnNodeSurfaceFactor = 6.0f * 1.4f;
    // Bit 63 marks the key of an entity's own node.
    static constexpr uint64_t OwnNodeKeyBit = uint64_t(1) << 63;

    ModelRenderManagerWeb(const CVarRegistry& registry, const world::MaterialDataManagerBase& materials);
    ~ModelRenderManagerWeb() override;

    // Replaces the whole model set: entities whose model is missing are left out (their boxes
    // still join the scene box); every collector's material references and the command counts
    // are brought up to date.
    void updateModelData(const std::vector<std::shared_ptr<world::ModelData>>& modelDatas,
                         const std::vector<std::shared_ptr<world::ModelEntity>>& modelEntities);
    // The per-entity records and the culling nodes with their draw batches (the staged geometry
    // of each node placed at consecutive vertex and index offsets of the merged buffers).
    void prepareRendering();
    // The same, then the merged buffers and the per-entity textures on the device (an allocator
    // must be set). A world without model entities has no merged buffers.
    void prepareRendering(rhi::RenderExecutor& executor);
    // The largest merged vertex stream or index buffer, in bytes, the nodes may fill (by default
    // what a device buffer's 32-bit size holds). A node that would pass it, or whose staging
    // runs out of memory, is left without batches with the nodes after it (logged as a warning);
    // the nodes filled before it draw.
    void setMergedBufferLimit(uint64_t bytes) noexcept { m_mergedBufferLimit = bytes; }
    static constexpr uint64_t DefaultMergedBufferLimit = 0xFFFFFFFFu;
    // An edit that moved one held entity, taken without staging the geometry again: the entity
    // takes `moved`'s transform (its records, its node's box and the scene's box follow; the
    // device's copies at the next uploadMovedEntities). False, and nothing changed, when the
    // entity is not held or the transform changes its handedness (a mirrored entity's merged
    // triangles are wound the other way round): such an edit needs the whole model set again.
    bool moveEntity(const world::ModelEntity& moved);
    // An edit that removed one held entity, taken without staging the geometry again: its
    // records become zero, which draws its merged triangles (and its instances) as points that
    // cover no pixel, until a move gives it a place again. False, and nothing changed, when the
    // entity is not held.
    bool hideEntity(const world::EntityId& id);
    // After moves and removals: the per-entity textures and the node boxes on the device again;
    // the views' frustum and occlusion findings are forgotten.
    void uploadMovedEntities(rhi::RenderExecutor& executor);

    // The node boxes that occlusion tests draw: per node (in node order) its own box when its
    // entities fill it densely, else the box of each entity grown by 0.0005 on every side; 8
    // corners and 36 indices per box, the node's first index recorded in the node.
    void setupBoundingBoxCulling();
    const std::vector<glm::vec3>& getNodeBoundingVertices() const noexcept { return m_nodeBoundingVertices; }
    const std::vector<uint32_t>& getNodeBoundingIndices() const noexcept { return m_nodeBoundingIndices; }
    // Releases the CPU copies of the models' UVs, back-side UVs, normals and vertex colours (kept:
    // positions, indices and tangents) once the merged buffers hold them.
    void cleanUnusedModelData();
    // Counts one index collector's commands (as a loaded model set's collectors are counted).
    void updateGlobalDrawCountPerType(const IndexCollector& collector);
    // The billboard types of the two materials together.
    world::BillboardTypeFlags getBillboardType(const MaterialIdIndex& front, const MaterialIdIndex& back) const;

    // The entity's node (made when new): its own one when it is large, else its grid cell's.
    CullingNode& getCullingNode(const std::shared_ptr<world::ModelEntity>& entity);
    // The key getCullingNode files a non-large entity's box under (cells of `cellSize`).
    static uint64_t GridCellKey(const Aabb& entityBox, const Aabb& sceneBox, float cellSize) noexcept;

    const std::vector<std::shared_ptr<world::ModelData>>& getModelDatas() const noexcept { return m_modelDatas; }
    const std::vector<std::shared_ptr<world::ModelEntity>>& getModelEntities() const noexcept
    {
        return m_modelEntities;
    }
    std::shared_ptr<world::ModelData> getModelData(const world::EntityId& id) const;
    const Aabb& getBoundingBox() const noexcept { return m_boundingBox; }
    const std::unordered_map<uint64_t, CullingNode>& getCullingNodes() const noexcept { return m_cullingNodes; }
    uint32_t getTotalVertexCount() const noexcept { return m_totalVertexCount; }
    uint32_t getTotalIndexCount() const noexcept { return m_totalIndexCount; }
    uint64_t getDecalCount() const noexcept { return m_decalCount; }
    const std::unordered_map<world::EntityId, InstancedModel>& getInstancedModels() const noexcept
    {
        return m_instancedModels;
    }

    // The CPU records of the last prepareRendering, one per model entity at its index.
    const std::vector<std::array<float, 12>>& getModelTransformRecords() const noexcept { return m_transforms; }
    const std::vector<std::array<float, 9>>& getNormalMatrixRecords() const noexcept { return m_normalMatrices; }
    const std::vector<GpuInstanceData>& getInstanceRecords() const noexcept { return m_instanceData; }
    static std::array<float, 12> ModelTransformRecord(const glm::mat4& transform) noexcept;
    static std::array<float, 9> NormalMatrixRecord(const glm::mat4& transform) noexcept;
    static GpuInstanceData MakeGpuInstanceData(const world::ModelData& model) noexcept;

    // ---- On the device (after prepareRendering with an executor) -----------------------------
    const std::shared_ptr<rhi::LinearTextureMemory>& getModelTransforms() const noexcept { return m_transformTexture; }
    const std::shared_ptr<rhi::LinearTextureMemory>& getNormalMatrices() const noexcept { return m_normalTexture; }
    const std::shared_ptr<rhi::LinearTextureMemory>& getAdditionalInstanceData() const noexcept
    {
        return m_instanceTexture;
    }
    bool hasMergedBuffers() const noexcept { return m_batchVertexData != nullptr; }
    bool hasNodeBoxes() const noexcept { return m_nodeBoxes != nullptr; }
    // The merged streams of `attributes` plus the per-vertex transform index, and the merged
    // index buffer.
    void setVertexInput(rhi::DrawCall& drawCall, rhi::VertexAttribute attributes) const;
    // "ModelMatrices" and "NormalMatrices" (both optional for the shader).
    void bindEntityTextures(rhi::DrawCall& drawCall) const;

    // False (nothing to draw) for an id that names no view (logged), a draw type without
    // commands for the orientation, or back faces while r_backsideSkip is on.
    bool validateAndPrepareDraw(rhi::DrawType drawType, rhi::FaceOrientation orientation,
                                std::optional<CullingId> id) const;
    // The batches of the view's last cull for one draw type and orientation, material by
    // material in ascending index; back faces read the back-side UVs.
    void drawCulledModels(rhi::DrawType drawType, CullingId id, rhi::DrawCall& drawCall, rhi::RenderExecutor& executor,
                          rhi::FaceOrientation orientation, rhi::VertexAttribute attributes,
                          const MaterialCallback& setMaterial);
    // Every node's batches of one draw type and orientation, unculled, with the attributes as
    // given for both orientations.
    void drawAllModels(rhi::DrawType drawType, rhi::DrawCall& drawCall, rhi::RenderExecutor& executor,
                       rhi::FaceOrientation orientation, rhi::VertexAttribute attributes,
                       const MaterialCallback& setMaterial);
    // The shadow view's batches of one shadow draw type and orientation (no back-face skip).
    // Casters of the types other than the opaque one set their material through `setMaterial`
    // (when given) before its draws, as masked casters need.
    void drawCulledModels(rhi::ShadowDrawType shadowDrawType, ShadowCullingId id, rhi::DrawCall& drawCall,
                          rhi::RenderExecutor& executor, rhi::FaceOrientation orientation,
                          rhi::VertexAttribute attributes, const MaterialCallback* setMaterial = nullptr);

    // ---- Culling views ----------------------------------------------------------------------
    CullingId registerForCulling(std::initializer_list<rhi::DrawType> drawTypes) override;
    ShadowCullingId registerForCulling(std::initializer_list<rhi::ShadowDrawType> shadowDrawTypes) override;
    void unregisterFromCulling(CullingId id) override;
    void unregisterFromCulling(ShadowCullingId id) override;
    std::size_t getNumCommands(rhi::DrawType drawType, std::optional<rhi::FaceOrientation> orientation) const override;
    std::size_t getNumCommands(rhi::ShadowDrawType shadowDrawType,
                               std::optional<rhi::FaceOrientation> orientation) const override;
    void frustumCullModels(const Frustum& frustum, rhi::RenderExecutor& executor, CullingId id,
                           CullingParameters::FrustumType frustumType) override;
    void frustumCullModels(const Frustum& frustum, rhi::RenderExecutor& executor, ShadowCullingId id,
                           CullingParameters::FrustumType frustumType) override;
    // Tests the boxes of the nodes the view's last cull found in the frustum against `depth` (the
    // view's opaque geometry, reversed depth), seen through `viewProjection`.
    void testOcclusion(CullingId id, const glm::mat4& viewProjection, const rhi::RenderTarget& depth,
                       rhi::RenderExecutor& executor);
    // The node boxes over `colour`, where `depth` (reversed) does not hide them: blue for a node
    // tested by its own box, red for one tested by its entities' boxes.
    void debugDrawNodeBoxes(const rhi::RenderTarget& colour, const rhi::RenderTarget& depth,
                            const glm::mat4& viewProjection, rhi::RenderExecutor& executor,
                            rhi::PolygonMode polygonMode) const;
    static constexpr glm::vec4 OwnBoxDebugColour{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 EntityBoxesDebugColour{1.0f, 0.0f, 0.0f, 1.0f};
    // Waits until the view's tests in flight have their results (for the view's next cull).
    void waitForOcclusionResults(CullingId id, rhi::RenderExecutor& executor);
    // The nodes the view's last cull left out as occluded.
    std::size_t getOccludedNodeCount(CullingId id) const;
    bool isValidCullingId(CullingId id) const noexcept { return m_cullingData.contains(id.index); }
    bool isValidCullingId(ShadowCullingId id) const noexcept { return m_shadowCullingData.contains(id.index); }
    // Throws std::out_of_range for an id that names no view.
    const CullingData& getCullingData(CullingId id) const;
    const ShadowCullingData& getCullingData(ShadowCullingId id) const;
    // A node's visibility against a frustum: its own box when its entities fill it densely, else
    // each of its entities' boxes (a node without batched entities is culled).
    bool isNodeVisible(const CullingNode& node, const Frustum& frustum) const;

private:
    void fillNodes();
    // The node boxes' draw through the view-projection (no targets yet).
    rhi::DrawCall nodeBoxesCall(const rhi::shader::UberParams& params, const glm::mat4& viewProjection,
                                rhi::PolygonMode polygonMode) const;
    // Stages the node's entities and gives it its batches; false when the merged buffers could
    // not take them (before the node is given any).
    bool fillNode(CullingNode& node, BatchUploadCache& cache, uint8_t lod);
    bool fitsMergedBuffers(const BatchUploadCache& cache) const noexcept;
    // The merged buffers, the instanced models' buffers, the node boxes and the entity
    // textures on the device. What the device (or the host) has no memory for is left out with
    // one warning: merged buffers missing leave every node without batches, an instanced
    // model's buffers missing leave its instances undrawn, the node boxes missing leave the
    // occlusion tests out, and the entity textures missing leave nothing to draw.
    void uploadToDevice(rhi::RenderExecutor& executor);
    void uploadInstanced(rhi::RenderExecutor& executor, InstancedModel& instanced) const;
    void uploadEntityTextures();
    // The node boxes on the device (false: no memory for them, the occlusion tests are left out).
    bool uploadNodeBoxes(rhi::RenderExecutor& executor);
    // The entity textures on the device; false when there was no memory for them, and then
    // nothing is drawn.
    bool uploadEntityTexturesOrDropDraws();
    // The node an entity is filed under (counting a large entity's own node).
    uint64_t nodeKeyOf(const world::ModelEntity& entity);
    void forgetViewFindings();
    // Every node without batches, the merged buffers holding nothing.
    void dropMergedBatches();
    void drawBatches(const std::vector<DrawBatch>& batches, rhi::DrawCall& drawCall,
                     rhi::RenderExecutor& executor) const;
    void collectInstancedModels(const std::set<std::size_t>& modelIndices);
    // Each collector of the model whose `side` reference `draws` (the material in hand, or null
    // for a shadow draw) drawn for all instances, then for all mirrored ones.
    template <typename Draws>
    void drawInstanced(const InstancedModel& instanced, rhi::FaceOrientation side, rhi::VertexAttribute attributes,
                       rhi::DrawCall& drawCall, rhi::RenderExecutor& executor, const Draws& draws) const;
    // The batches of the visible nodes for the view's registered types.
    template <typename View, typename Type>
    void cullView(View& view, const Frustum& frustum) const;

    const CVarRegistry& m_registry;
    const world::MaterialDataManagerBase& m_materials;
    std::vector<std::shared_ptr<world::ModelData>> m_modelDatas;
    std::vector<std::shared_ptr<world::ModelEntity>> m_modelEntities;
    std::unordered_map<world::EntityId, std::shared_ptr<world::ModelData>> m_modelDataById;
    std::unordered_map<world::EntityId, std::shared_ptr<world::ModelEntity>> m_modelEntityById;
    Aabb m_boundingBox;
    uint32_t m_totalVertexCount = 0;
    uint32_t m_totalIndexCount = 0;
    std::vector<std::array<float, 12>> m_transforms;
    std::vector<std::array<float, 9>> m_normalMatrices;
    std::vector<GpuInstanceData> m_instanceData;
    std::unordered_map<uint64_t, CullingNode> m_cullingNodes;
    // The node of each model entity index, as the last prepareRendering filed it.
    std::vector<uint64_t> m_nodeKeys;
    std::unordered_map<world::EntityId, InstancedModel> m_instancedModels;
    // The merged streams of every node, staged until they are on the device.
    std::unique_ptr<BatchUploadCache> m_merged;
    std::unique_ptr<DrawBatchVertexData> m_batchVertexData;
    uint64_t m_mergedBufferLimit = DefaultMergedBufferLimit;
    std::shared_ptr<rhi::LinearTextureMemory> m_transformTexture;
    std::shared_ptr<rhi::LinearTextureMemory> m_normalTexture;
    std::shared_ptr<rhi::LinearTextureMemory> m_instanceTexture;
    // The node boxes on the device, for the occlusion tests.
    std::unique_ptr<ModelsVertexData> m_nodeBoxes;
    std::vector<glm::vec3> m_nodeBoundingVertices;
    std::vector<uint32_t> m_nodeBoundingIndices;
    uint64_t m_largeEntityNodeCount = 0;
    // Per draw type, front and back.
    std::array<std::array<uint64_t, 2>, rhi::DrawTypeCount> m_commandCounts{};
    std::array<std::array<uint64_t, 2>, rhi::ShadowDrawTypeCount> m_shadowCommandCounts{};
    uint64_t m_decalCount = 0;
    rhi::ManagedIndexedVector<CullingData> m_cullingData;
    rhi::ManagedIndexedVector<ShadowCullingData> m_shadowCullingData;
};

} // namespace vistrel::renderer::rl
