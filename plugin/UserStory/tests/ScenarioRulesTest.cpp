// The scenario framework's and the player's rules: which groups a filter selects, how a
// scenario advances tick by tick, and how the player records the link's traffic and compares
// payloads, with both ends of the scenario channel in this process.

#include "Startup/TestRunVistrel.h"
#include "Startup/TestStartup.h"
#include "TestCore.h"
#include "TestVistrel.h"

#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"
#include "Include/Shared/CerealSerialisable.h"
#include "Include/Shared/ViewManagement/View.h"
#include "plugin/ScenarioMode.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace Vistrel::ScenarioRulesTest {

TEST(ScenarioFilter, SelectsGroupsByWord)
{
    const struct {
        const char* filter;
        unsigned categories;
    } cases[] = {
        {"all", 15},
        {"", 0},
        {"startup_empty", 1},
        {"all,view_management", 4},
        {"startup_simple view_geometry", 10},
        {"startup", 0},
        {"view_management;startup_empty", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.categories, parseTestsFilter(c.filter)) << c.filter;
    }
}

TEST(ScenarioFilter, GroupsQueueTheirScenariosInOrder)
{
    const TestList tests = createTests(StartupEmpty | StartupSimple, ".");
    std::vector<std::string> names;
    for (const auto& test : tests) {
        names.push_back(test->testName());
    }
    EXPECT_EQ((std::vector<std::string>{"TestLoadEmpty", "TestLoadSimpleScene", "TestRunVistrel"}), names);
    // A second scenario of a class queues none of its steps again.
    EXPECT_TRUE(Startup::TestLoadEmpty(false).steps.empty());
    // The report cases' scenarios queue nothing.
    EXPECT_TRUE(Startup::TestRunVistrel(true).steps.empty());
}

TEST(ScenarioFormat, KeepsTheWholeText)
{
    EXPECT_EQ("Test TestLoadEmpty passed", string_format("Test %s passed", "TestLoadEmpty"));
    EXPECT_EQ("x", string_format("%s", "x"));
    EXPECT_EQ("", string_format("%s", ""));
}

// A scenario of given steps, recording how the framework drives it.
class ScriptedScenario final : public ITestProcessor {
public:
    explicit ScriptedScenario(std::string name)
        : m_name(std::move(name))
    {
    }
    void clearState() override
    {
        ++clearCalls;
        for (const Step& step : cleanUp) {
            steps.push_back(step);
        }
        cleared = true;
    }
    std::string testName() const override { return m_name; }
    std::string testCategoryName() const override { return "Rules"; }

    int clearCalls = 0;
    // The steps its clean-up queues (say, waiting for the plug-in's report of an erased scene).
    std::vector<Step> cleanUp;

private:
    std::string m_name;
};

TEST(ScenarioTicks, OneStepPerTickThenClearThenPassed)
{
    gResults.clear();
    auto first = std::make_unique<ScriptedScenario>("first");
    int ran = 0;
    first->steps.push_back([&ran] { return ++ran > 0; });
    first->steps.push_back([&ran] {
        ++ran;
        return TestCore::pushTestResult("Rules", "first", "");
    });
    ScriptedScenario& scenario = *first;
    gAllTests.clear();
    gAllTests.push_back(std::move(first));
    // A second scenario keeps the list from running empty (which would end the run).
    gAllTests.push_back(std::make_unique<ScriptedScenario>("second"));

    TestCore::processEvents();
    EXPECT_EQ(1, ran);
    EXPECT_EQ(1u, scenario.steps.size());
    TestCore::processEvents();
    EXPECT_EQ(2, ran);
    EXPECT_TRUE(scenario.steps.empty());
    EXPECT_EQ(0, scenario.clearCalls);
    TestCore::processEvents();
    EXPECT_EQ(1, scenario.clearCalls);
    ASSERT_EQ(2u, gAllTests.size());
    TestCore::processEvents();
    ASSERT_EQ(1u, gAllTests.size());
    EXPECT_EQ("second", gAllTests.front()->testName());
    EXPECT_EQ((std::vector<std::string>{""}), gResults["Rules"]["first"]);
    gAllTests.clear();
}

TEST(ScenarioTicks, AFailingOrThrowingStepEndsItsScenarioOnly)
{
    gResults.clear();
    gAllTests.clear();
    auto failing = std::make_unique<ScriptedScenario>("failing");
    failing->steps.push_back([] { return TestCore::pushTestResult("Rules", "failing", "Wrong income message"); });
    failing->steps.push_back([] { return true; });
    auto throwing = std::make_unique<ScriptedScenario>("throwing");
    throwing->steps.push_back([]() -> bool { throw std::runtime_error("no such page"); });
    gAllTests.push_back(std::move(failing));
    gAllTests.push_back(std::move(throwing));
    gAllTests.push_back(std::make_unique<ScriptedScenario>("last"));

    TestCore::processEvents();
    ASSERT_EQ(2u, gAllTests.size());
    TestCore::processEvents();
    ASSERT_EQ(1u, gAllTests.size());
    EXPECT_EQ((std::vector<std::string>{"Wrong income message"}), gResults["Rules"]["failing"]);
    EXPECT_EQ((std::vector<std::string>{"Step failed with: no such page"}), gResults["Rules"]["throwing"]);
    gAllTests.clear();
}

// A failed scenario undoes what it did before it goes: its remaining steps are dropped and its
// clean-up runs once, with the steps that the clean-up queues; a failing clean-up step ends it.
TEST(ScenarioTicks, AFailedScenarioStillRunsItsCleanUp)
{
    gResults.clear();
    gAllTests.clear();
    int cleanUpRan = 0;
    bool remainderRan = false;
    const auto failingScenario = [&](const char* name, bool cleanUpPasses) {
        auto scenario = std::make_unique<ScriptedScenario>(name);
        scenario->steps.push_back([name] { return TestCore::pushTestResult("Rules", name, "Wrong income message"); });
        scenario->steps.push_back([&remainderRan] { return remainderRan = true; });
        scenario->cleanUp.push_back([&cleanUpRan, cleanUpPasses, name]() -> StepResult {
            ++cleanUpRan;
            return cleanUpPasses || TestCore::pushTestResult("Rules", name, "No scene to erase");
        });
        scenario->cleanUp.push_back([&cleanUpRan] { return ++cleanUpRan > 0; });
        return scenario;
    };
    gAllTests.push_back(failingScenario("cleans", true));
    gAllTests.push_back(failingScenario("cleanUpFails", false));
    gAllTests.push_back(std::make_unique<ScriptedScenario>("last"));
    auto* cleans = static_cast<ScriptedScenario*>(gAllTests.front().get());

    TestCore::processEvents();
    ASSERT_EQ(3u, gAllTests.size()) << "the clean-up's steps run before the scenario goes";
    EXPECT_EQ(1, cleans->clearCalls);
    EXPECT_EQ(2u, cleans->steps.size());
    TestCore::processEvents();
    TestCore::processEvents();
    EXPECT_EQ(2, cleanUpRan);
    ASSERT_EQ(2u, gAllTests.size()) << "a failed scenario goes once its clean-up is done";
    EXPECT_EQ("cleanUpFails", gAllTests.front()->testName());

    TestCore::processEvents();
    TestCore::processEvents();
    EXPECT_EQ(3, cleanUpRan) << "a failing clean-up step ends its scenario";
    ASSERT_EQ(1u, gAllTests.size());
    EXPECT_EQ("last", gAllTests.front()->testName());
    EXPECT_EQ(0, static_cast<ScriptedScenario&>(*gAllTests.front()).clearCalls)
        << "the next scenario starts afresh, not in the failed one's clean-up";
    EXPECT_FALSE(remainderRan);
    EXPECT_EQ((std::vector<std::string>{"Wrong income message"}), gResults["Rules"]["cleans"]);
    EXPECT_EQ((std::vector<std::string>{"Wrong income message", "No scene to erase"}),
              gResults["Rules"]["cleanUpFails"]);
    gAllTests.clear();
}

// A step waiting for its answer runs again on each tick; the next step's wait begins afresh, and
// a step whose answer does not come within the longest wait fails its scenario with what it
// waited for.
TEST(ScenarioTicks, AWaitingStepRunsAgainUpToTheLongestWait)
{
    ASSERT_EQ(0, setenv("VISTREL_TESTSUITE_WAIT_MS", "60", 1));
    EXPECT_EQ(60, TestCore::longestWaitMs());
    gResults.clear();
    gAllTests.clear();
    auto answered = std::make_unique<ScriptedScenario>("answered");
    int polls = 0;
    answered->steps.push_back(
        [&polls]() -> StepResult { return ++polls < 3 ? StepResult::waiting("the third poll") : StepResult(true); });
    answered->steps.push_back([]() -> StepResult {
        // Each step's wait is its own: this one is past the longest wait at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        return StepResult::waiting("the scene's report");
    });
    answered->steps.push_back([] { return true; });
    gAllTests.push_back(std::move(answered));
    gAllTests.push_back(std::make_unique<ScriptedScenario>("last"));

    for (int tick = 0; tick < 3; ++tick) {
        TestCore::processEvents();
    }
    EXPECT_EQ(3, polls);
    ASSERT_EQ(2u, gAllTests.size());
    EXPECT_EQ(2u, gAllTests.front()->steps.size());
    TestCore::processEvents();
    ASSERT_EQ(2u, gAllTests.size()) << "the first wait of a step never fails it";
    TestCore::processEvents();
    ASSERT_EQ(1u, gAllTests.size());
    const auto& kept = gResults["Rules"]["answered"];
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(0u, kept[0].rfind("Gave up after ", 0)) << kept[0];
    EXPECT_NE(std::string::npos, kept[0].find(" ms: the scene's report")) << kept[0];
    gAllTests.clear();

    // Without a usable setting the longest wait is ten seconds.
    for (const char* setting : {"", "0", "-5", "12x", "9999999"}) {
        ASSERT_EQ(0, setenv("VISTREL_TESTSUITE_WAIT_MS", setting, 1));
        EXPECT_EQ(10000, TestCore::longestWaitMs()) << setting;
    }
    unsetenv("VISTREL_TESTSUITE_WAIT_MS");
    EXPECT_EQ(10000, TestCore::longestWaitMs());
}

// A run's own channel is taken only in the link's form of eight letters or digits.
TEST(ScenarioChannel, TakesTheRunsOwnWhereItIsUsable)
{
    const struct {
        const char* setting;
        const char* channel;
    } cases[] = {
        {"0001a2f3", "0001a2f3"},  {"RunChnl7", "RunChnl7"}, {"", "TstChnnl"},         {"1a2f3", "TstChnnl"},
        {"0001a2f34", "TstChnnl"}, {"../x/y/z", "TstChnnl"}, {"0001 2f3", "TstChnnl"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, setenv("VISTREL_TESTSUITE_CHANNEL", c.setting, 1));
        EXPECT_STREQ(c.channel, TestCore::getChannelID()) << c.setting;
    }
    unsetenv("VISTREL_TESTSUITE_CHANNEL");
    EXPECT_STREQ("TstChnnl", TestCore::getChannelID());
    EXPECT_STREQ("TstChnnl", ChannelID);
}

// The plug-in's polls of the host keep their second unless a scenario run asks for a shorter one
// it can use; outside scenario mode the setting is not read.
TEST(ScenarioPolls, TakeTheRunsPeriodWhereItIsUsable)
{
    const char* const wasOn = std::getenv("VISTREL_TESTSUITE");
    const std::string mode = wasOn != nullptr ? wasOn : "";
    ASSERT_EQ(0, setenv("VISTREL_TESTSUITE", "view_management", 1));
    const struct {
        const char* setting;
        double seconds;
    } cases[] = {
        {"50", 0.05}, {"1", 0.001},  {"1000", 1.0}, {"", 1.0},     {"0", 1.0},
        {"-5", 1.0},  {"1001", 1.0}, {"50ms", 1.0}, {" 50", 0.05}, {"0x10", 1.0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, setenv("VISTREL_TESTSUITE_POLL_MS", c.setting, 1));
        EXPECT_DOUBLE_EQ(c.seconds, Sketchup::Plugin::ScenarioMode::pollSeconds()) << '"' << c.setting << '"';
    }
    ASSERT_EQ(0, setenv("VISTREL_TESTSUITE_POLL_MS", "50", 1));
    unsetenv("VISTREL_TESTSUITE");
    EXPECT_DOUBLE_EQ(1.0, Sketchup::Plugin::ScenarioMode::pollSeconds()) << "outside scenario mode";
    unsetenv("VISTREL_TESTSUITE_POLL_MS");
    EXPECT_DOUBLE_EQ(1.0, Sketchup::Plugin::ScenarioMode::pollSeconds());
    if (wasOn != nullptr) {
        setenv("VISTREL_TESTSUITE", mode.c_str(), 1);
    }
}

TEST(ScenarioPlayer, ComparesOnlyTheFieldsItIsGiven)
{
    using nlohmann::json;
    const json received = json::parse(R"({"value0": {"Name": "Scene 1", "Id": "x", "Pose": {"a": 1, "b": 2.5}}})");
    const struct {
        const char* expected;
        const char* result;
    } cases[] = {
        {R"({"value0": {"Name": "Scene 1"}})", ""},
        {R"({"value0": {"id": "6e41"}})", "Payload missing field id"},
        {R"({"value0": {"Pose": {"a": 1.0}}})", ""},
        {R"({"value0": {"Pose": {"a": "1"}}})", "a: \"1\" vs a: 1"},
        {R"({"value0": {"Name": "Scene 1", "Pose": {"b": 3}}})", "b: 3 vs b: 2.5"},
        {R"({"value0": {"Name": {"inner": 1}}})", "Payload missing field inner"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, TestVistrel::payloadCompare(json::parse(c.expected), received)) << c.expected;
    }
    EXPECT_EQ("VistrelWorldApi::UpdateWorld", TestVistrel::messageName("VistrelWorldApi::UpdateWorld()"));
    EXPECT_EQ("", TestVistrel::messageName("(x)"));
    EXPECT_EQ("", TestVistrel::messageName("no brackets"));
}

// Runs the player's ticks until it has recorded count texts (or a few seconds have passed): the
// link delivers on its own thread.
void processUntilRecorded(TestVistrel& player, std::size_t count)
{
    for (int attempt = 0; attempt < 2500 && player.income().size() < count; ++attempt) {
        player.process();
        if (player.income().size() < count) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

class Host final : public IHostVersionReader {
public:
    std::string HostName() const override { return "SketchUp"; }
    std::string ReadHostVersion() const override { return "21.0"; }
};

// The player's end and a plug-in end on one channel, both in this process, as in a run (on a
// channel of this test's own: the in-host runs use the scenario channel).
TEST(ScenarioPlayer, RecordsTheTrafficOfBothDirections)
{
    const char* const Channel = "TstRules";
    Host host;
    const std::shared_ptr<IVistrelLink> pluginEnd = IVistrelLink::create(nullptr);
    pluginEnd->startAsPlugin(Channel, host);
    TestVistrel player(Channel);

    ViewManagement::View view;
    view.Name = "Scene 1";
    pluginEnd->addTask(IVistrelLink::createTaskBlockType("WindowManagement", "openMainView"));
    pluginEnd->addTask(IVistrelLink::createTaskBlockType("ViewManagementVISTREL", "addView"),
                       CerealSerialisable<ViewManagement::View>(view));
    pluginEnd->addTask(IVistrelLink::createTaskBlockType("ProgressInfo", "Complete"));
    pluginEnd->addTask(IVistrelLink::createTaskBlockType("ViewManagementVISTREL", "clear"));
    ASSERT_TRUE(pluginEnd->waitOutputQueueEmpty(5000));

    EXPECT_EQ("No income messages but 'WindowManagement::openMainView' expected",
              player.popIncome("WindowManagement::openMainView", nullptr));
    processUntilRecorded(player, 1);
    EXPECT_EQ(1u, player.income().size());
    EXPECT_EQ("Wrong income message: WindowManagement::openMainView instead of ViewManagementVISTREL::clear",
              player.popIncome("ViewManagementVISTREL::clear", nullptr));
    EXPECT_EQ("", player.popIncome("WindowManagement::openMainView", nullptr));
    processUntilRecorded(player, 1);
    EXPECT_EQ("", player.popIncome("ViewManagementVISTREL::addView", R"({"value0": {"Name": "Scene 1"}})"));
    // The progress display is not played: the next recorded message is the one after it.
    processUntilRecorded(player, 1);
    EXPECT_EQ(1u, player.income().size());
    const std::string mismatch = player.popIncome("ViewManagementVISTREL::clear", R"({"value0": {"Name": "x"}})");
    EXPECT_NE(std::string::npos, mismatch.find("Recieved Json invalid expected")) << mismatch;
    EXPECT_NE(std::string::npos, mismatch.find("payload not comparable")) << mismatch;
    EXPECT_TRUE(player.income().empty());

    // What the player sends is recorded at once.
    player.plugin()->ViewManagementPLUGIN()->addPreset({"TestPreset", "TestPreset", "{}"});
    EXPECT_EQ("", player.popOutcome("ViewManagementPLUGIN::addPreset", R"({"value0": {"id": "TestPreset"}})"));
    EXPECT_EQ("No outcome messages but 'ViewManagementPLUGIN::addPreset' expected",
              player.popOutcome("ViewManagementPLUGIN::addPreset", nullptr));
    // ... and reaches the plug-in's end with its payload.
    bool taken = false;
    pluginEnd->registerHook([&taken](const std::string& type, std::unique_ptr<IPayload>& payload) {
        taken = type == "ViewManagementPLUGIN::addPreset" && payload != nullptr;
    });
    for (int attempt = 0; attempt < 500 && !taken; ++attempt) {
        pluginEnd->consumeNextTask();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(taken);
}

} // namespace Vistrel::ScenarioRulesTest
