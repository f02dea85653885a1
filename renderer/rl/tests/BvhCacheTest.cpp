// The hierarchy cache keyed by meshlet instance.
#include "rl/bvh/BvhMeshletSplit.h"
#include "rl/bvh/nextgen/BVHCache.h"
#include "rl/bvh/nextgen/BVHCacheNone.h"
#include "rl/bvh/radeonrays/Bvh2.h"

#include "cvars/CVarRegistry.h"
#include "world/models/ModelData.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vistrel::renderer::rl::bvh::bvh_cache_test {

using namespace nextgen;

BvhMeshletInstance instanceOf(std::uint32_t entity, std::uint32_t index,
                              std::shared_ptr<BvhMeshlet> meshlet = BvhMeshlet::GetDefaultQuad())
{
    BvhMeshletInstance instance(std::move(meshlet));
    instance.id = MeshletInstanceId{world::EntityId(world::EntityIDType::Meshlet, entity, 1), index, 0};
    return instance;
}

std::shared_ptr<BVHCacheEntry> entryOf(const std::vector<BvhMeshletInstance>& instances)
{
    auto entry = std::make_shared<BVHCacheEntry>();
    for (const BvhMeshletInstance& instance : instances) {
        entry->meshletInstanceIds.push_back(instance.id);
    }
    return entry;
}

TEST(BvhCache, EntriesAreHitOnceAndInvalidatedAsAGroup)
{
    BVHCache cache;
    std::vector<std::shared_ptr<BVHCacheEntry>> hits{std::make_shared<BVHCacheEntry>()};
    std::vector<BvhMeshletInstance> misses{instanceOf(9, 9)};
    cache.checkCache({}, hits, misses);
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(misses.empty());

    const std::vector<BvhMeshletInstance> group{instanceOf(1, 0), instanceOf(1, 1)};
    const auto entry = entryOf(group);
    cache.addToCache(entry);
    std::vector<BvhMeshletInstance> asked{instanceOf(1, 1), instanceOf(2, 0), instanceOf(1, 0)};
    asked[0].id.reserved = 5; // takes no part in the key
    cache.checkCache(asked, hits, misses);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], entry);
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].id, asked[1].id);

    cache.invalidateEntry(group[1].id);
    EXPECT_EQ(cache.getCachedIdCount(), 0u);
    cache.checkCache(asked, hits, misses);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(misses.size(), 3u);
    cache.invalidateEntry(group[0].id); // no entry any more: nothing happens
}

TEST(BvhCache, AnIdCoveredTwiceIsRefusedAfterTheEarlierIds)
{
    BVHCache cache;
    auto entry = entryOf({instanceOf(1, 0), instanceOf(1, 1), instanceOf(1, 0)});
    EXPECT_THROW(cache.addToCache(entry), std::runtime_error);
    EXPECT_EQ(cache.getCachedIdCount(), 2u);
    EXPECT_THROW(cache.addToCache(entryOf({instanceOf(1, 1)})), std::runtime_error);
}

TEST(BvhCache, NoneCachesNothing)
{
    BVHCacheNone cache;
    const std::vector<BvhMeshletInstance> instances{instanceOf(1, 0), instanceOf(1, 1)};
    cache.addToCache(entryOf(instances));
    std::vector<std::shared_ptr<BVHCacheEntry>> hits{std::make_shared<BVHCacheEntry>()};
    std::vector<BvhMeshletInstance> misses;
    cache.checkCache(instances, hits, misses);
    EXPECT_EQ(misses.size(), 2u);
    EXPECT_EQ(hits.size(), 1u) << "hits are left as passed";
}

// An entry that keeps the hierarchy built over its instances.
struct BuiltEntry : BVHCacheEntry {
    std::vector<radeonrays::Bvh2::Node> nodes;
};

std::vector<radeonrays::Bvh2::Node> build(std::vector<BvhMeshletInstance> instances)
{
    radeonrays::Bvh2 bvh;
    EXPECT_TRUE(bvh.Build(instances.begin(), instances.end()));
    return {bvh.getNodes(), bvh.getNodes() + bvh.getNodeCount()};
}

TEST(BvhCache, TreeBuiltFromAModelEqualsItsCachedCopy)
{
    // A small model cut into meshlets, its instances built and cached, then asked again.
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 4, 0));
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 8);
        const float y = float(i / 8);
        model->getVertices().insert(model->getVertices().end(), {{x, y, 0}, {x + 1, y, 0.5f}, {x, y + 1, 0.25f}});
        model->getUVs().insert(model->getUVs().end(), 3, glm::vec2(0.0f));
        model->getNormals().insert(model->getNormals().end(), 3, PackedUnitVec3(glm::vec3(0, 0, 1)));
        model->getIndices().insert(model->getIndices().end(),
                                   {std::uint32_t(3 * i), std::uint32_t(3 * i + 1), std::uint32_t(3 * i + 2)});
    }
    IndexCollector collector;
    collector.indexCount = static_cast<std::uint32_t>(model->getIndices().size());
    collector.front.materialId = world::EntityId(world::EntityIDType::Api, 2, 0);
    collector.front.drawType = rhi::DrawType::OPAQUE_DRAW_STD;
    model->getIndexCollectors().push_back(collector);
    model->updateBounds();
    model->getIndexCollectors()[0].bounds = model->getAabb();
    CVarRegistry registry;
    registry.r_bvhMeshletFaceAmount.value = 16;
    BvhMeshletSplit(registry).addMeshletsToModelsAndPrepareForUnwrapping({model}, nullptr);
    ASSERT_GT(model->getMeshlets().size(), 1u);

    std::vector<BvhMeshletInstance> instances;
    for (const auto& meshlet : model->getMeshlets()) {
        instances.push_back(instanceOf(4, meshlet->id.meshletIndex, meshlet));
    }
    BVHCache cache;
    auto entry = std::make_shared<BuiltEntry>();
    entry->meshletInstanceIds = entryOf(instances)->meshletInstanceIds;
    entry->nodes = build(instances);
    cache.addToCache(entry);

    std::vector<std::shared_ptr<BVHCacheEntry>> hits;
    std::vector<BvhMeshletInstance> misses;
    cache.checkCache(instances, hits, misses);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(misses.empty());
    const auto& cached = static_cast<const BuiltEntry&>(*hits[0]).nodes;
    const auto fresh = build(instances);
    ASSERT_EQ(cached.size(), fresh.size());
    // The build leaves the attribute words unwritten: compare what it writes.
    const auto written = [](const radeonrays::Bvh2::Node& node) {
        std::vector<float> words(node.leftMin, node.leftMin + 3);
        words.insert(words.end(), node.leftMax, node.leftMax + 3);
        words.insert(words.end(), node.rightMin, node.rightMin + 3);
        if (!node.isLeaf()) {
            words.insert(words.end(), node.rightMax, node.rightMax + 3);
        }
        return std::make_tuple(words, node.leftChild, node.rightChild, node.materialIndex);
    };
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(written(cached[i]), written(fresh[i])) << "node " << i;
    }
}

} // namespace vistrel::renderer::rl::bvh::bvh_cache_test
