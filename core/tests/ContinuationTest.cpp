// Continuations, error continuations, finally, the void adaptor and the cached task.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CapturingLogger.h"
#include "tasks/Task.h"
#include "text/String.h"

using namespace Vistrel;

TEST(VoidAdaptor, YieldsTheResultOrTheNullPlaceholder)
{
    int calls = 0;
    auto none = DevoidInvoke([&] { ++calls; });
    static_assert(std::is_same_v<decltype(none), Null>);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DevoidInvoke([](int a) { return a * 2; }, 21), 42);
    EXPECT_EQ(DevoidInvoke([] { return std::filesystem::path("/a/b"); }), std::filesystem::path("/a/b"));

    std::runtime_error error("x");
    std::exception const* seen = nullptr;
    DevoidInvoke([&](auto const& e) { seen = &e; }, static_cast<std::exception const&>(error));
    EXPECT_EQ(seen, &error);
    EXPECT_THROW(DevoidInvoke([] { throw std::logic_error("y"); }), std::logic_error);
}

TEST(Then, ResolvedSourceRunsTheContinuationInsideThen)
{
    Task<int> source(2);
    Task<int> next = source.then([](int value) { return value * 3; });
    int seen = 0;
    next.onResolve([&](int value) { seen = value; });
    EXPECT_EQ(seen, 6);

    bool ran = false;
    Task<void> done = source.then([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(done.isResolved());
}

TEST(Then, RejectedSourcePassesTheStoredErrorWithoutRunningTheContinuation)
{
    Task<int> source(std::runtime_error("broken"));
    bool ran = false;
    Task<int> next = source.then([&](int value) {
        ran = true;
        return value;
    });
    EXPECT_FALSE(ran);
    ASSERT_TRUE(next.isRejected());
    EXPECT_STREQ(next.error()->what(), "broken");
}

TEST(Then, TaskContinuationsAreFollowed)
{
    Task<int> source;
    Task<std::string> inner;
    Task<std::string> next = source.then([&](int) { return inner; });
    source.resolve(1);
    EXPECT_TRUE(next.isPending());
    std::vector<double> progress;
    next.onProgress([&](double value) { progress.push_back(value); });
    inner.progress(0.5);
    inner.resolve("done");
    std::string seen;
    next.onResolve([&](std::string const& value) { seen = value; });
    EXPECT_EQ(seen, "done");
    EXPECT_EQ(progress, (std::vector<double>{0.5}));

    Task<int> immediate = Task<void>(nullptr).then([] { return Task<int>(4); });
    EXPECT_TRUE(immediate.isResolved());
}

TEST(Then, ContinuationExceptionsRejectButForeignThrowsPassThrough)
{
    Task<int> source;
    bool cancelSeen = false;
    Task<int> next = source.then([](int) -> int { throw CancelException("Cancelled"); });
    next.onReject(
        [&](std::exception const& error) { cancelSeen = dynamic_cast<CancelException const*>(&error) != nullptr; });
    source.resolve(1);
    EXPECT_TRUE(cancelSeen);

    Task<int> other;
    Task<int> pending = other.then([](int) -> int { throw 42; });
    EXPECT_THROW(other.resolve(1), int);
    EXPECT_TRUE(pending.isPending());
}

TEST(Then, ProgressAndCancelTravelAlongTheChain)
{
    Task<int> source;
    int cancels = 0;
    source.onCancel([&] { ++cancels; });
    Task<int> next = source.then([](int value) { return value; });
    double seen = 0;
    next.onProgress([&](double value) { seen = value; });
    source.progress(0.5);
    EXPECT_EQ(seen, 0.5);
    next.cancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(source.isPending());
    EXPECT_TRUE(next.isPending());
}

TEST(Then, CancelOfAReturnedTaskReachesItsInnerTask)
{
    Task<int> source;
    Task<int> inner;
    int innerCancels = 0;
    inner.onCancel([&] { ++innerCancels; });
    Task<int> next = source.then([&](int) { return inner; });
    source.resolve(1);
    next.cancel();
    EXPECT_EQ(innerCancels, 1);
}

TEST(Then, ChainingAndDroppingTheValue)
{
    Task<String> source;
    Task<void> dropped = source.then<void>();
    Task<String> given;
    Task<String> same = source.then(given);
    same.onResolve([](String const&) {});
    EXPECT_EQ(&same.data(), &given.data());
    source.resolve(String("text"));
    EXPECT_TRUE(dropped.isResolved());
    EXPECT_TRUE(given.isResolved());

    Task<String> failing;
    Task<void> droppedFailure = failing.then<void>();
    std::exception const* seen = nullptr;
    droppedFailure.onReject([&](std::exception const& error) { seen = &error; });
    std::runtime_error error("gone");
    failing.reject(error);
    EXPECT_EQ(seen, &error);
}

TEST(Then, ContinuationsOfOneSourceRunInOrderEachToItsEnd)
{
    Task<int> source;
    std::string order;
    source.then([&](int) { order += "1"; }).then([&] { order += "a"; });
    source.then([&](int) { order += "2"; });
    source.resolve(0);
    EXPECT_EQ(order, "1a2");
}

TEST(Except, PassesValuesAndRecoversErrors)
{
    Task<int> resolved;
    bool handled = false;
    Task<int> passed = resolved.except([&](std::exception const&) {
        handled = true;
        return 0;
    });
    resolved.resolve(9);
    int seen = 0;
    passed.onResolve([&](int value) { seen = value; });
    EXPECT_EQ(seen, 9);
    EXPECT_FALSE(handled);

    Task<void> failing;
    Task<void> recovered = failing.except([](std::exception const&) {});
    failing.reject(std::runtime_error("x"));
    EXPECT_TRUE(recovered.isResolved());

    Task<void> rethrowing;
    Task<void> still = rethrowing.except([](std::exception const& error) { throw Exception(error); });
    Task<void> further = still.then([] {});
    rethrowing.reject(std::runtime_error("again"));
    ASSERT_TRUE(further.isRejected());
    EXPECT_STREQ(further.error()->what(), "again");
}

TEST(Except, LateHandlerSeesTheStoredCopyAndRunsInsideExcept)
{
    Task<void> source;
    source.reject(CancelException("Cancelled"));
    bool ran = false;
    bool sawCancelType = true;
    source.except([&](std::exception const& error) {
        ran = true;
        sawCancelType = dynamic_cast<CancelException const*>(&error) != nullptr;
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(sawCancelType);
}

TEST(Except, ExceptHandlersRunBeforeFinallyHandlersWhateverTheCallOrder)
{
    Task<void> source;
    std::string order;
    source.finally([&] { order += "F"; });
    source.except([&](std::exception const&) { order += "E"; });
    source.except([&](std::exception const&) { order += "G"; });
    source.reject(std::runtime_error("x"));
    EXPECT_EQ(order, "EGF");
}

TEST(Except, CancelledChainCanEndResolved)
{
    Task<void> source;
    source.onCancel([] { throw CancelException("Cancelled"); });
    bool sawCancel = false;
    Task<void> next = source.except(
        [&](std::exception const& error) { sawCancel = dynamic_cast<CancelException const*>(&error) != nullptr; });
    next.cancel();
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(next.isResolved());
}

TEST(Except, TaskFormFollowsTheReturnedTask)
{
    Task<int> source;
    Task<int> retry;
    Task<int> next = source.except([&](std::exception const&) { return retry; });
    source.reject(std::runtime_error("first"));
    EXPECT_TRUE(next.isPending());
    double progress = 0;
    next.onProgress([&](double value) { progress = value; });
    retry.progress(0.3);
    EXPECT_EQ(progress, 0.0);
    retry.reject(std::runtime_error("second"));
    ASSERT_TRUE(next.isRejected());
    EXPECT_STREQ(next.error()->what(), "second");

    Task<int> throwing;
    Task<int> rejected =
        throwing.except([](std::exception const&) -> Task<int> { throw std::runtime_error("no retry"); });
    throwing.reject(std::runtime_error("x"));
    ASSERT_TRUE(rejected.isRejected());
    EXPECT_STREQ(rejected.error()->what(), "no retry");
}

TEST(Finally, RunsOnEitherOutcomeAndStopsTheError)
{
    Task<void> source;
    int runs = 0;
    Task<void> next = source.finally([&] { ++runs; });
    bool errorReached = false;
    next.onReject([&](std::exception const&) { errorReached = true; });
    source.reject(std::runtime_error("x"));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(next.isResolved());
    EXPECT_FALSE(errorReached);

    Task<void> late(nullptr);
    late.finally([&] { ++runs; });
    EXPECT_EQ(runs, 2);
}

// A throwing finally handler used to leave its returned task pending for ever.
TEST(Finally, ThrowingHandlerRejectsTheReturnedTask)
{
    Task<void> source;
    Task<void> next = source.finally([] { throw std::runtime_error("cleanup failed"); });
    EXPECT_NO_THROW(source.resolve());
    ASSERT_TRUE(next.isRejected());
    EXPECT_STREQ(next.error()->what(), "cleanup failed");
}

TEST(Cache, ProducesOnceAndRetriesAfterFailure)
{
    int produced = 0;
    Task<int> pending;
    auto producer = [&] {
        ++produced;
        return pending;
    };
    Task<int> cached;
    cached.cache(producer, true);
    cached.cache(producer, true);
    EXPECT_EQ(produced, 1);
    Task<int> handedOut = cached;
    pending.reject(std::runtime_error("offline"));
    EXPECT_TRUE(cached.isRejected());

    pending = Task<int>(8);
    cached.cache(producer, true);
    EXPECT_EQ(produced, 2);
    EXPECT_TRUE(cached.isResolved());
    EXPECT_TRUE(handedOut.isRejected());
    cached.cache(producer, true);
    EXPECT_EQ(produced, 2);

    Task<int> watched;
    watched.onResolve([](int) {});
    watched.cache(producer, true);
    EXPECT_EQ(produced, 2);
}
