#pragma once

// The application's work on the simple model started: the run handler makes the plug-in open the
// main view and send the whole world (the default material, three models with one instance each),
// the first time with a second update for the textured materials.

#include "Startup/TestStartupSimple.h"

namespace Vistrel::Startup {

class TestRunVistrel : public TestLoadSimpleScene {
public:
    explicit TestRunVistrel(bool flagSet);
    void clearState() override { cleared = true; }
    std::string testName() const override { return "TestRunVistrel"; }
    // Appends the expectations of the whole world: begin, clear, the default material, three
    // models with their instances, the update, the end.
    void addFullUpdate();

    static bool isLoaded;

protected:
    // Whether this scenario queued the run's steps (the first of the process to hold them).
    bool queuedRun = false;
};

} // namespace Vistrel::Startup
