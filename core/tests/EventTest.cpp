// Events with subscriber lists, .NET-style events with listener lists, observable objects, and
// progress records that follow tasks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "system/ObservableObject.h"
#include "system/System.EventHandler.h"
#include "tasks/Event.h"
#include "tasks/Progress.h"
#include "tasks/ProgressMonitor.h"

using namespace Vistrel;

TEST(Event, FiresSubscribersInOrderIncludingOnesAddedDuringTheWalk)
{
    Event<int> event;
    // Firing without subscribers is harmless and leaves nothing behind for those that come later.
    event.fire(1);
    std::vector<std::string> calls;
    event([&](int value) { calls.push_back("a" + std::to_string(value)); });
    event([&](int value) {
        calls.push_back("b" + std::to_string(value));
        // True just once, after a1 and b1, so a single late subscriber is added. The walk reaches
        // it after c, within the same fire, which gives a1, b1, c1, late1.
        if (calls.size() == 2) {
            event([&](int inner) { calls.push_back("late" + std::to_string(inner)); });
        }
    });
    event([&](int value) { calls.push_back("c" + std::to_string(value)); });
    event.fire(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "late1"}));
    EXPECT_EQ(event.subscribers(), 4u);
}

TEST(Event, ThrowingSubscriberEndsTheFire)
{
    Event<> event;
    std::string order;
    event([&] { order += "1"; });
    event([&] {
        order += "2";
        // The exception leaves fire() at this point, so the third subscriber is not called.
        throw std::runtime_error("stop");
    });
    event([&] { order += "3"; });
    EXPECT_THROW(event.fire(), std::runtime_error);
    EXPECT_EQ(order, "12");
}

TEST(Event, ResetEmptiesTheListAlsoFromInsideAFire)
{
    Event<> event;
    int calls = 0;
    event([&] {
        ++calls;
        // The running fire still reaches the second subscriber, so the count becomes 2. The next
        // fire finds an empty list and leaves it at 2, and the subscriber added later brings it to
        // 12.
        event.reset();
    });
    event([&] { ++calls; });
    event.fire();
    EXPECT_EQ(calls, 2);
    event.fire();
    EXPECT_EQ(calls, 2);
    event([&] { calls += 10; });
    event.fire();
    EXPECT_EQ(calls, 12);
}

TEST(EventHandler, ListenersAreIdentifiedByTheirFunctionObject)
{
    System::EventHandler<std::string> handler;
    handler.call("nobody");
    std::vector<std::string> seen;
    // Takes its text by value, so the assignment at the end changes a private copy and the next
    // listener still gets "x".
    std::function<void(std::string)> a = [&](std::string text) {
        seen.push_back("a:" + text);
        text = "changed";
    };
    std::function<void(std::string)> b = [&](std::string text) { seen.push_back("b:" + text); };
    handler += a;
    handler += b;
    handler.call("x");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:x", "b:x"}));

    std::function<void(std::string)> copyOfA = a;
    // The copy holds the same callable but is another object, so it removes nothing. To
    // unsubscribe, a caller must keep the very function object it added.
    EXPECT_FALSE(handler -= copyOfA);
    EXPECT_TRUE(handler -= a);
    EXPECT_FALSE(handler.remove(a));
    seen.clear();
    handler.Invoke("y");
    EXPECT_EQ(seen, (std::vector<std::string>{"b:y"}));
}

TEST(EventHandler, RemovalDuringARaiseTakesEffectNextTime)
{
    System::EventHandler<> handler;
    std::string order;
    std::function<void()> second = [&] { order += "2"; };
    std::function<void()> first = [&] {
        order += "1";
        // Removes a listener that the current raise has yet to reach. It is still called this time
        // and left out of the next raise: "1", "2", then "1" again, hence "121".
        handler.remove(second);
    };
    // Calling an empty std::function throws bad_function_call, so the raise must pass over this
    // one for the second listener to run.
    std::function<void()> empty;
    handler += first;
    handler += empty;
    handler += second;
    handler.call();
    handler.call();
    EXPECT_EQ(order, "121");
}

TEST(EventHandler, ThrowingListenerStopsTheRaise)
{
    System::EventHandler<int> handler;
    int first = 0;
    int third = 0;
    handler += std::function<void(int)>([&](int) { ++first; });
    handler += std::function<void(int)>([](int) { throw std::runtime_error("x"); });
    handler += std::function<void(int)>([&](int) { ++third; });
    EXPECT_THROW(handler.call(1), std::runtime_error);
    // Raising again shows that the exception left the list intact: the first listener has run
    // twice, the third not at all.
    EXPECT_THROW(handler.call(1), std::runtime_error);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(third, 0);
}

namespace {

enum class SwitchProperty { Enabled };

class Switch : public ObservableObject<SwitchProperty> {
public:
    // Returns whether the value changed; setting the value already held returns false and raises
    // nothing.
    bool setEnabled(bool value) { return SetProperty(m_enabled, value, SwitchProperty::Enabled); }

private:
    bool m_enabled = false;
};

} // namespace

TEST(ObservableObject, RaisesOnlyOnChangeWithTheSender)
{
    Switch object;
    std::vector<std::pair<void const*, SwitchProperty>> raised;
    object.PropertyChanged += std::function<void(ObservableObject<SwitchProperty>*,
                                                 System::ComponentModel::PropertyChangedEventArgs<SwitchProperty>)>(
        [&](ObservableObject<SwitchProperty>* sender,
            System::ComponentModel::PropertyChangedEventArgs<SwitchProperty> args) {
            raised.emplace_back(sender, args.Property);
        });
    EXPECT_TRUE(object.setEnabled(true));
    EXPECT_FALSE(object.setEnabled(true));
    ASSERT_EQ(raised.size(), 1u);
    // The sender arrives as a base pointer and is compared as a plain address. That works because
    // ObservableObject is the only base of Switch.
    EXPECT_EQ(raised.front().first, &object);
}

TEST(TaskProgressRecord, ResolvedTaskGivesACompletedRecord)
{
    // nullptr constructs a Task<void> that is already resolved, so the record completes on
    // creation and registers no handlers on the task.
    Task<void> task(nullptr);
    std::shared_ptr<Progress> record = Progress::Create<void>(task, "Done already");
    EXPECT_EQ(record->state(), Progress::Completed);
    EXPECT_EQ(task.data().subscribers(), 0);
}

TEST(TaskProgressRecord, RecordFollowsProgressResolveAndRejection)
{
    Task<String> task;
    std::shared_ptr<Progress> record = Progress::Create<String>(task, "Upload");
    // The task has no cancel handler, so its record offers no cancelling. The Capture record below
    // is cancelable because a handler was registered before the record was made.
    EXPECT_FALSE(record->isCancelable());
    task.progress(0.25);
    EXPECT_DOUBLE_EQ(record->progress(), 0.25);
    task.resolve(String("ok"));
    EXPECT_EQ(record->state(), Progress::Completed);

    Task<void> failing;
    std::shared_ptr<Progress> failed = Progress::Create<void>(failing, "Export");
    std::exception const* seen = nullptr;
    failed->failed([&](std::exception const& error) { seen = &error; });
    std::runtime_error error("disk full");
    failing.reject(error);
    EXPECT_EQ(failed->state(), Progress::Failed);
    // The record passes on the same exception object that the task was rejected with, not a copy.
    EXPECT_EQ(seen, &error);
    // The exception's message has replaced the original text "Export".
    EXPECT_EQ(failed->text(), "disk full");
}

TEST(TaskProgressRecord, CancellingTheRecordCancelsTheTask)
{
    Task<void> task;
    // Throwing CancelException is what turns a cancel request into a rejection; a handler that
    // merely returns leaves the task pending. The record tells this case from an ordinary failure
    // by ending as Cancelled.
    task.onCancel([] { throw CancelException("Cancelled"); });
    std::shared_ptr<Progress> record = Progress::Create<void>(task, "Capture");
    ASSERT_TRUE(record->isCancelable());
    record->cancel();
    EXPECT_TRUE(task.isRejected());
    EXPECT_EQ(record->state(), Progress::Cancelled);
}

namespace {

class RecordingMonitor : public ProgressMonitor {
public:
    void insert(std::shared_ptr<Progress> record) override { inserted.push_back(record); }
    void show(String const&, double) override {}

    // Weak pointers, so the monitor does not prolong a record's life and the test can see when the
    // owner's release destroys it.
    std::vector<std::weak_ptr<Progress>> inserted;
};

} // namespace

TEST(ProgressMonitorAdd, InsertsRecordsThatLiveWithTheirOwners)
{
    RecordingMonitor monitor;
    std::shared_ptr<Progress> manual = monitor.add("Manual");
    ASSERT_EQ(monitor.inserted.size(), 1u);
    EXPECT_TRUE(manual->isActive());
    bool completed = false;
    manual->completed([&] { completed = true; });
    // Releasing the last owner completes a manual record that is still active, so the completed
    // handler runs as part of this reset.
    manual.reset();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(monitor.inserted.front().expired());

    Task<int> task;
    std::shared_ptr<Progress> followed = monitor.add<int>(task, "Follow");
    EXPECT_EQ(monitor.inserted.size(), 2u);
    task.resolve(1);
    EXPECT_EQ(followed->state(), Progress::Completed);
}
