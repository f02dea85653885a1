#include "plugin/ScenarioMode.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Vistrel::Sketchup::Plugin::ScenarioMode {

namespace {

RunStarter& runStarter()
{
    static RunStarter starter;
    return starter;
}

std::function<void()>& tickHandler()
{
    static std::function<void()> tick;
    return tick;
}

} // namespace

bool isOn()
{
    return std::getenv("VISTREL_TESTSUITE") != nullptr;
}

const char DefaultChannelId[9] = "TstChnnl";

const char* channelId()
{
    // It names the link's shared objects: anything but eight letters or digits is not taken.
    const char* chosen = std::getenv("VISTREL_TESTSUITE_CHANNEL");
    if (chosen == nullptr || std::strlen(chosen) != 8) {
        return DefaultChannelId;
    }
    for (const char* c = chosen; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) == 0) {
            return DefaultChannelId;
        }
    }
    return chosen;
}

double pollSeconds()
{
    constexpr double Period = 1.0;
    const char* chosen = isOn() ? std::getenv("VISTREL_TESTSUITE_POLL_MS") : nullptr;
    if (chosen == nullptr || *chosen == '\0') {
        return Period;
    }
    char* end = nullptr;
    const long milliseconds = std::strtol(chosen, &end, 10);
    if (*end != '\0' || milliseconds < 1 || milliseconds > 1000) {
        return Period;
    }
    return static_cast<double>(milliseconds) / 1000.0;
}

void setRunStarter(RunStarter starter)
{
    runStarter() = std::move(starter);
}

void startRun(SketchupApi::ISketchup& host, std::function<void()> runHandler)
{
    if (isOn() && runStarter()) {
        runStarter()(host, std::move(runHandler));
    }
}

void setTickHandler(std::function<void()> tick)
{
    tickHandler() = std::move(tick);
}

void processEvents()
{
    if (tickHandler()) {
        tickHandler()();
    }
}

} // namespace Vistrel::Sketchup::Plugin::ScenarioMode
