// Rays per second of the software GI tracer beside the same rays through Embree on the same
// processor. The scene is a rolling terrain of 2 x 160 x 160 triangles with 64 boxes standing on
// it; the rays start a little above the ground in directions of the upper hemisphere, as diffuse
// GI rays do, and look up to 50 units for the nearest surface. The software tracer's tree is the
// one its updater builds (BvhStrategy::BuildTree), bound as the tracers bind it
// (BvhStrategy::BindNodes); its rays run as one compute dispatch on this machine's Vulkan device
// (lavapipe: the processor's threads), each iteration recording the dispatch, submitting it and
// waiting for the device. Embree traces the same rays on as many
// threads as the processor has (rtcIntersect1, its BVH built at default quality): the floor the
// software tracer is measured against; the goal is no worse than a tenth of its rate. On this
// machine (seven cores, quiet): Embree 16.9 million rays/s, the software tracer 6.0 million on
// the terrain.
// A second scene is the inside of a sphere of 100k triangles (the main job's generated scenes,
// cut to the GI structure's default triangle budget) with diffuse rays of full range from its
// surface; each scene's rays also run through the linear hierarchy the updater built before
// (Morton order, its leaves of up to 7 triangles laid out as balanced subtrees of one triangle a
// leaf, in the same 112-byte nodes).
//
//     xvfb-run -a build/bench/bench_gi_software_tracer [--benchmark_min_time=2]
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/bvh/BvhStrategy.h"
#include "rl/bvh/CpuBvhTree.h"

#include "foundation/meshes/IndexedMesh.h"
#include "rhi/DrawCall.h"
#include "rhi/TypedBuffers.h"

#include "BenchDevice.h"

#include <benchmark/benchmark.h>

#include <embree3/rtcore.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace vistrel::renderer;

constexpr int TerrainQuads = 160;
constexpr size_t RayCount = size_t(1) << 16;
constexpr float RayRange = 50.0f;

float height(float x, float y)
{
    return 0.6f * std::sin(x * 0.35f) * std::cos(y * 0.27f);
}

// The terrain and its boxes as one mesh.
std::shared_ptr<rl::meshes::IndexedMesh> scene()
{
    auto mesh = std::make_shared<rl::meshes::IndexedMesh>();
    auto& vertices = mesh->getVertices();
    auto& indices = mesh->getIndices();
    for (int y = 0; y <= TerrainQuads; ++y) {
        for (int x = 0; x <= TerrainQuads; ++x) {
            const float px = float(x) * 0.25f - 20.0f;
            const float py = float(y) * 0.25f - 20.0f;
            vertices.emplace_back(px, py, height(px, py));
        }
    }
    const auto at = [](int x, int y) { return uint32_t(y * (TerrainQuads + 1) + x); };
    for (int y = 0; y < TerrainQuads; ++y) {
        for (int x = 0; x < TerrainQuads; ++x) {
            for (uint32_t index :
                 {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)}) {
                indices.push_back(index);
            }
        }
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-18.0f, 18.0f);
    std::uniform_real_distribution<float> size(0.5f, 2.0f);
    for (int box = 0; box < 64; ++box) {
        const glm::vec3 low(place(random), place(random), -0.6f);
        const glm::vec3 high = low + glm::vec3(size(random), size(random), 2.0f * size(random));
        const uint32_t first = uint32_t(vertices.size());
        for (int corner = 0; corner < 8; ++corner) {
            vertices.emplace_back(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                                  corner & 4 ? high.z : low.z);
        }
        const uint32_t faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                       {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
        for (const auto& face : faces) {
            for (uint32_t corner : face) {
                indices.push_back(first + corner);
            }
        }
    }
    return mesh;
}

// Ray i: origin (w the range) and direction, as "BvhRays" holds them.
std::vector<glm::vec4> rays()
{
    std::vector<glm::vec4> made;
    made.reserve(2 * RayCount);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(-19.0f, 19.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (size_t i = 0; i < RayCount; ++i) {
        const float x = place(random);
        const float y = place(random);
        const float u = unit(random);
        const float phi = 6.2831853f * unit(random);
        const float r = std::sqrt(u);
        const glm::vec3 direction(r * std::cos(phi), r * std::sin(phi), std::sqrt(std::max(1.0f - u, 0.0f)));
        made.emplace_back(x, y, height(x, y) + 0.01f, RayRange);
        made.emplace_back(glm::normalize(direction), 0.0f);
    }
    return made;
}

// The inside of a sphere of radius 50 made of `triangles` triangles in rings, as the main job's
// benchmark generates its scenes.
std::shared_ptr<rl::meshes::IndexedMesh> sphere(size_t triangles)
{
    auto mesh = std::make_shared<rl::meshes::IndexedMesh>();
    const auto rings = size_t(std::sqrt(double(triangles) / 4.0));
    const size_t segments = triangles / (2 * rings);
    for (size_t i = 0; i <= rings; ++i) {
        for (size_t j = 0; j <= segments; ++j) {
            const double theta = 3.14159265358979 * double(i) / double(rings);
            const double phi = 2 * 3.14159265358979 * double(j) / double(segments);
            mesh->getVertices().emplace_back(float(50 * std::sin(theta) * std::cos(phi)), float(50 * std::cos(theta)),
                                             float(50 * std::sin(theta) * std::sin(phi)));
        }
    }
    for (size_t i = 0; i < rings; ++i) {
        for (size_t j = 0; j < segments; ++j) {
            const auto a = uint32_t(i * (segments + 1) + j);
            const uint32_t b = a + 1, c = a + uint32_t(segments + 1), e = c + 1;
            mesh->getIndices().insert(mesh->getIndices().end(), {a, c, b, b, c, e});
        }
    }
    return mesh;
}

// Diffuse rays of full range from just inside that sphere's surface, into the sphere.
std::vector<glm::vec4> sphereRays()
{
    std::vector<glm::vec4> made;
    made.reserve(2 * RayCount);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (size_t i = 0; i < RayCount; ++i) {
        const float z = 2.0f * unit(random) - 1.0f;
        const float around = 6.2831853f * unit(random);
        const float ring = std::sqrt(std::max(1.0f - z * z, 0.0f));
        const glm::vec3 inward = -glm::vec3(ring * std::cos(around), z, ring * std::sin(around));
        const float u = unit(random);
        const float phi = 6.2831853f * unit(random);
        const glm::vec3 t =
            glm::normalize(glm::cross(inward, std::abs(inward.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
        const glm::vec3 b = glm::cross(inward, t);
        const float r = std::sqrt(u);
        const glm::vec3 direction =
            t * (r * std::cos(phi)) + b * (r * std::sin(phi)) + inward * std::sqrt(std::max(1.0f - u, 0.0f));
        made.emplace_back(-inward * 49.9f, 1.0e6f);
        made.emplace_back(glm::normalize(direction), 0.0f);
    }
    return made;
}

// A triangle's box, as the linear builder reads it.
struct LinearPrim : rl::bvh::BVHBuilder::Prim {
    uint32_t triangle = 0;
};

using Node = rl::bvh::BvhStrategy::Node;
using Triangles = std::vector<rl::bvh::BvhStrategy::Triangle>;

void setBox(float* low, float* high, const ::Aabb& box)
{
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = box.getMin()[axis];
        high[axis] = box.getMax()[axis];
    }
}

// Emits a balanced subtree of one triangle a leaf over the faces `faces[first, last)` at the end
// of `out`; answers its box.
::Aabb emitFaces(const Triangles& triangles, const std::vector<uint32_t>& faces, size_t first, size_t last,
                 std::vector<Node>& out)
{
    const size_t at = out.size();
    out.emplace_back();
    ::Aabb box;
    if (last - first == 1) {
        Node& leaf = out[at];
        leaf.leftChild = leaf.rightChild = leaf.materialIndex = rl::bvh::radeonrays::Bvh2::INVALID;
        const auto& corners = triangles[faces[first]];
        std::copy(&corners[0].x, &corners[0].x + 3, leaf.leftMin);
        std::copy(&corners[1].x, &corners[1].x + 3, leaf.leftMax);
        std::copy(&corners[2].x, &corners[2].x + 3, leaf.rightMin);
        leaf.face = faces[first];
        for (const glm::vec3& corner : corners) {
            box.addPoint(corner);
        }
        return box;
    }
    const size_t middle = first + (last - first) / 2;
    const ::Aabb left = emitFaces(triangles, faces, first, middle, out);
    const auto right = uint32_t(out.size());
    const ::Aabb rightBox = emitFaces(triangles, faces, middle, last, out);
    Node& node = out[at];
    node.leftChild = uint32_t(at + 1);
    node.rightChild = right;
    setBox(node.leftMin, node.leftMax, left);
    setBox(node.rightMin, node.rightMax, rightBox);
    box = left;
    box.addBox(rightBox);
    return box;
}

// The linear hierarchy's node `index` laid out at the end of `out`; answers its box.
::Aabb emitLinear(const std::vector<rl::bvh::BVHNode>& linear, const std::vector<uint32_t>& faces,
                  const Triangles& triangles, uint32_t index, std::vector<Node>& out)
{
    const rl::bvh::BVHNode& node = linear[index];
    if (node.isLeaf()) {
        return emitFaces(triangles, faces, node.leafFirstIndex(), node.leafFirstIndex() + node.leafCount(), out);
    }
    const size_t at = out.size();
    out.emplace_back();
    const ::Aabb left = emitLinear(linear, faces, triangles, node.first, out);
    const auto right = uint32_t(out.size());
    const ::Aabb rightBox = emitLinear(linear, faces, triangles, node.secondChild(), out);
    Node& emitted = out[at];
    emitted.leftChild = uint32_t(at + 1);
    emitted.rightChild = right;
    setBox(emitted.leftMin, emitted.leftMax, left);
    setBox(emitted.rightMin, emitted.rightMax, rightBox);
    ::Aabb box = left;
    box.addBox(rightBox);
    return box;
}

// The same triangles under the linear hierarchy (Morton-ordered), which the software updater built
// before: what its rays cost beside the surface-area-heuristic tree.
std::vector<Node> linearTree(const Triangles& triangles)
{
    std::vector<LinearPrim> prims(triangles.size());
    for (size_t i = 0; i < prims.size(); ++i) {
        for (const glm::vec3& corner : triangles[i]) {
            prims[i].aabb.addPoint(corner);
        }
        prims[i].triangle = uint32_t(i);
    }
    std::vector<rl::bvh::BVHNode> linear;
    std::vector<uint32_t> order;
    rl::bvh::BVHBuilder builder;
    const int root = builder.buildLBVH(prims.data(), prims.size(), linear, order, sizeof(LinearPrim));
    std::vector<uint32_t> faces(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        faces[i] = prims[order[i]].triangle;
    }
    std::vector<Node> nodes;
    nodes.reserve(2 * triangles.size());
    emitLinear(linear, faces, triangles, uint32_t(root), nodes);
    return nodes;
}

// Arguments: the scene (0 the terrain and its 50-unit rays, 1 the inside of a 100k-triangle sphere
// and its rays of full range) and the tree (0 the updater's, 1 the linear one).
void SoftwareTracer(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-gi-software-tracer", glm::uvec2(64, 64));
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    auto& executor = *device.executor;
    const bool inside = state.range(0) == 1;
    const std::vector<rl::bvh::BvhModelInstance> models = {{inside ? sphere(100'000) : scene(), glm::mat4(1.0f), {}}};
    const rl::bvh::BvhStrategy::Tree tree = rl::bvh::BvhStrategy::BuildTree(models);
    const std::vector<Node> nodeList =
        state.range(1) == 1 ? linearTree(tree.triangles)
                            : std::vector<Node>(tree.bvh->getNodes(), tree.bvh->getNodes() + tree.nodeCount());
    const std::vector<glm::vec4> cast = inside ? sphereRays() : rays();
    {
        const auto usage = rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE)
                           | rhi::BufferUsageFlagBits::STORAGE_TEXEL | rhi::BufferUsageFlagBits::TRANSFER_DST;
        const auto local = rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED;
        const auto buffer = [&](const char* name, size_t bytes, const void* data) {
            return device.allocator->allocateBufferPtr<rhi::SSBO>("Bench", name, unsigned(bytes), data, usage, local);
        };
        const auto nodes = buffer("Nodes", nodeList.size() * sizeof(Node), nodeList.data());
        const auto rayBuffer = buffer("Rays", cast.size() * sizeof(glm::vec4), cast.data());
        const auto hits = buffer("Hits", RayCount * sizeof(float), nullptr);
        const uint32_t params[4] = {uint32_t(RayCount), 0, 0, 0};
        rhi::DrawCall call;
        call.setShader("Vistrel/GI/BvhRayCast.glsl", rhi::shader::UberParams());
        call.setupComputeDispatchGroups(glm::uvec3((RayCount + 63) / 64, 1, 1));
        const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
        const auto write = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::WRITE);
        rl::bvh::BvhStrategy::BindNodes(call, nodes, executor.maxTexelBufferElements());
        call.storageBuffer("BvhRays", rayBuffer, read, false, {});
        call.storageBuffer("BvhHits", hits, write, true, {});
        call.attachResource("BvhRayCastParams", rhi::DataBlock<128>(params, sizeof(params)));
        const auto dispatch = [&] {
            executor.startFrame(glm::uvec2(0));
            executor.executeDrawCall(call);
            executor.endFrame();
            device.initializer.getDevice()->waitIdle();
        };
        dispatch(); // shader compilation and pipeline creation stay out of the measurement
        for (auto _ : state) {
            dispatch();
        }
        state.counters["triangles"] = double(tree.triangles.size());
        state.counters["rays/s"] =
            benchmark::Counter(double(state.iterations()) * double(RayCount), benchmark::Counter::kIsRate);
        executor.executePendingDrawCommands();
    }
}

void EmbreeFloor(benchmark::State& state)
{
    const auto mesh = scene();
    const std::vector<glm::vec4> cast = rays();
    RTCDevice device = rtcNewDevice(nullptr);
    RTCScene embreeScene = rtcNewScene(device);
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                 3 * sizeof(float), mesh->getVertices().size()));
    for (size_t i = 0; i < mesh->getVertices().size(); ++i) {
        vertices[3 * i] = mesh->getVertices()[i].x;
        vertices[3 * i + 1] = mesh->getVertices()[i].y;
        vertices[3 * i + 2] = mesh->getVertices()[i].z;
    }
    auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), mesh->getIndices().size() / 3));
    std::copy(mesh->getIndices().begin(), mesh->getIndices().end(), indices);
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(embreeScene, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(embreeScene);

    const unsigned threads = std::max(std::thread::hardware_concurrency(), 1u);
    std::vector<float> hits(RayCount);
    const auto traceRange = [&](size_t first, size_t last) {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        for (size_t i = first; i < last; ++i) {
            RTCRayHit query{};
            query.ray.org_x = cast[2 * i].x;
            query.ray.org_y = cast[2 * i].y;
            query.ray.org_z = cast[2 * i].z;
            query.ray.tnear = 0.0f;
            query.ray.tfar = cast[2 * i].w;
            query.ray.dir_x = cast[2 * i + 1].x;
            query.ray.dir_y = cast[2 * i + 1].y;
            query.ray.dir_z = cast[2 * i + 1].z;
            query.ray.mask = 0xFFFFFFFFu;
            query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
            rtcIntersect1(embreeScene, &context, &query);
            hits[i] = query.hit.geomID == RTC_INVALID_GEOMETRY_ID ? -1.0f : query.ray.tfar;
        }
    };
    for (auto _ : state) {
        std::vector<std::thread> workers;
        const size_t each = (RayCount + threads - 1) / threads;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back(traceRange, std::min(RayCount, t * each), std::min(RayCount, (t + 1) * each));
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["threads"] = double(threads);
    state.counters["rays/s"] =
        benchmark::Counter(double(state.iterations()) * double(RayCount), benchmark::Counter::kIsRate);
    rtcReleaseScene(embreeScene);
    rtcReleaseDevice(device);
}

} // namespace

BENCHMARK(EmbreeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SoftwareTracer)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"inside_sphere", "linear"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
