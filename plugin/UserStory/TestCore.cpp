/*
 * Drives a scenario run from repeated calls to processEvents, with its state in globals and two
 * function-local statics. testsRun creates the player, and initTests fills gAllTests from the
 * filter. From then on processEvents takes in traffic and runs the step at the head, at most one
 * per call. Results gather in gResults by category and name. When the last scenario leaves the
 * list, genReport runs the googletest cases; keepTestResults turns the stored messages into
 * expectations.
 */
#include "TestCore.h"

#include "Startup/TestRunVistrel.h"
#include "Startup/TestStartup.h"
#include "Startup/TestStartupSimple.h"
#include "TestVistrel.h"
#include "Views/TestHiddenObjects.h"
#include "Views/TestsViewManagement.h"

#include "api/IModel.h"
#include "api/ISketchup.h"
#include "log/LogLine.h"
#include "plugin/ScenarioMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace Vistrel {

TestList gAllTests;
TestResults gResults;
std::function<void()> gRunHandler;
Sketchup::SketchupApi::ISketchup* gSketchup = nullptr;
std::unique_ptr<TestVistrel> gTestVistrel;
unsigned gTestEnabled = 0;
const char* const ChannelID = Sketchup::Plugin::ScenarioMode::DefaultChannelId;

namespace {

// The fallback is for an unset variable only: one that is set but empty gives an empty string.
std::string environmentOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

void printLine(LogLevel level, const std::string& text)
{
    LogLine::Print(level, text);
}

using Clock = std::chrono::steady_clock;

// When the head step began to wait for its answer (none while it is not waiting).
std::optional<Clock::time_point>& waitBegan()
{
    static std::optional<Clock::time_point> began;
    return began;
}

// Set while the scenario at the head runs the clean-up of a failure: it goes, failed, once the
// steps of its clean-up are done (or one of them fails too).
bool& headFailed()
{
    static bool failed = false;
    return failed;
}

// The scenario at the head is done with: its player's queues are emptied and it goes.
void dropHead()
{
    waitBegan().reset();
    headFailed() = false;
    if (gTestVistrel) {
        gTestVistrel->flush();
    }
    // Destroys the scenario, so a reference to it, such as current in processEvents, must not be
    // used after this.
    gAllTests.pop_front();
}

// A failed scenario still undoes what it did to the host's model (a scene it added, say), so
// that the scenarios after it start from the model they expect: its remaining steps go and its
// clean-up runs once. It goes at once unless the clean-up queued steps of its own.
bool cleanUpFailedHead(ITestProcessor& current)
{
    printLine(LogLevel::Error, string_format("Test %s failed", current.testName().c_str()));
    waitBegan().reset();
    current.steps.clear();
    // Flushed before the clean-up runs, so that its steps do not meet messages already queued for
    // the failed ones.
    if (gTestVistrel) {
        gTestVistrel->flush();
    }
    try {
        current.clearState();
    } catch (const std::exception& error) {
        printLine(LogLevel::Error,
                  string_format("The clean-up of %s failed with: %s", current.testName().c_str(), error.what()));
        current.steps.clear();
    }
    if (current.steps.empty()) {
        dropHead();
        return true;
    }
    headFailed() = true;
    return false;
}

} // namespace

bool TestCore::isTestMode()
{
    return Sketchup::Plugin::ScenarioMode::isOn();
}

const char* TestCore::getChannelID()
{
    return Sketchup::Plugin::ScenarioMode::channelId();
}

bool TestCore::testsRun(Sketchup::SketchupApi::ISketchup* host, const std::function<void()>& runHandler)
{
    if (!isTestMode()) {
        return false;
    }
    // Built before any global is touched: if the player's start throws, the globals keep what they
    // held.
    auto player = std::make_unique<TestVistrel>(getChannelID());
    gTestVistrel = std::move(player);
    gSketchup = host;
    gRunHandler = runHandler;
    initTests();
    return true;
}

void TestCore::initTests()
{
    const std::string resources = environmentOr("VISTREL_TESTSUITE_RESOURCES", ".");
    const std::string report = environmentOr("VISTREL_TESTSUITE_OUTPUT", "report.xml");
    std::string filter = environmentOr("VISTREL_TESTSUITE", "all");

    static std::string program = "vistrel_plugin";
    static std::string color = "--gtest_color=yes";
    static std::string output;
    output = string_format("--gtest_output=xml:%s", report.c_str());
    // InitGoogleTest takes a modifiable argv and removes the flags it recognises, lowering argc;
    // hence the writable strings and the local count.
    int argc = 3;
    char* argv[] = {program.data(), color.data(), output.data(), nullptr};
    testing::InitGoogleTest(&argc, argv);

    // parseTestsFilter knows lower-case words only; this makes "ALL" work as "all". The parameter
    // is unsigned char because std::tolower is undefined for negative values other than EOF.
    std::transform(filter.begin(), filter.end(), filter.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    gTestEnabled = parseTestsFilter(filter);
    gAllTests = createTests(gTestEnabled, resources);
    headFailed() = false;
}

// A scenario goes through its steps, then clearState with whatever steps that queues, and passes
// once the queue is empty and cleared is set. A start-up scenario without steps thus takes two
// calls, one to clear and one to pass.
void TestCore::processEvents()
{
    if (gAllTests.empty()) {
        return;
    }
    ITestProcessor& current = *gAllTests.front();
    // Runs before the step, so that a message that has just arrived can be taken in the same call.
    if (gTestVistrel) {
        gTestVistrel->process();
    }
    bool removed = false;
    if (!current.steps.empty()) {
        // Starts as a failure: after a throw the result is neither Waiting nor Done and takes a
        // failure branch below.
        StepResult result(false);
        try {
            result = current.steps.front()();
        } catch (const std::exception& error) {
            // A step that throws fails its scenario; the run goes on with the next one.
            pushTestResult(current.testCategoryName(), current.testName(),
                           string_format("Step failed with: %s", error.what()));
        }
        if (result.state() == StepResult::State::Waiting) {
            // The clock starts at the first Waiting result and runs on over later calls. With the
            // default limit a step still waits at 10000 ms and gives up at 10001; its result is
            // then still Waiting, so it falls through to the failure branches.
            if (!waitBegan()) {
                waitBegan() = Clock::now();
            }
            const long waited = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *waitBegan()).count());
            if (waited <= longestWaitMs()) {
                return;
            }
            pushTestResult(current.testCategoryName(), current.testName(),
                           string_format("Gave up after %ld ms: %s", waited, result.awaited().c_str()));
        }
        if (result.state() == StepResult::State::Done) {
            waitBegan().reset();
            current.steps.pop_front();
            if (headFailed() && current.steps.empty()) {
                dropHead();
                removed = true;
            }
        } else if (headFailed()) {
            // A step of a failed scenario's clean-up failed as well: the scenario goes.
            dropHead();
            removed = true;
        } else {
            removed = cleanUpFailedHead(current);
        }
    } else if (headFailed()) {
        dropHead();
        removed = true;
    } else if (current.cleared) {
        printLine(LogLevel::Info, string_format("Test %s passed", current.testName().c_str()));
        dropHead();
        removed = true;
    } else {
        // What the scenario left unchecked goes; its clean-up may queue steps of its own (waiting
        // for the plug-in's answers to it), run before it passes.
        printLine(LogLevel::Info, string_format("Test %s clear", current.testName().c_str()));
        if (gTestVistrel) {
            gTestVistrel->flush();
        }
        current.clearState();
    }
    // Holds only in the call that removes the last scenario. Later calls return at the top, so the
    // report is made once per run, before the model is closed and the host quits.
    if (removed && gAllTests.empty()) {
        genReport();
        if (gSketchup != nullptr) {
            if (const auto model = gSketchup->ActiveModel()) {
                model->Close(true);
            }
            gSketchup->Quit();
        }
    }
}

bool TestCore::hasTests()
{
    return !gAllTests.empty();
}

unsigned TestCore::onCategories()
{
    return gTestEnabled;
}

Sketchup::SketchupApi::ISketchup* TestCore::sketchup()
{
    return gSketchup;
}

IPlugin* TestCore::plugin()
{
    return gTestVistrel ? gTestVistrel->plugin() : nullptr;
}

void TestCore::runVistrel()
{
    if (!gRunHandler) {
        throw std::bad_function_call();
    }
    gRunHandler();
}

// Without a player the answer is a non-empty text, which pushTestResult counts as a failure.
std::string TestCore::popIncome(const char* name, const char* expectedJson)
{
    return gTestVistrel ? gTestVistrel->popIncome(name, expectedJson)
                        : string_format("No income messages but '%s' expected", name);
}

std::string TestCore::popOutcome(const char* name, const char* expectedJson)
{
    return gTestVistrel ? gTestVistrel->popOutcome(name, expectedJson)
                        : string_format("No outcome messages but '%s' expected", name);
}

// An empty message means success and is stored too: the entry lets keepTestResults tell a scenario
// that ran without failures from one that never ran.
bool TestCore::pushTestResult(const std::string& category, const std::string& name, const std::string& message)
{
    gResults[category][name].push_back(message);
    if (!message.empty()) {
        printLine(LogLevel::Error, message);
    }
    return message.empty();
}

void TestCore::keepTestResults(const std::string& category, const std::string& name)
{
    const auto group = gResults.find(category);
    // Without the category there is no inner map to search, and kept is only a placeholder
    // iterator. The group test must therefore come first in the condition below, before
    // group->second is read.
    const auto kept = group != gResults.end() ? group->second.find(name) : decltype(group->second.find(name)){};
    if (group == gResults.end() || kept == group->second.end()) {
        // A scenario that never ran has not passed either.
        GTEST_SKIP() << "the scenario did not run";
    }
    for (const std::string& entry : kept->second) {
        EXPECT_EQ("", entry);
    }
}

bool TestCore::awaitingIncome()
{
    return gTestVistrel && gTestVistrel->income().empty();
}

long TestCore::longestWaitMs()
{
    const std::string text = environmentOr("VISTREL_TESTSUITE_WAIT_MS", "");
    char* end = nullptr;
    const long milliseconds = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number from 1 to 600000. "2500" gives 2500, while "2500ms" stops at
    // the m and, like "0" or "600001", gives the default. A number too large for long becomes
    // LONG_MAX and fails the upper limit.
    if (text.empty() || end == nullptr || *end != '\0' || milliseconds <= 0 || milliseconds > 600000) {
        return 10000;
    }
    return milliseconds;
}

int TestCore::genReport()
{
    return RUN_ALL_TESTS();
}

unsigned parseTestsFilter(const std::string& filter)
{
    // "all" counts only as the whole filter. The words are looked for anywhere in it, so the
    // separator is free: "startup_empty,view_geometry" gives 1 | 8 = 9. A filter with none of them
    // gives 0, and createTests then returns an empty list.
    unsigned categories = filter == "all" ? AllCategories : 0u;
    static const std::pair<const char*, unsigned> words[] = {{"startup_empty", StartupEmpty},
                                                             {"startup_simple", StartupSimple},
                                                             {"view_management", ViewManagementGroup},
                                                             {"view_geometry", ViewGeometry}};
    for (const auto& [word, bit] : words) {
        if (filter.find(word) != std::string::npos) {
            categories |= bit;
        }
    }
    return categories;
}

// The scenarios follow the order of the table, not that of the filter: categories 12 gives the
// view management group (4), then view geometry (8). Within a group the builder's order is kept.
TestList createTests(unsigned categories, const std::string& resources)
{
    using Builder = TestList (*)(const std::string&);
    static const std::pair<unsigned, Builder> builders[] = {{StartupEmpty, createStartupTests},
                                                            {StartupSimple, createStartupSimpleTests},
                                                            {ViewManagementGroup, createViewManagementTests},
                                                            {ViewGeometry, createViewGeometryTests}};
    TestList tests;
    for (const auto& [bit, builder] : builders) {
        if ((categories & bit) != 0) {
            TestList group = builder(resources);
            for (auto& test : group) {
                tests.push_back(std::move(test));
            }
        }
    }
    return tests;
}

} // namespace Vistrel
