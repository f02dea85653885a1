// The hierarchy builders and the meshlet split beside peers on the same triangles:
// - the SAH builder's time per million triangles and its tree's SAH cost beside Embree's binned
//   SAH builder (one thread, one triangle per leaf, the same traversal and intersection costs);
//   goal: no more than twice Embree's time at no more than 1.1 times its cost;
// - the meshlet split beside meshoptimizer's meshlet builder at the same face limit, with the
//   meshlet count and fill (mean faces over the limit);
// - the linear builder beside a plain sort of the same Morton codes;
// - the global-illumination structure of a million triangles in meshlets, culled around a viewer
//   and built, beside the floor of building it over every meshlet unculled.

#include "cvars/CVarRegistry.h"
#include "rl/bvh/BvhCullingParameters.h"
#include "rl/bvh/BvhCullingViewerLocal.h"
#include "rl/bvh/BvhMeshletBuilder.h"
#include "rl/bvh/BvhMeshletSplit.h"
#include "rl/bvh/CpuBvhTree.h"
#include "rl/bvh/radeonrays/Bvh2.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace vistrel::renderer;
using namespace vistrel::renderer::rl;
using namespace vistrel::renderer::rl::bvh;

// Embree's arguments and both sahCost functions use this one pair, which puts the two sah_cost
// counters on the same scale.
constexpr float TRAVERSAL_COST = 10.0f;
constexpr float INTERSECTION_COST = 1.0f;

// A rolling terrain of n x n quads with a scatter of small floating triangles: an open, uneven
// scene (two triangles per quad plus n x n / 4 loose ones).
struct Soup {
    // Three consecutive indices make one triangle. Terrain quads share their corner positions;
    // each loose triangle has three of its own.
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
};

// Places (n + 1)^2 grid points half a unit apart, then the loose triangles: n = 2 gives 9 + 3 = 12
// positions and 8 + 1 = 9 triangles.
Soup makeSoup(std::uint32_t n)
{
    Soup soup;
    for (std::uint32_t y = 0; y <= n; ++y) {
        for (std::uint32_t x = 0; x <= n; ++x) {
            const float fx = float(x) * 0.5f;
            const float fy = float(y) * 0.5f;
            soup.positions.emplace_back(fx, fy, std::sin(fx * 0.1f) * std::cos(fy * 0.13f) * 5.0f);
        }
    }
    for (std::uint32_t y = 0; y < n; ++y) {
        for (std::uint32_t x = 0; x < n; ++x) {
            // A row holds n + 1 points, so v + n + 1 is the point one row further. With n = 2 the
            // quad at x = 1, y = 1 has v = 4 and the corners 4, 5, 8 and 7.
            const std::uint32_t v = y * (n + 1) + x;
            soup.indices.insert(soup.indices.end(), {v, v + 1, v + n + 2, v, v + n + 2, v + n + 1});
        }
    }
    // The fixed seed repeats the same triangles on each run of the program, so times and costs
    // stay comparable between runs.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(0.0f, float(n) * 0.5f);
    std::uniform_real_distribution<float> size(0.05f, 0.6f);
    for (std::uint32_t i = 0; i < n * n / 4; ++i) {
        // The terrain stays between -5 and 5, so triangles from height 6 upwards float clear of
        // it.
        const glm::vec3 p(coordinate(random), coordinate(random), 6.0f + coordinate(random) * 0.05f);
        // Read before the insertion: the old size is the index that the first new corner gets.
        const auto base = static_cast<std::uint32_t>(soup.positions.size());
        soup.positions.insert(soup.positions.end(),
                              {p, p + glm::vec3(size(random), 0, 0.1f), p + glm::vec3(0, size(random), 0.2f)});
        soup.indices.insert(soup.indices.end(), {base, base + 1, base + 2});
    }
    return soup;
}

const Soup& benchSoup()
{
    // 448 * 448 quads give 401 408 terrain triangles and 50 176 loose ones, 451 584 in all. They
    // are made once, at the first call, which each benchmark makes before its timed loop.
    static const Soup soup = makeSoup(448); // about 450 000 triangles
    return soup;
}

std::shared_ptr<BvhMeshlet> meshletOf(const Soup& soup)
{
    // One big meshlet is enough for the builders: they see faces, not meshlets.
    auto meshlet = std::make_shared<BvhMeshlet>();
    for (const glm::vec3& p : soup.positions) {
        meshlet->vertices.push_back(Vertex{p, {0, 0, 1}, {0, 0}, {0, 0}});
        meshlet->aabb.addPoint(p);
    }
    meshlet->indices = soup.indices;
    return meshlet;
}

// Surface area of a box, to which the chance of a random ray hitting it is proportional: sides 1,
// 2 and 3 give 2 * (2 + 3 + 6) = 22. A flat box still counts with its two faces.
float area(const glm::vec3& min, const glm::vec3& max)
{
    const glm::vec3 d = max - min;
    return 2.0f * (d.x * d.y + d.x * d.z + d.y * d.z);
}

// SAH cost of our tree: traversal cost per internal node and intersection cost per leaf, each
// weighted by its area over the root's.
double sahCost(const radeonrays::Bvh2& bvh)
{
    // A node stores the boxes of its two children, not its own, so the root's box is joined from
    // both sides. Node 0 must therefore be an inner node.
    const auto* nodes = bvh.getNodes();
    const auto boxOf = [](const float* min, const float* max) {
        return std::make_pair(glm::vec3(min[0], min[1], min[2]), glm::vec3(max[0], max[1], max[2]));
    };
    const auto [lmin, lmax] = boxOf(nodes[0].leftMin, nodes[0].leftMax);
    const auto [rmin, rmax] = boxOf(nodes[0].rightMin, nodes[0].rightMax);
    const double rootArea = area(glm::min(lmin, rmin), glm::max(lmax, rmax));
    // No parent charges the root, so its traversal cost, at a relative area of 1, is the starting
    // value.
    double cost = TRAVERSAL_COST;
    std::vector<std::uint32_t> stack{0};
    while (!stack.empty()) {
        const auto& node = nodes[stack.back()];
        stack.pop_back();
        // A leaf was charged when its parent was visited and has no children to follow.
        if (node.isLeaf()) {
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            const auto [min, max] = side == 0 ? boxOf(node.leftMin, node.leftMax) : boxOf(node.rightMin, node.rightMax);
            const std::uint32_t child = side == 0 ? node.leftChild : node.rightChild;
            const bool leaf = nodes[child].isLeaf();
            // A child with a quarter of the root's area adds 0.25 * 1 as a leaf, or 0.25 * 10 =
            // 2.5 as an inner node.
            cost += area(min, max) / rootArea * (leaf ? INTERSECTION_COST : TRAVERSAL_COST);
            stack.push_back(child);
        }
    }
    return cost;
}

// Embree's tree, made through its node callbacks.
struct EmbreeNode {
    // Set by createLeaf alone. A leaf leaves its children and bounds at their defaults, since its
    // box is held by the parent.
    bool leaf = false;
    EmbreeNode* children[2] = {nullptr, nullptr};
    RTCBounds bounds[2] = {};
};

void* createNode(RTCThreadLocalAllocator allocator, unsigned int, void*)
{
    // The memory belongs to the RTCBVH that is being built: nodes are not deleted one by one, and
    // they become invalid when that tree is released or built again.
    return new (rtcThreadLocalAlloc(allocator, sizeof(EmbreeNode), 16)) EmbreeNode;
}

void setChildren(void* node, void** children, unsigned int count, void*)
{
    // The second condition keeps the writes inside the two-slot array; with the branching factor
    // of 2 set below, it cuts nothing off.
    for (unsigned int i = 0; i < count && i < 2; ++i) {
        static_cast<EmbreeNode*>(node)->children[i] = static_cast<EmbreeNode*>(children[i]);
    }
}

void setBounds(void* node, const RTCBounds** bounds, unsigned int count, void*)
{
    for (unsigned int i = 0; i < count && i < 2; ++i) {
        // Copied by value, so the node does not depend on the builder's own storage once the
        // callback returns.
        static_cast<EmbreeNode*>(node)->bounds[i] = *bounds[i];
    }
}

void* createLeaf(RTCThreadLocalAllocator allocator, const RTCBuildPrimitive*, size_t, void*)
{
    // The primitive is not recorded: with one triangle per leaf, the cost only needs to know that
    // this is a leaf.
    auto* leaf = new (rtcThreadLocalAlloc(allocator, sizeof(EmbreeNode), 16)) EmbreeNode;
    leaf->leaf = true;
    return leaf;
}

double sahCost(const EmbreeNode* root)
{
    const auto areaOf = [](const RTCBounds& b) {
        return double(area({b.lower_x, b.lower_y, b.lower_z}, {b.upper_x, b.upper_y, b.upper_z}));
    };
    // As in the other overload, the root's box is joined from its children's, so the root must be
    // an inner node with both bounds set.
    RTCBounds whole = root->bounds[0];
    whole.lower_x = std::min(whole.lower_x, root->bounds[1].lower_x);
    whole.lower_y = std::min(whole.lower_y, root->bounds[1].lower_y);
    whole.lower_z = std::min(whole.lower_z, root->bounds[1].lower_z);
    whole.upper_x = std::max(whole.upper_x, root->bounds[1].upper_x);
    whole.upper_y = std::max(whole.upper_y, root->bounds[1].upper_y);
    whole.upper_z = std::max(whole.upper_z, root->bounds[1].upper_z);
    const double rootArea = areaOf(whole);
    double cost = TRAVERSAL_COST;
    std::vector<const EmbreeNode*> stack{root};
    while (!stack.empty()) {
        const EmbreeNode* node = stack.back();
        stack.pop_back();
        for (int i = 0; i < 2; ++i) {
            const EmbreeNode* child = node->children[i];
            if (!child) {
                continue;
            }
            cost += areaOf(node->bounds[i]) / rootArea * (child->leaf ? INTERSECTION_COST : TRAVERSAL_COST);
            // Leaves are charged but not pushed, while the other overload pushes and then skips
            // them; both sum the same terms.
            if (!child->leaf) {
                stack.push_back(child);
            }
        }
    }
    return cost;
}

void perMillion(benchmark::State& state, std::size_t triangles)
{
    state.counters["triangles"] = double(triangles);
    // The rate flag multiplies by the iterations and divides by the time, and kInvert turns
    // triangles per second into seconds per million triangles: 451 584 triangles at 0.1 s a build
    // give 0.1 / 0.4516, about 0.22.
    state.counters["s_per_Mtri"] = benchmark::Counter(
        double(triangles) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SahBuilder(benchmark::State& state)
{
    const Soup& soup = benchSoup();
    std::vector<BvhMeshletInstance> instances{BvhMeshletInstance(meshletOf(soup))};
    // Called ahead of the loop with its result dropped, so that whatever the first call has to
    // prepare is not charged to the first build.
    instances[0].getTransformedVertices();
    radeonrays::Bvh2 bvh;
    bvh.traversalCost = TRAVERSAL_COST;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bvh.Build(instances.begin(), instances.end()));
    }
    perMillion(state, soup.indices.size() / 3);
    // Walks the tree of the last iteration, after the timing has ended.
    state.counters["sah_cost"] = sahCost(bvh);
}
BENCHMARK(BM_SahBuilder)->Unit(benchmark::kMillisecond);

void BM_EmbreeSahBuilder(benchmark::State& state)
{
    const Soup& soup = benchSoup();
    std::vector<RTCBuildPrimitive> source;
    for (std::size_t f = 0; f < soup.indices.size() / 3; ++f) {
        // The box starts inverted, so the first corner replaces both limits.
        glm::vec3 min(std::numeric_limits<float>::max());
        glm::vec3 max(-std::numeric_limits<float>::max());
        for (int k = 0; k < 3; ++k) {
            min = glm::min(min, soup.positions[soup.indices[3 * f + k]]);
            max = glm::max(max, soup.positions[soup.indices[3 * f + k]]);
        }
        // The field after the lower corner is the geometry number, 0 for the one geometry here;
        // the field after the upper corner is the triangle's number.
        source.push_back(RTCBuildPrimitive{min.x, min.y, min.z, 0, max.x, max.y, max.z, unsigned(f)});
    }
    RTCDevice device = rtcNewDevice("threads=1");
    RTCBVH tree = rtcNewBVH(device);
    std::vector<RTCBuildPrimitive> primitives;
    void* root = nullptr;
    for (auto _ : state) {
        // The copy is needed for each build but is not part of it, so it runs with the clock
        // stopped.
        state.PauseTiming();
        primitives = source; // the builder reorders its input
        state.ResumeTiming();
        RTCBuildArguments arguments = rtcDefaultBuildArguments();
        // Medium quality selects the binned SAH builder. High quality would add spatial splits,
        // which need spare room in the primitive array beyond the count given below.
        arguments.buildQuality = RTC_BUILD_QUALITY_MEDIUM;
        // Must match the two slots of EmbreeNode: the callbacks drop further children, and the
        // cost would then miss their subtrees.
        arguments.maxBranchingFactor = 2;
        arguments.maxDepth = 1024;
        arguments.minLeafSize = 1;
        arguments.maxLeafSize = 1;
        arguments.traversalCost = TRAVERSAL_COST;
        arguments.intersectionCost = INTERSECTION_COST;
        // Each iteration builds into the same tree, which discards the nodes before it, so root is
        // valid for the last build only.
        arguments.bvh = tree;
        arguments.primitives = primitives.data();
        arguments.primitiveCount = primitives.size();
        arguments.primitiveArrayCapacity = primitives.size();
        arguments.createNode = createNode;
        arguments.setNodeChildren = setChildren;
        arguments.setNodeBounds = setBounds;
        arguments.createLeaf = createLeaf;
        root = rtcBuildBVH(&arguments);
        benchmark::DoNotOptimize(root);
    }
    perMillion(state, source.size());
    // The nodes live in the tree's memory, so the cost has to be taken before the release below.
    state.counters["sah_cost"] = sahCost(static_cast<const EmbreeNode*>(root));
    rtcReleaseBVH(tree);
    rtcReleaseDevice(device);
}
BENCHMARK(BM_EmbreeSahBuilder)->Unit(benchmark::kMillisecond);

// Face limit of both splitters and the divisor of their fill. It is a multiple of four (4 * 31),
// which meshoptimizer versions may require of the triangle limit.
constexpr int MESHLET_FACES = 124;

// The soup as the model data of one opaque material, not yet cut into meshlets.
std::shared_ptr<world::ModelData> soupModel(const Soup& soup)
{
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 1, 0));
    model->getVertices() = soup.positions;
    model->getIndices() = soup.indices;
    // Texture coordinates and normals run parallel to the positions, one entry for each vertex.
    model->getUVs().assign(soup.positions.size(), glm::vec2(0.0f));
    model->getNormals().assign(soup.positions.size(), PackedUnitVec3(glm::vec3(0, 0, 1)));
    IndexCollector collector;
    // One collector spans the whole index list, so the splitter sees a single material range.
    collector.indexCount = static_cast<std::uint32_t>(soup.indices.size());
    collector.front.drawType = rhi::DrawType::OPAQUE_DRAW_STD;
    model->getIndexCollectors().push_back(collector);
    model->updateBounds();
    // updateBounds has to run first, as this copies its result. The collector was pushed by value,
    // so the box is written to the model's copy and not to the local one.
    model->getIndexCollectors()[0].bounds = model->getAabb();
    return model;
}

void BM_MeshletSplit(benchmark::State& state)
{
    const Soup& soup = benchSoup();
    CVarRegistry registry;
    registry.r_bvhMeshletFaceAmount.value = MESHLET_FACES;
    // A limit this large takes surface area out of play and leaves the face limit to decide, as it
    // does for meshoptimizer.
    registry.r_bvhMeshletSurfaceArea.value = 1e30f;
    std::size_t meshlets = 0;
    std::size_t faces = 0;
    for (auto _ : state) {
        // The split stores its meshlets in the model, so each iteration needs an uncut one, made
        // with the clock stopped.
        state.PauseTiming();
        const std::shared_ptr<world::ModelData> model = soupModel(soup);
        state.ResumeTiming();
        BvhMeshletSplit(registry).addMeshletsToModelsAndPrepareForUnwrapping({model}, nullptr);
        meshlets = model->getMeshlets().size();
        faces = 0;
        for (const auto& meshlet : model->getMeshlets()) {
            faces += meshlet->getFaceCount();
        }
    }
    state.counters["meshlets"] = double(meshlets);
    // Mean faces over the limit: 451 584 triangles in 4 000 meshlets average 112.9 faces, a fill
    // of 0.91.
    state.counters["fill"] = double(faces) / double(meshlets) / MESHLET_FACES;
}
BENCHMARK(BM_MeshletSplit)->Unit(benchmark::kMillisecond);

void BM_MeshoptimizerMeshlets(benchmark::State& state)
{
    const Soup& soup = benchSoup();
    // The worst-case meshlet count for this many indices. The arrays below are sized by it,
    // because the builder writes into them without being told their size.
    const std::size_t bound = meshopt_buildMeshletsBound(soup.indices.size(), 255, MESHLET_FACES);
    std::vector<meshopt_Meshlet> meshlets(bound);
    std::vector<unsigned int> vertices(bound * 255);
    // Each corner is a one-byte index into its meshlet's own vertices, which is why the vertex
    // limit stays at 255.
    std::vector<unsigned char> triangles(bound * MESHLET_FACES * 3);
    std::size_t count = 0;
    for (auto _ : state) {
        // Positions are read as floats at a stride of one glm::vec3. The final 0 is the cone
        // weight, so the direction triangles face does not influence the grouping.
        count = meshopt_buildMeshlets(meshlets.data(), vertices.data(), triangles.data(), soup.indices.data(),
                                      soup.indices.size(), &soup.positions[0].x, soup.positions.size(),
                                      sizeof(glm::vec3), 255, MESHLET_FACES, 0.0f);
        benchmark::DoNotOptimize(count);
    }
    std::size_t faces = 0;
    // Only the first count entries were written; the array is as long as the worst case.
    for (std::size_t i = 0; i < count; ++i) {
        faces += meshlets[i].triangle_count;
    }
    state.counters["meshlets"] = double(count);
    state.counters["fill"] = double(faces) / double(count) / MESHLET_FACES;
}
BENCHMARK(BM_MeshoptimizerMeshlets)->Unit(benchmark::kMillisecond);

std::vector<BVHBuilder::Prim> triangleBoxes(const Soup& soup)
{
    std::vector<BVHBuilder::Prim> prims;
    for (std::size_t f = 0; f < soup.indices.size() / 3; ++f) {
        Aabb box;
        for (int k = 0; k < 3; ++k) {
            box.addPoint(soup.positions[soup.indices[3 * f + k]]);
        }
        // Box f belongs to triangle f, so a position in this list doubles as the triangle's
        // number.
        prims.push_back({box});
    }
    return prims;
}

void BM_LinearBuilder(benchmark::State& state)
{
    const auto prims = triangleBoxes(benchSoup());
    BVHBuilder builder;
    std::vector<BVHNode> nodes;
    std::vector<std::uint32_t> indices;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later iterations can refill the vectors without
        // allocating again.
        nodes.clear();
        indices.clear();
        benchmark::DoNotOptimize(builder.buildLBVH(prims.data(), prims.size(), nodes, indices));
    }
    perMillion(state, prims.size());
    state.counters["nodes"] = double(nodes.size());
}
BENCHMARK(BM_LinearBuilder)->Unit(benchmark::kMillisecond);

// The floor: the same Morton codes, computed and sorted with their indices by std::sort.
void BM_MortonCodeSort(benchmark::State& state)
{
    const auto prims = triangleBoxes(benchSoup());
    Aabb scene;
    for (const auto& prim : prims) {
        scene.addBox(prim.aabb);
    }
    // Maps the scene's box to 1024 cells along each axis; a centre halfway along an axis lands in
    // cell 512.
    const glm::vec3 scale = 1024.0f / (scene.getMax() - scene.getMin());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes(prims.size());
    for (auto _ : state) {
        // Filled again in each iteration, because the last one left the codes sorted and sorted
        // input would flatter the sort.
        for (std::size_t i = 0; i < prims.size(); ++i) {
            const glm::uvec3 q = glm::uvec3((prims[i].aabb.getCenter() - scene.getMin()) * scale) & 0x3FFu;
            // Interleaves ten bits per axis into a 30-bit code with z highest: cell x = 1, y = 0,
            // z = 1 gives 4 + 0 + 1 = 5.
            codes[i] = {part1By2(q.z) << 2 | part1By2(q.y) << 1 | part1By2(q.x), std::uint32_t(i)};
        }
        // Pairs compare by code and then by index, so triangles with equal codes still get a
        // definite order.
        std::sort(codes.begin(), codes.end());
        benchmark::DoNotOptimize(codes.data());
    }
    perMillion(state, prims.size());
}
BENCHMARK(BM_MortonCodeSort)->Unit(benchmark::kMillisecond);

// A scene of about a million triangles (the soup at 670 x 670 quads) cut into meshlets and placed
// once, and every one of its meshlets as an instance.
struct MeshletScene {
    std::shared_ptr<world::ModelEntity> entity;
    std::vector<std::shared_ptr<BvhMeshlet>> meshlets;
    std::size_t triangles = 0;
};

const MeshletScene& millionTriangleScene()
{
    // Both benchmarks that use the scene share this one copy. The first call pays for the split,
    // and both make that call before their loops.
    static const MeshletScene scene = [] {
        MeshletScene made;
        // 670 * 670 quads give 897 800 terrain triangles and 112 225 loose ones, 1 010 025 in all.
        const Soup soup = makeSoup(670);
        CVarRegistry registry;
        // The surface-area limit keeps its default here, unlike in BM_MeshletSplit, so the
        // meshlets of the two need not be alike.
        registry.r_bvhMeshletFaceAmount.value = MESHLET_FACES;
        const std::shared_ptr<world::ModelData> model = soupModel(soup);
        BvhMeshletSplit(registry).addMeshletsToModelsAndPrepareForUnwrapping({model}, nullptr);
        made.entity = std::make_shared<world::ModelEntity>(world::EntityId(world::EntityIDType::Api, 1, 1));
        // The model is local to this lambda; the culling benchmark later reaches it through the
        // entity.
        made.entity->setModelData(model);
        made.entity->setModelEntityIndex(1);
        for (const auto& meshlet : model->getMeshlets()) {
            made.meshlets.push_back(meshlet);
            made.triangles += meshlet->getFaceCount();
        }
        return made;
    }();
    return scene;
}

std::size_t faceCount(const std::vector<BvhMeshletInstance>& instances)
{
    std::size_t faces = 0;
    for (const BvhMeshletInstance& instance : instances) {
        faces += instance.getMeshlet()->getFaceCount();
    }
    return faces;
}

// The global-illumination structure of the million triangles as it is built: the meshlets the
// viewer-local culler keeps around a viewer above the scene's centre (the default triangle budget
// of the software tracer) and the SAH tree over them.
void BM_GiCullingAndBuild(benchmark::State& state)
{
    const MeshletScene& scene = millionTriangleScene();
    CVarRegistry registry;
    BvhCullingViewerLocal culler(registry);
    culler.parameters = BvhCullingParameters::GetGiBvhParametersForSWRT(registry, false);
    const Aabb bounds = scene.entity->getModelData()->getAabb();
    // The scene's heights run from about -5 to 23, so two units above the centre puts the viewer
    // near 11, among the loose triangles.
    const glm::vec3 viewer = bounds.getCenter() + glm::vec3(0.0f, 0.0f, 2.0f);
    radeonrays::Bvh2 bvh;
    bvh.traversalCost = TRAVERSAL_COST;
    // Declared outside the loop because the counters below read what the last iteration kept.
    std::vector<BvhMeshletInstance> instances;
    for (auto _ : state) {
        instances.clear();
        std::vector<BvhCullingBase::ModelEntityList> lists;
        std::vector<std::shared_ptr<world::ModelData>> modelDatas;
        std::vector<BVHNode> lightNodes;
        culler.cullModels({scene.entity}, viewer, glm::vec3(1.0f, 0.0f, 0.0f), instances, lists, modelDatas,
                          lightNodes);
        // Culling and build are timed together, and the tree covers only the instances that the
        // culler has just put in the list.
        benchmark::DoNotOptimize(bvh.Build(instances.begin(), instances.end()));
    }
    state.counters["triangles"] = double(scene.triangles);
    state.counters["kept_triangles"] = double(faceCount(instances));
    state.counters["kept_meshlets"] = double(instances.size());
}
BENCHMARK(BM_GiCullingAndBuild)->Unit(benchmark::kMillisecond);

// The floor: the SAH tree over every meshlet of the same scene, unculled.
void BM_UnculledBuild(benchmark::State& state)
{
    const MeshletScene& scene = millionTriangleScene();
    radeonrays::Bvh2 bvh;
    bvh.traversalCost = TRAVERSAL_COST;
    for (auto _ : state) {
        state.PauseTiming();
        // Each build starts from new instances, one for each meshlet, so nothing an earlier build
        // did to them carries over; making them is not timed.
        std::vector<BvhMeshletInstance> instances(scene.meshlets.begin(), scene.meshlets.end());
        state.ResumeTiming();
        benchmark::DoNotOptimize(bvh.Build(instances.begin(), instances.end()));
    }
    state.counters["triangles"] = double(scene.triangles);
}
BENCHMARK(BM_UnculledBuild)->Unit(benchmark::kMillisecond);

} // namespace
