#pragma once

// Scenario mode: the plug-in runs scripted scenarios inside the host instead of starting the
// application. It is on while the environment variable VISTREL_TESTSUITE is set (whatever its
// value); the plug-in then opens its end of the link on the scenario channel (the fixed "TstChnnl",
// or the run's own from VISTREL_TESTSUITE_CHANNEL, so that runs at once do not meet on one
// channel; the player in the same process takes the same). The scenarios themselves
// live in the scenario library, which installs the run's start and its tick here when the module
// is loaded; without it nothing runs.

#include <functional>
#include <string>

namespace Vistrel::Sketchup::SketchupApi {
class ISketchup;
}

namespace Vistrel::Sketchup::Plugin::ScenarioMode {

bool isOn();
// The channel of scenario mode: VISTREL_TESTSUITE_CHANNEL when it is eight letters or digits (as
// long as a process identifier in hex), otherwise "TstChnnl".
const char* channelId();
// The fixed channel of scenario mode, "TstChnnl".
extern const char DefaultChannelId[9];

// The period of the plug-in's polls of the host (the scenes and their sun, the viewport, the UI
// factory's queue): one second. Only a scenario run may shorten it, for its own pace, with
// VISTREL_TESTSUITE_POLL_MS (whole milliseconds, 1 to 1000; anything else keeps the second).
double pollSeconds();

// Begins a run inside the host with the plug-in's "run the application" action.
using RunStarter = std::function<void(SketchupApi::ISketchup& host, std::function<void()> runHandler)>;
void setRunStarter(RunStarter starter);
// Begins the run when scenario mode is on and a scenario library is loaded; failures are the
// caller's.
void startRun(SketchupApi::ISketchup& host, std::function<void()> runHandler);

// One tick of the run; the plug-in's timer calls it after taking its own received tasks.
void setTickHandler(std::function<void()> tick);
void processEvents();

} // namespace Vistrel::Sketchup::Plugin::ScenarioMode
