// Main-thread dispatch, timers, event loops, scope guards, worker tasks and combinators.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <list>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "CapturingLogger.h"
#include "QtTestLoop.h"
#include "base/Defer.h"
#include "tasks/AfterAll.h"
#include "tasks/AsyncTask.h"
#include "tasks/Dispatch.h"
#include "tasks/EventLoop.h"
#include "tasks/MainThread.h"
#include "tasks/ModalLoop.h"

using namespace Vistrel;
using testsupport::ProcessUntil;

// Supplies the application object that queued calls need, built anew for each test and destroyed
// after it. Tests that must run without one use plain TEST instead of this fixture.
class Dispatch : public ::testing::Test {
protected:
    testsupport::QtApplication application;
};

TEST_F(Dispatch, DispatchedCallRunsAfterTheCallerReturnsInQueueOrder)
{
    std::vector<int> order;
    // The flag true forces queueing even though the caller is already on the main thread. With
    // false the callable would run inline, before the call returns.
    InvokeOnMainThread([&] { order.push_back(1); }, true);
    Task<int> task = DispatchTask([&] {
        order.push_back(2);
        return 5;
    });
    EXPECT_TRUE(task.isPending());
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    int value = 0;
    // The task has already resolved, so the handler is called during its registration with the
    // stored value.
    task.onResolve([&](int v) { value = v; });
    EXPECT_EQ(value, 5);

    Task<void> nothing = DispatchTask([] {});
    ASSERT_TRUE(ProcessUntil([&] { return nothing.isResolved(); }));
    // Without a callable, the task merely marks that the main loop has come round.
    Task<void> turn = DispatchTask();
    ASSERT_TRUE(ProcessUntil([&] { return turn.isResolved(); }));
}

TEST_F(Dispatch, ThrowingCallableRejectsTheTaskNotTheCaller)
{
    Task<int> task;
    // The callable throws later, when the queue is processed, so the exception can only surface
    // through the task and not at this call.
    EXPECT_NO_THROW(task = DispatchTask([]() -> int { throw Exception("x"); }));
    ASSERT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
    ASSERT_TRUE(task.isRejected());
    EXPECT_STREQ(task.error()->what(), "x");
}

// No fixture here, so no application object exists. Queueing must then throw, while an inline call
// on the main thread needs no queue and still works.
TEST(DispatchWithoutQt, QueueingNeedsAnApplicationObject)
{
    try {
        DispatchTask([] { return 1; });
        FAIL() << "expected an exception";
    } catch (Exception const& error) {
        EXPECT_STREQ(error.what(), "QCoreApplication instance not found");
    }
    bool ran = false;
    Task<void> inline_ = InvokeOnMainThread([&] { ran = true; }, false);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(inline_.isResolved());
}

TEST_F(Dispatch, InvokeFromAWorkerRunsOnTheMainThread)
{
    EXPECT_TRUE(InMainThread());
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        EXPECT_FALSE(InMainThread());
        // From a worker, false still means queueing, because the call has to move to the main
        // thread.
        InvokeOnMainThread(
            [&] {
                // Set before done, so that once the main thread sees done, this result is already
                // in place.
                ranOnMain = InMainThread();
                done = true;
            },
            false);
    });
    // The join comes before any events are processed. It returns only because the worker does not
    // wait for its queued call; a blocking invoke would deadlock here.
    worker.join();
    ASSERT_TRUE(ProcessUntil([&] { return done.load(); }));
    EXPECT_TRUE(ranOnMain);

    Task<void> forced = InvokeOnMainThread([] {}, true);
    EXPECT_TRUE(forced.isPending());
    // Runs inline, so the task is already rejected when the call returns, and the exception does
    // not reach the caller.
    Task<void> failing = InvokeOnMainThread([] { throw std::runtime_error("disk full"); }, false);
    ASSERT_TRUE(failing.isRejected());
    EXPECT_STREQ(failing.error()->what(), "disk full");
}

TEST_F(Dispatch, TimersLiveAsLongAsTheirHandle)
{
    int released = 0;
    // The returned handle is dropped at once, which cancels the timer before any event is
    // processed. The count must still be 0 at the end.
    OnTimeout([&] { ++released; }, 0.001, false).reset();
    int once = 0;
    std::shared_ptr<void> kept = OnTimeout([&] { ++once; }, 0.001, false);
    int repeats = 0;
    std::shared_ptr<void> interval = OnInterval([&] { ++repeats; }, 0.001);
    ASSERT_TRUE(ProcessUntil([&] { return once == 1 && repeats >= 3; }));
    // Releasing the handle stops the interval. The count is taken straight after it, with no
    // events processed in between.
    interval.reset();
    int const stoppedAt = repeats;
    bool tick = false;
    // Waits for 0.02, which is 20 times the interval of 0.001, so an interval that had survived
    // its handle would have raised the count by then.
    std::shared_ptr<void> later = OnTimeout([&] { tick = true; }, 0.02, false);
    ASSERT_TRUE(ProcessUntil([&] { return tick; }));
    EXPECT_EQ(released, 0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, stoppedAt);
}

TEST_F(Dispatch, TimerThatReleasesItsOwnHandleStopsSafely)
{
    std::shared_ptr<void> handle;
    int shots = 0;
    // The callback can run only when events are processed, so the handle has been assigned by the
    // time the callback resets it. The timer, together with the callback it is executing, must
    // survive that release until the call ends.
    handle = OnInterval(
        [&] {
            ++shots;
            handle.reset();
        },
        0.001);
    bool later = false;
    // 0.05 leaves room for about 50 further shots of the 0.001 interval, yet just one may have
    // happened.
    std::shared_ptr<void> probe = OnTimeout([&] { later = true; }, 0.05, false);
    ASSERT_TRUE(ProcessUntil([&] { return later; }));
    EXPECT_EQ(shots, 1);
}

TEST_F(Dispatch, ThrowingTimerIsLoggedAtEveryShotAndKeepsFiring)
{
    testsupport::LogCapture capture;
    int shots = 0;
    std::shared_ptr<void> timer = OnInterval(
        [&] {
            ++shots;
            throw std::runtime_error("tick failed");
        },
        0.001);
    // Reaching three shots already shows that an exception neither stops the timer nor escapes
    // into the event loop.
    ASSERT_TRUE(ProcessUntil([&] { return shots >= 3; }));
    timer.reset();
    int logged = 0;
    for (std::string const& text : capture.logger().texts()) {
        // The match is on the whole line, level word included, so other captured lines do not
        // count.
        logged += text == "ERROR Timeout exception: tick failed" ? 1 : 0;
    }
    EXPECT_GE(logged, 3);
}

TEST_F(Dispatch, WaitResolvesOnALaterTurn)
{
    Task<void> waited = Wait(0);
    // Even a wait of 0 goes through the event loop and does not resolve inside the call.
    EXPECT_TRUE(waited.isPending());
    ASSERT_TRUE(ProcessUntil([&] { return waited.isResolved(); }));
}

TEST_F(Dispatch, EventLoopsDoNotNest)
{
    std::string nestedError;
    bool processedInside = false;
    bool processedTooDeep = false;
    // Queued now, but run only once RunEventLoop starts further down. The checks inside therefore
    // execute at loop depth 1.
    InvokeOnMainThread(
        [&] {
            EXPECT_TRUE(InEventLoop());
            try {
                RunEventLoop();
            } catch (Exception const& error) {
                nestedError = error.what();
            }
            // Queued from inside the running loop. ProcessEvents(false) must leave it waiting, and
            // ProcessEvents(true) then runs it one level deeper.
            InvokeOnMainThread(
                [&] {
                    processedInside = true;
                    // Queued at depth 2, where even ProcessEvents(true) refuses to go deeper, so
                    // the flag is still false at the check that follows.
                    InvokeOnMainThread([&] { processedTooDeep = true; }, true);
                    ProcessEvents(true); // depth 2: does nothing
                    EXPECT_FALSE(processedTooDeep);
                },
                true);
            ProcessEvents(false); // depth 1: does nothing
            EXPECT_FALSE(processedInside);
            ProcessEvents(true);
            EXPECT_TRUE(processedInside);
            // Ends the loop that is running this callable; the code 7 comes back as the return
            // value of RunEventLoop.
            QCoreApplication::exit(7);
        },
        true);
    EXPECT_FALSE(InEventLoop());
    EXPECT_EQ(RunEventLoop(), 7);
    EXPECT_EQ(nestedError, "Can't nest event loops.");
    EXPECT_FALSE(InEventLoop());
}

TEST_F(Dispatch, ProcessEventsBeforeTheLoopRunsEverything)
{
    bool ran = false;
    InvokeOnMainThread([&] { ran = true; }, true);
    // Outside a loop the flag false does not hold processing back, unlike at depth 1 in the test
    // above.
    ProcessEvents(false);
    EXPECT_TRUE(ran);
    std::thread worker([] { EXPECT_FALSE(InEventLoop()); });
    worker.join();
}

TEST(ModalLoop, OnlyTheMainThreadAsksAboutModalWidgets)
{
    // QApplication keeps references to argc and argv, so they are declared first and outlive it.
    // The test builds its own application because a QDialog needs QApplication, not just a core
    // application.
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QDialog dialog;
    bool modalSeen = false;
    bool workerSeen = true;
    // exec() blocks, so the checks are queued beforehand and run inside the dialog's own loop.
    QTimer::singleShot(0, [&] {
        modalSeen = InModalLoop();
        std::thread worker([&] { workerSeen = InModalLoop(); });
        // Joined while the dialog is still modal, so the thread is the one difference between the
        // two answers.
        worker.join();
        // Ends exec(); without it the test would hang.
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(modalSeen);
    EXPECT_FALSE(workerSeen);
    EXPECT_FALSE(InModalLoop());
}

TEST(ScopeGuards, PushRestoresAndDeferRunsOnceEvenOnException)
{
    int value = 3;
    int deferred = 0;
    try {
        // Remembers the 3 and puts it back during unwinding, after the body has changed the value
        // to 4.
        Push<int> guard(value);
        Defer once([&] { ++deferred; });
        value = 4;
        throw std::runtime_error("leave");
    } catch (std::runtime_error const&) {
    }
    EXPECT_EQ(value, 3);
    EXPECT_EQ(deferred, 1);
}

// A throwing deferred action used to end the process from the guard's destructor.
TEST(ScopeGuards, ThrowingDeferredActionIsLoggedNotFatal)
{
    testsupport::LogCapture capture;
    {
        Defer failing([] { throw std::runtime_error("reset failed"); });
    }
    EXPECT_TRUE(capture.logger().contains("ERROR Deferred action failed: reset failed"));
}

// AsyncTask used to block its caller until the callable had finished.
TEST_F(Dispatch, AsyncTaskReturnsAtOnceAndSettlesOnTheMainThread)
{
    std::promise<void> release;
    // The gate holds the worker back until the pending state has been checked. A shared_future can
    // be copied into the callable, which a plain future cannot.
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<bool> settledOnMain{false};
    Task<std::filesystem::path> task = AsyncTask([gate] {
        gate.wait();
        return std::filesystem::path("/tmp/export.vur");
    });
    EXPECT_TRUE(task.isPending());
    // Registered before the gate opens, so this handler is called by the settling itself and
    // records the thread that does it.
    task.onResolve([&](std::filesystem::path const&) { settledOnMain = InMainThread(); });
    release.set_value();
    ASSERT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
    EXPECT_TRUE(settledOnMain);
    std::filesystem::path value;
    task.onResolve([&](std::filesystem::path const& path) { value = path; });
    EXPECT_EQ(value, "/tmp/export.vur");
}

TEST_F(Dispatch, AsyncTaskFailureKeepsItsType)
{
    Task<int> task = AsyncTask([]() -> int { throw CancelException("Cancelled"); });
    bool sawCancel = false;
    // The main thread settles the task and has not processed events yet, so this handler is
    // registered in time even if the worker has already thrown. That matters because late handlers
    // see a copy of type Exception, not CancelException.
    task.onReject(
        [&](std::exception const& error) { sawCancel = dynamic_cast<CancelException const*>(&error) != nullptr; });
    ASSERT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
    EXPECT_TRUE(sawCancel);

    // An int is no std::exception, yet the task must still end up rejected instead of staying
    // pending.
    Task<int> foreign = AsyncTask([]() -> int { throw 5; });
    ASSERT_TRUE(ProcessUntil([&] { return !foreign.isPending(); }));
    EXPECT_TRUE(foreign.isRejected());
}

TEST_F(Dispatch, AsyncTaskMayWaitForTheMainThread)
{
    Task<int> task = AsyncTask([] {
        std::promise<int> fromMain;
        std::future<int> answer = fromMain.get_future();
        InvokeOnMainThread([&] { fromMain.set_value(InMainThread() ? 1 : 0); }, false);
        // Blocks the worker until the main thread has run the queued call. This works only because
        // AsyncTask returned at once and left the main thread free to process events.
        return answer.get();
    });
    ASSERT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
    int value = 0;
    task.onResolve([&](int v) { value = v; });
    EXPECT_EQ(value, 1);
}

// Without a main loop the worker's result used to stay pending for ever.
TEST(AsyncTaskWithoutQt, SettlesOnTheWorkerWithAWarning)
{
    testsupport::LogCapture capture;
    std::promise<void> settled;
    Task<int> task = AsyncTask([] { return 3; });
    task.onFinish([&] { settled.set_value(); });
    // With no event loop to pump, the test blocks on a future. The limit turns a task that never
    // settles into a failure instead of a hang.
    ASSERT_EQ(settled.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(task.isResolved());
    bool warned = false;
    for (std::string const& text : capture.logger().texts()) {
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        warned = warned || text.rfind("WARN No main loop to settle a worker task on", 0) == 0;
    }
    EXPECT_TRUE(warned);
}

TEST(AfterAll, EmptyAndAlreadySettledInputs)
{
    // With no inputs there is nothing to wait for, so the result is resolved on return in both
    // modes.
    EXPECT_TRUE(AfterAll(std::list<Task<void>>{}, true).isResolved());
    EXPECT_TRUE(AfterAll(std::vector<Task<void>>{}, false).isResolved());
    std::vector<Task<void>> done{Resolve(), Resolve<void>()};
    EXPECT_TRUE(AfterAll(done, false).isResolved());
    std::vector<Task<void>> oneFailed{Resolve(), Task<void>(std::runtime_error("early"))};
    // The rejection came before the call, so the result is already rejected when it is handed
    // back.
    Task<void> failed = AfterAll(oneFailed, false);
    ASSERT_TRUE(failed.isRejected());
    EXPECT_STREQ(failed.error()->what(), "early");
}

TEST(AfterAll, WaitForAllCountsRejectionsAndNeverRejects)
{
    // Moves the rejected input through all three positions. With index 1 the order is resolve,
    // reject, resolve; the result stays pending before each of them and resolves after the third.
    for (int rejectedIndex = 0; rejectedIndex < 3; ++rejectedIndex) {
        std::vector<Task<void>> inputs(3);
        Task<void> all = AfterAll(inputs, true);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(all.isPending());
            if (i == rejectedIndex) {
                inputs[i].reject(std::runtime_error("one"));
            } else {
                inputs[i].resolve();
            }
        }
        EXPECT_TRUE(all.isResolved());
    }
}

TEST(AfterAll, FirstRejectionWinsWithoutWaitForAll)
{
    std::vector<Task<void>> inputs(3);
    Task<void> all = AfterAll(inputs, false);
    std::exception const* seen = nullptr;
    all.onReject([&](std::exception const& error) { seen = &error; });
    // A named object gives an address to compare. The handler must receive this very object, not a
    // copy, so its full type is still available.
    std::runtime_error second("second failed");
    inputs[1].reject(second);
    EXPECT_EQ(seen, &second);
    inputs[0].resolve();
    // Comes after the result has settled, so the text remains that of the second input.
    inputs[2].reject(std::runtime_error("third"));
    EXPECT_STREQ(all.error()->what(), "second failed");
}

TEST(AfterAll, InputsSettledFromManyThreadsCountOnce)
{
    std::vector<Task<void>> inputs(64);
    Task<void> all = AfterAll(inputs, true);
    std::vector<std::thread> threads;
    for (Task<void>& input : inputs) {
        // The captured copy shares its state with the input that AfterAll watches, so resolving
        // the copy counts. One lost update among the 64 threads would leave the result pending
        // after the joins.
        threads.emplace_back([input] { input.resolve(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(all.isResolved());
}

TEST(ResolveHelpers, MakeResolvedTasks)
{
    Task<std::string> text = Resolve(std::string("cached"));
    bool ranInside = false;
    text.then([&](std::string const&) { ranInside = true; });
    EXPECT_TRUE(ranInside);
    Task<int> pending;
    // The address of the shared state identifies a task, so this shows that Resolve hands an
    // existing task through instead of wrapping it in a new one.
    EXPECT_EQ(&Resolve(pending).data(), &pending.data());
}
