// The task handle and its shared state: settling, handlers, progress, cancellation, release.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CapturingLogger.h"
#include "tasks/Task.h"

using namespace Vistrel;

TEST(TaskState, FreshTaskIsEmptyAndPending)
{
    Task<int> task;
    EXPECT_TRUE(task.isPending());
    EXPECT_TRUE(task.empty());
    EXPECT_FALSE(static_cast<bool>(task));
    EXPECT_FALSE(task.isActive());
    EXPECT_FALSE(task.isCancelable());
    EXPECT_EQ(task.error(), nullptr);
    EXPECT_EQ(task.data().subscribers(), 0);
}

TEST(TaskState, ResetCopyLeavesTheFirstHandleOnTheOldState)
{
    Task<int> first;
    int seen = 0;
    first.onResolve([&](int value) { seen = value; });
    Task<int> copy = first;
    // Gives this handle a new state of its own and does not clear the shared one. The 7 therefore
    // goes to a state that the first handle never sees, and the first handle's handler waits for
    // the 3.
    copy.reset();
    copy.resolve(7);
    EXPECT_TRUE(first.isPending());
    EXPECT_EQ(seen, 0);
    first.resolve(3);
    EXPECT_EQ(seen, 3);
}

TEST(TaskState, ResolvedFromTheStartReplaysToLateHandlers)
{
    Task<int> task(5);
    int resolved = 0;
    bool finished = false;
    bool rejected = false;
    // The outcome already exists, so resolve and finish handlers run during registration, while
    // the reject handler is not called.
    task.onResolve([&](int value) { resolved = value; });
    task.onFinish([&] { finished = true; });
    task.onReject([&](std::exception const&) { rejected = true; });
    int const before = task.data().subscribers();
    // A settled task can no longer be cancelled, so the handler is not stored and the subscriber
    // count stays the same.
    task.onCancel([] {});
    EXPECT_EQ(resolved, 5);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(rejected);
    EXPECT_FALSE(task.isCancelable());
    EXPECT_EQ(task.data().subscribers(), before);

    Task<void> done(nullptr);
    bool ran = false;
    done.onResolve([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(TaskState, FirstOutcomeStays)
{
    Task<int> task;
    std::vector<int> seen;
    task.onResolve([&](int value) { seen.push_back(value); });
    task.resolve(1);
    task.resolve(2);
    task.reject(std::runtime_error("late"));
    // Registered after the attempts to settle with 2 and with an error, yet replayed with 1. The
    // list thus holds one 1 from the settling and one from the replay.
    task.onResolve([&](int value) { seen.push_back(value); });
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
    EXPECT_TRUE(task.isResolved());
}

TEST(TaskState, ResolveHandlersRunBeforeFinallyHandlers)
{
    Task<int> task;
    std::string order;
    task.onResolve([&](int) { order += "A"; });
    // Registered between the two resolve handlers but run after both, since the kind of handler
    // goes before registration order.
    task.onFinish([&] { order += "F"; });
    task.onResolve([&](int) { order += "B"; });
    task.resolve(0);
    EXPECT_EQ(order, "ABF");
}

// A throwing handler used to skip the handlers after it and every finally handler, so
// cleanup never ran. Now every handler runs and the first exception reaches the settler.
TEST(TaskState, ThrowingResolveHandlerStillRunsEveryOtherHandler)
{
    Task<int> task;
    std::string order;
    task.onResolve([&](int) {
        order += "A";
        throw std::runtime_error("A failed");
    });
    task.onResolve([&](int) { order += "B"; });
    task.onFinish([&] { order += "F"; });
    // The exception reaches the caller of resolve(), but the outcome stands: the task is resolved,
    // and the late handler still gets the 1.
    EXPECT_THROW(task.resolve(1), std::runtime_error);
    EXPECT_EQ(order, "ABF");
    EXPECT_TRUE(task.isResolved());
    int late = 0;
    task.onResolve([&](int value) { late = value; });
    EXPECT_EQ(late, 1);
}

TEST(TaskRejection, EarlyHandlersSeeTheFullTypeLateOnesTheCopy)
{
    Task<int> task;
    bool sawCancel = false;
    task.onReject(
        [&](std::exception const& error) { sawCancel = dynamic_cast<CancelException const*>(&error) != nullptr; });
    // Handlers registered by now are given this object itself. The state keeps a copy of type
    // Exception, so a later handler can read the message but can no longer recognise a
    // cancellation by type.
    task.reject(CancelException("Cancelled"));
    EXPECT_TRUE(sawCancel);
    std::string lateType;
    std::string lateText;
    task.onReject([&](std::exception const& error) {
        lateType = typeid(error).name();
        lateText = error.what();
    });
    EXPECT_EQ(lateType, typeid(Exception).name());
    EXPECT_EQ(lateText, "Cancelled");
    ASSERT_NE(task.error(), nullptr);
    EXPECT_STREQ(task.error()->what(), "Cancelled");
}

TEST(TaskRejection, TextRejectionKeepsBracesLiterally)
{
    Task<void> task;
    std::string text;
    task.onReject([&](std::exception const& error) { text = error.what(); });
    // The text is taken as it is, not as a format template, so "{id}" survives.
    task.reject(String("Not Found {id}"));
    EXPECT_EQ(text, "Not Found {id}");
}

TEST(TaskProgress, ReportsReachEveryHandlerWhilePending)
{
    Task<int> task;
    std::vector<double> seen;
    task.onProgress([&](double value) { seen.push_back(value); });
    task.onProgress([&](double value) { seen.push_back(value * 10); });
    EXPECT_TRUE(task.progress(0.5));
    EXPECT_TRUE(task.progress(3, 0)); // a total below 1 counts as 1
    task.resolve(1);
    EXPECT_FALSE(task.progress(0.7));
    // 0.5 gives 0.5 and 5.0. The report 3 of 0 is divided by 1 and gives 3.0 and 30.0, so values
    // above 1 are not clamped. The report after resolving is refused and adds nothing.
    EXPECT_EQ(seen, (std::vector<double>{0.5, 5.0, 3.0, 30.0}));
}

TEST(TaskProgress, CancelExceptionFromAHandlerRejectsTheTask)
{
    Task<int> task;
    std::string order;
    task.onProgress([&](double) {
        order += "P";
        throw CancelException("Cancelled");
    });
    task.onProgress([&](double) { order += "Q"; });
    task.onReject([&](std::exception const&) { order += "R"; });
    task.onFinish([&] { order += "F"; });
    // The whole rejection happens inside this call. P throws, Q is skipped, then the reject and
    // finally handlers run, and false tells the worker to stop.
    EXPECT_FALSE(task.progress(0.1));
    EXPECT_EQ(order, "PRF");
    EXPECT_TRUE(task.isRejected());
    EXPECT_FALSE(task.progress(0.2));
}

TEST(TaskProgress, OtherExceptionSkipsTheReportOnly)
{
    testsupport::LogCapture capture;
    Task<int> task;
    int later = 0;
    task.onProgress([](double) { throw std::runtime_error("bad"); });
    task.onProgress([&](double) { ++later; });
    // An ordinary exception ends this report before the second handler, but the task stays pending
    // and the caller is told to go on. Nothing is logged.
    EXPECT_TRUE(task.progress(0.1));
    EXPECT_TRUE(task.isPending());
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(capture.logger().lines().empty());
}

TEST(TaskCancel, HandlersDecideWhatACancelDoes)
{
    Task<int> quiet;
    // Without a cancel handler the request has no effect.
    quiet.cancel();
    EXPECT_TRUE(quiet.isPending());

    Task<int> task;
    int calls = 0;
    task.onCancel([&] { ++calls; });
    EXPECT_TRUE(task.isCancelable());
    // A handler that returns normally has been told of the request but does not settle the task.
    task.cancel();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(task.isPending());

    Task<int> throwing;
    int after = 0;
    bool cancelled = false;
    // The exception rejects the task with its type intact and keeps the second cancel handler from
    // running. The repeated cancel below finds a settled task and calls nobody.
    throwing.onCancel([] { throw CancelException("Cancelled"); });
    throwing.onCancel([&] { ++after; });
    throwing.onReject(
        [&](std::exception const& error) { cancelled = dynamic_cast<CancelException const*>(&error) != nullptr; });
    throwing.cancel();
    EXPECT_TRUE(throwing.isRejected());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(after, 0);
    throwing.cancel();
    EXPECT_EQ(after, 0);
}

TEST(TaskUnhandled, RejectionWithoutRejectHandlerIsReportedOnce)
{
    testsupport::LogCapture capture;
    {
        Task<int> task;
        // A finally handler does not count as handling the error, so "boom" is still reported.
        task.onFinish([] {});
        task.reject(Exception("boom"));
    }
    {
        Task<int> handled;
        handled.onReject([](std::exception const&) {});
        handled.reject(Exception("quiet"));
    }
    {
        Task<int> cancelled;
        // Cancellations are exempt: this one has no reject handler either, yet it adds no line.
        cancelled.reject(CancelException("Cancelled"));
    }
    EXPECT_EQ(capture.logger().texts(), (std::vector<std::string>{"WARN Unhandled: Vistrel::Exception: boom"}));
}

// Handlers are released once the task settles, so a source and its continuation, which refer
// to each other, are freed together with what they captured.
TEST(TaskRelease, SettledChainsFreeTheirHandlers)
{
    auto payload = std::make_shared<int>(1);
    std::weak_ptr<int> watch = payload;
    {
        Task<int> source;
        Task<int> chained = source.then([payload](int value) { return value + *payload; });
        // From here the copy captured by the continuation is the one remaining owner, so watch
        // tells whether the handler itself has been freed.
        payload.reset();
        EXPECT_FALSE(watch.expired());
        source.resolve(1);
    }
    EXPECT_TRUE(watch.expired());

    Task<int>::Weak weakSource;
    Task<int>::Weak weakNext;
    {
        Task<int> source;
        Task<int> next = source.then([](int value) { return value; });
        weakSource = source.weak();
        weakNext = next.weak();
        // Settling breaks the cycle between the two tasks. Without that release, both states would
        // outlive the scope and the weak handles could still be locked.
        source.resolve(3);
    }
    EXPECT_FALSE(weakSource.lock().has_value());
    EXPECT_FALSE(weakNext.lock().has_value());
}

// Settling a chain on one thread while another cancels it from the far end used to take the
// two tasks' locks in opposite orders and could deadlock. Handlers now run without the lock.
TEST(TaskThreads, SettleAndCancelFromDifferentThreadsNeverDeadlock)
{
    // The outcome depends on thread timing, so many rounds are run to meet different
    // interleavings.
    for (int round = 0; round < 200; ++round) {
        Task<int> source;
        std::atomic<bool> slowCancel{false};
        source.onCancel([&] {
            slowCancel = true;
            // Yielding here and in the continuation widens the window in which settling and
            // cancelling overlap.
            std::this_thread::yield();
        });
        Task<int> last = source.then([](int value) {
            std::this_thread::yield();
            return value + 1;
        });
        std::promise<void> go;
        // Both threads wait on this gate, so they set off as close together as possible.
        std::shared_future<void> start = go.get_future().share();
        auto settler = std::async(std::launch::async, [&] {
            start.wait();
            source.resolve(round);
        });
        auto canceller = std::async(std::launch::async, [&] {
            start.wait();
            last.cancel();
        });
        go.set_value();
        // A bounded wait reports a deadlock as a failure instead of blocking in get().
        ASSERT_EQ(settler.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        ASSERT_EQ(canceller.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // Holds in either order: the cancel handler on the source returns without throwing, so a
        // cancel that arrives first rejects nothing.
        EXPECT_TRUE(last.isResolved());
    }
}

// A handler registered from another thread is called exactly once: by the settling pass or by
// its registration.
TEST(TaskThreads, HandlerRegisteredDuringSettleRunsExactlyOnce)
{
    for (int round = 0; round < 200; ++round) {
        Task<int> task;
        std::atomic<int> calls{0};
        auto registrar = std::async(std::launch::async, [&] { task.onResolve([&](int) { ++calls; }); });
        task.resolve(round);
        // Waits for the registration to finish. Since resolve() has returned too, whichever side
        // was to call the handler has done so before the count is read.
        registrar.get();
        EXPECT_EQ(calls.load(), 1);
    }
}
