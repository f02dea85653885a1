#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <string>
#include <thread>

namespace {

TEST(SignalTest, CallsEveryFunctionInConnectionOrderWithTheArguments)
{
    lsignal::signal<void(int, const std::string&)> signal;
    std::vector<std::string> calls;
    for (int i = 0; i < 4; ++i) {
        signal.create_connection([&calls, i](int value, const std::string& text) {
            calls.push_back(std::to_string(i) + ":" + std::to_string(value) + text);
        });
    }
    signal(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"0:7x", "1:7x", "2:7x", "3:7x"}));
}

TEST(SignalTest, AnswersTheLastResultOrAValueInitialisedOne)
{
    lsignal::signal<int(int)> signal;
    EXPECT_EQ(signal(3), 0);
    signal.connect([](int v) { return v + 1; });
    signal.connect([](int v) { return v * 10; });
    EXPECT_EQ(signal(3), 30);
}

TEST(SignalTest, DisconnectedAndLockedConnectionsAreNotCalled)
{
    lsignal::signal<void()> signal;
    int first = 0;
    int second = 0;
    lsignal::connection a = signal.connect([&] { ++first; });
    lsignal::connection b = signal.connect([&] { ++second; });
    b.set_lock(true);
    signal();
    a.disconnect();
    b.set_lock(false);
    signal();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(a.connected());
    EXPECT_EQ(signal.size(), 1u);

    signal.set_lock(true);
    signal();
    EXPECT_EQ(second, 1);
}

TEST(SignalTest, DestroyingTheSlotEndsItsConnectionsOnly)
{
    lsignal::signal<void()> signal;
    int owned = 0;
    int free = 0;
    signal.connect([&] { ++free; });
    {
        lsignal::slot owner;
        signal.create_connection([&] { ++owned; }, &owner);
        signal();
    }
    signal();
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(free, 2);
}

TEST(SignalTest, ASlotMayOutliveItsSignal)
{
    lsignal::slot owner;
    lsignal::connection c;
    {
        lsignal::signal<void()> signal;
        c = signal.create_connection([] {}, &owner);
    }
    EXPECT_FALSE(c.connected());
    c.disconnect();
}

TEST(SignalTest, AFunctionMayDisconnectItselfAndLaterOnesDuringACall)
{
    lsignal::signal<void()> signal;
    std::vector<int> calls;
    lsignal::connection self;
    lsignal::connection later;
    self = signal.connect([&] {
        calls.push_back(0);
        self.disconnect();
        later.disconnect();
    });
    signal.connect([&] { calls.push_back(1); });
    later = signal.connect([&] { calls.push_back(2); });
    signal();
    signal();
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 1}));
}

TEST(SignalTest, AFunctionMayDestroyTheSlotOfConnectionsThatFollow)
{
    lsignal::signal<void()> signal;
    auto owner = std::make_unique<lsignal::slot>();
    int ownedCalls = 0;
    signal.connect([&] { owner.reset(); });
    signal.create_connection([&] { ++ownedCalls; }, owner.get());
    signal();
    signal();
    EXPECT_EQ(ownedCalls, 0);
}

TEST(SignalTest, ConnectionsMadeDuringACallRunFromTheNextCall)
{
    lsignal::signal<void()> signal;
    int added = 0;
    signal.connect([&] { signal.connect([&] { ++added; }); });
    signal();
    EXPECT_EQ(added, 0);
    signal();
    EXPECT_EQ(added, 1);
}

TEST(SignalTest, AFunctionMayFireTheSameSignalAgain)
{
    lsignal::signal<void(int)> signal;
    std::vector<int> seen;
    signal.connect([&](int depth) {
        seen.push_back(depth);
        if (depth < 2) {
            signal(depth + 1);
        }
    });
    signal(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(SignalTest, ADisconnectFromAnotherThreadWaitsForTheCallInProgress)
{
    lsignal::signal<void()> signal;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> releaseFuture = release.get_future().share();
    std::atomic<bool> running{false};
    lsignal::connection c = signal.connect([&] {
        running = true;
        entered.set_value();
        releaseFuture.wait();
        running = false;
    });
    std::thread caller([&] { signal(); });
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    std::promise<bool> disconnected;
    std::thread disconnector([&] {
        c.disconnect();
        disconnected.set_value(running.load());
    });
    release.set_value();
    auto result = disconnected.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(result.get());
    caller.join();
    disconnector.join();
}

TEST(SignalTest, ACopiedSignalStartsWithoutConnections)
{
    lsignal::signal<void()> signal;
    int calls = 0;
    signal.connect([&] { ++calls; });
    lsignal::signal<void()> copy(signal);
    copy();
    EXPECT_EQ(calls, 0);
}

TEST(SignalTest, ConnectionCleanerEndsItsConnections)
{
    lsignal::signal<void()> signal;
    int calls = 0;
    {
        lsignal::connection_cleaner cleaner;
        cleaner += signal.connect([&] { ++calls; });
        signal();
    }
    signal();
    EXPECT_EQ(calls, 1);
}

class Observer : public SignalContainer {
public:
    explicit Observer(lsignal::signal<void(int)>& signal, std::vector<int>& seen)
    {
        for (int i = 0; i < 3; ++i) {
            signal.create_connection([&seen, i](int v) { seen.push_back(v * 10 + i); }, obtainSlot());
        }
    }
};

TEST(SignalContainerTest, DestroyingTheContainerDisconnectsEveryConnection)
{
    lsignal::signal<void(int)> signal;
    std::vector<int> seen;
    {
        Observer observer(signal, seen);
        signal(1);
    }
    signal(2);
    EXPECT_EQ(seen, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(signal.size(), 0u);
}

TEST(SignalContainerTest, DestroyingTheContainerDuringACallIsSafe)
{
    lsignal::signal<void(int)> signal;
    std::vector<int> seen;
    std::unique_ptr<Observer> observer;
    // Connected first, so it runs before the observer's own functions and drops them.
    signal.connect([&](int) { observer.reset(); });
    observer = std::make_unique<Observer>(signal, seen);
    signal(5);
    signal(6);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(signal.size(), 1u);
}

TEST(SignalContainerTest, ClearingEndsTheConnectionsAndTheContainerStaysUsable)
{
    lsignal::signal<void()> signal;
    SignalContainer container;
    int calls = 0;
    signal.create_connection([&] { ++calls; }, container.obtainSlot());
    container.clearSlots();
    signal();
    signal.create_connection([&] { ++calls; }, container.obtainSlot());
    signal();
    EXPECT_EQ(calls, 1);
}

TEST(SignalContainerTest, ACopyDoesNotShareTheConnections)
{
    lsignal::signal<void()> signal;
    int calls = 0;
    auto original = std::make_unique<SignalContainer>();
    signal.create_connection([&] { ++calls; }, original->obtainSlot());
    SignalContainer copy(*original);
    original.reset();
    signal();
    EXPECT_EQ(calls, 0);
}

} // namespace
