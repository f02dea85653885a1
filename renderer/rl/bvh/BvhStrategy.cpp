#include "rl/bvh/BvhStrategy.h"

#include "rl/bvh/BvhMeshlet.h"
#include "rl/gi/HitAlbedo.h"
#include "rl/scene/SceneRendering.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/shader/UberParams.h"
#include "rhi/TypedBuffers.h"

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel::renderer::rl::bvh {

namespace {

bool finite(const glm::vec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A box as two corners; empty while low > high.
struct Box {
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{-std::numeric_limits<float>::max()};

    void add(const glm::vec3& p)
    {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    void add(const Box& other)
    {
        low = glm::min(low, other.low);
        high = glm::max(high, other.high);
    }
    float area() const
    {
        if (low.x > high.x) {
            return 0.0f;
        }
        const glm::vec3 d = high - low;
        return 2.0f * (d.x * d.y + d.y * d.z + d.z * d.x);
    }
};

BVHNode nodeOf(const Box& box, uint32_t first, uint32_t second)
{
    BVHNode node{};
    for (int axis = 0; axis < 3; ++axis) {
        node.min[axis] = box.low[axis];
        node.max[axis] = box.high[axis];
    }
    node.first = first;
    node.second = second;
    return node;
}

// The binned surface-area-heuristic build over the triangles' boxes: each node split where the
// boxes' areas times their triangle counts on both sides are least (32 bins along each axis of
// the centres' extent), a leaf where splitting costs more than testing its triangles (at most
// MaxLeaf of them). Below MaxSahDepth the splits halve the triangles by count instead, so that
// the tree stays shallower than the tracer's traversal stack (64 entries) however the
// triangles lie.
class SahBuilder {
public:
    static constexpr uint32_t MaxLeaf = 7;
    static constexpr int Bins = 32;
    static constexpr int MaxSahDepth = 32;
    // A box test's cost relative to a triangle test's.
    static constexpr float TraversalCost = 1.0f;

    SahBuilder(const std::vector<BvhStrategy::Triangle>& triangles, std::vector<BVHNode>& nodes)
        : m_nodes(nodes)
    {
        m_boxes.resize(triangles.size());
        m_centres.resize(triangles.size());
        m_order.resize(triangles.size());
        for (size_t i = 0; i < triangles.size(); ++i) {
            m_boxes[i].add(glm::vec3(triangles[i].a));
            m_boxes[i].add(glm::vec3(triangles[i].b));
            m_boxes[i].add(glm::vec3(triangles[i].c));
            m_centres[i] = 0.5f * (m_boxes[i].low + m_boxes[i].high);
            m_order[i] = uint32_t(i);
        }
        m_nodes.reserve(2 * triangles.size());
    }

    uint32_t build() { return build(0, uint32_t(m_order.size()), 0); }
    // The triangles in leaf order.
    const std::vector<uint32_t>& order() const noexcept { return m_order; }

private:
    struct Split {
        int axis = -1;
        int bin = 0;
        float cost = std::numeric_limits<float>::max();
    };

    uint32_t leaf(const Box& bounds, uint32_t start, uint32_t count)
    {
        m_nodes.push_back(nodeOf(bounds, start ^ BVHNode::LEAF_BIT, count));
        return uint32_t(m_nodes.size() - 1);
    }

    Split bestSplit(uint32_t start, uint32_t count, const Box& centres) const
    {
        Split best;
        for (int axis = 0; axis < 3; ++axis) {
            const float extent = centres.high[axis] - centres.low[axis];
            if (!(extent > 0.0f)) {
                continue;
            }
            Box boxes[Bins];
            uint32_t counts[Bins] = {};
            const float scale = float(Bins) / extent;
            if (!std::isfinite(scale)) {
                continue;
            }
            for (uint32_t i = start; i < start + count; ++i) {
                const uint32_t t = m_order[i];
                const int bin = binOf(m_centres[t][axis], centres.low[axis], scale);
                boxes[bin].add(m_boxes[t]);
                ++counts[bin];
            }
            // The cost of every split after bin b: the lower side swept upwards, the upper downwards.
            float below[Bins] = {};
            Box running;
            uint32_t held = 0;
            for (int b = 0; b < Bins - 1; ++b) {
                running.add(boxes[b]);
                held += counts[b];
                below[b] = running.area() * float(held);
            }
            running = Box{};
            held = 0;
            for (int b = Bins - 1; b > 0; --b) {
                running.add(boxes[b]);
                held += counts[b];
                const float cost = below[b - 1] + running.area() * float(held);
                if (held < count && held > 0 && cost < best.cost) {
                    best = {axis, b, cost};
                }
            }
        }
        return best;
    }

    static int binOf(float centre, float low, float scale)
    {
        const float at = (centre - low) * scale;
        return at < float(Bins) ? std::max(int(at), 0) : Bins - 1;
    }

    uint32_t build(uint32_t start, uint32_t count, int depth)
    {
        Box bounds;
        Box centres;
        for (uint32_t i = start; i < start + count; ++i) {
            bounds.add(m_boxes[m_order[i]]);
            centres.add(m_centres[m_order[i]]);
        }
        if (count <= 2) {
            return leaf(bounds, start, count);
        }
        uint32_t middle = start;
        int axis = 0;
        const Split split = depth < MaxSahDepth ? bestSplit(start, count, centres) : Split{};
        if (split.axis >= 0) {
            const float splitCost = TraversalCost * bounds.area() + split.cost;
            if (count <= MaxLeaf && !(splitCost < bounds.area() * float(count))) {
                return leaf(bounds, start, count);
            }
            axis = split.axis;
            const float low = centres.low[axis];
            const float scale = float(Bins) / (centres.high[axis] - low);
            middle =
                uint32_t(std::partition(m_order.begin() + start, m_order.begin() + start + count,
                                        [&](uint32_t t) { return binOf(m_centres[t][axis], low, scale) < split.bin; })
                         - m_order.begin());
        }
        if (middle == start || middle == start + count) {
            if (count <= MaxLeaf) {
                return leaf(bounds, start, count);
            }
            // No split that parts the centres: halve by count along the widest extent.
            const glm::vec3 extent = centres.high - centres.low;
            axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
            middle = start + count / 2;
            std::nth_element(m_order.begin() + start, m_order.begin() + middle, m_order.begin() + start + count,
                             [&](uint32_t a, uint32_t b) { return m_centres[a][axis] < m_centres[b][axis]; });
        }
        const auto n = uint32_t(m_nodes.size());
        m_nodes.emplace_back();
        // The lower side first: the tracer visits it first when the ray runs up the axis.
        const uint32_t lower = build(start, middle - start, depth + 1);
        const uint32_t upper = build(middle, start + count - middle, depth + 1);
        m_nodes[n] = nodeOf(bounds, lower, upper + uint32_t(axis) * BVHNode::AXIS_UNIT);
        return n;
    }

    std::vector<BVHNode>& m_nodes;
    std::vector<Box> m_boxes;
    std::vector<glm::vec3> m_centres;
    std::vector<uint32_t> m_order;
};

// The mask material of each face the tree takes of a model (OpaqueTriangleIndices of its mesh, or
// the meshlet's faces), face for face; empty where none has a mask.
std::vector<int32_t> FaceMaskMaterials(const BvhModelInstance& model)
{
    std::vector<int32_t> materials;
    if (model.meshlet) {
        materials = MeshletMaskMaterials(*model.meshlet);
    } else if (!model.opaque) {
        OpaqueTriangleIndices(*model.mesh, &materials);
    }
    if (std::all_of(materials.begin(), materials.end(), [](int32_t material) { return material < 0; })) {
        materials.clear();
    }
    return materials;
}

} // namespace

BvhStrategy::BvhStrategy(std::string name, const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                         SceneGeometryFunction sceneGeometry, rhi::RenderExecutor& executor,
                         const CVarRegistry& registry, uint32_t vertexAttributes, std::mutex& sharedBuildMutex,
                         rhi::IJobScheduler* gpuJobScheduler, unsigned long jobTag)
    : AccelerationStructureUpdaterBase(std::move(name), allocator, std::move(sceneGeometry), registry, vertexAttributes,
                                       sharedBuildMutex, gpuJobScheduler, jobTag)
    , m_executor(executor)
{
}

BvhStrategy::~BvhStrategy()
{
    // No iteration may run while the sets go (its owner stopped any build already: the job
    // scheduler may be gone by now).
    joinBuildThread();
}

BvhStrategy::Tree BvhStrategy::BuildTree(const std::vector<BvhModelInstance>& models)
{
    Tree tree;
    std::vector<Triangle> triangles;
    std::vector<FaceMaplet> faces;
    std::vector<uint32_t> albedo;
    std::vector<FaceMask> masks;
    bool masked = false;
    for (const BvhModelInstance& model : models) {
        if (!model.mesh) {
            continue;
        }
        const std::vector<glm::vec3>& vertices = model.mesh->getVertices();
        const std::vector<uint32_t> indices = OpaqueTriangleIndices(*model.mesh);
        std::vector<int32_t> texelMaterials;
        const std::vector<uint32_t> faceAlbedo = OpaqueTriangleAlbedo(model, &texelMaterials);
        const std::vector<int32_t> maskMaterials = FaceMaskMaterials(model);
        const float uvScale = AddressesBillboardAtlasQuarter(*model.mesh) ? BillboardAtlasQuarter : 1.0f;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size()
                || indices[i + 2] >= vertices.size()) {
                continue;
            }
            Triangle placed;
            placed.a = model.transform * glm::vec4(vertices[indices[i]], 1.0f);
            placed.b = model.transform * glm::vec4(vertices[indices[i + 1]], 1.0f);
            placed.c = model.transform * glm::vec4(vertices[indices[i + 2]], 1.0f);
            if (!finite(placed.a) || !finite(placed.b) || !finite(placed.c)) {
                continue;
            }
            placed.a.w = placed.b.w = placed.c.w = 0.0f;
            triangles.push_back(placed);
            faces.push_back(FaceMapletOf(model.meshletInstance, model.meshlet ? &model.meshlet->vertices : nullptr,
                                         indices[i], indices[i + 1], indices[i + 2]));
            albedo.push_back(i / 3 < faceAlbedo.size() ? faceAlbedo[i / 3] : gi::UnknownHitAlbedo);
            FaceMask mask;
            if (i / 3 < maskMaterials.size()) {
                mask.material = maskMaterials[i / 3];
            }
            if (i / 3 < texelMaterials.size()) {
                mask.albedoMaterial = texelMaterials[i / 3];
            }
            if (mask.material >= 0 || mask.albedoMaterial >= 0) {
                mask.a = VertexUv(model, indices[i], uvScale);
                mask.b = VertexUv(model, indices[i + 1], uvScale);
                mask.c = VertexUv(model, indices[i + 2], uvScale);
                masked = true;
            }
            masks.push_back(mask);
            if (model.meshletInstance != NoMeshletInstance) {
                if (tree.mapletWords.size() <= model.meshletInstance) {
                    tree.mapletWords.resize(size_t(model.meshletInstance) + 1, 0);
                }
                tree.mapletWords[model.meshletInstance] = model.mapletWord;
            }
        }
    }
    if (tree.mapletWords.empty()) {
        tree.mapletWords.push_back(0);
    }
    if (triangles.empty()) {
        // One empty leaf, its box inside out: no ray enters it.
        tree.nodes = {nodeOf(Box{}, BVHNode::LEAF_BIT, 0)};
        tree.root = 0;
        return tree;
    }
    SahBuilder builder(triangles, tree.nodes);
    tree.root = builder.build();
    // The leaves point into the triangle list in leaf order.
    tree.triangles.reserve(triangles.size());
    tree.faces.reserve(triangles.size());
    tree.faceAlbedo.reserve(triangles.size());
    for (const uint32_t index : builder.order()) {
        tree.triangles.push_back(triangles[index]);
        tree.faces.push_back(faces[index]);
        tree.faceAlbedo.push_back(albedo[index]);
        if (masked) {
            tree.faceMasks.push_back(masks[index]);
        }
    }
    return tree;
}

bool BvhStrategy::hasValidAccelerationStructure(int instance) const
{
    return (instance == 0 || instance == 1) && getNodeSet(BvhInstance::Primary).nodes != nullptr;
}

void BvhStrategy::cleanup()
{
    m_executor.executePendingDrawCommands();
    m_sets[0] = NodeSet{};
    m_sets[1] = NodeSet{};
}

bool BvhStrategy::executeRaytracingCall(rhi::DrawCall& drawCall, std::string_view shaderName,
                                        const rhi::shader::UberParams& params, int, BvhInstance instance)
{
    const NodeSet& set = getNodeSet(instance);
    if (!set.nodes || !set.triangles) {
        return false;
    }
    drawCall.setShader(shaderName, params);
    updateDrawcallUberParams(drawCall.uberParams);
    updateDrawcallUniforms(drawCall, instance);
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    drawCall.storageBuffer("BvhNodes", set.nodes, read, false, {});
    drawCall.storageBuffer("BvhTriangles", set.triangles, read, false, {});
    const auto optional = rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL);
    drawCall.storageBuffer("BvhFaceMaplets", set.faces, read, false, optional);
    drawCall.storageBuffer("BvhMapletWords", set.mapletWords, read, false, optional);
    drawCall.storageBuffer("BvhFaceAlbedo", set.faceAlbedo, read, false, optional);
    // The masks' holes, where the faces have masks and the tables show the materials' textures.
    const ISceneRenderingManager* tables = getMaterialTables();
    if (set.faceMasks && tables && setSceneTextureMacros(drawCall.uberParams, *tables) != 0) {
        drawCall.uberParams.setEmptyMacro("USE_MASK_UVS_BUFFER", true);
        updateMaterialUniforms(drawCall, *tables);
        drawCall.storageBuffer("BvhFaceMasks", set.faceMasks, read, false, optional);
    }
    m_executor.executeDrawCall(drawCall);
    return true;
}

AccelerationStructureUpdaterBase::BvhBuildResult BvhStrategy::buildBVH(const std::vector<BvhModelInstance>& models)
{
    try {
        m_tree = BuildTree(models);
        if (isAbortRequested()) {
            return BvhBuildResult::Aborted;
        }
        // Buffer sizes are 32-bit (a face's mask is smaller than its triangle).
        static_assert(sizeof(FaceMask) <= sizeof(Triangle));
        constexpr size_t MaxBytes = std::numeric_limits<unsigned>::max();
        if (m_tree.triangles.size() > MaxBytes / sizeof(Triangle) || m_tree.nodes.size() > MaxBytes / sizeof(BVHNode)) {
            LOGE << getName() << ": " << m_tree.triangles.size() << " triangles do not fit a storage buffer";
            m_tree = Tree{};
            return BvhBuildResult::OutOfMemory;
        }
        // The new tree is in use once swapped in, whatever the abort says after that.
        return scheduleSwapAndUploadOfBvhToGPU(&jobScheduler(), [this] { return isAbortRequested(); })
                   ? BvhBuildResult::Success
                   : BvhBuildResult::Aborted;
    } catch (const rhi::IJobScheduler::JobAbortException&) {
        return BvhBuildResult::Aborted;
    } catch (const std::bad_alloc&) {
        LOGE << getName() << ": out of memory while building";
        return BvhBuildResult::OutOfMemory;
    } catch (const std::exception& error) {
        LOGE << getName() << ": the hierarchy build failed: " << error.what();
        return BvhBuildResult::Failed;
    }
}

bool BvhStrategy::scheduleSwapAndUploadOfBvhToGPU(rhi::IJobScheduler* scheduler, const std::function<bool()>& stopped)
{
    bool swapped = false;
    scheduler->executeUntimedJob(
        [this, &stopped, &swapped](rhi::RenderExecutor&) {
            if (stopped && stopped()) {
                return false;
            }
            std::swap(m_sets[0], m_sets[1]);
            try {
                uploadCurrentNodesToGPUSlotZero();
            } catch (...) {
                // The set written into may be part old, part new: the one before stays in use.
                m_sets[0] = std::move(m_sets[1]);
                m_sets[1] = NodeSet{};
                throw;
            }
            swapped = true;
            return false;
        },
        "Swap and Upload BVH Nodes", 0);
    if (!swapped) {
        return false;
    }
    // Once on the GPU only the maplet words are sent again (by an update of the faces' attributes).
    Tree uploaded = std::move(m_tree);
    m_tree = Tree{};
    m_tree.root = uploaded.root;
    m_tree.mapletWords = std::move(uploaded.mapletWords);
    return true;
}

void BvhStrategy::scheduleUploadOfBvhToGPU(rhi::IJobScheduler* scheduler)
{
    scheduler->executeUntimedJob(
        [this](rhi::RenderExecutor&) {
            NodeSet& set = m_sets[0];
            // The faces of the set in use name the instances by position.
            if (set.nodes && !m_tree.mapletWords.empty()) {
                uploadBuffer("BvhStrategy::MapletWords", set.mapletWords, m_tree.mapletWords.data(),
                             uint32_t(m_tree.mapletWords.size() * sizeof(uint32_t)));
            }
            return false;
        },
        "Upload BVH Nodes", 0);
}

void BvhStrategy::uploadCurrentNodesToGPUSlotZero()
{
    Tree& tree = m_tree;
    if (tree.triangles.empty()) {
        // Storage buffers are never empty: one triangle no leaf points at.
        tree.triangles.emplace_back();
    }
    tree.faces.resize(tree.triangles.size());
    tree.faceAlbedo.resize(tree.triangles.size(), gi::UnknownHitAlbedo);
    if (tree.mapletWords.empty()) {
        tree.mapletWords.push_back(0);
    }
    const auto bytes = [](const auto& list) { return uint32_t(list.size() * sizeof(list[0])); };
    NodeSet& set = m_sets[0];
    uploadBuffer("BvhStrategy::Nodes", set.nodes, tree.nodes.data(), bytes(tree.nodes));
    uploadBuffer("BvhStrategy::Triangles", set.triangles, tree.triangles.data(), bytes(tree.triangles));
    uploadBuffer("BvhStrategy::FaceMaplets", set.faces, tree.faces.data(), bytes(tree.faces));
    uploadBuffer("BvhStrategy::FaceAlbedo", set.faceAlbedo, tree.faceAlbedo.data(), bytes(tree.faceAlbedo));
    uploadBuffer("BvhStrategy::MapletWords", set.mapletWords, tree.mapletWords.data(), bytes(tree.mapletWords));
    if (tree.faceMasks.empty()) {
        // The tracers read texture records only where a set has them.
        set.faceMasks.reset();
    } else {
        tree.faceMasks.resize(tree.triangles.size());
        uploadBuffer("BvhStrategy::FaceMasks", set.faceMasks, tree.faceMasks.data(), bytes(tree.faceMasks));
    }
    set.root = tree.root;
    set.nodeCount = uint32_t(tree.nodes.size());
    set.triangleCount = uint32_t(tree.triangles.size());
}

bool BvhStrategy::NeedsReallocation(int64_t& capacity, int64_t size)
{
    const int64_t needed = std::max<int64_t>(size, 1);
    if (capacity <= 0) {
        capacity = needed;
        return true;
    }
    if (capacity < needed) {
        capacity = std::max(needed, 2 * capacity);
        return true;
    }
    if (needed >= capacity / 3) {
        return false;
    }
    capacity = std::max(needed, capacity / 2);
    return true;
}

void BvhStrategy::uploadBuffer(const char* name, std::shared_ptr<rhi::SSBO>& buffer, const void* data, uint32_t size)
{
    int64_t capacity = buffer ? int64_t(buffer->getSize()) : 0;
    if (NeedsReallocation(capacity, size)) {
        // Doubling stops at what a 32-bit size holds.
        capacity = std::min<int64_t>(capacity, std::numeric_limits<unsigned>::max());
        LOGD << "BvhStrategy: Reallocating. Prev: " << util::byteSizeString(size)
             << ", allocating: " << util::byteSizeString(capacity);
        const auto usage =
            rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST;
        buffer = allocateBufferPtr<rhi::SSBO>(name, unsigned(capacity), nullptr, usage,
                                              rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    m_executor.updateBufferData(*buffer, data, size, 0);
}

AccelerationStructureUpdaterBase::BvhBuildResult
BvhStrategy::updateGeometryAttributesInBVH(const std::vector<BvhMeshletInstance>& meshletInstances, size_t)
{
    m_tree.mapletWords = MapletWordsOf(meshletInstances);
    try {
        scheduleUploadOfBvhToGPU(&jobScheduler());
    } catch (const rhi::IJobScheduler::JobAbortException&) {
        return BvhBuildResult::Aborted;
    }
    return isAbortRequested() ? BvhBuildResult::Aborted : BvhBuildResult::Success;
}

} // namespace vistrel::renderer::rl::bvh
