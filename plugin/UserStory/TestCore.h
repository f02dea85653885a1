#pragma once

// The in-host scenario framework. Scenario mode is on while VISTREL_TESTSUITE is set; its value
// is the filter of scenario groups ("all" unless given), VISTREL_TESTSUITE_RESOURCES the folder
// handed to the group builders ("."), VISTREL_TESTSUITE_OUTPUT the path of the XML report
// ("report.xml"). A run plays the application's end of the link inside the host (TestVistrel),
// advances the current scenario by one step per tick of the plug-in's host timer (a step waiting
// for an answer runs again on each tick, up to the longest wait), keeps every
// step's result and, after the last scenario, runs the report cases (googletest writes the
// report), closes the host's model and quits the host. A scenario whose step fails still runs
// its clean-up (its remaining steps go), so that the next one finds the model it expects.
// Host main thread only.

#include "ITestProcessor.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vistrel {
class IPlugin;
namespace Sketchup::SketchupApi {
class ISketchup;
}

class TestVistrel;

using TestList = std::deque<std::unique_ptr<ITestProcessor>>;

// The scenario groups, one bit each, and their filter words.
enum TestCategory : unsigned {
    StartupEmpty = 1,
    StartupSimple = 2,
    ViewManagementGroup = 4,
    ViewGeometry = 8,
    AllCategories = 15,
};

class TestCore {
public:
    static bool isTestMode();
    static const char* getChannelID();
    // Begins a run: the player's end of the link on the scenario channel, then initTests.
    // False, doing nothing, outside scenario mode. The player's failed start is thrown.
    static bool testsRun(Sketchup::SketchupApi::ISketchup* host, const std::function<void()>& runHandler);
    static void initTests();
    static void processEvents();
    static bool hasTests();
    static unsigned onCategories();
    static Sketchup::SketchupApi::ISketchup* sketchup();
    static IPlugin* plugin();
    static void runVistrel();
    static std::string popIncome(const char* name, const char* expectedJson);
    static std::string popOutcome(const char* name, const char* expectedJson);
    static bool pushTestResult(const std::string& category, const std::string& name, const std::string& message);
    static void keepTestResults(const std::string& category, const std::string& name);
    static int genReport();
    // True while the player has received nothing that a step has not taken yet (a step expecting
    // a message then waits for it).
    static bool awaitingIncome();
    // The longest a step waits for its answer before its scenario fails: the milliseconds that
    // VISTREL_TESTSUITE_WAIT_MS gives, or ten seconds.
    static long longestWaitMs();
};

// What the framework keeps of a run (the globals of the run, host process long).
using TestResults = std::map<std::string, std::unordered_map<std::string, std::vector<std::string>>>;
extern TestList gAllTests;
extern TestResults gResults;
extern std::function<void()> gRunHandler;
extern Sketchup::SketchupApi::ISketchup* gSketchup;
extern std::unique_ptr<TestVistrel> gTestVistrel;
extern unsigned gTestEnabled;
// The fixed scenario channel, "TstChnnl" (getChannelID answers the run's own where one is set).
extern const char* const ChannelID;

unsigned parseTestsFilter(const std::string& filter);
TestList createTests(unsigned categories, const std::string& resources);
TestList createStartupTests(const std::string& resources);
TestList createStartupSimpleTests(const std::string& resources);
TestList createViewManagementTests(const std::string& resources);
TestList createViewGeometryTests(const std::string& resources);

// printf-style formatting into a string (the whole text: the buffer holds the terminating NUL).
template <class... Args>
std::string string_format(const char* format, Args... args)
{
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int written = std::snprintf(text.data(), text.size(), format, args...);
    text.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return text;
}

} // namespace Vistrel
