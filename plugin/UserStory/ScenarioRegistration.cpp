// Installs the scenario run into the plug-in's start-up when the module is loaded.
#include "TestCore.h"

#include "plugin/ScenarioMode.h"

namespace Vistrel {

namespace {

const bool registered = [] {
    namespace Mode = Sketchup::Plugin::ScenarioMode;
    Mode::setRunStarter([](Sketchup::SketchupApi::ISketchup& host, std::function<void()> runHandler) {
        TestCore::testsRun(&host, runHandler);
    });
    Mode::setTickHandler([] { TestCore::processEvents(); });
    return true;
}();

} // namespace

} // namespace Vistrel
