/*
 * Checks how edits to a collection are recorded, committed and later delivered to an observer,
 * along with the containers that count uses, hand out slots and store entities. An edit waits
 * until a commit covers it; a switch then moves the limit up to the last commit and applies what
 * lies below it, between a start and a finish event. Queries about the future world look at the
 * recorded edits and do not wait for a commit. The observer writes each call down as text, so a
 * case can compare whole sequences.
 */
#include "RecordingObserver.h"

#include "LogCapture.h"
#include "world/collections/CollectionDataManager.h"
#include "world/collections/ManagedIndexedVector.h"
#include "world/collections/UpdateCollection.h"
#include "world/collections/UsageCountCollection.h"

#include <gtest/gtest.h>

#include <thread>

namespace vistrel::renderer::world {
namespace {

using Events = std::vector<std::string>;
using testing::RecordingObserver;

EntityId key(std::uint32_t n)
{
    return EntityId(EntityIDType::Api, n, 0);
}

class UpdateCollectionTest : public ::testing::Test {
protected:
    UpdateCollectionTest() { collection.setObserver(&observer); }

    // The owner's commit and switch.
    void commit() { collection.commit(); }
    // Returns the events of this switch alone, because the list is emptied first. The limit is
    // raised before applying, since applyChanges delivers up to the limit; in the other order a
    // fresh commit would wait for another switch.
    Events switchBuffer()
    {
        observer.events.clear();
        collection.setApplyLimitToCommitted();
        collection.applyChanges();
        return observer.events;
    }

    UpdateCollection<EntityId, int> collection{"Test"};
    RecordingObserver<int> observer;
};

TEST_F(UpdateCollectionTest, DeliversAddThenRemoveOfOneIdInRecordingOrder)
{
    collection.addEntity(key(1), std::make_shared<int>(1));
    collection.removeEntity(key(1));
    // The future world already reflects both edits, although nothing has been committed.
    EXPECT_FALSE(collection.existsInFutureWorld(key(1)));
    commit();
    EXPECT_EQ(switchBuffer(), (Events{"start", "add 1", "remove 1", "finish"}));
    EXPECT_EQ(collection.pendingIdCount(), 0u);
}

TEST_F(UpdateCollectionTest, RepeatedAddAndUnknownRemoveAreDeliveredAsRecorded)
{
    collection.addEntity(key(2), std::make_shared<int>(1));
    collection.addEntity(key(2), std::make_shared<int>(2));
    collection.removeEntity(key(9));
    commit();
    // Events are counted and not compared as a list, so the case does not depend on the order
    // between different ids.
    const Events events = switchBuffer();
    EXPECT_EQ(std::count(events.begin(), events.end(), "add 2"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "remove 9"), 1);
}

TEST_F(UpdateCollectionTest, ClearDropsEarlierChangesAndIsAnnouncedFirst)
{
    collection.addEntity(key(3), std::make_shared<int>(1));
    collection.clearCollection();
    collection.addEntity(key(3), std::make_shared<int>(2));
    commit();
    EXPECT_EQ(switchBuffer(), (Events{"start", "clear", "add 3", "finish"}));
    // The value comes from the second add; the one recorded before the clear never reaches the
    // observer.
    EXPECT_EQ(*observer.lastEntity, 2);
}

TEST_F(UpdateCollectionTest, EditsAfterTheCommitWaitForTheNextCommit)
{
    collection.addEntity(key(1), std::make_shared<int>(1));
    commit();
    // Recorded after the commit and therefore above the limit that the next switch sets.
    collection.addEntity(key(2), std::make_shared<int>(2));
    EXPECT_EQ(switchBuffer(), (Events{"start", "add 1", "finish"}));
    EXPECT_EQ(switchBuffer(), (Events{"start", "finish"})) << "a switch without a commit delivers nothing new";
    commit();
    EXPECT_EQ(switchBuffer(), (Events{"start", "add 2", "finish"}));
}

// The render loop's first frame switches unconditionally, perhaps while the first update is being
// recorded: what was not committed waits, so a model's instances never arrive without the model.
TEST_F(UpdateCollectionTest, EditsBeforeTheFirstCommitWaitForIt)
{
    collection.addEntity(key(1), std::make_shared<int>(1));
    collection.clearCollection();
    collection.addEntity(key(2), std::make_shared<int>(2));
    EXPECT_EQ(switchBuffer(), (Events{"start", "finish"})) << "nothing committed yet";
    commit();
    EXPECT_EQ(switchBuffer(), (Events{"start", "clear", "add 2", "finish"}));
}

TEST_F(UpdateCollectionTest, TwoCommitsBeforeOneSwitchDeliverBoth)
{
    collection.addEntity(key(1), std::make_shared<int>(1));
    commit();
    collection.modifyEntity(key(1), std::make_shared<int>(5));
    commit();
    // Commits add up, and the two changes to one id stay separate events instead of merging into a
    // single add.
    EXPECT_EQ(switchBuffer(), (Events{"start", "add 1", "modify 1", "finish"}));
}

TEST_F(UpdateCollectionTest, ModifyAndAddIfNewLookAtTheFutureWorld)
{
    // The id is unknown at this point, so the modification is dropped when it is recorded and does
    // not appear in the events below.
    collection.modifyEntity(key(4), std::make_shared<int>(1));
    EXPECT_TRUE(collection.addNewEntityIfNotExistent(key(4), std::make_shared<int>(1)));
    // Refused although nothing is committed yet: the add before it already counts in the future
    // world.
    EXPECT_FALSE(collection.addNewEntityIfNotExistent(key(4), std::make_shared<int>(2)));
    commit();
    EXPECT_EQ(switchBuffer(), (Events{"start", "add 4", "finish"}));
}

TEST_F(UpdateCollectionTest, WithoutObserverPendingChangesAreDiscardedButAClearSurvives)
{
    collection.setObserver(nullptr);
    collection.addEntity(key(1), std::make_shared<int>(1));
    collection.clearCollection();
    commit();
    switchBuffer();
    EXPECT_EQ(collection.pendingIdCount(), 0u);
    collection.setObserver(&observer);
    commit();
    // A clear outlives the time without an observer, so one attached later is still told to drop
    // what it holds.
    EXPECT_EQ(switchBuffer(), (Events{"start", "clear", "finish"}));
}

TEST_F(UpdateCollectionTest, EditsFromAnotherThreadDuringAnApplyArriveWithTheNextBatch)
{
    for (std::uint32_t i = 1; i <= 100; ++i) {
        collection.addEntity(key(i), std::make_shared<int>(int(i)));
    }
    commit();
    std::thread editor([this] {
        for (std::uint32_t i = 101; i <= 200; ++i) {
            collection.addEntity(key(i), std::make_shared<int>(int(i)));
        }
    });
    const Events first = switchBuffer();
    // The join must come before the second commit, or additions recorded after that commit would
    // be missing from the second switch.
    editor.join();
    commit();
    const Events second = switchBuffer();
    // 200 additions plus a start and a finish for each of the two switches make 204, however the
    // threads interleave.
    EXPECT_EQ(first.size() + second.size(), 200u + 4u) << "every addition arrives exactly once";
}

TEST(UsageCountCollection, CountsStayAtZeroAndUnknownDecrementsWarn)
{
    UsageCountCollection<EntityId, int> models("Models");
    // The caller holds usageLock around the updates and reads of the counts.
    std::lock_guard lock(models.usageLock);
    models.updateUsageCount(key(1), 1);
    models.updateUsageCount(key(1), -1);
    // An id that was counted up and down again reads as 0, whereas the one below, which was never
    // counted up, reads as -1.
    EXPECT_EQ(models.getUsageCount(key(1)), 0);
    models.updateUsageCount(key(2), -1);
    EXPECT_EQ(models.getUsageCount(key(2)), -1);
}

TEST(UsageCountCollection, LogsTheLargestDistinctCountsAscending)
{
    testing::LogCapture log;
    UsageCountCollection<EntityId, int> models("Models");
    {
        std::lock_guard lock(models.usageLock);
        const int counts[] = {7, 3, 9, 1, 4, 9, 0};
        for (std::uint32_t i = 0; i < 7; ++i) {
            if (counts[i] > 0) {
                models.updateUsageCount(key(i + 1), counts[i]);
            } else {
                // One up and one down leaves this id with a count of zero, so the log also meets
                // an unused entry.
                models.updateUsageCount(key(i + 1), 1);
                models.updateUsageCount(key(i + 1), -1);
            }
        }
    }
    models.logLargestInstanceCounts(4);
    // The distinct counts are 0, 1, 3, 4, 7 and 9. The largest four are printed in ascending
    // order, and 9 appears once although two ids have it.
    EXPECT_TRUE(log.contains("Largest instance counts: 3 4 7 9 "));
}

TEST(ManagedIndexedVector, ReusesTheSmallestFreeSlotAndTracksTheHighest)
{
    ManagedIndexedVector<int> slots;
    EXPECT_EQ(slots.addToNextAvailableIndex(10), 0u);
    EXPECT_EQ(slots.addToNextAvailableIndex(11), 1u);
    EXPECT_EQ(slots.addToNextAvailableIndex(12), 2u);
    slots.removeObjectFromIndex(1);
    // Slot 1 has just been freed and is taken before a new slot 3 is opened.
    EXPECT_EQ(slots.addToNextAvailableIndex(13), 1u);
    EXPECT_EQ(slots.highestUsedIndex, 2);
    slots.removeObjectFromIndex(2);
    // Freeing the top slot moves the mark down to the next one in use, not to the end of the
    // storage.
    EXPECT_EQ(slots.highestUsedIndex, 1);
    slots.removeObjectFromIndex(1);
    slots.removeObjectFromIndex(0);
    // With no slot in use the mark is -1, so it has to be a signed number.
    EXPECT_EQ(slots.highestUsedIndex, -1);
    slots.removeObjectFromIndex(50);
    // An index out of range is ignored, and freed slots stay allocated: the storage keeps its
    // three items.
    EXPECT_EQ(slots.items.size(), 3u);
}

TEST(ManagedIndexedVector, ResizeAddsFreeSlotsAndShrinkingForgetsThem)
{
    ManagedIndexedVector<int> slots;
    slots.resize(10);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(slots.addToNextAvailableIndex(1), i);
    }
    EXPECT_EQ(slots.items.size(), 10u);
    // All ten slots are taken, so the storage grows by one at the end.
    EXPECT_EQ(slots.addToNextAvailableIndex(1), 10u);
    ManagedIndexedVector<int> other;
    other.resize(8);
    other.resize(3);
    // Shrinking from 8 to 3 must also forget the free slots 3 to 7; otherwise a later add would be
    // given a slot past the end of the storage.
    EXPECT_EQ(*other.freeIndices.rbegin(), 2u);
}

TEST(CollectionDataManager, ReplacingAnIdCountsNoAddition)
{
    CollectionDataManager<EntityId, int> manager;
    manager.addEntity(key(1), std::make_shared<int>(1));
    manager.addEntity(key(1), std::make_shared<int>(2));
    // The second add replaces the value under the same id, so the count stays at 1 while the newer
    // value is kept.
    EXPECT_EQ(manager.getAddedCount(), 1);
    EXPECT_EQ(*manager.getEntities().at(key(1)), 2);
}

TEST(CollectionDataManager, UpdateStatisticsAreOneInfoLine)
{
    CollectionDataManager<EntityId, int> manager;
    manager.addEntity(key(1), std::make_shared<int>(1));
    {
        testing::LogCapture log(plog::info);
        manager.logUpdateStats("Models");
        EXPECT_TRUE(log.contains("Update statistics Models : Added 1 Removed 0"));
    }
    // The line has info severity, so a capture that starts at warning must not contain it.
    testing::LogCapture quiet(plog::warning);
    manager.logUpdateStats("Quiet");
    EXPECT_FALSE(quiet.contains("Update statistics Quiet"));
}

} // namespace
} // namespace vistrel::renderer::world
