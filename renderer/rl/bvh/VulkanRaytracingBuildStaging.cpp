// The build inputs of the hardware updater: the request's models taken apart into grouped
// meshlets and meshes of their own, written into staging buffers on the build thread and copied
// into the set's device-local buffers by the upload job.

#include "rl/bvh/VulkanRaytracingBuildSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/BufferResource.h"

#include "rl/bvh/BvhMeshlet.h"
#include "rl/gi/HitAlbedo.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "world/models/ModelData.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vistrel::renderer::vulkan {

using namespace raytracing_build;
using Manager = VulkanRaytracingAccelerationStructureUpdateManager;

namespace {

// An empty scene's stand-in: a quad that no ray sees (instance mask 0).
const glm::vec3 QuadVertices[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
// Two triangles that share the diagonal from corner 0 to corner 2. The counts have to agree with
// the 4 vertices and 2 faces that prepareBuildInputs sets for an empty scene.
const uint32_t QuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Transforms each vertex rather than the corners of a local box, so the box stays tight under
// rotation. A mesh without vertices would give the box as constructed; the caller has skipped
// those already.
Aabb worldBounds(const rl::meshes::IndexedMesh& mesh, const glm::mat4& transform)
{
    Aabb box;
    for (const glm::vec3& vertex : mesh.getVertices()) {
        box.addPoint(glm::vec3(transform * glm::vec4(vertex, 1.0f)));
    }
    return box;
}

// With 8 vertices, index 7 passes and index 8 fails. An empty list passes, so callers that need
// triangles have to test for that themselves.
bool indicesWithin(const std::vector<uint32_t>& indices, size_t vertexCount)
{
    return std::all_of(indices.begin(), indices.end(), [vertexCount](uint32_t index) { return index < vertexCount; });
}

// The cast is unchecked: T has to be the element type the buffer was sized for in
// allocateGpuBuffers, and the buffer must exist. Each mapping made here is undone in
// unmapAndListTransfers.
template <typename T>
T* mapped(const std::shared_ptr<BufferResource>& buffer)
{
    return static_cast<T*>(buffer->map());
}

// A model-space normal placed by `normalTransform` (the inverse transpose of the placement),
// unit length; 0 for none.
glm::vec3 worldNormal(const glm::mat3& normalTransform, const glm::vec3& normal)
{
    const glm::vec3 placed = normalTransform * normal;
    const float length = glm::length(placed);
    // A singular placement has no inverse, which makes the length infinite or NaN. The test turns
    // such a normal, like a zero one, into 0 instead of letting NaN reach the buffer.
    return length > 0.0f && std::isfinite(length) ? placed / length : glm::vec3(0.0f);
}

// Keeps a list of the materials whose texels faces take only where one does.
bool keepTexels(std::vector<int32_t>& texelMaterials)
{
    // The list {-1, -1} is emptied and gives false, while {-1, 7} is kept whole and gives true.
    // Entries stay aligned with the faces, so single negative ones are not removed. An empty list
    // gives false.
    if (std::all_of(texelMaterials.begin(), texelMaterials.end(), [](int32_t material) { return material < 0; })) {
        texelMaterials.clear();
    }
    return !texelMaterials.empty();
}

// Animated vegetation: each placement sways a copy of its model's vertices of its own, behind all
// other vertices (from `vertices` on, which it advances), traced over its model's triangles.
void placeAnimatedModels(Manager::BuildInputs& inputs, Manager::AccelerationStructureData& set, uint64_t& vertices)
{
    set.animatedModels.clear();
    // Remembers where the copies begin, so that the difference at the end counts the vertices of
    // the copies alone.
    const uint64_t regular = vertices;
    for (Manager::BuildInputs::Placed& placed : inputs.placed) {
        Manager::BuildInputs::OwnModel& model = inputs.models[placed.model];
        const auto* data = dynamic_cast<const world::ModelData*>(model.mesh.get());
        // Needs model data for the vegetation parameters. Dynamic placements are passed over even
        // if their model is animated vegetation, and keep using the shared vertices.
        if (data == nullptr || placed.dynamic || !data->isAnimatedVegetation()) {
            continue;
        }
        model.animated = true;
        Manager::AnimatedModelData animated;
        animated.entity = placed.entity;
        animated.model = placed.model;
        // The copy reads its rest positions from the model's shared range and owns a second range
        // of the same length. For a model of 8 vertices at 30 and a current total of 100, the
        // source is 30 to 37 and the copy 100 to 107; the next copy starts at 108.
        animated.sourceFirstVertex = model.baseVertex;
        animated.vertexCount = uint32_t(model.mesh->getVertices().size());
        animated.ownFirstVertex = uint32_t(vertices);
        // The index buffer holds three entries for each face of the set, meshlet faces included,
        // so face 10 starts at index 30. No new indices are made for the copy.
        animated.firstIndex = 3 * model.firstFace;
        animated.indexCount = uint32_t(model.indices.size());
        animated.transform = placed.transform;
        animated.vegetation = data->getVegetationParameters();
        // Taken before the push, so the size is the position the new entry is about to get.
        placed.animated = int32_t(set.animatedModels.size());
        set.animatedModels.push_back(animated);
        vertices += animated.vertexCount;
    }
    set.animatedVertexCount = vertices - regular;
}

} // namespace

// Fixes the layout that the later steps size and fill. Vertices run as meshlet corners, then the
// meshes of their own, then the animated copies; faces run as meshlets, then meshes. It has to run
// before allocateGpuBuffers, which takes its sizes and optional buffers from the set, and before
// prepareBuildDataInStagingBuffers, which writes to the offsets chosen here.
void Manager::prepareBuildInputs(const std::vector<rl::bvh::BvhModelInstance>& models, AccelerationStructureData& set)
{
    auto inputs = std::make_shared<BuildInputs>();
    inputs->fixedBatchCount = registry().r_rtNumBlases.value;
    inputs->compactModels = registry().r_rtxCompactModelBLASes.value;

    // Meshlet instances go into batches; every other mesh gets a bottom level of its own.
    std::vector<rl::bvh::MeshletBatching::Item> items;
    // Both lists point into `models`, which must not change while this method runs. What the build
    // needs later is copied into the inputs.
    std::vector<const rl::bvh::BvhModelInstance*> meshlets;
    std::vector<const rl::bvh::BvhModelInstance*> placed;
    for (const rl::bvh::BvhModelInstance& model : models) {
        const rl::meshes::IndexedMesh* mesh = model.mesh.get();
        // Fewer than three indices make no triangle. Dropping such meshes here means that each
        // batch item has at least one face and a box around real points.
        if (!mesh || mesh->getVertices().empty() || mesh->getIndices().size() < 3) {
            continue;
        }
        if (model.meshlet) {
            rl::bvh::MeshletBatching::Item item;
            item.drawType = model.meshlet->drawType;
            item.faceCount = uint32_t(mesh->getIndices().size() / 3);
            item.bounds = worldBounds(*mesh, model.transform);
            // Sorting reorders the items but not the `meshlets` list, so each item carries its
            // position there to find its instance again.
            item.source = uint32_t(meshlets.size());
            items.push_back(item);
            meshlets.push_back(&model);
        } else {
            placed.push_back(&model);
        }
    }
    rl::bvh::MeshletBatching::Layout& layout = set.batching;
    rl::bvh::MeshletBatching::sortMeshletsPerGeometryType(items, layout);
    // A count of 0 or less leaves the layout as the sorting made it.
    if (inputs->fixedBatchCount > 0) {
        rl::bvh::MeshletBatching::splitMeshletsIntoBatches(items, inputs->fixedBatchCount, layout);
    }
    // Runs over the items in their final order, so that the faces of a batch end up next to each
    // other in the buffers. The lists for meshlets, masks, albedo and texels are all indexed by
    // the same k in stageMeshlet, which is why an empty list is pushed too where a meshlet has
    // nothing to say.
    for (const rl::bvh::MeshletBatching::Item& item : items) {
        inputs->meshlets.push_back(*meshlets[item.source]);
        std::vector<int32_t> masks;
        if (hasTextureCoordinates()) {
            masks = rl::bvh::MeshletMaskMaterials(*inputs->meshlets.back().meshlet);
            // If no triangle has a mask material the list is dropped; stageMeshlet then leaves
            // those faces at the -1 they were filled with.
            if (std::all_of(masks.begin(), masks.end(), [](int32_t material) { return material < 0; })) {
                masks.clear();
            }
        }
        inputs->meshletMasks.push_back(std::move(masks));
        std::vector<int32_t> texels;
        inputs->meshletAlbedo.push_back(
            rl::bvh::OpaqueTriangleAlbedo(inputs->meshlets.back(), hasTextureCoordinates() ? &texels : nullptr));
        // The call comes first on purpose: with the operands swapped, the short circuit would skip
        // it once the flag is set, and later lists without any texels would no longer be emptied.
        inputs->texels = keepTexels(texels) || inputs->texels;
        inputs->meshletTexels.push_back(std::move(texels));
    }
    set.meshletCount = uint32_t(items.size());
    set.meshletFaceCount = layout.faceCountPerType[0] + layout.faceCountPerType[1] + layout.faceCountPerType[2];

    // The meshes of their own, sorted by pointer, each once.
    for (const rl::bvh::BvhModelInstance* model : placed) {
        std::vector<int32_t> texels;
        std::vector<uint32_t> albedo =
            rl::bvh::OpaqueTriangleAlbedo(*model, hasTextureCoordinates() ? &texels : nullptr);
        // Indices and mask materials stay empty and the offsets 0 for now. They are worked out
        // after the duplicates are gone, so a mesh placed many times is processed once there.
        inputs->models.push_back({model->mesh, {}, {}, 0, 0, std::move(albedo), std::move(texels)});
    }
    const auto byMesh = [](const BuildInputs::OwnModel& a, const BuildInputs::OwnModel& b) {
        return a.mesh.get() < b.mesh.get();
    };
    // Equal pointers have to be neighbours for the unique step below, and the same order serves
    // the binary search that later ties each placement to its mesh. Anything that reorders this
    // list breaks that search.
    std::sort(inputs->models.begin(), inputs->models.end(), byMesh);
    inputs->models.erase(std::unique(inputs->models.begin(), inputs->models.end(),
                                     [](const auto& a, const auto& b) { return a.mesh == b.mesh; }),
                         inputs->models.end());
    // Meshes without traced faces, or with indices past their vertices (which would read other
    // models' vertices, or past the buffer), are left out.
    for (BuildInputs::OwnModel& model : inputs->models) {
        // Replaces the mesh's own index list by the triangles that are traced, and fills a mask
        // material list alongside. From here on, face counts of the model come from this list and
        // not from the mesh.
        model.indices = rl::bvh::OpaqueTriangleIndices(*model.mesh, &model.maskMaterials);
        if (!indicesWithin(model.indices, model.mesh->getVertices().size())) {
            LOGE << getName() << ": a mesh with indices past its " << model.mesh->getVertices().size()
                 << " vertices is left out of the acceleration structure";
            // Without indices the model is removed by the pass below, and its placements then find
            // no match and are skipped.
            model.indices.clear();
        }
        // Brings the list to one entry for each traced face, as stageOwnModel copies it whole.
        // With 12 indices and 3 known values, a fourth, unknown one is added; surplus values are
        // cut off, since they would spill into the next model's faces.
        model.albedo.resize(model.indices.size() / 3, rl::gi::UnknownHitAlbedo);
        if (keepTexels(model.texelMaterials)) {
            // The padding means that the face takes no texels. A list that was emptied stays
            // empty, which stageOwnModel reads as nothing to write.
            model.texelMaterials.resize(model.indices.size() / 3, -1);
        }
    }
    // What is left decides whether any face takes texels.
    inputs->models.erase(std::remove_if(inputs->models.begin(), inputs->models.end(),
                                        [&inputs](const BuildInputs::OwnModel& model) {
                                            if (model.indices.empty()) {
                                                return true;
                                            }
                                            // Reached only for models that stay, so a mesh that
                                            // was left out can't cause the texel buffers to be
                                            // allocated.
                                            inputs->texels = inputs->texels || !model.texelMaterials.empty();
                                            return false;
                                        }),
                         inputs->models.end());

    // Where the meshes start: behind the meshlets' unindexed triangles.
    uint64_t vertices = 3 * uint64_t(set.meshletFaceCount);
    uint64_t faces = set.meshletFaceCount;
    for (BuildInputs::OwnModel& model : inputs->models) {
        model.baseVertex = uint32_t(vertices);
        model.firstFace = uint32_t(faces);
        vertices += model.mesh->getVertices().size();
        faces += model.indices.size() / 3;
    }

    // The placed models, the dynamic ones last (their records are rewritten as they move).
    for (const rl::bvh::BvhModelInstance* model : placed) {
        // The probe needs only its mesh, as the comparison looks at nothing else.
        const auto found = std::lower_bound(inputs->models.begin(), inputs->models.end(),
                                            BuildInputs::OwnModel{model->mesh, {}, {}, 0, 0}, byMesh);
        // The search gives the first mesh not below the wanted one, which is a different mesh or
        // the end if the wanted one was left out above.
        if (found == inputs->models.end() || found->mesh != model->mesh) {
            continue;
        }
        const auto* data = dynamic_cast<const world::ModelData*>(model->mesh.get());
        const std::vector<int32_t>& masks = found->maskMaterials;
        // Also true for an empty list. A placement that isn't marked opaque still counts as opaque
        // if none of its mesh's faces has a mask material.
        const bool unmasked = std::all_of(masks.begin(), masks.end(), [](int32_t material) { return material < 0; });
        const bool uvAtlas = rl::bvh::AddressesBillboardAtlasQuarter(*model->mesh);
        // The index into the models stays valid because that list is neither reordered nor
        // shortened after this point.
        inputs->placed.push_back({uint32_t(found - inputs->models.begin()), model->transform, model->entity,
                                  data != nullptr && data->isDynamicModel(), model->opaque || unmasked, uvAtlas,
                                  model->topLevels});
    }
    // Stable, so the placements keep the request's order within each of the two groups.
    std::stable_partition(inputs->placed.begin(), inputs->placed.end(),
                          [](const BuildInputs::Placed& placedModel) { return !placedModel.dynamic; });
    // Has to follow the loop that sets each model's first vertex and face, since the copies refer
    // to both. It raises the vertex count but not the face count.
    placeAnimatedModels(*inputs, set, vertices);

    // A meshlet or mesh that got this far has faces and vertices, so a count of 0 means that
    // nothing is left to trace. The quad keeps the buffers from having no size and gives the
    // layout one batch of two faces.
    if (vertices == 0) {
        set.invisibleQuad = true;
        layout.batchFaceCounts = {2};
        layout.batchCountPerType = {1, 0, 0};
        vertices = 4;
        faces = 2;
    }
    set.vertexCount = vertices;
    set.faceCount = faces;
    set.indexCount = 3 * faces;
    // Starts at 1 so that the buffer has a size even without meshlet instances. Otherwise it
    // reaches past the highest instance number: if that is 7, there are 8 words. Unused numbers in
    // between are kept as zero words.
    uint64_t words = 1;
    for (const rl::bvh::BvhModelInstance& meshlet : inputs->meshlets) {
        if (meshlet.meshletInstance != rl::bvh::NoMeshletInstance) {
            words = std::max<uint64_t>(words, uint64_t(meshlet.meshletInstance) + 1);
        }
    }
    set.mapletWordCount = words;
    set.inputs = std::move(inputs);
}

// Creates the device-local buffers and their staging partners in one job. Sizes come from the
// counts in the set, so prepareBuildInputs has to be done first. Failures inside the job are
// caught and stored instead of thrown; prepareBuildDataInStagingBuffers checks for them before it
// touches a buffer.
void Manager::allocateGpuBuffers(AccelerationStructureData& set)
{
    const auto times = jobScheduler().executeTimedJob(
        [this, &set](rhi::RenderExecutor&) {
            Device& device = *m_device;
            try {
                // A model placed in both top levels has an instance in each.
                uint64_t placedInstances = 0;
                for (const BuildInputs::Placed& placed : set.inputs->placed) {
                    // Counts the set bits: a value of binary 11 adds two instances, binary 01 adds
                    // one.
                    placedInstances += std::popcount(placed.topLevels);
                }
                // Rounds the face count up to whole groups of 2500 and adds one, then the placed
                // instances. For 5001 faces and 4 instances that is 3 + 1 + 4 = 8; without meshlet
                // faces the first part is 0.
                prepareVmaPools((uint64_t(set.meshletFaceCount) + 2499) / 2500 + 1 + placedInstances);
                const std::shared_ptr<MemoryPool> staging = stagingPool();
                const std::shared_ptr<MemoryPool> inputs = buildInputPool();
                const std::shared_ptr<MemoryPool> shaders = shaderBufferPool();
                set.vertexBuffer =
                    buildInputBuffer(device, "VertexBuffer", set.vertexCount * sizeof(glm::vec3), inputs);
                set.indexBuffer = buildInputBuffer(device, "Index Buffer", set.indexCount * sizeof(uint32_t), inputs);
                set.faceMaplets =
                    shaderBuffer(device, "BvhFaceMaplets", set.faceCount * sizeof(rl::bvh::FaceMaplet), shaders);
                set.mapletWords =
                    shaderBuffer(device, "BvhMapletWords", set.mapletWordCount * sizeof(uint32_t), shaders);
                set.faceAlbedo = shaderBuffer(device, "BvhFaceAlbedo", set.faceCount * sizeof(uint32_t), shaders);
                set.faceEntity = shaderBuffer(device, "BvhFaceEntity", set.faceCount * sizeof(uint32_t), shaders);
                // Made here too, so that the build thread only fills host-visible memory.
                set.vertexStaging =
                    stagingBuffer(device, "VertexStagingBuffer", set.vertexCount * sizeof(glm::vec3), staging);
                set.indexStaging =
                    stagingBuffer(device, "IndicesStagingBuffer", set.indexCount * sizeof(uint32_t), staging);
                set.faceStaging = stagingBuffer(device, "FaceMapletsStagingBuffer",
                                                set.faceCount * sizeof(rl::bvh::FaceMaplet), staging);
                set.mapletStaging =
                    stagingBuffer(device, "MapletWordsStagingBuffer", set.mapletWordCount * sizeof(uint32_t), staging);
                set.albedoStaging =
                    stagingBuffer(device, "FaceAlbedoStagingBuffer", set.faceCount * sizeof(uint32_t), staging);
                set.entityStaging =
                    stagingBuffer(device, "FaceEntityStagingBuffer", set.faceCount * sizeof(uint32_t), staging);
                // The optional buffers are made in pairs. A missing staging buffer is how the
                // mapping step knows that the set doesn't carry the data, so one must not be
                // created without the other.
                if (hasNormals()) {
                    set.normalBuffer =
                        shaderBuffer(device, "RaytracingNormalBuffer", set.vertexCount * sizeof(glm::vec4), shaders);
                    set.normalStaging =
                        stagingBuffer(device, "NormalStagingBuffer", set.vertexCount * sizeof(glm::vec4), staging);
                }
                if (hasTextureCoordinates()) {
                    set.uvsBuffer =
                        shaderBuffer(device, "RaytracingUVsBuffer", set.vertexCount * sizeof(glm::vec2), shaders);
                    set.faceDataBuffer =
                        shaderBuffer(device, "RaytracingFaceData", set.faceCount * sizeof(int32_t), shaders);
                    set.uvsStaging =
                        stagingBuffer(device, "UVsStagingBuffer", set.vertexCount * sizeof(glm::vec2), staging);
                    set.faceDataStaging =
                        stagingBuffer(device, "FaceDataStagingBuffer", set.faceCount * sizeof(int32_t), staging);
                }
                // The colours cover all vertices of the set, although only sets with at least one
                // animated placement have them.
                if (!set.animatedModels.empty()) {
                    set.colorBuffer =
                        shaderBuffer(device, "RaytracingColorsBuffer", set.vertexCount * sizeof(glm::u16vec4), shaders);
                    set.colorStaging =
                        stagingBuffer(device, "ColorsStagingBuffer", set.vertexCount * sizeof(glm::u16vec4), staging);
                }
                // The records cover all faces even if a single one takes texels, because they are
                // indexed by face number.
                if (hasTextureCoordinates() && set.inputs->texels) {
                    set.faceTexels =
                        shaderBuffer(device, "BvhFaceMasks", set.faceCount * sizeof(rl::bvh::FaceMask), shaders);
                    set.faceTexelsStaging = stagingBuffer(device, "FaceTexelsStagingBuffer",
                                                          set.faceCount * sizeof(rl::bvh::FaceMask), staging);
                }
                if (m_pools) {
                    m_pools->updateBlockCounts();
                }
            } catch (const vk::OutOfDeviceMemoryError&) {
                LOGE << getName() << ": ran out of GPU memory during BVH buffer allocation (" << getName() << ")";
                // The exception must not leave the job. Buffers created before the failure stay in
                // the set, the rest are null.
                m_storedException = std::current_exception();
            } catch (...) {
                m_storedException = std::current_exception();
            }
            return false;
        },
        "AllocateASBuffers", std::nullopt, 0);
    set.trackJobTimes(times.first, JobCategory::Allocation);
}

namespace {

// A build's staging buffers, mapped and filled with what a face or corner holds when nothing
// writes it; the optional ones (normals, the mask test's coordinates and materials, the faces'
// texture records) null where the set carries none.
struct StagingViews {
    glm::vec3* vertices = nullptr;
    uint32_t* indices = nullptr;
    rl::bvh::FaceMaplet* faces = nullptr;
    // Indexed by meshlet instance number, unlike the other views, which go by vertex, index or
    // face.
    uint32_t* words = nullptr;
    uint32_t* albedo = nullptr;
    uint32_t* entities = nullptr;
    // Stands for the mask materials as well: the two are allocated and mapped together, so code
    // that finds this set may write both.
    glm::vec2* uvs = nullptr;
    int32_t* maskMaterials = nullptr;
    glm::vec4* normals = nullptr;
    rl::bvh::FaceMask* texelRecords = nullptr;
    glm::u16vec4* colors = nullptr;
};

// Vertices, indices and faces get no fill, since the staging functions write all of them. The
// other views are filled because a mesh may lack the data or supply less than its range holds.
StagingViews mapStagingBuffers(const Manager::AccelerationStructureData& set)
{
    StagingViews views;
    views.vertices = mapped<glm::vec3>(set.vertexStaging);
    views.indices = mapped<uint32_t>(set.indexStaging);
    views.faces = mapped<rl::bvh::FaceMaplet>(set.faceStaging);
    views.words = mapped<uint32_t>(set.mapletStaging);
    std::fill(views.words, views.words + set.mapletWordCount, 0u);
    views.albedo = mapped<uint32_t>(set.albedoStaging);
    std::fill(views.albedo, views.albedo + set.faceCount, rl::gi::UnknownHitAlbedo);
    views.entities = mapped<uint32_t>(set.entityStaging);
    // Meshlets overwrite this with their own entity. Faces of the meshes of their own keep it, as
    // stageOwnModel doesn't write entities.
    std::fill(views.entities, views.entities + set.faceCount, rl::bvh::BvhModelInstance::NoModelEntityIndex);
    // Normals: 0 where a mesh gives none.
    if (set.normalStaging) {
        views.normals = mapped<glm::vec4>(set.normalStaging);
        std::fill(views.normals, views.normals + set.vertexCount, glm::vec4(0.0f));
    }
    if (set.uvsStaging) {
        views.uvs = mapped<glm::vec2>(set.uvsStaging);
        views.maskMaterials = mapped<int32_t>(set.faceDataStaging);
        std::fill(views.uvs, views.uvs + set.vertexCount, glm::vec2(0.0f));
        std::fill(views.maskMaterials, views.maskMaterials + set.faceCount, -1);
    }
    // How the vertices sway: not at all where a mesh says nothing.
    if (set.colorStaging) {
        views.colors = mapped<glm::u16vec4>(set.colorStaging);
        std::fill(views.colors, views.colors + set.vertexCount, glm::u16vec4(0));
    }
    // A face's corners in the structure's order, so that the hit's weights find its texel.
    if (set.faceTexelsStaging) {
        views.texelRecords = mapped<rl::bvh::FaceMask>(set.faceTexelsStaging);
        std::fill(views.texelRecords, views.texelRecords + set.faceCount, rl::bvh::FaceMask{});
    }
    return views;
}

// One meshlet's triangles in world space, unindexed, from corner `j` on; a mirroring placement
// swaps the last two corners, so that the world-space winding keeps the facing.
void stageMeshlet(const Manager::BuildInputs& inputs, size_t k, const StagingViews& views, uint32_t& j)
{
    const rl::bvh::BvhModelInstance& meshlet = inputs.meshlets[k];
    const std::vector<glm::vec3>& local = meshlet.mesh->getVertices();
    const std::vector<uint32_t>& triangles = meshlet.mesh->getIndices();
    // A scale of (-1, 1, 1) has determinant -1 and turns each triangle's winding around once its
    // corners are in world space.
    const bool mirrored = glm::determinant(glm::mat3(meshlet.transform)) < 0.0f;
    const std::vector<uint32_t>& faceAlbedo = inputs.meshletAlbedo[k];
    const std::vector<int32_t>& meshletTexels = inputs.meshletTexels[k];
    const std::vector<rl::bvh::Vertex>& meshletVertices = meshlet.meshlet->vertices;
    const std::vector<int32_t>& meshletMasks = inputs.meshletMasks[k];
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale (2,
    // 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), which is still at right angles to the edge
    // (1, -1, 0) placed as (2, -1, 0).
    const glm::mat3 normalTransform = glm::transpose(glm::inverse(glm::mat3(meshlet.transform)));
    // One or two leftover indices at the end are ignored, in step with the face count of the batch
    // item, which is divided by 3 and rounded down.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const size_t triangle = i / 3;
        // Taken before the corner loop moves `j` on. It holds the set's face number because
        // meshlets start at corner 0 and each face uses exactly three corners.
        const uint32_t face = j / 3;
        const uint32_t a = triangles[i];
        // For the triangle 4, 5, 6 a mirrored placement writes the corners 4, 6, 5. All data
        // stored by corner has to follow this order.
        const uint32_t b = mirrored ? triangles[i + 2] : triangles[i + 1];
        const uint32_t c = mirrored ? triangles[i + 1] : triangles[i + 2];
        if (views.uvs && triangle < meshletMasks.size()) {
            views.maskMaterials[face] = meshletMasks[triangle];
        }
        for (const uint32_t corner : {a, b, c}) {
            views.vertices[j] = glm::vec3(meshlet.transform * glm::vec4(local[corner], 1.0f));
            if (views.uvs && corner < meshletVertices.size()) {
                views.uvs[j] = meshletVertices[corner].uv;
            }
            if (views.normals && corner < meshletVertices.size()) {
                views.normals[j] = glm::vec4(worldNormal(normalTransform, meshletVertices[corner].normal), 0.0f);
            }
            // Each corner is its own vertex, so the index equals its position. This lets meshlets
            // and indexed meshes share one index buffer.
            views.indices[j] = j;
            ++j;
        }
        rl::bvh::FaceMaplet maplet = rl::bvh::FaceMapletOf(meshlet.meshletInstance, &meshlet.meshlet->vertices,
                                                           triangles[i], triangles[i + 1], triangles[i + 2]);
        if (mirrored) {
            // The maplet was made from the unswapped triangle, so its last two corners are
            // exchanged to match the order in which a, b and c were written above.
            std::swap(maplet.corners[1], maplet.corners[2]);
        }
        views.faces[face] = maplet;
        if (views.texelRecords && triangle < meshletTexels.size() && meshletTexels[triangle] >= 0) {
            const int32_t mask = triangle < meshletMasks.size() ? meshletMasks[triangle] : -1;
            // Uses a, b and c, which already carry the swap, so no further exchange is needed
            // here.
            views.texelRecords[face] = {rl::bvh::VertexUv(meshlet, a, 1.0f), rl::bvh::VertexUv(meshlet, b, 1.0f),
                                        rl::bvh::VertexUv(meshlet, c, 1.0f), mask, meshletTexels[triangle]};
        }
        views.albedo[face] = triangle < faceAlbedo.size() ? faceAlbedo[triangle] : rl::gi::UnknownHitAlbedo;
        views.entities[face] = meshlet.modelEntityIndex;
    }
    if (meshlet.meshletInstance != rl::bvh::NoMeshletInstance) {
        // One word for the whole meshlet. The buffer reaches this far because prepareBuildInputs
        // counted up to the highest instance number.
        views.words[meshlet.meshletInstance] = meshlet.mapletWord;
    }
}

// A mesh of its own in its own space, its indices rebased to its first vertex.
void stageOwnModel(const Manager::BuildInputs::OwnModel& model, const StagingViews& views)
{
    const std::vector<glm::vec3>& local = model.mesh->getVertices();
    // The positions stay untransformed, unlike those of meshlets, because several placements with
    // different transforms can share this one copy.
    std::copy(local.begin(), local.end(), views.vertices + model.baseVertex);
    if (views.normals) {
        const std::vector<PackedUnitVec3>& own = model.mesh->getNormals();
        // A mesh may have fewer normals than vertices; the remaining ones keep the 0 they were
        // filled with. Stopping at the vertex count keeps a longer list from running into the next
        // model's range.
        for (size_t v = 0; v < std::min(own.size(), local.size()); ++v) {
            views.normals[model.baseVertex + v] = glm::vec4(own[v].unpack(), 0.0f);
        }
    }
    if (views.uvs) {
        const std::vector<glm::vec2>& coordinates = model.mesh->getUVs();
        std::copy_n(coordinates.begin(), std::min(coordinates.size(), local.size()), views.uvs + model.baseVertex);
        // Copied whole, so the list must not hold more entries than the model has traced faces.
        std::copy(model.maskMaterials.begin(), model.maskMaterials.end(), views.maskMaterials + model.firstFace);
    }
    for (size_t i = 0; i < model.indices.size(); ++i) {
        // With 10 faces and 30 vertices in front, the model's first index goes to slot 30, and its
        // local vertex 2 is stored as 32.
        views.indices[3 * size_t(model.firstFace) + i] = model.indices[i] + model.baseVertex;
    }
    if (views.colors) {
        const std::vector<glm::u16vec4>& colors = model.mesh->getVegetationColors();
        std::copy_n(colors.begin(), std::min(colors.size(), local.size()), views.colors + model.baseVertex);
    }
    for (size_t f = 0; f < model.indices.size() / 3; ++f) {
        // These faces belong to no meshlet instance, so no vertex list is passed. The corners are
        // the model's local indices, not the rebased ones stored in the index buffer.
        views.faces[model.firstFace + f] =
            rl::bvh::FaceMapletOf(rl::bvh::NoMeshletInstance, nullptr, model.indices[3 * f], model.indices[3 * f + 1],
                                  model.indices[3 * f + 2]);
    }
    std::copy(model.albedo.begin(), model.albedo.end(), views.albedo + model.firstFace);
    if (views.texelRecords && !model.texelMaterials.empty()) {
        // An atlas billboard's coordinates as its instances' transform scales them.
        const float scale =
            rl::bvh::AddressesBillboardAtlasQuarter(*model.mesh) ? rl::bvh::BillboardAtlasQuarter : 1.0f;
        const auto uvOf = [&model, scale](uint32_t vertex) { return rl::bvh::VertexUv(*model.mesh, vertex, scale); };
        for (size_t f = 0; f < model.texelMaterials.size(); ++f) {
            if (model.texelMaterials[f] >= 0) {
                // A face can take texels without having a mask; -1 then stands for no mask, as in
                // the mask material view.
                const int32_t mask = f < model.maskMaterials.size() ? model.maskMaterials[f] : -1;
                views.texelRecords[model.firstFace + f] = {uvOf(model.indices[3 * f]), uvOf(model.indices[3 * f + 1]),
                                                           uvOf(model.indices[3 * f + 2]), mask,
                                                           model.texelMaterials[f]};
            }
        }
    }
}

// Unmaps the staging buffers and lists their copies into the set's buffers.
void unmapAndListTransfers(Manager::AccelerationStructureData& set, const StagingViews& views)
{
    set.vertexStaging->unmap();
    set.indexStaging->unmap();
    set.faceStaging->unmap();
    set.mapletStaging->unmap();
    set.albedoStaging->unmap();
    set.entityStaging->unmap();
    // Assigning replaces any earlier list, so this has to come before the optional copies are
    // appended. Each copy covers its whole buffer from offset 0.
    set.transfers = {
        {set.vertexStaging, set.vertexBuffer, 0, 0, set.vertexCount * sizeof(glm::vec3)},
        {set.indexStaging, set.indexBuffer, 0, 0, set.indexCount * sizeof(uint32_t)},
        {set.faceStaging, set.faceMaplets, 0, 0, set.faceCount * sizeof(rl::bvh::FaceMaplet)},
        {set.mapletStaging, set.mapletWords, 0, 0, set.mapletWordCount * sizeof(uint32_t)},
        {set.albedoStaging, set.faceAlbedo, 0, 0, set.faceCount * sizeof(uint32_t)},
        {set.entityStaging, set.faceEntity, 0, 0, set.faceCount * sizeof(uint32_t)},
    };
    // The optional parts go by the views rather than the settings, so exactly the buffers that
    // were mapped are unmapped and copied.
    if (views.normals) {
        set.normalStaging->unmap();
        set.transfers.push_back({set.normalStaging, set.normalBuffer, 0, 0, set.vertexCount * sizeof(glm::vec4)});
    }
    if (views.uvs) {
        set.uvsStaging->unmap();
        set.faceDataStaging->unmap();
        set.transfers.push_back({set.uvsStaging, set.uvsBuffer, 0, 0, set.vertexCount * sizeof(glm::vec2)});
        set.transfers.push_back({set.faceDataStaging, set.faceDataBuffer, 0, 0, set.faceCount * sizeof(int32_t)});
    }
    if (views.colors) {
        set.colorStaging->unmap();
        set.transfers.push_back({set.colorStaging, set.colorBuffer, 0, 0, set.vertexCount * sizeof(glm::u16vec4)});
    }
    if (views.texelRecords) {
        set.faceTexelsStaging->unmap();
        set.transfers.push_back(
            {set.faceTexelsStaging, set.faceTexels, 0, 0, set.faceCount * sizeof(rl::bvh::FaceMask)});
    }
}

} // namespace

// Fills the staging buffers in the layout chosen by prepareBuildInputs and leaves the list of
// copies for uploadBuffers. It needs the buffers from allocateGpuBuffers and records no GPU
// commands of its own.
void Manager::prepareBuildDataInStagingBuffers(AccelerationStructureData& set)
{
    if (m_storedException) {
        // The allocation failed: the wait reports it.
        return;
    }
    const BuildInputs& inputs = *set.inputs;
    const StagingViews views = mapStagingBuffers(set);
    // The meshlets first, in the order of the batches; then the meshes of their own.
    uint32_t corner = 0;
    for (size_t k = 0; k < inputs.meshlets.size(); ++k) {
        // The corner is passed by reference and runs on from meshlet to meshlet: after one of 10
        // faces the next starts at corner 30. The meshes below have stored offsets instead and
        // don't depend on their order.
        stageMeshlet(inputs, k, views, corner);
    }
    for (const BuildInputs::OwnModel& model : inputs.models) {
        stageOwnModel(model, views);
    }
    // Each animated copy starts at rest.
    for (const AnimatedModelData& animated : set.animatedModels) {
        // Reads back what stageOwnModel has just written, so it can't move above that loop. Only
        // positions are copied; normals, texture coordinates and colours in the copy's range keep
        // their fill values.
        std::copy_n(views.vertices + animated.sourceFirstVertex, animated.vertexCount,
                    views.vertices + animated.ownFirstVertex);
    }
    // Nothing else was staged in this case, so the quad can take the start of the buffers. Albedo
    // and entities of its two faces stay at their fill values.
    if (set.invisibleQuad) {
        std::copy(std::begin(QuadVertices), std::end(QuadVertices), views.vertices);
        std::copy(std::begin(QuadIndices), std::end(QuadIndices), views.indices);
        views.faces[0] = rl::bvh::FaceMaplet{};
        views.faces[1] = rl::bvh::FaceMaplet{};
    }
    // All writes through the views have to be finished here, as the pointers are no longer valid
    // afterwards.
    unmapAndListTransfers(set, views);
    set.state = ConstructionState::Staged;
}

void Manager::uploadBuffers(AccelerationStructureData& set)
{
    // The job reports the GPU time through this promise. A promise can't be copied, so it is held
    // by a shared pointer that the job's lambda captures, which also keeps it alive until the job
    // is done with it.
    auto gpu = std::make_shared<std::promise<Microseconds>>();
    std::shared_future<Microseconds> gpuTime = gpu->get_future().share();
    const auto times = jobScheduler().executeTimedJob(
        guardedJob(set, [this, gpu](AccelerationStructureData& target) { recordUpload(target, *gpu); }),
        "UploadASBuffers", std::nullopt, 0);
    set.trackJobTimes(times.first, JobCategory::Upload);
    // Kept apart from the job's own times: those are noted right away, while this value becomes
    // available when recordUpload sets it.
    set.gpuFutures.push_back({std::move(gpuTime), JobCategory::Upload});
}

// Runs inside the upload job. It expects the transfers listed by prepareBuildDataInStagingBuffers
// and empties that list together with the staging buffers, so the same staging can't be uploaded
// twice.
void Manager::recordUpload(AccelerationStructureData& set, std::promise<Microseconds>& gpu)
{
    TimedCommand command(*m_device);
    for (const BufferToBufferTransfer& transfer : set.transfers) {
        // Vulkan doesn't allow a copy region of size 0.
        if (transfer.size > 0) {
            command.commands().copyBuffer(transfer.source->handle(), transfer.destination->handle(), transfer.size,
                                          transfer.sourceOffset, transfer.destinationOffset);
        }
    }
    // The builds read the geometry, the hit shaders the faces and words.
    command.commands().pipelineBarrier(
        vk::PipelineStageFlagBits::eTransfer,
        vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR | vk::PipelineStageFlagBits::eRayTracingShaderKHR,
        vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite,
                          vk::AccessFlagBits::eAccelerationStructureReadKHR | vk::AccessFlagBits::eShaderRead));
    // The staging buffers are the source of the copies, so they may be released only after this
    // wait. Moving the resets above it would free memory the GPU is still reading.
    gpu.set_value(command.submitAndWait());
    set.transfers.clear();
    set.vertexStaging.reset();
    set.indexStaging.reset();
    set.faceStaging.reset();
    set.mapletStaging.reset();
    set.albedoStaging.reset();
    set.entityStaging.reset();
    // The optional buffers may never have been created; resetting an empty pointer does nothing,
    // so no tests are needed.
    set.uvsStaging.reset();
    set.faceDataStaging.reset();
    set.faceTexelsStaging.reset();
    set.normalStaging.reset();
    set.colorStaging.reset();
    // Set last, when the device-local buffers hold the data and the staging memory has been given
    // up.
    set.state = ConstructionState::Uploaded;
}

} // namespace vistrel::renderer::vulkan
