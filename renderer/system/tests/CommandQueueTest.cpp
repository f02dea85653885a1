// The command queues: order, pauses by the wait flag and by interrupt(n), the drain signal, and
// the grammar of one console line with its echo, protection and error lines.

#include "SystemTestSupport.h"

#include "system/CommandHandler.h"
#include "system/Console.h"
#include "system/ConsoleCommand.h"

#include "cvars/CVarRegistry.h"

namespace vistrel::renderer::system::testing {
namespace {

using Queue = CommandHandler::QueueType;

class CommandQueues : public ::testing::Test {
protected:
    CommandQueues()
        : folder(freshTestFolder())
        , filesystem(folder / "install", folder / "user", 0)
        , console(registry, filesystem, commands, ConsoleConfigLists{})
    {
        commands.getDrainSignal().create_connection([this] { ++drains; }, &slot);
    }

    // Queues a lambda that appends `mark` to `ran`.
    void mark(int value, Queue queue = Queue::AfterPresent)
    {
        commands.enqueueLambda([this, value] { ran.push_back(value); }, nullptr, queue);
    }
    void line(const std::string& text, bool quiet = false, bool checkProtected = false,
              std::shared_ptr<vistrel::Event> event = nullptr, std::shared_ptr<std::string> failure = nullptr)
    {
        commands.enqueue(
            std::make_unique<ConsoleCommand>(console, registry, text, quiet, checkProtected, event, failure),
            Queue::AfterPresent);
    }
    void run() { commands.processQueue(Queue::AfterPresent); }
    std::string lastConsoleLine() const
    {
        const auto history = console.getHistory();
        return history.empty() ? std::string() : history.back().text;
    }

    LogLines log;
    std::filesystem::path folder;
    CVarRegistry registry;
    FilesystemBase filesystem;
    CommandHandler commands;
    Console console;
    lsignal::slot slot;
    std::vector<int> ran;
    int drains = 0;
};

TEST_F(CommandQueues, RunInOrderAndFireTheDrainSignalOnceWhenEmptied)
{
    mark(1);
    mark(2);
    mark(3);
    run();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(drains, 1);
    run();
    EXPECT_EQ(drains, 1) << "an empty queue at the start of a run fires nothing";
}

TEST_F(CommandQueues, AWaitFlaggedVariableSkipsOneRunBeforeTheRest)
{
    mark(1);
    line("processCommands 1");
    mark(3);
    run();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(drains, 0) << "a run that stops at a wait flag does not drain";
    run();
    EXPECT_EQ(ran, (std::vector<int>{1})) << "the pause is counted down";
    run();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(drains, 1);
}

TEST_F(CommandQueues, InterruptPausesBothQueuesForThatManyRuns)
{
    commands.interrupt(3);
    mark(1);
    mark(2, Queue::BeforePresent);
    for (int i = 0; i < 3; ++i) {
        run();
        commands.processQueue(Queue::BeforePresent);
    }
    EXPECT_TRUE(ran.empty());
    run();
    commands.processQueue(Queue::BeforePresent);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(CommandQueues, WaitForNFramesPausesAndResetsTheVariable)
{
    line("waitfor_n_frames 3", true);
    mark(1);
    run();
    EXPECT_EQ(registry.waitfor_n_frames.value, 0);
    for (int i = 0; i < 3; ++i) {
        run();
    }
    EXPECT_TRUE(ran.empty());
    run();
    EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST_F(CommandQueues, AThrowingLambdaLeavesTheRunAndKeepsTheRestQueued)
{
    auto event = std::make_shared<vistrel::Event>();
    commands.enqueueLambda(std::function<void()>(), event, Queue::AfterPresent);
    mark(2);
    EXPECT_THROW(run(), std::bad_function_call);
    EXPECT_EQ(event->getCount(), 0u);
    run();
    EXPECT_EQ(ran, (std::vector<int>{2}));
}

TEST_F(CommandQueues, ACommandMayQueueAnotherThatRunsInTheSameRun)
{
    commands.enqueueLambda([this] { mark(7); }, nullptr, Queue::AfterPresent);
    run();
    EXPECT_EQ(ran, (std::vector<int>{7}));
}

struct LineCase {
    const char* name;
    std::string line;
    bool quiet;
    bool checkProtected;
    // The console's newest line afterwards ("" when none is expected).
    std::string consoleLine;
    std::string logLine;
    bool failed;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConsoleLines : public CommandQueues, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ConsoleLines, AreProcessedWithEchoAndErrorLines)
{
    const LineCase& c = GetParam();
    auto event = std::make_shared<vistrel::Event>();
    auto failure = std::make_shared<std::string>();
    line(c.line, c.quiet, c.checkProtected, event, failure);
    run();
    EXPECT_EQ(event->getCount(), 1u) << "notified whatever the outcome";
    EXPECT_EQ(lastConsoleLine(), c.consoleLine);
    if (!c.logLine.empty()) {
        EXPECT_TRUE(log.contains(c.logLine)) << c.logLine;
    }
    EXPECT_EQ(!failure->empty(), c.failed) << *failure;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ConsoleLines,
    ::testing::Values(LineCase{"Blank", "", false, true, "", "", false},
                      LineCase{"Comment", "  # g_delay 5", false, true, "", "", false},
                      LineCase{"Echo", "g_delay 5", false, false, "g_delay 5", "", false},
                      LineCase{"FoldedName", "G_DELAY 7", false, false, "g_delay 7", "", false},
                      LineCase{"Unknown", "unknownvar 3", false, true, "exception: CVar 'unknownvar' not found",
                               "Caught exception on processing CVar 'unknownvar': CVar 'unknownvar' not found", true},
                      LineCase{"UnknownQuiet", "unknownvar 3", true, false, "",
                               "Caught exception on processing CVar 'unknownvar'", true},
                      LineCase{"BadValue", "g_delay lots", true, false, "",
                               "Caught exception on processing CVar 'g_delay'", true},
                      LineCase{"ProtectedTyped", "showGui 0", false, true, "showGui is protected.",
                               "Tried to invoke protected command showGui", true},
                      LineCase{"ProtectedFromFile", "showGui 0", true, false, "", "", false}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(CommandQueues, BoolValuesFollowTheConsoleRules)
{
    registry.showGui.set(true, SignalingMode::Silent);
    line("showGui", true);
    run();
    EXPECT_TRUE(registry.showGui.value) << "no value leaves a bool alone";
    line("SHOWGUI 0", true);
    run();
    EXPECT_FALSE(registry.showGui.value);
    line("showGui off", true);
    run();
    EXPECT_TRUE(registry.showGui.value) << "any text but 0 is true";
}

TEST_F(CommandQueues, OnlyTheFirstBlankSeparatesNameAndValue)
{
    line("addDataDir /Models/a b", true);
    run();
    EXPECT_EQ(registry.addDataDir.value, "/Models/a b");
    EXPECT_EQ(registry.addDataDir.getConsoleParams(), (std::vector<std::string>{"addDataDir", "/Models/a", "b"}));
}

} // namespace
} // namespace vistrel::renderer::system::testing
