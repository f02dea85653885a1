#include "rl/bvh/BvhStrategy.h"

#include "foundation/Log.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/shader/UberParams.h"
#include "rhi/TypedBuffers.h"

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel::renderer::rl::bvh {

namespace {

// A triangle with its box, as the builder reads it.
struct TrianglePrim : BVHBuilder::Prim {
    uint32_t triangle = 0;
};

bool finite(const glm::vec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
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
    for (const BvhModelInstance& model : models) {
        if (!model.mesh) {
            continue;
        }
        const std::vector<glm::vec3>& vertices = model.mesh->getVertices();
        const std::vector<uint32_t> indices = OpaqueTriangleIndices(*model.mesh);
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
        }
    }
    std::vector<TrianglePrim> prims(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        Aabb box;
        box.addPoint(glm::vec3(triangles[i].a));
        box.addPoint(glm::vec3(triangles[i].b));
        box.addPoint(glm::vec3(triangles[i].c));
        prims[i].aabb = box;
        prims[i].triangle = uint32_t(i);
    }
    std::vector<uint32_t> order;
    BVHBuilder builder;
    const int root = builder.buildLBVH(prims.data(), prims.size(), tree.nodes, order, sizeof(TrianglePrim));
    if (root < 0) {
        // One empty leaf, its box inside out: no ray enters it.
        BVHNode empty{};
        std::fill(std::begin(empty.min), std::end(empty.min), std::numeric_limits<float>::max());
        std::fill(std::begin(empty.max), std::end(empty.max), -std::numeric_limits<float>::max());
        empty.first = BVHNode::LEAF_BIT;
        empty.second = 0;
        tree.nodes = {empty};
        tree.root = 0;
        return tree;
    }
    tree.root = uint32_t(root);
    // The leaves point into the index list; the triangles follow it, so they point at their own.
    tree.triangles.reserve(order.size());
    for (const uint32_t index : order) {
        tree.triangles.push_back(triangles[prims[index].triangle]);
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
    m_executor.executeDrawCall(drawCall);
    return true;
}

AccelerationStructureUpdaterBase::BvhBuildResult BvhStrategy::buildBVH(const std::vector<BvhModelInstance>& models)
{
    try {
        Tree tree = BuildTree(models);
        if (isAbortRequested()) {
            return BvhBuildResult::Aborted;
        }
        // Buffer sizes are 32-bit.
        constexpr size_t MaxBytes = std::numeric_limits<unsigned>::max();
        if (tree.triangles.size() > MaxBytes / sizeof(Triangle) || tree.nodes.size() > MaxBytes / sizeof(BVHNode)) {
            LOGE << getName() << ": " << tree.triangles.size() << " triangles do not fit a storage buffer";
            return BvhBuildResult::OutOfMemory;
        }
        jobScheduler().executeUntimedJob(
            [this, &tree](rhi::RenderExecutor&) {
                if (!isAbortRequested()) {
                    upload(std::move(tree));
                }
                return false;
            },
            "Upload software BVH", 0);
    } catch (const rhi::IJobScheduler::JobAbortException&) {
        return BvhBuildResult::Aborted;
    } catch (const std::bad_alloc&) {
        LOGE << getName() << ": out of memory while building";
        return BvhBuildResult::OutOfMemory;
    } catch (const std::exception& error) {
        LOGE << getName() << ": the hierarchy build failed: " << error.what();
        return BvhBuildResult::Failed;
    }
    return isAbortRequested() ? BvhBuildResult::Aborted : BvhBuildResult::Success;
}

void BvhStrategy::upload(Tree&& tree)
{
    if (tree.triangles.empty()) {
        // Storage buffers are never empty: one triangle no leaf points at.
        tree.triangles.emplace_back();
    }
    const auto usage =
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST;
    const auto local = rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED;
    NodeSet built;
    built.nodes = allocateBufferPtr<rhi::SSBO>("BvhStrategy::Nodes", unsigned(tree.nodes.size() * sizeof(BVHNode)),
                                               tree.nodes.data(), usage, local);
    built.triangles =
        allocateBufferPtr<rhi::SSBO>("BvhStrategy::Triangles", unsigned(tree.triangles.size() * sizeof(Triangle)),
                                     tree.triangles.data(), usage, local);
    built.root = tree.root;
    built.nodeCount = uint32_t(tree.nodes.size());
    built.triangleCount = uint32_t(tree.triangles.size());
    m_sets[1] = std::move(m_sets[0]);
    m_sets[0] = std::move(built);
}

} // namespace vistrel::renderer::rl::bvh
