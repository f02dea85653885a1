#include "plugin/ScenarioMode.h"

#include <cstdlib>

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

const char* channelId()
{
    return "TstChnnl";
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
