// The maplet maintainer on this machine's device with a renderer and a size calculator of the
// test's own: the array it allocates, which maplets its holders get and which tasks follow from
// changed sizes, shared content, world changes and a disabled predicate, the rollback of an
// aborted call, the quality steps, and a long seeded random trace whose maplets never overlap and
// that gives the whole array back at its end.

#include "rl/gi/maplets/MapletMaintainerBase.h"

#include "MapletTestSupport.h"

#include "rl/bvh/BvhMeshletInstance.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "rhi/TaggedJobScheduler.h"
#include "rhi/Texture2DArray.h"
#include "vulkan/tests/ExecutorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <set>

namespace vistrel::renderer::rl::gi::maplets {
namespace mapletmaintainertest {

using namespace mapletsupport;
using State = MapletArrayState::OccupancyState;
using ChangeInfo = world::ModificationInfo::ChangeInfo;
using Operation = world::ModificationInfo::Operation;

// Every instance wants a maplet unless its meshlet number is in `notNeeded`; its content is keyed
// by the number alone, so two instances of one number share it. A negative render result
// discards the maplet.
class TestMaintainer : public MapletMaintainerBase {
public:
    // The predicate given to the base ignores the registry and calls `enabled`, so a test can
    // switch the maintainer on and off between calls without touching a CVar. Slot is the userdata
    // slot of an instance that the tests later read back.
    TestMaintainer(const CVarRegistry& registry, lsignal::signal<void()>& signal, int layers,
                   const std::shared_ptr<IMapletRenderer>& renderer,
                   const std::shared_ptr<IMapletSizeCalculator>& sizes,
                   std::shared_ptr<rhi::GPUResourceAllocator>& allocator, std::function<bool()> enabled)
        : MapletMaintainerBase(
            "Test", registry, signal, MapletFormat::R32Uint, layers, renderer, sizes, allocator,
            [enabled](const CVarRegistry&) { return enabled(); }, Slot,
            rhi::GpuMemoryTrackerBase::AllocationGroup::LIGHTMAP, 0)
    {
    }
    using MapletMaintainerBase::m_arrayState;

    // The size and array limits come from the lightmap's CVars, which is why SetUp writes to
    // those.
    const CVarInt& mapletSizeCVar() const override { return m_registry.r_giLightmapSize; }
    const CVarInt& mapletMinimalArraySizeCVar() const override { return m_registry.r_giLightmapArrayMinSize; }
    const CVarInt& mapletMaximalArraySizeCVar() const override { return m_registry.r_giLightmapArrayMaxSize; }
    ContentHash getContentHash(const bvh::BvhMeshletInstance& instance) const override
    {
        // The entity id is left at its default. The tests build the same pair to look up an entry,
        // so a change here has to be made in entry() and in those lookups as well.
        return ContentHash{world::EntityId(), instance.id.meshletIndex};
    }
    int checkIfMapIsNeededAndUpdateUserdata(const bvh::BvhMeshletInstance& instance, std::any& userdata) override
    {
        if (notNeeded.count(instance.id.meshletIndex) == 0) {
            return 0;
        }
        // The bool turns into a number: 1 when the helper answers true, 2 when it answers false. 0
        // remains the answer for an instance that does need a maplet.
        return 2 - int(updateUserdataWithMarker<MarkerZero>(userdata));
    }
    bool checkIfMapShouldBeDiscardedAndUpdateUserdata(const MapletRenderResult& result, const bvh::BvhMeshletInstance&,
                                                      std::any& userdata) override
    {
        // The result has to hold exactly a float, otherwise the cast throws. 0 still keeps the
        // maplet; only values below it discard.
        if (std::any_cast<float>(result) >= 0.0f) {
            return false;
        }
        // The marker replaces the maplet index in the userdata, so held() answers Invalid for this
        // instance from then on.
        updateUserdataWithMarker<MarkerZero>(userdata);
        return true;
    }
    void onOutOfMemory(const bvh::BvhMeshletInstance&, std::any& userdata) override
    {
        ++outOfMemory;
        updateUserdataWithMarker<MarkerZero>(userdata);
    }
    AffectedEntries getListOfEntriesAffectedByChanges(const ChangeList& changes) const override
    {
        // Both conditions are needed: with allAffected set, a call without changes still marks
        // nothing.
        if (!changes.empty() && allAffected) {
            return AllEntriesAffected{};
        }
        std::vector<bvh::MeshletId> listed;
        for (const ChangeInfo& change : changes) {
            // The id of the changed entity is taken as a meshlet number, so a change of
            // EntityId(1) marks the content of instance(1). The entity part is left at its default
            // to equal the key from getContentHash().
            listed.push_back(bvh::MeshletId{world::EntityId(), uint32_t(change.id.getFullId())});
        }
        return listed;
    }

    std::set<uint32_t> notNeeded;
    // Turns any non-empty change list into a change of all entries. The random trace uses it at
    // its end to have every held maplet rendered once more.
    bool allAffected = false;
    int outOfMemory = 0;
};

// A test sees the maintainer from three sides: held() reads what an instance's userdata says,
// entry() what the array state says, and the rig's renderer records which tasks were issued. Both
// the sizes and the render results are scripted through the rig, so no geometry is involved.
class MapletMaintainerTest : public vulkan::testing::ExecutorTest {
protected:
    void SetUp() override
    {
        ExecutorTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Set silently, as there is no maintainer yet to react. The test of the aborted call uses
        // Emit instead, where a live maintainer has to notice the change.
        registry().r_giLightmapSize.set(LayerEdge, SignalingMode::Silent);
        registry().r_giLightmapArrayMinSize.set(1, SignalingMode::Silent);
        rig = std::make_unique<MaintainerRig>(executor(), m_allocator);
    }
    void TearDown() override
    {
        // The maintainer was given the rig's signal and a pointer to its scheduler, so it has to
        // go first.
        maintainer.reset();
        ExecutorTest::TearDown();
    }
    CVarRegistry& registry() { return context->registry; }

    TestMaintainer& make(int layers)
    {
        // The new maintainer is constructed before the assignment destroys the previous one, so
        // for a moment both exist on the same rig. Tests that call make() in a loop start each
        // case with a fresh array state, but with the same renderer and size calculator. The
        // lambda reads the fixture's flag at the time of each call, not its value now.
        maintainer = std::make_unique<TestMaintainer>(registry(), rig->signal, layers, rig->renderer, rig->sizes,
                                                      rig->gpuAllocator, [this] { return enabled; });
        maintainer->setGPUThreadScheduler(&rig->tagged);
        return *maintainer;
    }
    // An instance of meshlet `number` without geometry.
    static bvh::BvhMeshletInstance instance(uint32_t number)
    {
        // An empty meshlet is enough, since the level comes from the script and the content key
        // from the number.
        bvh::BvhMeshletInstance made(std::make_shared<bvh::BvhMeshlet>());
        made.id.meshletIndex = number;
        return made;
    }
    // Runs one call with scripted sizes: `levels` holds one level per size the maintainer asks
    // for, in the order of asking, and an instance that is not asked must have none. The list is
    // not const because the maintainer writes its userdata into the instances; passing the same
    // list again is what makes them holders. In these tests 0 means aborted, 1 that no assignment
    // changed and 2 that some userdata or holder did.
    int process(std::vector<bvh::BvhMeshletInstance>& list, std::vector<MapletSizeLevel> levels,
                const std::vector<ChangeInfo>& changes = {})
    {
        rig->sizes->levels.assign(levels.begin(), levels.end());
        // Cleared here, so that calls[0] and kinds() speak of this call alone.
        rig->renderer->calls.clear();
        const int answer = maintainer->process(rig->camera, list, changes);
        EXPECT_TRUE(rig->sizes->levels.empty()) << "the maintainer asked for fewer sizes than scripted";
        return answer;
    }
    static MapletIndex held(const bvh::BvhMeshletInstance& instance)
    {
        const MapletUserData data = MapletMaintainerBase::readUserdata(instance[Slot]);
        // Markers and untouched userdata both come out as Invalid, so a test that has to tell them
        // apart reads the variant itself.
        return std::holds_alternative<MapletIndex>(data) ? std::get<MapletIndex>(data) : MapletIndex::Invalid();
    }
    const MapletArrayState::OccupiedListEntry& entry(uint32_t number)
    {
        // Throws when the content has no entry, so a test that expects none counts instead. The
        // reference points into the maintainer's live state and should not be kept across a
        // process() call.
        return maintainer->arrayState().occupied().at(ContentHash{world::EntityId(), number});
    }

    // Declared before the maintainer, so it is destroyed after it even when TearDown did not get
    // to the reset.
    std::unique_ptr<MaintainerRig> rig;
    bool enabled = true;
    std::unique_ptr<TestMaintainer> maintainer;
};

TEST_F(MapletMaintainerTest, AFirstCallAllocatesTheArrayAndRendersThenDilatesEveryNewMaplet)
{
    make(8);
    std::vector<bvh::BvhMeshletInstance> list{instance(1), instance(2)};
    EXPECT_EQ(process(list, {2, 3}), 2);
    ASSERT_TRUE(maintainer->mapletArray());
    EXPECT_EQ(maintainer->mapletArray()->getTextureLayerCount(), 8u);
    EXPECT_EQ(maintainer->mapletArray()->getWidth(), uint32_t(LayerEdge));
    EXPECT_EQ(maintainer->mapletArray()->getGpuFormat(), rhi::TextureFormat::R_32UI);
    EXPECT_EQ(std::any_cast<MapletFormat>(rig->renderer->getOption("mapletFormat")), MapletFormat::R32Uint);
    // Each entry is the kind of a call with its number of maplets. The copy task is issued with an
    // empty list here, hence "scale0", and the dilation follows last because it works on what the
    // other two have written.
    EXPECT_EQ(rig->renderer->kinds(), (std::vector<std::string>{"render2", "scale0", "dilate2"}));
    EXPECT_EQ(held(list[0]).level(), 2u);
    EXPECT_EQ(held(list[1]).level(), 3u);
    std::vector<MapletIndex> rendered = rig->renderer->calls[0].targets;
    // Sorted so that the order in which the maplets were rendered is not part of the expectation.
    std::sort(rendered.begin(), rendered.end());
    EXPECT_EQ(rendered, (std::vector<MapletIndex>{held(list[0]), held(list[1])}));
    EXPECT_EQ(entry(1).state, State::InUse);
    EXPECT_TRUE(log.contains("Test: Allocating 8 layers with 32x32 and "));

    // Nothing changed: nothing to do, and the answer says so.
    EXPECT_EQ(process(list, {2, 3}), 1);
    // With nothing to do, not even the empty copy call is made.
    EXPECT_TRUE(rig->renderer->calls.empty());

    // One holder leaves: it goes idle, keeps its maplet, and every call says something changed.
    std::vector<bvh::BvhMeshletInstance> one{list[0]};
    EXPECT_EQ(process(one, {2}), 2);
    EXPECT_EQ(entry(2).state, State::Idle);
    // The idle entry keeps its index, so its content can still be found in the array by the next
    // check.
    EXPECT_TRUE(entry(2).index.isValid());
    EXPECT_TRUE(maintainer->doesCurrentMapContain(ContentHash{world::EntityId(), 2}));
    EXPECT_EQ(process(one, {2}), 2);
}

TEST_F(MapletMaintainerTest, ALargerMapletIsRenderedAnewAndASmallerOneScaledFromTheOld)
{
    struct Case {
        const char* what;
        MapletSizeLevel before;
        MapletSizeLevel after;
        std::vector<std::string> calls;
    };
    // Levels count downwards in size: 3 to 1 makes the maplet larger and needs detail the old one
    // does not have, so it is rendered. 1 to 3 can be had by scaling the old texels down, so there
    // is no render call at all.
    const Case cases[] = {
        {"larger", 3, 1, {"render1", "scale0", "dilate1"}},
        {"smaller", 1, 3, {"scale1", "dilate1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(2);
        std::vector<bvh::BvhMeshletInstance> list{instance(1)};
        ASSERT_EQ(process(list, {c.before}), 2);
        // Taken before the second call, which overwrites the index in the userdata.
        const MapletIndex old = held(list[0]);
        EXPECT_EQ(process(list, {c.after}), 2);
        EXPECT_EQ(rig->renderer->kinds(), c.calls);
        EXPECT_EQ(held(list[0]).level(), uint32_t(c.after));
        if (c.after > c.before) {
            EXPECT_EQ(rig->renderer->calls[0].sources, std::vector<MapletIndex>{old});
        }
        // The old maplet is free again: with nothing else held the free list covers all but the
        // new maplet (two layers, one level-`after` maplet out).
        float freeLayers = 0.0f;
        // A run of level 0 goes over whole layers, a run of a finer level over positions within
        // one layer, and both ends belong to it, hence the + 1. With a level-1 maplet out of two
        // layers, one free layer and three free quarters add up to 1.75, which is 2 - 1/4. A
        // leaked old maplet would make the sum too small.
        for (const auto& run : maintainer->arrayState().freeList()) {
            const uint32_t count = run.first.level() == 0 ? run.last.layer() - run.first.layer() + 1
                                                          : run.last.position() - run.first.position() + 1;
            freeLayers += float(count) / float(MapletIndex::NumLevelIndices(MapletSizeLevel(run.first.level())));
        }
        EXPECT_FLOAT_EQ(freeLayers, 2.0f - 1.0f / float(MapletIndex::NumLevelIndices(c.after)));
    }
}

TEST_F(MapletMaintainerTest, ALargerMapletThatCannotBeHadLeavesTheHeldOneAndIssuesNothing)
{
    make(1);
    // Four level-1 holders fill the layer; one of them then wants level 0.
    std::vector<bvh::BvhMeshletInstance> list{instance(1), instance(2), instance(3), instance(4)};
    // With automatic resizing on, a full array would raise the quality and schedule a larger one
    // instead of leaving the request unanswered.
    registry().r_giMapletAutomaticArrayResizeEnabled.set(false, SignalingMode::Silent);
    ASSERT_EQ(process(list, {1, 1, 1, 1}), 2);
    const MapletIndex old = held(list[0]);
    // Level 0 takes a whole layer, and the other three holders keep three quarters of the single
    // one there is. The answer is 1 because the old maplet stays where it was.
    EXPECT_EQ(process(list, {0, 1, 1, 1}), 1);
    EXPECT_TRUE(rig->renderer->calls.empty());
    EXPECT_EQ(held(list[0]), old);
    EXPECT_EQ(maintainer->failedRequests(), 1u);
}

TEST_F(MapletMaintainerTest, InstancesOfOneContentShareTheLargerMapletOfTheirTwo)
{
    make(2);
    std::vector<bvh::BvhMeshletInstance> list{instance(5), instance(5)};
    // The smaller level number is the larger maplet, so 1 wins over 3 although it is asked for
    // second. One content means one render, not two.
    EXPECT_EQ(process(list, {3, 1}), 2);
    EXPECT_EQ(rig->renderer->kinds(), (std::vector<std::string>{"render1", "scale0", "dilate1"}));
    EXPECT_EQ(held(list[0]).level(), 1u);
    EXPECT_EQ(held(list[1]), held(list[0])) << "the second receives the first's userdata";
    EXPECT_EQ(entry(5).requestedLevel, 1);
    // Asked again the same way: the shared maplet already has the size.
    EXPECT_EQ(process(list, {3, 1}), 1);
    EXPECT_TRUE(rig->renderer->calls.empty());
    EXPECT_EQ(held(list[1]), held(list[0]));
}

TEST_F(MapletMaintainerTest, HoldersThatNeedNoMapletTurnIdleAndDiscardedOnesGiveTheirMapletBack)
{
    make(2);
    std::vector<bvh::BvhMeshletInstance> list{instance(1), instance(2)};
    // The set holds meshlet numbers; the rig's renderer answers a negative result for them, which
    // is what the discard check looks for.
    rig->renderer->discard = {2};
    EXPECT_EQ(process(list, {2, 2}), 2);
    EXPECT_TRUE(std::holds_alternative<MarkerZero>(MapletMaintainerBase::readUserdata(list[1][Slot])));
    // A discarded content loses its entry altogether, unlike the one below that is merely not
    // needed and stays behind as idle.
    EXPECT_EQ(maintainer->arrayState().occupied().count(ContentHash{world::EntityId(), 2}), 0u);

    maintainer->notNeeded = {1};
    // One level for two instances: the one in notNeeded is turned away without a size being asked
    // for it.
    EXPECT_EQ(process(list, {2}), 2);
    EXPECT_TRUE(std::holds_alternative<MarkerZero>(MapletMaintainerBase::readUserdata(list[0][Slot])));
    EXPECT_EQ(entry(1).state, State::Idle);
}

TEST_F(MapletMaintainerTest, WorldChangesRenderMarkedHoldersAgainInPlaceAndAClearedCollectionReallocates)
{
    make(2);
    std::vector<bvh::BvhMeshletInstance> list{instance(1), instance(2)};
    ASSERT_EQ(process(list, {2, 2}), 2);
    const MapletIndex first = held(list[0]);
    // EntityId(1) is read as meshlet number 1 by getListOfEntriesAffectedByChanges(), so
    // instance(2) must stay out of the render call.
    const ChangeInfo modified{world::ModificationInfo::ModelInstances, Operation::Modified, world::EntityId(1)};
    EXPECT_EQ(process(list, {2, 2}, {modified}), 1) << "re-rendering in place changes no assignment";
    EXPECT_EQ(rig->renderer->kinds(), (std::vector<std::string>{"render1", "scale0", "dilate1"}));
    EXPECT_EQ(rig->renderer->calls[0].targets, std::vector<MapletIndex>{first});
    // Rendered again and found useless: the userdata turns to the zero marker, which the answer
    // must report.
    rig->renderer->discard = {1};
    EXPECT_EQ(process(list, {2, 2}, {modified}), 2);
    EXPECT_TRUE(std::holds_alternative<MarkerZero>(MapletMaintainerBase::readUserdata(list[0][Slot])));
    EXPECT_FALSE(maintainer->doesCurrentMapContain(ContentHash{world::EntityId(), 1}));
    // Has to happen before the next call, otherwise instance 1 would be discarded again right
    // after the array is rebuilt.
    rig->renderer->discard.clear();

    const ChangeInfo cleared{world::ModificationInfo::ModelInstances, Operation::ClearedAll, world::EntityId()};
    // Earlier calls may already have reset the calculator, so the difference is checked and not
    // the total.
    const int resets = rig->sizes->resets;
    EXPECT_EQ(process(list, {2, 2}, {cleared}), 2);
    EXPECT_EQ(rig->sizes->resets, resets + 1) << "the array was reset";
    EXPECT_EQ(rig->renderer->kinds(), (std::vector<std::string>{"render2", "scale0", "dilate2"}));
}

TEST_F(MapletMaintainerTest, ADisabledMaintainerShrinksToADummyLayerOnce)
{
    enabled = false;
    make(4);
    std::vector<bvh::BvhMeshletInstance> list{instance(1)};
    // No sizes are scripted, which also checks that a disabled maintainer asks for none.
    EXPECT_EQ(process(list, {}), 1);
    EXPECT_TRUE(log.contains("Test: Not required but allocated -> resize to dummy"));
    ASSERT_TRUE(maintainer->mapletArray());
    EXPECT_EQ(maintainer->mapletArray()->getTextureLayerCount(), 1u);
    // Emptied after the shrink, so that any job the second call queued would show. It must find
    // the dummy already in place and leave it alone.
    rig->jobs.names.clear();
    EXPECT_EQ(process(list, {}), 1);
    EXPECT_TRUE(rig->jobs.names.empty());
    EXPECT_EQ(log.count("resize to dummy"), 1u);

    // Enabled again: the array is allocated by quality at the next call.
    enabled = true;
    EXPECT_EQ(process(list, {2}), 2);
    EXPECT_EQ(maintainer->mapletArray()->getTextureLayerCount(), 4u);
}

TEST_F(MapletMaintainerTest, AnAbortedCallLeavesTheStateAsItWasAndAnswersZero)
{
    make(2);
    std::vector<bvh::BvhMeshletInstance> list{instance(1), instance(2)};
    ASSERT_EQ(process(list, {2, 2}), 2);
    // A copy, not a reference: the live state is what the aborted call works on and has to bring
    // back.
    const MapletArrayState before = maintainer->arrayState();
    std::vector<bvh::BvhMeshletInstance> more{list[0], list[1], instance(3)};
    rig->renderer->abortRender = true;
    // Asks for both kinds of change at once: a larger maplet for a holder and a first one for
    // instance 3. By the time the renderer aborts both may have been taken from the free list, so
    // the rollback has to return them and drop the new entry.
    EXPECT_EQ(process(more, {1, 2, 3}), 0);
    EXPECT_TRUE(
        log.contains("Test: Caught aborted exception 'Aborted job execution' without abort being called before"));
    EXPECT_EQ(maintainer->arrayState().freeList(), before.freeList());
    EXPECT_EQ(maintainer->arrayState().occupied().size(), before.occupied().size());
    EXPECT_EQ(maintainer->arrayState().occupied().count(ContentHash{world::EntityId(), 3}), 0u);
    // The aborted call is counted as well.
    EXPECT_EQ(maintainer->processCallCount(), 2u);

    // An allocation refused by the scheduler answers 0 and is tried again.
    rig->renderer->abortRender = false;
    // Emitted, so that the maintainer learns of it and wants a new array at the next call.
    registry().r_giLightmapSize.set(LayerEdge * 2, SignalingMode::Emit);
    rig->jobs.abortNames = {"Allocation"};
    // The allocation is refused before any size is needed, hence the empty script.
    EXPECT_EQ(process(more, {}), 0);
    EXPECT_TRUE(maintainer->recreationRequired());
    rig->jobs.abortNames.clear();
    // The old size is back, yet the recreation is still owed from the refused attempt and is made
    // up for in the next call.
    registry().r_giLightmapSize.set(LayerEdge, SignalingMode::Emit);
    EXPECT_EQ(process(more, {2, 2, 3}), 2);
    EXPECT_FALSE(maintainer->recreationRequired());
}

TEST_F(MapletMaintainerTest, AFullArrayRaisesTheQualityAndTheNextCallAllocatesMoreLayers)
{
    make(8);
    EXPECT_EQ(maintainer->layerStep(), 2);
    std::vector<bvh::BvhMeshletInstance> list;
    for (uint32_t n = 0; n < 8; ++n) {
        list.push_back(instance(n));
    }
    // Eight level-0 maplets take all eight layers: the fill rate of 1 is above the threshold of
    // 0.95, so the quality goes up by one. Rendering into an array about to be replaced would be
    // wasted, so the tasks wait for the next call.
    EXPECT_EQ(process(list, std::vector<MapletSizeLevel>(8, 0)), 2);
    EXPECT_TRUE(log.contains("Test: Threshold reached (fill rate 1/0.95"));
    EXPECT_EQ(maintainer->internalQuality(), 1);
    EXPECT_TRUE(rig->renderer->calls.empty()) << "only the userdata is written when a resize is scheduled";
    EXPECT_TRUE(held(list[7]).isValid());

    EXPECT_EQ(process(list, std::vector<MapletSizeLevel>(8, 0)), 2);
    // 8 layers plus one step of 2. The eight holders now fill 0.8 of the array, below the
    // threshold, so this time the tasks are issued.
    EXPECT_EQ(maintainer->mapletArray()->getTextureLayerCount(), 10u);
    EXPECT_EQ(rig->renderer->kinds(), (std::vector<std::string>{"render8", "scale0", "dilate8"}));
}

TEST_F(MapletMaintainerTest, MemoryPressureTakesAtMostHalfOfTheOwnQualitySteps)
{
    struct Case {
        int internal;
        int external;
        int steps;
        bool done;
        int externalAfter;
    };
    // Downscales by `steps`, or upscales by one when steps is 0.
    const Case cases[] = {
        {4, 0, 2, true, -2}, {4, 0, 5, true, -2}, {0, 0, 2, false, 0}, {4, -2, 0, true, -1}, {4, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.internal << " " << c.external << " " << c.steps);
        make(8);
        std::vector<bvh::BvhMeshletInstance> list{instance(1)};
        ASSERT_EQ(process(list, {2}), 2);
        // Raise the own quality by hand, then push it from outside.
        for (int i = 0; i < c.internal; ++i) {
            ASSERT_TRUE(maintainer->adjustInternalQualityAndTriggerRecreation(+1));
        }
        if (c.external < 0) {
            ASSERT_TRUE(maintainer->downscale(-c.external));
        }
        // The amount is made very large so that the step back up does not fail for lack of memory.
        const bool done = c.steps > 0 ? maintainer->downscale(c.steps) : maintainer->upscale(MemoryAmount(1ull << 40));
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(maintainer->externalModifier(), c.externalAfter);
        if (done) {
            // Read without a process() call in between, so the scaling has to have replaced the
            // array itself. In the first case the quality it must match is 4 - 2 = 2.
            EXPECT_EQ(int(maintainer->mapletArray()->getTextureLayerCount()),
                      maintainer->getNumberOfLayersFromQuality(c.internal + c.externalAfter));
        }
    }
}

// Marks the level-4 cells of a maplet in a per-layer grid; false when a cell was marked before.
bool markCells(std::vector<int>& cells, MapletIndex index)
{
    // A layer has 16 x 16 cells of level 4. A level-0 maplet spans 16 of them a side, level 2
    // spans 4 and level 4 a single one. A finer level would give 0 and mark nothing.
    const uint32_t span = 16u >> index.level();
    const glm::ivec2 pos = index.intraLevelPos();
    bool fresh = true;
    for (uint32_t y = 0; y < span; ++y) {
        for (uint32_t x = 0; x < span; ++x) {
            // 256 cells per layer, 16 per row. Level 2 at column 2, row 2 of layer 0 begins at
            // cell 8 * 16 + 8 = 136.
            int& cell = cells[index.layer() * 256 + (uint32_t(pos.y) * span + y) * 16 + uint32_t(pos.x) * span + x];
            fresh = fresh && cell == 0;
            // Counted instead of flagged, so that the caller can demand exactly 1 everywhere: 0 is
            // a cell that got lost, 2 one given out twice.
            ++cell;
        }
    }
    return fresh;
}

TEST_F(MapletMaintainerTest, RandomSizesAndHoldersNeverOverlapAndGiveTheArrayBackAtTheEnd)
{
    constexpr uint32_t Layers = 3;
    constexpr uint32_t Instances = 40;
    // The array keeps its three layers for the whole trace, so the cell grids below fit and
    // requests that find no room are part of what is tested.
    registry().r_giMapletAutomaticArrayResizeEnabled.set(false, SignalingMode::Silent);
    make(int(Layers));
    std::vector<bvh::BvhMeshletInstance> all;
    for (uint32_t n = 0; n < Instances; ++n) {
        all.push_back(instance(n));
    }
    // A fixed seed with plain remainders repeats the same trace on every platform, as the standard
    // fixes the output of mt19937 but not that of its distributions. Adding or moving a draw below
    // changes everything after it.
    std::mt19937 random(20261219);
    for (int call = 0; call < 150; ++call) {
        SCOPED_TRACE(call);
        std::vector<bvh::BvhMeshletInstance> list;
        std::vector<MapletSizeLevel> levels;
        rig->renderer->discard.clear();
        for (uint32_t n = 0; n < Instances; ++n) {
            if (random() % 100 < 60) {
                list.push_back(all[n]);
                const uint32_t r = random() % 100;
                // Out of 100 draws about 3 ask for level 0, 9 for level 1, 23 for level 2, 30 for
                // level 3 and 35 for level 4.
                levels.push_back(r < 3 ? 0 : r < 12 ? 1 : r < 35 ? 2 : r < 65 ? 3 : 4);
                if (random() % 100 < 8) {
                    rig->renderer->discard.insert(n);
                }
            }
        }
        ASSERT_NE(process(list, levels), 0);
        for (auto& placed : list) {
            // The list held copies, so the userdata the maintainer wrote has to be carried back.
            // Otherwise the next call would see instances that know nothing of their maplets.
            all[placed.id.meshletIndex] = placed;
        }

        // What the renderer wrote this call went to distinct maplets.
        std::vector<int> written(Layers * 256, 0);
        for (const auto& c : rig->renderer->calls) {
            // A dilation goes over maplets that were just rendered or scaled, so counting it would
            // report each of them as written twice.
            if (c.kind != "dilate") {
                for (MapletIndex target : c.targets) {
                    ASSERT_TRUE(markCells(written, target)) << "written twice: " << toString(target);
                }
            }
        }
        // Held and free maplets cover the array exactly once.
        std::vector<int> cells(Layers * 256, 0);
        const MapletArrayState& state = maintainer->arrayState();
        for (const auto& [hash, holder] : state.occupied()) {
            // An entry without a valid index covers no cells.
            if (holder.index.isValid()) {
                ASSERT_TRUE(markCells(cells, holder.index)) << "held twice: " << toString(holder.index);
                ASSERT_EQ(int(holder.index.level()), holder.currentLevel);
            }
        }
        for (const auto& run : state.freeList()) {
            for (MapletIndex index = run.first;; index.advance()) {
                ASSERT_TRUE(markCells(cells, index)) << "free and held: " << toString(index);
                // The last index belongs to the run, so it is compared after marking and before
                // advancing.
                if (index == run.last) {
                    break;
                }
            }
        }
        ASSERT_EQ(std::count(cells.begin(), cells.end(), 1), std::ptrdiff_t(cells.size()));
        // Every instance of the list names its holder's maplet, or none.
        for (const auto& placed : list) {
            const auto found = state.occupied().find(ContentHash{world::EntityId(), placed.id.meshletIndex});
            // Idle entries are left out, since their instance need not be in the list.
            if (found != state.occupied().end() && found->second.state == State::InUse) {
                ASSERT_EQ(held(placed), found->second.index) << placed.id.meshletIndex;
            }
        }
    }

    // Every holder asked again at its own size, marked by a change and discarded: all comes back.
    std::vector<bvh::BvhMeshletInstance> list;
    std::vector<MapletSizeLevel> levels;
    // Idle entries that still have a maplet are taken along: listed again, they become holders and
    // can be discarded like the others.
    for (const auto& [hash, holder] : maintainer->arrayState().occupied()) {
        if (holder.index.isValid()) {
            list.push_back(all[hash.meshletIndex]);
            // Asking for the level it already has keeps a holder in place, so the call needs no
            // new maplet and cannot run short of room.
            levels.push_back(holder.currentLevel);
        }
    }
    ASSERT_FALSE(list.empty());
    // Unchanged maplets would not be rendered and so could not be discarded. Marking all entries
    // through the change below sends each of them to the renderer, whose results then discard it.
    maintainer->allAffected = true;
    rig->renderer->discardAll = true;
    const ChangeInfo modified{world::ModificationInfo::Lights, Operation::Modified, world::EntityId()};
    EXPECT_EQ(process(list, levels, {modified}), 2) << "discarded maplets change the userdata";
    EXPECT_EQ(maintainer->arrayState().occupied().size(), 0u);
    using Run = MapletArrayState::FreeListEntry;
    // A single run means more than enough free space: the freed maplets have to be merged back
    // into whole layers, and the layers into one range from 0 to 2. Without the merging the space
    // would be there, but a level-0 request could still fail.
    ASSERT_EQ(maintainer->arrayState().freeList().size(), 1u);
    EXPECT_EQ(maintainer->arrayState().freeList()[0], (Run{MapletIndex(0, 0, 0), MapletIndex(Layers - 1, 0, 0)}));
}

} // namespace mapletmaintainertest
} // namespace vistrel::renderer::rl::gi::maplets
